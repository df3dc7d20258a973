#!/usr/bin/env python3
"""Writes the game page into the site folder with the sizes of the files it downloads first, so
its loading bar is right from the first byte even when the server compresses them.

Usage: page.py INDEX_HTML SITE_DIR
"""
import json
import os
import sys


def main(template, site):
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in ("tillverra.wasm", "tillverra.data")}
    with open(template) as f:
        page = f.read()
    marker = "window.tvSizes = {};"
    if marker not in page:
        sys.exit(f"{template} has no '{marker}' line")
    page = page.replace(marker, "window.tvSizes = " + json.dumps(sizes, sort_keys=True) + ";")
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write(page)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])

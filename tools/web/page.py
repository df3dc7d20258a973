#!/usr/bin/env python3
"""Writes the game page into the site folder with the sizes of the files it downloads first, so
its loading bar is right from the first byte even when the server compresses them, and a hash of
each, which the page adds to their addresses so a cache never mixes one build's code with
another's content.

Usage: page.py INDEX_HTML SITE_DIR
"""
import hashlib
import json
import os
import sys


def main(template, site):
    first = ("tillverra.js", "tillverra.wasm", "tillverra.data")
    sizes, versions = {}, {}
    for name in first:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        sizes[name] = len(data)
        versions[name] = hashlib.sha256(data).hexdigest()[:10]
    with open(template) as f:
        page = f.read()
    for marker, value in (("window.tvSizes = {};", sizes), ("window.tvVersions = {};", versions)):
        if marker not in page:
            sys.exit(f"{template} has no '{marker}' line")
        page = page.replace(marker, marker.split(" = ")[0] + " = " + json.dumps(value, sort_keys=True) + ";")
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write(page)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])

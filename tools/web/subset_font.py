#!/usr/bin/python3
"""Writes the game font cut down to the characters the game can draw: printable ASCII (numbers,
names and labels made at run time) and every other character in the content and the sources.
Usage: subset_font.py SOURCE_ROOT OUT.ttf"""
import pathlib
import sys

from fontTools import subset

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def characters(root: pathlib.Path) -> str:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    files = list((root / "content").rglob("*.json"))
    for ext in ("*.cpp", "*.h"):
        files += (root / "src").rglob(ext)
    for f in files:
        chars |= {c for c in f.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7E and c.isprintable()}
    return "".join(sorted(chars))


def main() -> int:
    root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.parent.mkdir(parents=True, exist_ok=True)
    options = subset.Options()
    options.layout_features = ["kern"]
    options.hinting = False
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    font = subset.load_font(FONT, options)
    sub = subset.Subsetter(options)
    sub.populate(text=characters(root))
    sub.subset(font)
    subset.save_font(font, str(out), options)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Minimal PNG writers for the terrain maps: 16-bit greyscale heights and 8-bit RGBA ground layers.
Deterministic bytes (fixed zlib level, no timestamps), so regenerated files do not churn."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)


RECIPE_KEY = b"tvgen-recipe"


def _png(width, height, depth, color_type, raw, recipe=None, level=9):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0)
    text = _chunk(b"tEXt", RECIPE_KEY + b"\0" + recipe.encode()) if recipe else b""
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + text + _chunk(b"IDAT", zlib.compress(bytes(raw), level)) +
            _chunk(b"IEND", b""))


def recipe_of(data):
    """The recipe a generated PNG was made from (its tEXt chunk), or None."""
    at = 8
    while at + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"tEXt" and body.startswith(RECIPE_KEY + b"\0"):
            return body[len(RECIPE_KEY) + 1:].decode("ascii", "replace")
        if kind == b"IDAT":
            return None
        at += 12 + n
    return None


class Lazy:
    """A map made on demand; `key` is the recipe it is made from, stored in the file."""

    def __init__(self, key, make):
        self.key, self._make = key, make

    def current(self, old):
        return old is not None and recipe_of(old) == self.key

    def make(self):
        return self._make(self.key)


def gray16(rows, recipe=None):
    """rows: lists of ints 0...65535, one list per pixel row. Stored without compression: the game
    decodes the heights at every level load, and inflating a field's took a sixth of the load
    (the file is three times the size). Rows use the "Up" filter all the same: smooth ground
    differs little from the row before, so the file still packs well in an archive."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    prev = bytes(2 * width)
    for row in rows:
        cur = struct.pack(">%dH" % width, *row)
        raw.append(2)
        raw += bytes((a - b) & 0xff for a, b in zip(cur, prev))
        prev = cur
    return _png(width, height, 16, 0, raw, recipe, level=0)


def rgba8(rows, recipe=None):
    """rows: bytes-like of 4 * width values each."""
    height, width = len(rows), len(rows[0]) // 4
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += row
    return _png(width, height, 8, 6, raw, recipe)

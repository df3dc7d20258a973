"""Writers for the terrain map files the game reads at every field load: 16-bit heights and 8-bit
ground layers in the engine's own little format, so loading them is a copy (heights) or a fill
(ground layers) instead of a PNG's inflate and unfilter. Deterministic bytes, so regenerated files
do not churn.

Layout, little-endian:
    0   4  b"TVTM"
    4   1  kind: b"H" heights (uint16 samples, 65535 the full height), b"G" ground layers (uint8)
    5   1  version, 1
    6   1  layers (1 for heights)
    7   1  encoding: 0 here (the browser's packer deflates heights as row differences: 1)
    8   4  resolution: samples (texels) per side
    12  4  N: bytes of the recipe note that follows
    16  N  recipe note (ASCII)
    then heights: resolution^2 samples, row after row along +Z, column along +X;
    ground layers: runs of equal texels, each a uint32 count and `layers` weights, the counts
    adding up to resolution^2 in the same row order.
"""
import struct

MAGIC = b"TVTM"
_HEADER = struct.Struct("<4scBBBII")


def _header(kind, layers, resolution, recipe):
    note = (recipe or "").encode("ascii")
    return _HEADER.pack(MAGIC, kind, 1, layers, 0, resolution, len(note)) + note


def recipe_of(data):
    """The recipe a generated map was made from, or None."""
    if data is None or len(data) < _HEADER.size or data[:4] != MAGIC:
        return None
    n = _HEADER.unpack_from(data)[6]
    return data[_HEADER.size:_HEADER.size + n].decode("ascii", "replace")


class Lazy:
    """A map made on demand; `key` is the recipe it is made from, stored in the file."""

    def __init__(self, key, make):
        self.key, self._make = key, make

    def current(self, old):
        return recipe_of(old) == self.key

    def make(self):
        return self._make(self.key)


def heights(rows, recipe=None):
    """rows: lists of ints 0...65535, one list per sample row; square."""
    res = len(rows)
    assert all(len(r) == res for r in rows)
    out = bytearray(_header(b"H", 1, res, recipe))
    for row in rows:
        out += struct.pack("<%dH" % res, *row)
    return bytes(out)


def ground(rows, layers, recipe=None):
    """rows: bytes-like of layers * resolution weights each (a texel's layers together); square."""
    res = len(rows)
    assert all(len(r) == layers * res for r in rows)
    out = bytearray(_header(b"G", layers, res, recipe))
    flat = b"".join(bytes(r) for r in rows)
    run, count = flat[:layers], 0
    for at in range(0, len(flat), layers):
        texel = flat[at:at + layers]
        if texel != run:
            out += struct.pack("<I", count) + run
            run, count = texel, 0
        count += 1
    out += struct.pack("<I", count) + run
    return bytes(out)

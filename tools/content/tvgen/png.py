"""Minimal PNG writers for the terrain maps: 16-bit greyscale heights and 8-bit RGBA ground layers.
Deterministic bytes (fixed zlib level, no timestamps), so regenerated files do not churn."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)


def _png(width, height, depth, color_type, raw):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            _chunk(b"IEND", b""))


def gray16(rows):
    """rows: lists of ints 0...65535, one list per pixel row. Rows use the "Up" filter: smooth
    ground differs little from the row before, which compresses well."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    prev = bytes(2 * width)
    for row in rows:
        cur = struct.pack(">%dH" % width, *row)
        raw.append(2)
        raw += bytes((a - b) & 0xff for a, b in zip(cur, prev))
        prev = cur
    return _png(width, height, 16, 0, raw)


def rgba8(rows):
    """rows: bytes-like of 4 * width values each."""
    height, width = len(rows), len(rows[0]) // 4
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += row
    return _png(width, height, 8, 6, raw)

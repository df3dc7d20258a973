#!/usr/bin/env python3
"""The browser's content packages: every file arrives with the same bytes, or for a PNG the same
pixels and for a terrain map the same samples, and a map stored uncompressed in the content is
deflated for the download."""
import os
import struct
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))
import pack_content  # noqa: E402

CONTENT = os.path.join(ROOT, "content")


def chunks(data):
    at, out = 8, []
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert zlib.crc32(kind + body) & 0xFFFFFFFF == crc, f"bad CRC in {kind!r}"
        out.append((kind, body))
        at += 12 + length
    return out


def pixels(data):
    parts = chunks(data)
    head = [body for kind, body in parts if kind != b"IDAT"]
    return head, zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))


def tmap_samples(data):
    """A terrain map's header fields and samples, whichever encoding it is in."""
    magic, kind, version, layers, encoding, res, note = struct.unpack_from("<4scBBBII", data)
    body = data[16 + note:]
    if encoding == 1:
        diffs = struct.unpack("<%dH" % (res * res), zlib.decompress(body))
        samples = list(diffs[:res])
        for i in range(res, res * res):
            samples.append((samples[i - res] + diffs[i]) & 0xFFFF)
        return (magic, kind, version, layers, res, data[16:16 + note]), samples
    return (magic, kind, version, layers, res, data[16:16 + note]), list(struct.unpack("<%dH" % (res * res), body))


def unpack(blob):
    assert blob.startswith(pack_content.MAGIC)
    at = len(pack_content.MAGIC)
    (length,) = struct.unpack("<I", blob[at:at + 4])
    index = __import__("json").loads(blob[at + 4:at + 4 + length])
    at += 4 + length
    for entry in index["files"]:
        yield entry["path"], blob[at:at + entry["size"]]
        at += entry["size"]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        core, packages = os.path.join(tmp, "core"), os.path.join(tmp, "levels")
        pack_content.main(CONTENT, core, packages, os.path.join(tmp, "manifest.js"))
        arrived = {}
        for name in os.listdir(packages):
            with open(os.path.join(packages, name), "rb") as f:
                arrived.update(unpack(f.read()))
        for folder, _, names in os.walk(core):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    arrived[os.path.relpath(path, core).replace(os.sep, "/")] = f.read()
    shrunk = 0
    for path in sorted(pack_content.all_files(CONTENT)):
        with open(os.path.join(CONTENT, path), "rb") as f:
            source = f.read()
        if path not in arrived:
            failures.append(f"{path}: not in any download")
            continue
        packed = arrived[path]
        if path.endswith("_height.tmap"):
            if tmap_samples(packed) != tmap_samples(source):
                failures.append(f"{path}: samples or header changed")
            if not len(packed) < len(source):
                failures.append(f"{path}: not deflated ({len(source)} to {len(packed)} bytes)")
            shrunk += 1
            continue
        if not path.endswith(".png"):
            if packed != source:
                failures.append(f"{path}: bytes changed")
            continue
        if pixels(packed) != pixels(source):
            failures.append(f"{path}: pixels or header changed")
        if len(packed) > len(source):
            failures.append(f"{path}: grew from {len(source)} to {len(packed)} bytes")
        shrunk += len(packed) < len(source)
    # A PNG written with stored (uncompressed) deflate blocks must come out smaller.
    stored = pack_content.PNG_SIGNATURE + pack_content.png_chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 16, 0, 0, 0, 0)) \
        + pack_content.png_chunk(b"IDAT", zlib.compress(bytes(64 * (1 + 128)), 0)) + pack_content.png_chunk(b"IEND", b"")
    small = pack_content.small_png(stored)
    if not len(small) < len(stored) or pixels(small) != pixels(stored):
        failures.append("a stored PNG was not deflated to the same pixels")
    for broken in (stored[:40], b"not a png", pack_content.PNG_SIGNATURE + b"\0\0\0\x05IDATxx"):
        if pack_content.small_png(broken) != broken:
            failures.append(f"a malformed file was changed: {broken[:12]!r}")
    # Height maps cut short, with a stray byte, or already deflated are left as they are.
    plain = struct.pack("<4scBBBII", b"TVTM", b"H", 1, 1, 0, 3, 2) + b"ab" + bytes(18)
    if pack_content.small_tmap(plain) == plain:
        failures.append("a plain height map was not deflated")
    for broken in (plain[:30], plain + b"x", pack_content.small_tmap(plain), plain.replace(b"TVTMH", b"TVTMG")):
        if pack_content.small_tmap(broken) != broken:
            failures.append(f"a terrain map that is not plain heights was changed: {broken[:8]!r}")
    for line in failures:
        print("FAIL:", line)
    print(f"{len(arrived)} files, {shrunk} maps deflated smaller")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

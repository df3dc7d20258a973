#!/usr/bin/env python3
"""Splits the game's content for the browser: a core folder the page downloads before the game
starts (menus, prefabs, the font, every scene without files of its own), and one package per level
holding its scene and the files only it uses (terrain maps), fetched when the level is chosen.

Usage: pack_content.py CONTENT_DIR CORE_DIR PACKAGE_DIR MANIFEST_JS
       pack_content.py --pack DIR OUT   (every file under DIR as one package: the core's download)

CORE_DIR gets a copy of the core files (laid out as in CONTENT_DIR); PACKAGE_DIR (emptied first)
gets <scene>.<hash>.pak files, named by their contents so a cache never serves an old one;
MANIFEST_JS says which scene is in which package, for the page.

PNG files are packed with their pixel data deflated as tightly as zlib can, and terrain height maps
(.tmap, kind H) as deflated row differences (encoding 1): the game's own content keeps them plain so
a native load need not inflate them, but a phone downloads every byte. The samples are the same.

A package is b"TVPK1\\n", the length of a JSON index as 4 bytes little-endian, the index
({"files": [{"path": ..., "size": ...}, ...]}), then the files' bytes in index order.
"""
import hashlib
import json
import os
import shutil
import struct
import sys
import zlib

MAGIC = b"TVPK1\n"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def small_png(data):
    """The same image with its IDAT data deflated at zlib's best level; anything that is not a
    well-formed PNG, or would not shrink, is returned as it was."""
    if not data.startswith(PNG_SIGNATURE):
        return data
    chunks, at = [], len(PNG_SIGNATURE)
    while at + 12 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if len(body) != length:
            return data
        chunks.append((kind, body))
        at += 12 + length
        if kind == b"IEND":
            break
    if not chunks or chunks[-1][0] != b"IEND":
        return data
    try:
        pixels = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    except zlib.error:
        return data
    out, wrote_idat = [PNG_SIGNATURE], False
    for kind, body in chunks:
        if kind == b"IDAT":
            if not wrote_idat:
                out.append(png_chunk(b"IDAT", zlib.compress(pixels, 9)))
                wrote_idat = True
        else:
            out.append(png_chunk(kind, body))
    packed = b"".join(out)
    return packed if len(packed) < len(data) else data


TMAP_HEADER = struct.Struct("<4scBBBII")


def small_tmap(data):
    """A plain terrain height map as deflated differences from the sample one row before; anything
    else (ground layers, already packed, malformed) is returned as it was."""
    if len(data) < TMAP_HEADER.size:
        return data
    magic, kind, version, layers, encoding, res, note = TMAP_HEADER.unpack_from(data)
    start = TMAP_HEADER.size + note
    if magic != b"TVTM" or kind != b"H" or version != 1 or encoding != 0 or len(data) != start + 2 * res * res:
        return data
    samples = struct.unpack_from("<%dH" % (res * res), data, start)
    diffs = samples[:res] + tuple((samples[i] - samples[i - res]) & 0xFFFF for i in range(res, res * res))
    head = TMAP_HEADER.pack(magic, kind, version, layers, 1, res, note) + data[TMAP_HEADER.size:start]
    packed = head + zlib.compress(struct.pack("<%dH" % (res * res), *diffs), 9)
    return packed if len(packed) < len(data) else data


def read_packed(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".png"):
        return small_png(data)
    if path.endswith(".tmap"):
        return small_tmap(data)
    return data


def strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, dict):
        for value in node.values():
            yield from strings(value)
    elif isinstance(node, list):
        for value in node:
            yield from strings(value)


def all_files(root):
    out = set()
    for folder, _, names in os.walk(root):
        for name in names:
            out.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return out


def pack(content, files):
    index = {"files": []}
    blobs = []
    for path in files:
        data = read_packed(os.path.join(content, path))
        index["files"].append({"path": path, "size": len(data)})
        blobs.append(data)
    head = json.dumps(index, separators=(",", ":")).encode()
    return MAGIC + struct.pack("<I", len(head)) + head + b"".join(blobs)


def main(content, core_dir, package_dir, manifest_js):
    files = all_files(content)
    with open(os.path.join(content, "build.json")) as f:
        table = json.load(f)
    # Which scenes name each file (terrain maps are named by path in the scene's fields).
    users = {}
    for entry in table:
        with open(os.path.join(content, entry["file"])) as f:
            scene = json.load(f)
        for s in set(strings(scene)):
            if s in files and s != entry["file"]:
                users.setdefault(s, set()).add(entry["file"])
    own = {}
    for path, scenes in users.items():
        if len(scenes) == 1:
            own.setdefault(next(iter(scenes)), []).append(path)

    shutil.rmtree(package_dir, ignore_errors=True)
    os.makedirs(package_dir)
    packaged = set()
    scenes = {}
    packages = {}
    for entry in table:
        extra = sorted(own.get(entry["file"], []))
        if not extra:
            continue
        members = [entry["file"]] + extra
        blob = pack(content, members)
        stem = os.path.splitext(os.path.basename(entry["file"]))[0]
        name = f"{stem}.{hashlib.sha256(blob).hexdigest()[:10]}.pak"
        with open(os.path.join(package_dir, name), "wb") as f:
            f.write(blob)
        url = os.path.basename(package_dir.rstrip("/")) + "/" + name
        packages[entry["file"]] = {"url": url, "bytes": len(blob), "label": entry["name"]}
        scenes[entry["name"]] = entry["file"]
        scenes[str(entry["index"])] = entry["file"]
        packaged.update(members)

    shutil.rmtree(core_dir, ignore_errors=True)
    for path in sorted(files - packaged):
        target = os.path.join(core_dir, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(read_packed(os.path.join(content, path)))

    with open(manifest_js, "w") as f:
        f.write("// Written by tools/web/pack_content.py: the levels whose files are fetched when chosen.\n")
        f.write("Module['tvPackages'] = " + json.dumps(packages, sort_keys=True) + ";\n")
        f.write("Module['tvSceneFiles'] = " + json.dumps(scenes, sort_keys=True) + ";\n")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--pack":
        with open(sys.argv[3], "wb") as f:
            f.write(pack(sys.argv[2], sorted(all_files(sys.argv[2]))))
        sys.exit(0)
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])

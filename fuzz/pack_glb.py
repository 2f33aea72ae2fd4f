#!/usr/bin/env python3
"""Packs a .gltf and its one .bin into a .glb: the seeds of the .glb target (fuzz/corpus/glb)."""
import json
import struct
import sys


def pack(gltf_path, out_path):
    with open(gltf_path) as f:
        doc = json.load(f)
    folder = gltf_path.rsplit("/", 1)[0] if "/" in gltf_path else "."
    with open(folder + "/" + doc["buffers"][0]["uri"], "rb") as f:
        binary = f.read()
    del doc["buffers"][0]["uri"]
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    binary += b"\0" * (-len(binary) % 4)
    chunks = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(binary), 0x004E4942) + binary
    with open(out_path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + len(chunks)) + chunks)


if __name__ == "__main__":
    pack(sys.argv[1], sys.argv[2])

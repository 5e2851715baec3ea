#!/usr/bin/env python3
"""Packs the texts for the web page: pack_texts.py DATA_DIR OUTPUT. The pack is a line of JSON,
[[path, length], ...] with lower-case paths relative to DATA_DIR, then the files' bytes in that
order. The page fetches it when the program first opens a text."""
import json
import os
import sys


def main():
    data, output = sys.argv[1], sys.argv[2]
    files = []
    for root, dirs, names in os.walk(data):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(root, name)
            files.append((os.path.relpath(path, data).replace(os.sep, "/").lower(), path))
    contents = [open(path, "rb").read() for _, path in files]
    index = json.dumps([[name, len(c)] for (name, _), c in zip(files, contents)],
                       separators=(",", ":"))
    with open(output + ".part", "wb") as out:
        out.write(index.encode() + b"\n")
        for c in contents:
            out.write(c)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main()

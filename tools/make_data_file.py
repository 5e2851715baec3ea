#!/usr/bin/env python3
"""Turn a UTF-8 draft (LF line ends) into a data file: code page 437 bytes, CR LF line ends.

Usage: make_data_file.py DRAFT OUTPUT

Every character of the draft must exist in code page 437 (box drawing, shading and
the like are fine); tabs and other control characters are refused, and so is a
line over 79 characters, so the bundled files stay readable in 80 columns.
"""
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    draft, output = sys.argv[1], sys.argv[2]
    with open(draft, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    problems = []
    for number, line in enumerate(lines, 1):
        line = line.rstrip("\r")
        if len(line) > 79:
            problems.append(f"{draft}:{number}: {len(line)} characters (79 at most)")
        for ch in line:
            if ord(ch) < 32 or ord(ch) == 127:
                problems.append(f"{draft}:{number}: control character {ord(ch)}")
        try:
            line.encode("cp437")
        except UnicodeEncodeError as e:
            problems.append(f"{draft}:{number}: not in code page 437: {e.object[e.start:e.end]!r}")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    data = b"".join(l.rstrip("\r").encode("cp437") + b"\r\n" for l in lines)
    with open(output, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

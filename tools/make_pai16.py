#!/usr/bin/env python3
"""Writes assets/Pai16.bmp: the letter pi used for the angle-axis labels, drawn in black on white
in the top-left 16 x 11 pixels of a 16 x 16, 24-bit, bottom-up Windows bitmap."""

import struct
import sys

GLYPH = [
    "................",
    "..############..",
    ".#############..",
    "#...#.....#.....",
    "....#.....#.....",
    "....#.....#.....",
    "....#.....#.....",
    "...##.....#.....",
    "...#......#..#..",
    "..##......##.#..",
    "..#........##...",
]
WIDTH, HEIGHT = 16, 16


def pixel(x, y):
    if y < len(GLYPH) and GLYPH[y][x] == "#":
        return b"\x00\x00\x00"
    return b"\xff\xff\xff"


def main(path):
    stride = (WIDTH * 3 + 3) & ~3
    rows = b""
    for y in reversed(range(HEIGHT)):  # bottom-up
        row = b"".join(pixel(x, y) for x in range(WIDTH))
        rows += row + b"\x00" * (stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(rows), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(rows), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/Pai16.bmp")

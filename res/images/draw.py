#!/usr/bin/env python3
"""Draws the program icon and the drag cursors as Windows .ico/.cur files.

The pictures are the pixel grids below, one character per pixel. Run it from
anywhere after changing a picture; it writes zorvi.ico, drag1.cur and
drag2.cur next to res/zorvi.rc.
"""
import os
import struct

# 16-colour Windows palette (index: (r, g, b)).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# Picture characters: "." transparent, otherwise a palette index.
COLOURS = {"k": 0, "r": 1, "g": 2, "o": 3, "n": 4, "p": 5, "t": 6, "s": 7,
           "d": 8, "R": 9, "G": 10, "y": 11, "b": 12, "m": 13, "c": 14, "w": 15}

# An archive: a brown box with a lid, a yellow band and a blue "Z".
ICON = [
    "................................",
    "................................",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
    "...kooooooooooooooooooooooook...",
    "..koyyyyyyyyyyyyyyyyyyyyyyyyok..",
    "..kooooooooooooooooooooooooook..",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "...kooooooooooooooooooooooook...",
    "...kooooooooookkkkooooooooook...",
    "...koooooooookyyyykoooooooook...",
    "...kooooooooookkkkooooooooook...",
    "...kowwwwwwwwwwwwwwwwwwwwwwok...",
    "...kowbbbbbbbbbbbbbbbbbbbbwok...",
    "...kowbbbbbbbbbbbbbbbbbbbbwok...",
    "...kowwwwwwwwwwwwwbbbbbbbbwok...",
    "...kowwwwwwwwwwwwbbbbbbbwwwok...",
    "...kowwwwwwwwwwwbbbbbbbwwwwok...",
    "...kowwwwwwwwwwbbbbbbbwwwwwok...",
    "...kowwwwwwwwwbbbbbbbwwwwwwok...",
    "...kowwwwwwwwbbbbbbbwwwwwwwok...",
    "...kowwwwwwwbbbbbbbwwwwwwwwok...",
    "...kowwwwwwbbbbbbbwwwwwwwwwok...",
    "...kowwwwwbbbbbbbwwwwwwwwwwok...",
    "...kowwwwbbbbbbbbbbbbbbbbbwok...",
    "...kowwwwbbbbbbbbbbbbbbbbbwok...",
    "...kowwwwwwwwwwwwwwwwwwwwwwok...",
    "...kooooooooooooooooooooooook...",
    "...kooooooooooooooooooooooook...",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
    "................................",
    "................................",
    "................................",
]

# Cursors: "k" black, "w" white, "." transparent. The hot spot is the arrow's tip.
ARROW = [
    "k...............",
    "kk..............",
    "kwk.............",
    "kwwk............",
    "kwwwk...........",
    "kwwwwk..........",
    "kwwwwwk.........",
    "kwwwwwwk........",
    "kwwwwwwwk.......",
    "kwwwwwkkkk......",
    "kwwkwwk.........",
    "kwk.kwwk........",
    "kk..kwwk........",
    "k....kwwk.......",
    ".....kwwk.......",
    "......kk........",
]
# One sheet below the arrow.
SHEET = [
    "kkkkkkkkkk......",
    "kwwwwwwwkwk.....",
    "kwwwwwwwkwwk....",
    "kwkkkkwwkkkkk...",
    "kwwwwwwwwwwwk...",
    "kwkkkkkkkkwwk...",
    "kwwwwwwwwwwwk...",
    "kwkkkkkkkkwwk...",
    "kwwwwwwwwwwwk...",
    "kwkkkkkkwwwwk...",
    "kwwwwwwwwwwwk...",
    "kkkkkkkkkkkkk...",
]


def compose(layers, size=32):
    grid = [["."] * size for _ in range(size)]
    for picture, ox, oy in layers:
        for y, row in enumerate(picture):
            for x, ch in enumerate(row):
                if ch != ".":
                    grid[oy + y][ox + x] = ch
    return ["".join(r) for r in grid]


DRAG1 = compose([(SHEET, 10, 14), (ARROW, 0, 0)])
DRAG2 = compose([(SHEET, 16, 18), (SHEET, 13, 16), (SHEET, 10, 14), (ARROW, 0, 0)])


def and_mask(picture):
    rows = []
    for row in reversed(picture):  # bottom-up
        bits = 0
        for ch in row:
            bits = (bits << 1) | (1 if ch == "." else 0)
        rows.append(struct.pack(">I", bits))
    return b"".join(rows)


def icon_file(picture):
    xor = bytearray()
    for row in reversed(picture):
        for x in range(0, 32, 2):
            hi = COLOURS.get(row[x], 0)
            lo = COLOURS.get(row[x + 1], 0)
            xor.append((hi << 4) | lo)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, len(xor) + 128, 0, 0, 16, 0)
    image = header + palette + bytes(xor) + and_mask(picture)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4, len(image), 22)
    return directory + image


def cursor_file(picture, hot_x, hot_y):
    xor = bytearray()
    for row in reversed(picture):
        bits = 0
        for ch in row:
            bits = (bits << 1) | (1 if ch == "w" else 0)
        xor += struct.pack(">I", bits)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + 128, 0, 0, 2, 0)
    image = header + palette + bytes(xor) + and_mask(picture)
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 2, 0, hot_x, hot_y, len(image), 22)
    return directory + image


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    for name, data in (("zorvi.ico", icon_file(ICON)), ("drag1.cur", cursor_file(DRAG1, 0, 0)),
                       ("drag2.cur", cursor_file(DRAG2, 0, 0))):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

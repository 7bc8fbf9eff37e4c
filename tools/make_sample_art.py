#!/usr/bin/env python3
"""Writes the guides' small sprite sheet, game/res/tiles.png: four 32 x 32
tiles side by side (a disc, a diamond, a ring and a square), each in its own
colour on a transparent ground. The picture is made here, pixel by pixel, so
the game ships no outside art.

    make_sample_art.py [output path]
"""

import os
import struct
import sys
import zlib

TILE = 32
COLOURS = [(240, 200, 60), (80, 200, 120), (90, 150, 240), (230, 90, 110)]


def inside(kind, x, y):
    # Distances from the tile's centre, in pixels.
    dx, dy = x - TILE / 2 + 0.5, y - TILE / 2 + 0.5
    if kind == 0:
        return dx * dx + dy * dy <= 14 * 14
    if kind == 1:
        return abs(dx) + abs(dy) <= 15
    if kind == 2:
        return 9 * 9 <= dx * dx + dy * dy <= 14 * 14
    return abs(dx) <= 12 and abs(dy) <= 12


def pixels():
    rows = []
    for y in range(TILE):
        row = bytearray([0])  # filter type: none
        for tile, colour in enumerate(COLOURS):
            for x in range(TILE):
                row += bytes(colour + (255,)) if inside(tile, x, y) else bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, raw):
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, "..", "game", "res", "tiles.png")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(png(TILE * len(COLOURS), TILE, pixels()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Draws the development runtime's waiting-screen pictures and writes them,
as PNG bytes, into a C++ source that the runtime library compiles in.

    make_wait_pictures.py <output.cpp>

The pictures are plain shapes drawn here, so the build needs no image
files: a landscape and a portrait background, the play button and the
glow that pulses over it."""

import struct
import sys
import zlib


def png(width, height, rows):
    """PNG bytes of an RGBA picture; rows yields each row's pixel bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def background(width, height):
    def rows():
        for y in range(height):
            t = y / (height - 1)
            pixel = bytes((int(20 + 30 * t), int(40 + 60 * t), int(80 + 90 * t), 255))
            yield pixel * width
    return png(width, height, rows())


def disc_picture(width, height, pixel_at):
    cx, cy = width / 2, height / 2

    def rows():
        for y in range(height):
            row = bytearray()
            for x in range(width):
                row += pixel_at(x - cx, y - cy)
            yield row
    return png(width, height, rows())


def play_button(dx, dy):
    radius = 200
    d2 = dx * dx + dy * dy
    if d2 > radius * radius:
        return b"\0\0\0\0"
    # A triangle pointing right inside the disc.
    if -60 <= dx <= 90 and abs(dy) <= (90 - dx) * 0.6:
        return b"\xff\xff\xff\xff"
    return b"\x30\xb0\x50\xff"


def shine(dx, dy):
    d = (dx * dx + dy * dy) ** 0.5
    alpha = max(0, min(255, int(255 * (1 - d / 226))))
    return bytes((255, 255, 255, alpha))


PICTURES = [
    ("kPlayBackgroundLandscape", lambda: background(1280, 800)),
    ("kPlayBackgroundPortrait", lambda: background(800, 1280)),
    ("kPlayEnable", lambda: disc_picture(452, 544, play_button)),
    ("kShine", lambda: disc_picture(452, 544, shine)),
]


def main():
    out = ['// Made by tools/runtime/make_wait_pictures.py at build time.',
           '#include "WaitPictures.h"', '', 'namespace runtime {', '']
    for name, draw in PICTURES:
        data = draw()
        out.append("static const unsigned char %sBytes[] = {" % name)
        for start in range(0, len(data), 24):
            out.append("    " + ",".join(str(b) for b in data[start:start + 24]) + ",")
        out.append("};")
        out.append("const EmbeddedPicture %s{%sBytes, sizeof %sBytes};" % (name, name, name))
        out.append("")
    out.append("}  // namespace runtime")
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws icon 159 (the program's icon): a mouse seen from above, with its wheel and a
cyan glow, as a 64 x 64 RGBA PNG. Standard library only.

    make_icon_159.py [OUT.png] [--size N]

Other sizes are drawn on the same 64-unit design, 4 x 4 samples per pixel."""
import math
import struct
import sys
import zlib

SIZE = 64


def clamp(v):
    return max(0, min(255, int(round(v))))


def body_distance(x, y):
    # A rounded capsule, slightly wider at the back.
    cx, cy = 32.0, 33.0
    half_w = 17.0 + (y - 12) * 0.06
    half_h = 25.0
    dx = (x - cx) / half_w
    dy = (y - cy) / half_h
    return math.hypot(dx, dy ** 1.0 if dy >= 0 else dy)


def pixel(x, y):
    return shade_at(x + 0.5, y + 0.5)


def sampled_pixel(x, y, size):
    # The average of 4 x 4 samples of the design, premultiplied by alpha.
    n = 4
    acc = [0.0, 0.0, 0.0, 0.0]
    for j in range(n):
        for i in range(n):
            px = (x + (i + 0.5) / n) * SIZE / size
            py = (y + (j + 0.5) / n) * SIZE / size
            r, g, b, a = shade_at(px, py)
            acc[0] += r * a
            acc[1] += g * a
            acc[2] += b * a
            acc[3] += a
    if acc[3] == 0:
        return (0, 0, 0, 0)
    return (clamp(acc[0] / acc[3]), clamp(acc[1] / acc[3]), clamp(acc[2] / acc[3]), clamp(acc[3] / (n * n)))


def shade_at(px, py):
    d = body_distance(px, py)
    if d > 1.12:
        return (0, 0, 0, 0)
    if d > 1.0:
        # outer glow
        a = (1.12 - d) / 0.12
        return (0, 210, 255, clamp(140 * a))
    # body: dark graphite with a vertical sheen
    shade = 40 + 35 * (1 - (py - 8) / 52)
    r, g, b = shade, shade + 4, shade + 12
    # edge highlight
    if d > 0.9:
        t = (d - 0.9) / 0.1
        r, g, b = r + (0 - r) * t * 0.6, g + (200 - g) * t * 0.6, b + (255 - b) * t * 0.6
    # split between the two buttons
    if abs(px - 32) < 0.8 and py < 28:
        r, g, b = 12, 14, 18
    # line behind the buttons
    if abs(py - 28) < 0.7 and d < 0.95:
        r, g, b = 12, 14, 18
    # wheel
    if abs(px - 32) < 2.6 and 14 < py < 24:
        glow = 1 - abs(py - 19) / 5
        r, g, b = 0, 150 + 100 * glow, 255
    # logo dot
    if math.hypot(px - 32, py - 44) < 3.2:
        r, g, b = 0, 220, 255
    return (clamp(r), clamp(g), clamp(b), 255)


def png(width, height, rows):
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    size = SIZE
    if "--size" in args:
        at = args.index("--size")
        size = int(args[at + 1])
        del args[at:at + 2]
    if size == SIZE:
        rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    else:
        rows = [[sampled_pixel(x, y, size) for x in range(size)] for y in range(size)]
    out = args[0] if args else "159.png"
    with open(out, "wb") as f:
        f.write(png(size, size, rows))


if __name__ == "__main__":
    main()

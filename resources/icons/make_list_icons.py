#!/usr/bin/env python3
"""Draws the 16 x 16 row icons of the macro page's lists as RGBA PNGs (transparent
background): 169 folded group, 170 unfolded group, 171 macro, 172 pause, 173 press,
174 release, 175 XY move, 178 LED, 182 CPI. Standard library only.

Usage: make_list_icons.py OUTPUT_FOLDER"""
import math
import os
import struct
import sys
import zlib

SIZE = 16
CYAN = (0, 216, 255, 255)
AMBER = (255, 188, 7, 255)
WHITE = (235, 235, 235, 255)
GREEN = (60, 220, 120, 255)
RED = (255, 80, 70, 255)
GREY = (150, 150, 150, 255)
DARK = (40, 40, 40, 255)


def png(rows):
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.put(x, y0, colour)
            self.put(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.put(x0, y, colour)
            self.put(x1, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def disc(self, cx, cy, r, colour, ring=False):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if (ring and r - 1.2 <= d <= r) or (not ring and d <= r):
                    self.put(x, y, colour)

    def triangle(self, tip_x, tip_y, half, direction, colour):
        # An arrow head pointing down (+1) or up (-1) with its tip at (tip_x, tip_y).
        for i in range(half + 1):
            y = tip_y - direction * i
            self.line(tip_x - i, y, tip_x + i, y, colour)


def folder(open_):
    c = Canvas()
    c.rect(1, 3, 6, 4, AMBER)
    c.rect(1, 5, 14, 13, AMBER)
    if open_:
        c.rect(3, 8, 15, 13, (255, 214, 90, 255))
        c.line(3, 8, 15, 8, WHITE)
    else:
        c.line(1, 5, 14, 5, (255, 214, 90, 255))
    return c


def macro_icon():
    c = Canvas()
    c.rect(3, 1, 12, 14, WHITE)
    c.frame(3, 1, 12, 14, GREY)
    for y in (4, 7, 10):
        c.line(5, y, 10, y, CYAN)
    c.put(5, 12, CYAN)
    c.put(6, 12, CYAN)
    return c


def pause_icon():
    c = Canvas()
    c.disc(8, 8, 7, CYAN, ring=True)
    c.line(8, 8, 8, 3, WHITE)
    c.line(8, 8, 11, 10, WHITE)
    return c


def press_icon():
    c = Canvas()
    c.rect(7, 2, 8, 9, GREEN)
    c.triangle(7, 13, 4, +1, GREEN)
    c.triangle(8, 13, 4, +1, GREEN)
    c.line(2, 15, 13, 15, GREY)
    return c


def release_icon():
    c = Canvas()
    c.rect(7, 6, 8, 13, RED)
    c.triangle(7, 2, 4, -1, RED)
    c.triangle(8, 2, 4, -1, RED)
    c.line(2, 15, 13, 15, GREY)
    return c


def move_icon():
    c = Canvas()
    c.line(8, 1, 8, 14, CYAN)
    c.line(1, 8, 14, 8, CYAN)
    for d in range(1, 3):
        c.line(8 - d, 1 + d, 8 + d, 1 + d, CYAN)
        c.line(8 - d, 14 - d, 8 + d, 14 - d, CYAN)
        c.line(1 + d, 8 - d, 1 + d, 8 + d, CYAN)
        c.line(14 - d, 8 - d, 14 - d, 8 + d, CYAN)
    c.disc(8.5, 8.5, 1.6, WHITE)
    return c


def led_icon():
    c = Canvas()
    c.disc(8, 6.5, 5, AMBER)
    c.disc(6.5, 5, 1.5, (255, 240, 200, 255))
    c.rect(6, 11, 9, 12, GREY)
    c.rect(6, 13, 9, 14, DARK)
    return c


def cpi_icon():
    c = Canvas()
    c.disc(8, 9, 7, CYAN, ring=True)
    for y in range(10, SIZE):
        for x in range(SIZE):
            if c.px[y][x] == CYAN and y > 12:
                c.px[y][x] = (0, 0, 0, 0)
    c.line(8, 9, 12, 4, RED)
    c.disc(8.5, 9.5, 1.5, WHITE)
    return c


ICONS = {
    169: lambda: folder(False),
    170: lambda: folder(True),
    171: macro_icon,
    172: pause_icon,
    173: press_icon,
    174: release_icon,
    175: move_icon,
    178: led_icon,
    182: cpi_icon,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for number, draw in ICONS.items():
        with open(os.path.join(out, f"{number}.png"), "wb") as f:
            f.write(png(draw().px))


if __name__ == "__main__":
    main()

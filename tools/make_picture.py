#!/usr/bin/env python3
"""Draw data/Images/Foto.bmp, the picture of the about window: 179 x 109, 24-bit BMP.

    python3 tools/make_picture.py

A sunny meadow with a smiling speech bubble: the program saying hello.
"""
import math
import os
import struct

W, H = 179, 109
OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data", "Images", "Foto.bmp")


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def pixel(x, y):
    # sky, lighter towards the horizon
    c = mix((110, 170, 235), (200, 230, 250), y / 70)
    # sun with a soft halo
    d = math.hypot(x - 150, y - 20)
    if d < 12:
        c = (255, 220, 90)
    elif d < 18:
        c = mix((255, 240, 170), c, (d - 12) / 6)
    # two hills
    if y > 78 + 8 * math.sin(x / 23) or y > 88 + 6 * math.cos(x / 15 + 1):
        c = mix((120, 200, 100), (70, 150, 60), min(1, (y - 75) / 34))
    # a few flowers
    for fx, fy, fc in ((20, 98, (250, 110, 120)), (48, 102, (255, 230, 90)), (130, 99, (240, 150, 230)),
                       (160, 104, (250, 110, 120)), (100, 104, (255, 255, 255))):
        if math.hypot(x - fx, y - fy) < 2.2:
            c = fc
    # speech bubble with a tail
    bx, by, rx, ry = 70, 42, 46, 28
    e = ((x - bx) / rx) ** 2 + ((y - by) / ry) ** 2
    tail = 60 <= y <= 80 and 40 <= x <= 60 and (x - 40) > (y - 60) * 0.9 and x < 60 - (y - 60) * 0.6
    if e <= 1 or tail:
        c = (255, 255, 255)
        if 0.88 < e <= 1:
            c = (90, 110, 160)
        # the smile: eyes and mouth
        if math.hypot(x - 58, y - 35) < 4 or math.hypot(x - 82, y - 35) < 4:
            c = (60, 70, 110)
        r = math.hypot(x - bx, y - 40)
        if 13 < r < 16.5 and y > 44:
            c = (220, 80, 90)
        if math.hypot(x - 50, y - 47) < 4 or math.hypot(x - 90, y - 47) < 4:
            c = mix(c, (255, 170, 170), 0.6)
    return c


def main():
    row_size = (W * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(H - 1, -1, -1):  # BMP rows go from the bottom up
        row = bytearray()
        for x in range(W):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    main()

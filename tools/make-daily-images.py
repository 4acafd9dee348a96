#!/usr/bin/env python3
"""Draws the daily calendar's medal images into Resources/images (standard library only).

- medal_bronze.png, medal_silver.png, medal_gold.png: a medal disc with a darker rim and a light
  five-pointed star, hanging from two ribbon tails.
- medal_white.png: the slot of a medal not yet won: the same outline in pale grey, no star colour.

Shapes are rasterised with 4 x 4 supersampling at 72 x 72 pixels (24 points at scale 3).
Run from the repository root:
    python3 tools/make-daily-images.py
"""
import math
import os

import pngfile
from shapes import layered

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")
SIZE = 72


def write(name, rows):
    pngfile.write_png(os.path.join(OUT, name), SIZE, SIZE, [bytes(c for px in row for c in px) for row in rows])


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                hit = not hit
        return hit
    return inside


def star(cx, cy, outer, inner):
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return polygon(points)


def medal(ribbon, ribbon_dark, rim, face, shine):
    cx, cy = 36, 42
    return layered(SIZE, [
        (ribbon_dark, polygon([(16, 2), (30, 2), (40, 28), (28, 30)])),
        (ribbon, polygon([(56, 2), (42, 2), (32, 28), (44, 30)])),
        (rim, disc(cx, cy, 27)),
        (face, disc(cx, cy, 21)),
        (shine, star(cx, cy, 14, 6)),
    ])


def main():
    write("medal_bronze.png", medal((231, 76, 60), (192, 57, 43), (160, 92, 45), (214, 137, 76), (246, 196, 150)))
    write("medal_silver.png", medal((52, 152, 219), (41, 128, 185), (138, 146, 156), (196, 203, 211), (240, 244, 248)))
    write("medal_gold.png", medal((46, 204, 113), (39, 174, 96), (205, 145, 0), (247, 193, 0), (255, 236, 140)))
    write("medal_white.png", medal((235, 235, 235), (222, 222, 222), (214, 214, 214), (244, 244, 244), (232, 232, 232)))


if __name__ == "__main__":
    main()

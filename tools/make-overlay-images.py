#!/usr/bin/env python3
"""Draws the UI kit's images into Resources/images (standard library only).

- close.png: a cross of two rounded strokes (used as a template image, so only alpha matters).
- check.png: a check mark of two rounded strokes (template image).
- launch_icon_color.png: the app's launch icon, a rounded square holding a small pixel-art heart.

Shapes are rasterised with 4 x 4 supersampling. Run from the repository root:
    python3 tools/make-overlay-images.py
"""
import math
import os

import pngfile
import shapes
from shapes import segment_distance

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")


def coverage(size, inside):
    """Alpha (0..255) per pixel of a size x size image from a point predicate."""
    return [[round(255 * a) for a in row] for row in shapes.coverage(size, inside)]


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    pngfile.write_png(path, width, height, [bytes(c for px in row for c in px) for row in pixels])

def strokes_image(size, segments, width):
    alpha = coverage(size, lambda x, y: any(segment_distance(x, y, *s) <= width / 2 for s in segments))
    return [[(255, 255, 255, a) for a in row] for row in alpha]


def rounded_square_inside(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return math.hypot(x - cx, y - cy) <= radius


def launch_icon(size):
    heart = [
        ".XX.XX.",
        "XXXXXXX",
        "XXXXXXX",
        "XXXXXXX",
        ".XXXXX.",
        "..XXX..",
        "...X...",
    ]
    cell = size / 11
    left = (size - 7 * cell) / 2
    top = (size - 7 * cell) / 2
    background = (28, 176, 246)
    reds = [(252, 72, 72), (234, 67, 37)]
    alpha = coverage(size, lambda x, y: rounded_square_inside(x, y, size, size * 0.22))
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            colour = background
            gx = int((x - left) // cell)
            gy = int((y - top) // cell)
            if 0 <= gx < 7 and 0 <= gy < 7 and heart[gy][gx] == "X":
                colour = reds[(gx + gy) % 2]
            row.append(colour + (alpha[y][x],))
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    s = 60
    write_png(os.path.join(OUT, "close.png"), s, s,
              strokes_image(s, [(12, 12, 48, 48), (48, 12, 12, 48)], 8))
    write_png(os.path.join(OUT, "check.png"), s, s,
              strokes_image(s, [(10, 32, 24, 46), (24, 46, 50, 16)], 9))
    s = 180
    write_png(os.path.join(OUT, "launch_icon_color.png"), s, s, launch_icon(s))


if __name__ == "__main__":
    main()

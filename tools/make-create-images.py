#!/usr/bin/env python3
"""Draws the create tab's package images into Resources/images (standard library only), in the
app's pixel-art style:

- tab_photo_to_pixel.png: a camera on a 17 x 17 grid (68 x 68, the icon at 2x);
- ai_generation_background.png, photo_to_pixel_background.png, pixel_editor_background.png: the
  hub cards' pictures, 460 x 460 (230 points at 2x), drawn on 23 x 23 cells of 20 pixels;
- ref_10.png ... ref_100.png: the new draft sheet's size previews, one picture (a house under a
  sun on a hill) sampled onto n x n cells, one pixel a cell (shown scaled without smoothing).

Run from the repository root:
    python3 tools/make-create-images.py
"""
import math
import os

import pngfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")
CLEAR = (0, 0, 0, 0)


def grid_png(name, cells, grid, cell):
    size = grid * cell
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            row += bytes(cells.get((x // cell, y // cell), CLEAR))
        rows.append(row)
    pngfile.write_png(os.path.join(OUT, name), size, size, rows)


def rect(cells, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            cells[(x, y)] = colour


def disc(cells, cx, cy, r, colour):
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                cells[(x, y)] = colour


def camera_icon():
    cells = {}
    dark, body, lens, glint = (60, 60, 80, 255), (28, 176, 246, 255), (30, 40, 70, 255), (255, 255, 255, 255)
    rect(cells, 5, 3, 9, 4, dark)
    rect(cells, 1, 5, 15, 14, dark)
    rect(cells, 2, 6, 14, 13, body)
    disc(cells, 8, 9.5, 3.6, dark)
    disc(cells, 8, 9.5, 2.6, lens)
    cells[(7, 8)] = glint
    rect(cells, 12, 7, 13, 7, (255, 220, 80, 255))
    grid_png("tab_photo_to_pixel.png", cells, 17, 4)


def card_background(name, paint):
    cells = {}
    for y in range(23):
        for x in range(23):
            cells[(x, y)] = paint(x, y)
    grid_png(name, cells, 23, 20)


def ai_paint(x, y):
    t = (x + y) / 44
    base = (int(180 + 50 * t), int(150 + 40 * t), 255, 255)
    stars = {(6, 6), (16, 4), (12, 12), (5, 17), (18, 16)}
    for sx, sy in stars:
        if (x, y) == (sx, sy):
            return (255, 240, 140, 255)
        if abs(x - sx) + abs(y - sy) == 1:
            return (255, 255, 255, 255)
    return base


def photo_paint(x, y):
    if (x - 16) ** 2 + (y - 6) ** 2 <= 9:
        return (255, 214, 80, 255)
    hill = 14 + round(2 * math.sin(x / 3.5))
    if y >= hill + 4:
        return (70, 150, 220, 255)
    if y >= hill:
        return (110, 190, 90, 255)
    return (170, 220, 250, 255)


def editor_paint(x, y):
    heart = [
        "..............",
        "...XX....XX...",
        "..XXXX..XXXX..",
        ".XXXXXXXXXXXX.",
        ".XXXXXXXXXXXX.",
        "..XXXXXXXXXX..",
        "...XXXXXXXX...",
        "....XXXXXX....",
        ".....XXXX.....",
        "......XX......",
    ]
    hx, hy = x - 6, y - 6
    if 0 <= hy < len(heart) and 0 <= hx < len(heart[0]) and heart[hy][hx] == "X":
        return (240, 80, 110, 255)
    return (250, 246, 236, 255) if (x + y) % 2 else (240, 236, 226, 255)


def reference_colour(u, v):
    """The size previews' picture at (u, v) in 0..1."""
    if (u - 0.75) ** 2 + (v - 0.2) ** 2 < 0.012:
        return (255, 210, 70, 255)
    if 0.3 <= u <= 0.62 and 0.5 <= v <= 0.78:
        if 0.42 <= u <= 0.5 and v >= 0.64:
            return (120, 80, 50, 255)
        return (240, 230, 210, 255)
    if v < 0.5 and abs(u - 0.46) < (v - 0.3) * 1.0 and v >= 0.3:
        return (210, 70, 60, 255)
    if v > 0.78 - 0.05 * math.sin(u * 6):
        return (100, 180, 80, 255)
    return (160, 215, 250, 255)


def reference(n):
    rows = []
    for y in range(n):
        row = bytearray()
        for x in range(n):
            row += bytes(reference_colour((x + 0.5) / n, (y + 0.5) / n))
        rows.append(row)
    pngfile.write_png(os.path.join(OUT, "ref_%d.png" % n), n, n, rows)


def main():
    camera_icon()
    card_background("ai_generation_background.png", ai_paint)
    card_background("photo_to_pixel_background.png", photo_paint)
    card_background("pixel_editor_background.png", editor_paint)
    for n in range(10, 101, 10):
        reference(n)


if __name__ == "__main__":
    main()

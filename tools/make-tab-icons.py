#!/usr/bin/env python3
"""Draws the navigation bar's tab icons into Resources/images (standard library only): pixel-art
pictures on a 17 x 17 grid, each grid cell 4 x 4 pixels (68 x 68, the 34-point icon at 2x).

- tab_catalog.png: four coloured tiles.
- tab_daily.png: a calendar page with a red header.
- tab_ai.png: a four-pointed sparkle with a small one beside it.
- tab_profile.png: a head and shoulders.

Run from the repository root:
    python3 tools/make-tab-icons.py
"""
import os

import pngfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")
GRID = 17
CELL = 4

CLEAR = (0, 0, 0, 0)
OUTLINE = (60, 60, 80, 255)


def render(cells):
    """cells: dict (x, y) -> rgba on the grid. Returns PNG rows."""
    size = GRID * CELL
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            row += bytes(cells.get((x // CELL, y // CELL), CLEAR))
        rows.append(row)
    return size, rows


def rect(cells, x0, y0, x1, y1, color):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            cells[(x, y)] = color


def outlined(cells, x0, y0, x1, y1, fill):
    rect(cells, x0, y0, x1, y1, OUTLINE)
    rect(cells, x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)


def catalog():
    c = {}
    outlined(c, 1, 1, 7, 7, (28, 176, 246, 255))
    outlined(c, 9, 1, 15, 7, (252, 110, 150, 255))
    outlined(c, 1, 9, 7, 15, (255, 204, 64, 255))
    outlined(c, 9, 9, 15, 15, (104, 210, 120, 255))
    return c


def daily():
    c = {}
    outlined(c, 1, 2, 15, 15, (255, 255, 255, 255))
    rect(c, 2, 3, 14, 5, (252, 72, 72, 255))
    rect(c, 4, 1, 4, 3, OUTLINE)
    rect(c, 12, 1, 12, 3, OUTLINE)
    for y in (8, 11):
        for x in (4, 7, 10, 13):
            rect(c, x - 1, y, x, y + 1, (28, 176, 246, 255))
    return c


def ai():
    c = {}
    purple = (150, 90, 240, 255)
    light = (200, 170, 255, 255)
    cx, cy = 7, 8
    for i in range(6):
        rect(c, cx - i // 3, cy - 6 + i, cx + i // 3, cy - 6 + i, purple)
        rect(c, cx - i // 3, cy + 6 - i, cx + i // 3, cy + 6 - i, purple)
        rect(c, cx - 6 + i, cy - i // 3, cx - 6 + i, cy + i // 3, purple)
        rect(c, cx + 6 - i, cy - i // 3, cx + 6 - i, cy + i // 3, purple)
    rect(c, cx - 1, cy - 1, cx + 1, cy + 1, light)
    for dx, dy in ((0, -2), (0, 2), (-2, 0), (2, 0), (0, 0), (0, -1), (0, 1), (-1, 0), (1, 0)):
        c[(14 + dx // 2, 3 + dy // 2)] = (255, 204, 64, 255)
    return c


def profile():
    c = {}
    skin = (255, 170, 90, 255)
    rect(c, 5, 1, 11, 8, OUTLINE)
    rect(c, 6, 2, 10, 7, skin)
    rect(c, 2, 10, 14, 15, OUTLINE)
    rect(c, 3, 11, 13, 15, (28, 176, 246, 255))
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in (("tab_catalog", catalog), ("tab_daily", daily), ("tab_ai", ai), ("tab_profile", profile)):
        size, rows = render(draw())
        pngfile.write_png(os.path.join(OUT, name + ".png"), size, size, rows)


if __name__ == "__main__":
    main()

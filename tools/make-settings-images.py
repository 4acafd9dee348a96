#!/usr/bin/env python3
"""Draws the settings screens' images into Resources/images (standard library only).

- pause.png: two rounded bars; redo.png: an open circular arrow; Warning.png: a triangle with an
  exclamation mark cut out (all three template images, so only alpha matters).
- app_icon.png: the app's icon, a rounded square holding a small pixel-art heart, drawn on whole
  pixels (it is shown without interpolation).
- signup_apple.png, signup_google.png, signup_facebook.png: the providers' marks, simple round
  badges of our own drawing.

Shapes are rasterised with 4 x 4 supersampling. Run from the repository root:
    python3 tools/make-settings-images.py
"""
import math
import os

import pngfile
import shapes
from shapes import segment_distance

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")


def write(name, size, rows):
    pngfile.write_png(os.path.join(OUT, name), size, size, [bytes(c for px in row for c in px) for row in rows])


def template(size, inside):
    return [[(255, 255, 255, round(255 * a)) for a in row] for row in shapes.coverage(size, inside)]


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(x - cx, y - cy) <= r


def pause(size):
    w = size * 0.22
    return template(size, lambda x, y: rounded_rect(x, y, size * 0.2, size * 0.12, size * 0.2 + w, size * 0.88, w / 2)
                    or rounded_rect(x, y, size * 0.8 - w, size * 0.12, size * 0.8, size * 0.88, w / 2))


def redo(size):
    c, r, t = size / 2, size * 0.33, size * 0.11
    tip = (c + r * math.cos(-math.pi / 3), c + r * math.sin(-math.pi / 3))

    def inside(x, y):
        d = math.hypot(x - c, y - c)
        a = math.atan2(y - c, x - c)
        arc = abs(d - r) <= t / 2 and not (-math.pi / 3 < a < 0)
        # The arrow head at the arc's open end, pointing along the turn.
        hx, hy = tip
        head = segment_distance(x, y, hx - size * 0.2, hy - size * 0.02, hx, hy) <= t / 2 or \
            segment_distance(x, y, hx, hy, hx + size * 0.04, hy + size * 0.2) <= t / 2
        return arc or head
    return template(size, inside)


def warning(size):
    top, left, right, bottom = (size / 2, size * 0.08), (size * 0.04, size * 0.9), (size * 0.96, size * 0.9), size * 0.9

    def triangle(x, y):
        if y > bottom or y < top[1]:
            return False
        half = (y - top[1]) / (bottom - top[1]) * (right[0] - left[0]) / 2
        return abs(x - size / 2) <= half
    bar = lambda x, y: segment_distance(x, y, size / 2, size * 0.38, size / 2, size * 0.62) <= size * 0.055
    dot = lambda x, y: math.hypot(x - size / 2, y - size * 0.76) <= size * 0.06
    return template(size, lambda x, y: triangle(x, y) and not bar(x, y) and not dot(x, y))


def app_icon(size):
    heart = [".XX.XX.", "XXXXXXX", "XXXXXXX", "XXXXXXX", ".XXXXX.", "..XXX..", "...X..."]
    cell = size // 10
    ox = (size - cell * 7) // 2
    oy = (size - cell * 7) // 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            gx, gy = (x - ox) // cell, (y - oy) // cell
            if 0 <= gx < 7 and 0 <= gy < 7 and heart[gy][gx] == "X":
                shade = 20 if (gx + gy) % 2 else 0
                row.append((252 - shade, 88 - shade // 2, 112 - shade // 2, 255))
            else:
                row.append((28, 176, 246, 255) if (x // cell + y // cell) % 2 else (44, 186, 250, 255))
        rows.append(row)
    return rows


def badge(size, fill, mark):
    c = size / 2
    return shapes.layered(size, [(fill, lambda x, y: math.hypot(x - c, y - c) <= size * 0.48), ((255, 255, 255), mark)])


def apple(size):
    c = size / 2
    body = lambda x, y: (math.hypot(x - c + size * 0.09, y - c - size * 0.05) <= size * 0.2 or
                         math.hypot(x - c - size * 0.09, y - c - size * 0.05) <= size * 0.2) and \
        not math.hypot(x - c - size * 0.27, y - c) <= size * 0.09
    leaf = lambda x, y: segment_distance(x, y, c, c - size * 0.18, c + size * 0.1, c - size * 0.3) <= size * 0.04
    return badge(size, (20, 20, 20), lambda x, y: body(x, y) or leaf(x, y))


def google(size):
    c, r, t = size / 2, size * 0.24, size * 0.09

    def mark(x, y):
        d = math.hypot(x - c, y - c)
        a = math.atan2(y - c, x - c)
        ring = abs(d - r) <= t / 2 and not (-math.pi / 4 < a < 0)
        bar = c <= x <= c + r + t / 2 and abs(y - c) <= t / 2
        return ring or bar
    return badge(size, (66, 133, 244), mark)


def facebook(size):
    c = size / 2
    stem = lambda x, y: segment_distance(x, y, c + size * 0.04, c - size * 0.12, c + size * 0.04, c + size * 0.34) <= size * 0.06
    top = lambda x, y: segment_distance(x, y, c + size * 0.04, c - size * 0.12, c + size * 0.06, c - size * 0.24) <= size * 0.06 or \
        segment_distance(x, y, c + size * 0.08, c - size * 0.26, c + size * 0.2, c - size * 0.26) <= size * 0.05
    cross = lambda x, y: segment_distance(x, y, c - size * 0.1, c, c + size * 0.18, c) <= size * 0.045
    return badge(size, (24, 119, 242), lambda x, y: stem(x, y) or top(x, y) or cross(x, y))


def main():
    write("pause.png", 96, pause(96))
    write("redo.png", 96, redo(96))
    write("Warning.png", 96, warning(96))
    write("app_icon.png", 140, app_icon(140))
    write("signup_apple.png", 72, apple(72))
    write("signup_google.png", 72, google(72))
    write("signup_facebook.png", 72, facebook(72))


if __name__ == "__main__":
    main()

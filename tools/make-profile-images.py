#!/usr/bin/env python3
"""Draws the profile screen's images into Resources/images (standard library only).

- sad_emoji.png: the empty gallery's face: a yellow disc with a darker rim, two eyes, a frown and
  a tear under the left eye, 168 pixels across (56 points at 3x).

Shapes are rasterised with 4 x 4 supersampling. Run from the repository root:
    python3 tools/make-profile-images.py
"""
import math
import os

import pngfile
import shapes
from shapes import segment_distance

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")


def sad_emoji(size):
    c = size / 2
    r = size * 0.46

    def disc(radius):
        return lambda x, y: math.hypot(x - c, y - c) <= radius

    def eye(ex):
        return lambda x, y: ((x - ex) / (size * 0.055)) ** 2 + ((y - size * 0.40) / (size * 0.08)) ** 2 <= 1

    def frown(x, y):
        # The upper half of a ring below the eyes: the mouth turned down.
        mx, my, mr = c, size * 0.80, size * 0.19
        d = math.hypot(x - mx, y - my)
        return abs(d - mr) <= size * 0.035 and y < my - size * 0.08

    def tear(x, y):
        tx, ty = size * 0.33, size * 0.56
        drop = math.hypot(x - tx, y - ty) <= size * 0.05
        tip = segment_distance(x, y, tx, ty - size * 0.11, tx, ty) <= size * 0.05 * (1 - (ty - y) / (size * 0.11)) if ty - size * 0.11 <= y <= ty else False
        return drop or tip

    return shapes.layered(size, [
        ((232, 160, 24), disc(r)),
        ((255, 204, 51), disc(r - size * 0.035)),
        ((75, 75, 75), eye(size * 0.35)),
        ((75, 75, 75), eye(size * 0.65)),
        ((75, 75, 75), frown),
        ((28, 176, 246), tear),
    ])


def main():
    size = 168
    rows = sad_emoji(size)
    pngfile.write_png(os.path.join(OUT, "sad_emoji.png"), size, size, [bytes(ch for px in row for ch in px) for row in rows])


if __name__ == "__main__":
    main()

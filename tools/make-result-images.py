#!/usr/bin/env python3
"""Draws the result screen's and the daily wheel's images into Resources/images (standard
library only). "check" is drawn by make-overlay-images.py and reused.

Template images (white; only their alpha matters, the views tint them):
- play.png: a right-pointing triangle with rounded corners.
- export.png: a tray with an arrow rising out of it.

Coloured images:
- coins_3.png, coins_5.png, coins_8.png: small, middle and large piles of golden coins (3, 5 and
  8 coins).
- bonus_bomb_on.png, bonus_bucket_on.png, bonus_magic_finger_on.png, bonus_fireworks_on.png: the
  board tools' icons on a white disc: a black bomb with a lit fuse, a blue paint bucket, a pointing
  finger with a sparkle, a burst of coloured rays.
- daily_tutorial.png: a calendar page with a gold medal hanging over it.

Shapes are rasterised with 4 x 4 supersampling at 96 x 96 pixels (32 points at scale 3), the
illustration at 192 x 192.
Run from the repository root:
    python3 tools/make-result-images.py
"""
import math
import os

import pngfile
from shapes import coverage, layered, rounded_rect, segment_distance

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")


def template(size, inside):
    return [[(255, 255, 255, round(255 * a)) for a in row] for row in coverage(size, inside)]


def write(name, size, rows):
    pngfile.write_png(os.path.join(OUT, name), size, size, [bytes(c for px in row for c in px) for row in rows])


def strokes(segments, width):
    return lambda x, y: any(segment_distance(x, y, *s) <= width / 2 for s in segments)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def triangle(a, b, c, grow=0.0):
    def inside(x, y):
        def side(p, q):
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
        d1, d2, d3 = side(a, b), side(b, c), side(c, a)
        if (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0):
            return True
        return grow > 0 and min(segment_distance(x, y, *a, *b), segment_distance(x, y, *b, *c),
                                segment_distance(x, y, *c, *a)) <= grow
    return inside


def any_of(*preds):
    return lambda x, y: any(p(x, y) for p in preds)


def play():
    return template(96, triangle((30, 20), (30, 76), (78, 48), grow=5))


def export():
    tray = strokes([(18, 52, 18, 80), (18, 80, 78, 80), (78, 80, 78, 52)], 8)
    arrow = strokes([(48, 14, 48, 60), (48, 14, 32, 30), (48, 14, 64, 30)], 8)
    return template(96, any_of(tray, arrow))


GOLD, GOLD_DARK, GOLD_LIGHT = (247, 193, 0), (213, 150, 0), (255, 226, 110)


def coins(positions):
    layers = []
    for cx, cy in positions:
        layers.append((GOLD_DARK, ellipse(cx, cy + 4, 17, 10)))
        layers.append((GOLD, ellipse(cx, cy, 17, 10)))
        layers.append((GOLD_LIGHT, ellipse(cx, cy - 1, 9, 4.5)))
    return layered(96, layers)


def tool_disc(layers):
    return layered(96, [((255, 255, 255), disc(48, 48, 46)), ((229, 229, 229), lambda x, y: 42 <= math.hypot(x - 48, y - 48) <= 46)] + layers)


def bomb():
    return tool_disc([
        ((40, 40, 48), disc(44, 56, 24)),
        ((90, 90, 100), disc(36, 48, 6)),
        ((120, 90, 60), strokes([(58, 36, 68, 22)], 5)),
        ((255, 150, 0), disc(70, 19, 7)),
        ((255, 230, 80), disc(70, 19, 3.5)),
    ])


def bucket():
    body = lambda x, y: 26 <= y <= 74 and abs(x - 48) <= 18 + (y - 26) * -0.12 + 6
    return tool_disc([
        ((28, 120, 200), body),
        ((28, 176, 246), lambda x, y: body(x, y) and y <= 40),
        ((60, 60, 70), strokes([(28, 30, 48, 14), (48, 14, 68, 30)], 4)),
        ((255, 75, 75), ellipse(48, 28, 18, 5)),
    ])


def magic_finger():
    return tool_disc([
        ((255, 205, 160), any_of(rounded_rect(30, 44, 64, 78, 10), rounded_rect(40, 18, 52, 56, 6))),
        ((230, 170, 130), strokes([(38, 60, 56, 60)], 2)),
        ((206, 130, 255), triangle((70, 14), (76, 28), (64, 28))),
        ((206, 130, 255), triangle((70, 36), (76, 22), (64, 22))),
    ])


def fireworks():
    colours = [(255, 216, 0), (0, 200, 255), (88, 204, 2), (206, 130, 255), (255, 75, 75)]
    layers = []
    for i in range(10):
        a = i * 2 * math.pi / 10
        x1, y1 = 48 + math.cos(a) * 12, 48 + math.sin(a) * 12
        x2, y2 = 48 + math.cos(a) * 34, 48 + math.sin(a) * 34
        layers.append((colours[i % len(colours)], strokes([(x1, y1, x2, y2)], 6)))
    layers.append(((255, 216, 0), disc(48, 48, 7)))
    return tool_disc(layers)


def daily_tutorial():
    s = 2  # drawn at 192 x 192
    page = rounded_rect(30 * s, 34 * s, 66 * s, 80 * s, 5 * s)
    head = rounded_rect(30 * s, 30 * s, 66 * s, 42 * s, 5 * s)
    rings = any_of(rounded_rect(38 * s, 24 * s, 42 * s, 36 * s, 2 * s), rounded_rect(54 * s, 24 * s, 58 * s, 36 * s, 2 * s))
    grid = lambda x, y: page(x, y) and y > 46 * s and ((x / s - 34) % 8 < 5) and ((y / s - 47) % 8 < 5) and x < 63 * s and y < 77 * s
    ribbon = any_of(triangle((60 * s, 50 * s), (68 * s, 50 * s), (66 * s, 66 * s)), triangle((68 * s, 50 * s), (76 * s, 50 * s), (70 * s, 66 * s)))
    return layered(192, [
        ((255, 255, 255), page),
        ((227, 227, 227), lambda x, y: page(x, y) and not rounded_rect(32 * s, 36 * s, 64 * s, 78 * s, 4 * s)(x, y)),
        ((255, 75, 75), head),
        ((75, 75, 75), rings),
        ((28, 176, 246), grid),
        ((28, 120, 200), ribbon),
        ((213, 150, 0), disc(68 * s, 70 * s, 12 * s)),
        ((247, 193, 0), disc(68 * s, 70 * s, 10 * s)),
        ((255, 226, 110), disc(66 * s, 68 * s, 4 * s)),
    ])


def main():
    os.makedirs(OUT, exist_ok=True)
    write("play.png", 96, play())
    write("export.png", 96, export())
    write("coins_3.png", 96, coins([(32, 62), (62, 62), (47, 46)]))
    write("coins_5.png", 96, coins([(26, 66), (48, 66), (70, 66), (37, 50), (59, 50)]))
    write("coins_8.png", 96, coins([(20, 70), (40, 70), (60, 70), (80, 70), (30, 54), (50, 54), (70, 54), (48, 38)]))
    write("bonus_bomb_on.png", 96, bomb())
    write("bonus_bucket_on.png", 96, bucket())
    write("bonus_magic_finger_on.png", 96, magic_finger())
    write("bonus_fireworks_on.png", 96, fireworks())
    write("daily_tutorial.png", 192, daily_tutorial())


if __name__ == "__main__":
    main()

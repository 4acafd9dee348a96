#!/usr/bin/env python3
"""Draws the AI generation screen's images into Resources/images (standard library only).

- AIGenerationWelcome.png: the welcome picture, pixel art of a magic wand over a canvas of
  coloured cells with sparkles (512 x 512, the art in the middle of a 48-cell square).
(The wand, "wand_gray", is the pixel editor's: tools/make-editor-images.py draws it.)
- Random.png: a die showing five (template image).

Run from the repository root:
    python3 tools/make-ai-images.py
"""
import math
import os

import pngfile
import shapes
from shapes import segment_distance

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")


def write_png(path, width, height, pixels):
    pngfile.write_png(path, width, height, [bytes(c for px in row for c in px) for row in pixels])


def template(size, inside):
    return [[(255, 255, 255, round(255 * a)) for a in row] for row in shapes.coverage(size, inside)]


def star_inside(x, y, cx, cy, outer, inner, points=5):
    angle = math.atan2(y - cy, x - cx) + math.pi / 2
    r = math.hypot(x - cx, y - cy)
    sector = 2 * math.pi / points
    a = (angle % sector) - sector / 2
    # The star's edge between an outer tip (a = 0) and an inner notch (a = ±sector / 2).
    t = abs(a) / (sector / 2)
    edge = outer * inner / (inner * (1 - t) + outer * t) if t < 1 else inner
    return r <= edge


def die(size):
    s = size / 60
    pips = [(20, 20), (40, 20), (30, 30), (20, 40), (40, 40)]

    def inside(x, y):
        cx = min(max(x, 14 * s), 46 * s)
        cy = min(max(y, 14 * s), 46 * s)
        body = math.hypot(x - cx, y - cy) <= 8 * s
        if not body:
            return False
        return not any(math.hypot(x - px * s, y - py * s) <= 4.2 * s for px, py in pips)

    return template(size, inside)


WELCOME = [
    "................................",
    "................................",
    "...........*...........*........",
    "..........***..................",
    "...........*.......++++++++.....",
    "..................++++++++++....",
    "....aaaabbbbccccddd+++SS+++.....",
    "....aaaabbbbccccdd+++SSSS++.....",
    "....aaaabbbbccccdd++SSSSSS+.....",
    "....aaaabbbbcccc++++SSSSSS+.....",
    "....eeeeffffgggg+++++SSSS++.....",
    "....eeeeffffgggg++++++SS+++.....",
    "....eeeeffffggg/+++++++++++.....",
    "....eeeeffffgg/.hhh++++++.......",
    "....iiiijjjjk/kkhhhhh...........",
    "....iiiijjjj/kkkhhhhh.....*.....",
    "....iiiijjj/kkkkhhhhh....***....",
    "....iiiijj/jkkkkhhhhh.....*.....",
    "....llllm/mmnnnnoooo............",
    "....lllm/mmmnnnnoooo............",
    "....ll/#mmmmnnnnoooo............",
    "....l/##mmmmnnnnoooo............",
    "..../##.........................",
    ".../##..........*...............",
    "../##..........***..............",
    "./##............*...............",
    "/##.............................",
    "##..............................",
    "#...............................",
    "................................",
    "................................",
    "................................",
]

PALETTE = {
    "a": (255, 204, 0), "b": (255, 150, 0), "c": (252, 72, 72), "d": (255, 120, 160),
    "e": (88, 204, 2), "f": (28, 176, 246), "g": (120, 90, 240), "h": (255, 170, 200),
    "i": (60, 180, 120), "j": (250, 230, 120), "k": (90, 140, 255), "l": (240, 110, 60),
    "m": (160, 220, 70), "n": (70, 200, 220), "o": (200, 120, 230),
    "+": (255, 236, 140), "S": (255, 206, 30), "*": (255, 200, 40),
    "/": (120, 90, 70), "#": (75, 75, 75),
}


def welcome(size):
    # The art takes the middle of a 48-cell square, a little above its centre, so the screen's
    # title below the picture has room.
    grid, left, top = 48, 8, 5
    rows = []
    for y in range(size):
        gy = y * grid // size - top
        line = WELCOME[gy].ljust(32, ".") if 0 <= gy < len(WELCOME) else ""
        row = []
        for x in range(size):
            gx = x * grid // size - left
            ch = line[gx] if 0 <= gx < len(line) else "."
            row.append(PALETTE[ch] + (255,) if ch in PALETTE else (0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "AIGenerationWelcome.png"), 512, 512, welcome(512))
    write_png(os.path.join(OUT, "Random.png"), 60, 60, die(60))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the progress views' images into Resources/images (standard library only).

- coins_1.png: the coin shop's free-coins picture, three pixel coins in a small pile.
- rewarded_video.png: the countdown chip's badge, a white play triangle in a rounded screen.
- tutorial_finger.png: the tutorial hand, a white glove pointing up and to the left, its
  fingertip at (0.4, 0.1) of the image.
- bonus_<tool>_illustration.png: the tool reward panel's pictures, each tool's icon on a
  golden starburst.
- daily_streak_on.png, daily_streak_off.png, daily_streak_freeze.png: the streak panel's flame,
  burning orange, grey, and icy blue with a frost star.
- gift_gold_closed_with_blur.png: the gift panel's closed golden box with a red ribbon and bow on a
  soft golden glow.

Shapes are rasterised with 4 x 4 supersampling at 96 x 96 pixels. Run from the repository root:
    python3 tools/make-progress-images.py
"""
import importlib.util
import math
import os

import pngfile
import shapes
from shapes import segment_distance

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Resources", "images")
SIZE = 96

_spec = importlib.util.spec_from_file_location("game_images", os.path.join(HERE, "make-game-images.py"))
game = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(game)


def write_png(name, pixels):
    pngfile.write_png(os.path.join(OUT, name), SIZE, SIZE, [bytes(c for px in row for c in px) for row in pixels])


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def coin_layers(cx, cy, r):
    return [
        ((176, 112, 0), disc(cx, cy, r)),
        ((255, 206, 38), disc(cx, cy, r * 0.84)),
        ((255, 236, 140), lambda x, y: disc(cx, cy, r * 0.84)(x, y) and y < cy - r * 0.3 and x < cx),
        ((196, 128, 0), lambda x, y: abs(x - cx) <= r * 0.12 and abs(y - cy) <= r * 0.4),
    ]


def coins_1():
    return shapes.layered(SIZE, coin_layers(30, 62, 22) + coin_layers(66, 62, 22) + coin_layers(48, 34, 24))


def rewarded_video():
    screen = game.rounded_rect(14, 22, 82, 74, 12)
    play = game.polygon([(40, 34), (62, 48), (40, 62)])
    return shapes.layered(SIZE, [((255, 255, 255), screen), ((88, 204, 2), play)])


def tutorial_finger():
    # The fingertip at (38, 10); the finger runs down to the palm, the thumb to its left.
    finger = lambda x, y: segment_distance(x, y, 38, 14, 44, 50) <= 8
    palm = game.rounded_rect(32, 44, 76, 90, 16)
    thumb = lambda x, y: segment_distance(x, y, 30, 56, 20, 44) <= 7
    outline = lambda x, y: (segment_distance(x, y, 38, 14, 44, 50) <= 11 or game.rounded_rect(29, 41, 79, 93, 18)(x, y)
                            or segment_distance(x, y, 30, 56, 20, 44) <= 10)
    return shapes.layered(SIZE, [((75, 75, 75), outline), ((255, 255, 255), finger), ((255, 255, 255), palm),
                                 ((255, 255, 255), thumb)])


def illustration(icon):
    burst = game.star(48, 48, 46, 30, 12)
    glow = disc(48, 48, 32)
    base = shapes.layered(SIZE, [((255, 206, 38), burst), ((255, 247, 204), glow)])
    drawn = icon()
    out = []
    for base_row, icon_row in zip(base, drawn):
        row = []
        for (br, bg, bb, ba), (ir, ig, ib, ia) in zip(base_row, icon_row):
            a = ia / 255
            row.append((round(ir * a + br * (1 - a)), round(ig * a + bg * (1 - a)), round(ib * a + bb * (1 - a)),
                        max(ba, ia)))
        out.append(row)
    return out


def flame_shape(cx, tip, base, half):
    # A teardrop: a disc at the base narrowing to a tip, its sides bowed outwards.
    def inside(x, y):
        if math.hypot(x - cx, y - base) <= half:
            return True
        if tip <= y <= base:
            t = (y - tip) / (base - tip)
            return abs(x - cx) <= half * math.sin(t * math.pi / 2) ** 0.8
        return False
    return inside


def streak_flame(outer, inner, core, frost=False):
    layers = [(outer, flame_shape(48, 6, 60, 30)), (inner, flame_shape(48, 30, 68, 18)), (core, flame_shape(48, 50, 74, 9))]
    if frost:
        arms = lambda x, y: any(segment_distance(x, y, 48 - 12 * math.cos(a), 62 - 12 * math.sin(a), 48 + 12 * math.cos(a),
                                                 62 + 12 * math.sin(a)) <= 2.2 for a in (0, math.pi / 3, 2 * math.pi / 3))
        layers.append(((255, 255, 255), arms))
    return shapes.layered(SIZE, layers)


def gift_box():
    glow = lambda x, y: math.hypot(x - 48, y - 52) <= 44
    soft = lambda x, y: math.hypot(x - 48, y - 52) <= 36
    lid = game.rounded_rect(18, 34, 78, 48, 4)
    box = game.rounded_rect(22, 46, 74, 82, 4)
    ribbon = lambda x, y: (abs(x - 48) <= 5 and 34 <= y <= 82) or (game.rounded_rect(18, 38, 78, 44, 1)(x, y))
    bow = lambda x, y: (math.hypot((x - 39) / 10, (y - 28) / 6) <= 1 or math.hypot((x - 57) / 10, (y - 28) / 6) <= 1)
    return shapes.layered(SIZE, [((255, 236, 150), glow), ((255, 222, 89), soft), ((214, 150, 0), box), ((247, 193, 0), lid),
                                 ((232, 52, 60), ribbon), ((232, 52, 60), bow)])


def main():
    write_png("coins_1.png", coins_1())
    write_png("rewarded_video.png", rewarded_video())
    write_png("tutorial_finger.png", tutorial_finger())
    write_png("bonus_bucket_illustration.png", illustration(game.ic_bucket))
    write_png("bonus_bomb_illustration.png", illustration(game.ic_bomb))
    write_png("bonus_magic_finger_illustration.png", illustration(game.ic_magic))
    write_png("bonus_fireworks_illustration.png", illustration(game.ic_fireworks))
    write_png("gift_gold_closed_with_blur.png", gift_box())
    write_png("daily_streak_on.png", streak_flame((255, 150, 0), (255, 200, 0), (255, 240, 160)))
    write_png("daily_streak_off.png", streak_flame((175, 175, 175), (205, 205, 205), (235, 235, 235)))
    write_png("daily_streak_freeze.png", streak_flame((28, 176, 246), (120, 210, 250), (210, 240, 255), frost=True))


if __name__ == "__main__":
    main()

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
- gift_<bronze|silver|gold>_<closed|open>_with_blur.png: the milestone chests, bronze, silver and
  gold, closed (ribbon and bow) or open (the lid raised, a glowing inside, two sparkles), drawn
  at 0.8 of the picture with a clear margin around the glow.
- gift.png (template): a small gift box for the milestone markers and the star reward badge.
- timer.png (template): the event banner's time-left stopwatch, a ring with a crown button and two
  hands.
- pixel_heart.png: a red heart drawn in pixel steps on the milestone explanation's card.
- achievement_reward_star.png (template): the five-pointed star that flies to the star reward bar.
- trophy.png, streak.png: the catalog header's counters: a golden cup with two handles on a
  stepped foot, and the burning streak flame.
- ach_<book|rozudovezid|creator|login|streak|pixels|share>.png: the achievement badges' icons: a
  book, a small pixel picture, a pencil, a calendar, a flame, a pixel heart and a share arrow.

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


GOLD = dict(glow=(255, 236, 150), soft=(255, 222, 89), box=(214, 150, 0), lid=(247, 193, 0))
SILVER = dict(glow=(226, 232, 240), soft=(204, 212, 222), box=(140, 150, 164), lid=(196, 204, 214))
BRONZE = dict(glow=(246, 214, 180), soft=(232, 186, 140), box=(160, 94, 40), lid=(205, 127, 50))


def shrunk(layers, k):
    """The layers drawn `k` times their size about the picture's centre."""
    return [(colour, lambda x, y, inside=inside: inside(48 + (x - 48) / k, 48 + (y - 48) / k)) for colour, inside in layers]


# The chests leave a margin around their glow: the milestone panel centres the last one on the
# bar's end, 38.5 points from the panel's right edge at 375 points, so the glow reaches no more
# than about 28 points from the picture's centre (of its 100) and the chest shows whole.
CHEST_SCALE = 0.8
GLOW_RADIUS, SOFT_RADIUS = 34, 30


def gift_box(metal=GOLD, open_=False):
    glow = lambda x, y: math.hypot(x - 48, y - 52) <= GLOW_RADIUS
    soft = lambda x, y: math.hypot(x - 48, y - 52) <= SOFT_RADIUS
    box = game.rounded_rect(22, 46, 74, 82, 4)
    if not open_:
        lid = game.rounded_rect(18, 34, 78, 48, 4)
        ribbon = lambda x, y: (abs(x - 48) <= 5 and 34 <= y <= 82) or (game.rounded_rect(18, 38, 78, 44, 1)(x, y))
        bow = lambda x, y: (math.hypot((x - 39) / 10, (y - 28) / 6) <= 1 or math.hypot((x - 57) / 10, (y - 28) / 6) <= 1)
        return shapes.layered(SIZE, shrunk([(metal["glow"], glow), (metal["soft"], soft), (metal["box"], box),
                                            (metal["lid"], lid), ((232, 52, 60), ribbon), ((232, 52, 60), bow)],
                                           CHEST_SCALE))
    inside = game.rounded_rect(24, 44, 72, 54, 3)
    light = lambda x, y: game.polygon([(28, 48), (68, 48), (80, 8), (16, 8)])(x, y) and y < 48
    lid = game.polygon([(10, 30), (62, 14), (66, 26), (14, 42)])
    ribbon = lambda x, y: abs(x - 48) <= 5 and 54 <= y <= 82
    sparkles = lambda x, y: game.star(30, 22, 7, 2)(x, y) or game.star(70, 30, 5, 1.5)(x, y)
    return shapes.layered(SIZE, shrunk([(metal["glow"], glow), (metal["soft"], soft), ((255, 250, 220), light),
                                        (metal["box"], box), ((90, 50, 20), inside), ((232, 52, 60), ribbon),
                                        (metal["lid"], lid), ((255, 255, 255), sparkles)], CHEST_SCALE))


def gift_icon():
    lid = game.rounded_rect(14, 30, 82, 44, 4)
    box = game.rounded_rect(20, 46, 76, 84, 4)
    bow = lambda x, y: (math.hypot((x - 38) / 11, (y - 22) / 7) <= 1 or math.hypot((x - 58) / 11, (y - 22) / 7) <= 1)
    cut = lambda x, y: abs(x - 48) <= 4
    return game.template(lambda x, y: (lid(x, y) or box(x, y) or bow(x, y)) and not (cut(x, y) and y > 30))


def timer_icon():
    cx, cy, r = 48, 54, 34
    ring = lambda x, y: r - 9 <= math.hypot(x - cx, y - cy) <= r
    crown = lambda x, y: (abs(x - cx) <= 9 and 6 <= y <= 14) or (abs(x - cx) <= 4 and 12 <= y <= 22)
    hands = lambda x, y: segment_distance(x, y, cx, cy, cx, cy - 18) <= 4 or segment_distance(x, y, cx, cy, cx + 13, cy + 7) <= 4
    return game.template(lambda x, y: ring(x, y) or crown(x, y) or hands(x, y))


def pixel_rows(rows, colours, cell, x0, y0):
    """Layers of square pixels: rows of characters, each a key of `colours` or "." for none."""
    layers = []
    for key, colour in colours.items():
        cells = [(x0 + c * cell, y0 + r * cell) for r, line in enumerate(rows) for c, ch in enumerate(line) if ch == key]
        layers.append((colour, lambda x, y, cells=cells: any(cx <= x < cx + cell and cy <= y < cy + cell for cx, cy in cells)))
    return layers


HEART = [".RR.RR.", "RWRRRRR", "RRRRRRR", "RRRRRRR", ".RRRRR.", "..RRR..", "...R..."]


def pixel_heart():
    return shapes.layered(SIZE, pixel_rows(HEART, {"R": (236, 64, 84), "W": (255, 200, 208)}, 12, 6, 6))


def reward_star():
    return game.template(game.star(48, 50, 46, 19, 5))


def badge_book():
    cover = game.rounded_rect(18, 16, 78, 80, 6)
    pages = game.rounded_rect(24, 66, 78, 78, 3)
    spine = lambda x, y: 18 <= x <= 28 and 16 <= y <= 80
    band = game.rounded_rect(36, 30, 68, 40, 3)
    return shapes.layered(SIZE, [((28, 120, 220), cover), ((255, 255, 255), pages), ((20, 90, 170), spine), ((255, 206, 38), band)])


def badge_pixel_picture():
    rows = ["YYYB", "YRRB", "GRRB", "GGGB"]
    frame = game.rounded_rect(14, 14, 82, 82, 8)
    return shapes.layered(SIZE, [((75, 75, 75), frame)] +
                          pixel_rows(rows, {"Y": (255, 206, 38), "R": (236, 64, 84), "G": (88, 204, 2), "B": (28, 176, 246)}, 15, 18, 18))


def badge_pencil():
    body = game.polygon([(26, 62), (62, 26), (74, 38), (38, 74)])
    tip = game.polygon([(26, 62), (38, 74), (18, 80)])
    lead = game.polygon([(21, 71), (27, 77), (18, 80)])
    eraser = game.polygon([(62, 26), (70, 18), (82, 30), (74, 38)])
    return shapes.layered(SIZE, [((255, 184, 0), body), ((246, 214, 170), tip), ((75, 75, 75), lead), ((236, 100, 120), eraser)])


def badge_calendar():
    page = game.rounded_rect(14, 20, 82, 82, 8)
    top = lambda x, y: page(x, y) and y <= 36
    rings = lambda x, y: game.rounded_rect(28, 12, 34, 28, 3)(x, y) or game.rounded_rect(62, 12, 68, 28, 3)(x, y)
    days = [(24 + c * 17, 44 + r * 13) for r in range(3) for c in range(3)]
    marks = lambda x, y: any(dx <= x <= dx + 12 and dy <= y <= dy + 9 for dx, dy in days)
    today = lambda x, y: 58 <= x <= 70 and 70 <= y <= 79
    return shapes.layered(SIZE, [((255, 255, 255), page), ((236, 64, 84), top), ((75, 75, 75), rings), ((210, 210, 210), marks),
                                 ((88, 204, 2), today)])


def badge_pixel_heart():
    return shapes.layered(SIZE, pixel_rows(HEART, {"R": (170, 90, 230), "W": (230, 200, 255)}, 12, 6, 10))


def badge_share():
    box = lambda x, y: (game.rounded_rect(18, 40, 78, 84, 8)(x, y) and not game.rounded_rect(28, 40, 68, 74, 3)(x, y))
    shaft = lambda x, y: abs(x - 48) <= 6 and 18 <= y <= 62
    head = game.polygon([(48, 8), (70, 32), (26, 32)])
    return shapes.layered(SIZE, [((28, 176, 246), box), ((88, 204, 2), shaft), ((88, 204, 2), head)])


def trophy():
    cup = lambda x, y: 12 <= y <= 50 and abs(x - 48) <= 26 - max(0, y - 30) * 0.55 if y <= 50 else False
    bowl = lambda x, y: cup(x, y) or math.hypot(x - 48, y - 38) <= 20 and y >= 38
    handles = lambda x, y: 10 <= y <= 40 and 8 <= abs(math.hypot(abs(x - 48) - 26, y - 24) - 0) <= 13 and abs(x - 48) >= 22
    stem = lambda x, y: abs(x - 48) <= 5 and 54 <= y <= 72
    foot = game.rounded_rect(28, 70, 68, 86, 4)
    shine = lambda x, y: bowl(x, y) and 30 <= x <= 36 and 16 <= y <= 40
    return shapes.layered(SIZE, [((213, 150, 0), handles), ((247, 193, 0), bowl), ((213, 150, 0), stem),
                                 ((160, 94, 40), foot), ((255, 226, 110), shine)])


def main():
    write_png("trophy.png", trophy())
    write_png("streak.png", streak_flame((255, 150, 0), (255, 200, 0), (255, 240, 160)))
    write_png("coins_1.png", coins_1())
    write_png("rewarded_video.png", rewarded_video())
    write_png("tutorial_finger.png", tutorial_finger())
    write_png("bonus_bucket_illustration.png", illustration(game.ic_bucket))
    write_png("bonus_bomb_illustration.png", illustration(game.ic_bomb))
    write_png("bonus_magic_finger_illustration.png", illustration(game.ic_magic))
    write_png("bonus_fireworks_illustration.png", illustration(game.ic_fireworks))
    write_png("gift_gold_closed_with_blur.png", gift_box())
    for name, metal in (("bronze", BRONZE), ("silver", SILVER), ("gold", GOLD)):
        if name != "gold":
            write_png(f"gift_{name}_closed_with_blur.png", gift_box(metal))
        write_png(f"gift_{name}_open_with_blur.png", gift_box(metal, open_=True))
    write_png("gift.png", gift_icon())
    write_png("timer.png", timer_icon())
    write_png("pixel_heart.png", pixel_heart())
    write_png("achievement_reward_star.png", reward_star())
    write_png("ach_book.png", badge_book())
    write_png("ach_rozudovezid.png", badge_pixel_picture())
    write_png("ach_creator.png", badge_pencil())
    write_png("ach_login.png", badge_calendar())
    write_png("ach_streak.png", streak_flame((255, 150, 0), (255, 200, 0), (255, 240, 160)))
    write_png("ach_pixels.png", badge_pixel_heart())
    write_png("ach_share.png", badge_share())
    write_png("daily_streak_on.png", streak_flame((255, 150, 0), (255, 200, 0), (255, 240, 160)))
    write_png("daily_streak_off.png", streak_flame((175, 175, 175), (205, 205, 205), (235, 235, 235)))
    write_png("daily_streak_freeze.png", streak_flame((28, 176, 246), (120, 210, 250), (210, 240, 255), frost=True))


if __name__ == "__main__":
    main()

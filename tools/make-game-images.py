#!/usr/bin/env python3
"""Draws the game screen's images into Resources/images (standard library only).

Template images (white; only their alpha matters, the screen tints them):
- arrow.png: the top bar's back arrow, a left-pointing arrow of rounded strokes.
- settings.png: a gear with eight teeth and a hole.

Coloured images:
- no_music.png: a beamed pair of notes crossed out by a slash, in the top bar's dark grey
  (75, 75, 75): the music button shows it untinted on white.
- gift_timer.png: a red gift box with a golden ribbon and a small clock face at its corner.
- pixel_coin.png: a golden coin drawn in pixel steps, with a lighter rim and a "P" of pixels.
- music_<family>_<n>.png: the music tracks' icons, a rounded square in the family's colour
  (chill blue, piano violet, relax green) with a white note and one to three dots by number.

The tool row's images:
- ic_bucket.png: a blue paint bucket tipped to the left, with a handle and paint pouring out.
- ic_bomb.png: a black bomb with a highlight, a brown fuse and a yellow spark.
- ic_magic.png: the magic finger: a violet four-pointed star with two small sparkles.
- ic_fireworks.png: a burst of eight coloured rays around a white centre.
- ic_styles.png: the texture menu: four rounded tiles in four colours.
- wand_ingame.png: the texture wand: a dark stick with a white tip and a yellow star.
- category_magic.png: quick clear: a violet sparkle with a smaller one.
- expand.png and collapse.png (template): four corner arrows pointing out, or in.

The drawing detail sheet's buttons (template):
- bookmark_on.png: a filled bookmark ribbon with a notch cut into its foot.
- bookmark_off.png: the same ribbon as an outline.
- restart.png: a circular arrow turning clockwise, its head at the top.
- options.png: three dots in a row.

Shapes are rasterised with 4 x 4 supersampling at 96 x 96 pixels (32 points at scale 3).
Run from the repository root:
    python3 tools/make-game-images.py
"""
import math
import os

import pngfile
import shapes
from shapes import disc, polygon, rounded_rect, star, strokes

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")
SIZE = 96


def write_png(name, pixels):
    """pixels: rows of (r, g, b, a) tuples, straight (not premultiplied) alpha."""
    pngfile.write_png(os.path.join(OUT, name), SIZE, SIZE, [bytes(c for px in row for c in px) for row in pixels])


def template(inside):
    return [[(255, 255, 255, round(255 * a)) for a in row] for row in shapes.coverage(SIZE, inside)]


def arrow():
    return template(strokes([(22, 48, 76, 48), (22, 48, 44, 26), (22, 48, 44, 70)], 10))


def settings():
    def inside(x, y):
        dx, dy = x - 48, y - 48
        r = math.hypot(dx, dy)
        if r < 13:
            return False  # the hole
        angle = math.atan2(dy, dx)
        # Eight teeth: the outline reaches 40 on a tooth and 31 between them.
        phase = (angle * 8 / (2 * math.pi)) % 1.0
        tooth = 0.18 < phase < 0.82
        return r <= (40 if tooth else 31)
    return template(inside)


def no_music():
    notes = [
        disc(33, 68, 10), disc(65, 60, 10),
        strokes([(42, 68, 42, 24), (74, 60, 74, 16), (42, 24, 74, 16)], 6),
    ]
    note = lambda x, y: any(p(x, y) for p in notes)
    slash_gap = strokes([(14, 14, 82, 82)], 16)
    slash = strokes([(14, 14, 82, 82)], 7)
    return [[(75, 75, 75, round(255 * a)) for a in row]
            for row in shapes.coverage(SIZE, lambda x, y: (note(x, y) and not slash_gap(x, y)) or slash(x, y))]


def gift_timer():
    box = rounded_rect(10, 38, 70, 88, 6)
    lid = rounded_rect(6, 28, 74, 42, 5)
    ribbon = lambda x, y: (34 <= x <= 46 and 28 <= y <= 88)
    bow = lambda x, y: (math.hypot((x - 30) / 10, (y - 22) / 7) <= 1 or math.hypot((x - 50) / 10, (y - 22) / 7) <= 1)
    clock_face = disc(72, 30, 19)
    clock_rim = disc(72, 30, 22)
    hands = strokes([(72, 30, 72, 17), (72, 30, 81, 35)], 4)
    return shapes.layered(SIZE, [
        ((222, 49, 61), lambda x, y: box(x, y) or lid(x, y)),
        ((255, 196, 37), lambda x, y: (ribbon(x, y) and (box(x, y) or lid(x, y))) or bow(x, y)),
        ((40, 40, 52), clock_rim),
        ((255, 255, 255), clock_face),
        ((40, 40, 52), hands),
    ])


def pixel_coin():
    step = SIZE / 16
    # A 16 x 16 pixel disc: the rim ring, the face, and a "P" of pixels on it.
    letter = ["XXX.", "X..X", "XXX.", "X...", "X..."]

    def cell(x, y):
        return int(x // step), int(y // step)

    def in_disc(cx, cy, r):
        return math.hypot(cx + 0.5 - 8, cy + 0.5 - 8) <= r

    def on_letter(cx, cy):
        lx, ly = cx - 6, cy - 5
        return 0 <= ly < 5 and 0 <= lx < 4 and letter[ly][lx] == "X"

    return shapes.layered(SIZE, [
        ((176, 112, 0), lambda x, y: in_disc(*cell(x, y), 7.6)),
        ((255, 206, 38), lambda x, y: in_disc(*cell(x, y), 6.4)),
        ((255, 236, 140), lambda x, y: in_disc(*cell(x, y), 6.4) and cell(x, y)[1] <= 4 and cell(x, y)[0] <= 7),
        ((196, 128, 0), lambda x, y: on_letter(*cell(x, y))),
    ])


TRACK_FAMILIES = {"chill": (70, 163, 255), "piano": (146, 96, 242), "relax": (76, 196, 120)}
TRACKS = [("chill", 1), ("chill", 6), ("piano", 4), ("piano", 9), ("relax", 1), ("relax", 7)]


def track_icon(family, number):
    dots = 1 + (number - 1) % 3
    note = [disc(40, 62, 11), strokes([(50, 62, 50, 22), (50, 22, 66, 30)], 6)]
    dot_discs = [disc(70 - 10 * i, 74, 4) for i in range(dots)]
    return shapes.layered(SIZE, [
        (TRACK_FAMILIES[family], rounded_rect(4, 4, 92, 92, 20)),
        ((255, 255, 255), lambda x, y: any(p(x, y) for p in note) or any(d(x, y) for d in dot_discs)),
    ])


def ic_bucket():
    body = polygon([(30, 30), (78, 44), (70, 84), (26, 72)])
    rim = strokes([(30, 30, 78, 44)], 8)
    handle = lambda x, y: abs(math.hypot(x - 54, y - 40) - 26) <= 3 and y < 36
    paint = lambda x, y: (strokes([(28, 34, 14, 60)], 9)(x, y)) or disc(13, 66, 7)(x, y)
    return shapes.layered(SIZE, [
        ((60, 60, 70), handle),
        ((28, 150, 230), body),
        ((20, 110, 190), rim),
        ((250, 90, 80), paint),
    ])


def ic_bomb():
    return shapes.layered(SIZE, [
        ((40, 40, 48), disc(44, 56, 28)),
        ((110, 110, 125), disc(34, 46, 7)),
        ((40, 40, 48), rounded_rect(56, 22, 70, 34, 3)),
        ((150, 100, 60), strokes([(64, 24, 74, 14), (74, 14, 82, 16)], 4)),
        ((255, 200, 40), star(84, 14, 11, 4, 4)),
    ])


def ic_magic():
    return shapes.layered(SIZE, [
        ((150, 80, 230), star(46, 52, 36, 11, 4)),
        ((210, 170, 255), star(46, 52, 16, 5, 4)),
        ((255, 200, 40), star(78, 20, 12, 4, 4)),
        ((255, 200, 40), star(80, 78, 8, 3, 4)),
    ])


def ic_fireworks():
    colours = [(250, 80, 80), (255, 170, 40), (250, 220, 40), (80, 200, 90),
               (40, 170, 240), (90, 110, 240), (170, 90, 230), (250, 90, 170)]
    layers = []
    for i, colour in enumerate(colours):
        a = math.pi * 2 * i / len(colours)
        x0, y0 = 48 + 14 * math.cos(a), 48 + 14 * math.sin(a)
        x1, y1 = 48 + 40 * math.cos(a), 48 + 40 * math.sin(a)
        layers.append((colour, strokes([(x0, y0, x1, y1)], 7)))
        layers.append((colour, disc(x1, y1, 5)))
    layers.append(((255, 240, 200), disc(48, 48, 9)))
    return shapes.layered(SIZE, layers)


def ic_styles():
    return shapes.layered(SIZE, [
        ((250, 90, 80), rounded_rect(10, 10, 45, 45, 9)),
        ((40, 170, 240), rounded_rect(51, 10, 86, 45, 9)),
        ((88, 204, 2), rounded_rect(10, 51, 45, 86, 9)),
        ((255, 200, 40), rounded_rect(51, 51, 86, 86, 9)),
    ])


def wand_ingame():
    return shapes.layered(SIZE, [
        ((60, 60, 70), strokes([(18, 82, 62, 38)], 10)),
        ((255, 255, 255), strokes([(56, 44, 62, 38)], 8)),
        ((255, 200, 40), star(70, 28, 20, 7, 5)),
    ])


def category_magic():
    return shapes.layered(SIZE, [
        ((150, 80, 230), star(42, 54, 34, 9, 4)),
        ((150, 80, 230), star(76, 22, 15, 4, 4)),
    ])


def corner_arrows(outward):
    segments = []
    for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        tip = (48 + sx * 36, 48 + sy * 36) if outward else (48 + sx * 10, 48 + sy * 10)
        tail = (48 + sx * 14, 48 + sy * 14) if outward else (48 + sx * 36, 48 + sy * 36)
        segments.append((tail[0], tail[1], tip[0], tip[1]))
        segments.append((tip[0], tip[1], tip[0] - sx * 16, tip[1]) if outward else (tip[0], tip[1], tip[0] + sx * 16, tip[1]))
        segments.append((tip[0], tip[1], tip[0], tip[1] - sy * 16) if outward else (tip[0], tip[1], tip[0], tip[1] + sy * 16))
    return template(strokes(segments, 8))


def bookmark(filled):
    # A ribbon 52 wide and 76 high, a notch rising 22 into its foot.
    def ribbon(inset):
        left, right, top, foot, notch = 22 + inset, 74 - inset, 10 + inset, 86 - inset * 1.6, 64 - inset * 0.4
        def inside(x, y):
            if not (left <= x <= right and top <= y <= foot):
                return False
            # Below the notch's apex the foot is two legs meeting the centre line at the apex.
            return y <= notch + (foot - notch) * abs(x - 48) / ((right - left) / 2)
        return inside
    outer = ribbon(0)
    if filled:
        return template(outer)
    inner = ribbon(8)
    return template(lambda x, y: outer(x, y) and not inner(x, y))


def restart():
    # Three quarters of a ring from the top round to the left, with the arrow head at its start.
    def ring(x, y):
        r = math.hypot(x - 48, y - 50)
        angle = math.degrees(math.atan2(y - 50, x - 48))  # 0 to the right, 90 down
        return 26 <= r <= 36 and not (-150 < angle < -90)
    head = polygon([(50, 2), (70, 20), (50, 38)])
    return template(lambda x, y: ring(x, y) or head(x, y))


def options():
    return template(lambda x, y: any(math.hypot(x - cx, y - 48) <= 9 for cx in (18, 48, 78)))


def main():
    write_png("arrow.png", arrow())
    write_png("settings.png", settings())
    write_png("no_music.png", no_music())
    write_png("gift_timer.png", gift_timer())
    write_png("pixel_coin.png", pixel_coin())
    write_png("ic_bucket.png", ic_bucket())
    write_png("ic_bomb.png", ic_bomb())
    write_png("ic_magic.png", ic_magic())
    write_png("ic_fireworks.png", ic_fireworks())
    write_png("ic_styles.png", ic_styles())
    write_png("wand_ingame.png", wand_ingame())
    write_png("category_magic.png", category_magic())
    write_png("expand.png", corner_arrows(True))
    write_png("collapse.png", corner_arrows(False))
    write_png("bookmark_on.png", bookmark(True))
    write_png("bookmark_off.png", bookmark(False))
    write_png("restart.png", restart())
    write_png("options.png", options())
    for family, number in TRACKS:
        write_png(f"music_{family}_{number}.png", track_icon(family, number))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the catalog screen's images into Resources/images (standard library only).

The category pills' icons, in their own colours (the pill never tints them), one per asset name
of the catalog's icon table:
- category_animals.png: an orange paw print.
- category_books.png: an open book, blue covers and white pages.
- category_cute.png: a pink heart with a highlight.
- category_flower.png: five pink petals around a yellow heart.
- category_food.png: a red apple with a brown stem and a green leaf.
- category_seasonnalEvent.png: a green fir tree with a trunk, baubles and a yellow star.
- category_mandala.png: eight violet petals around two teal rings.
- category_nature.png: a green leaf with its veins.
- category_objects.png: a red mug with its handle and steam.
- category_people.png: a person, skin-toned head over blue shoulders.
- category_sport.png: an orange basketball with its dark seams.
- category_travel.png: a brown suitcase with a handle and two straps.
- category_videoGames.png: a violet game pad with a cross and two buttons.
- category_shortEvents.png: a golden hourglass with its sand.
- category_community.png: two people side by side, blue and green.
- category_manga.png: a white speech bubble outlined in black with an exclamation mark.
- category_default.png: a painter's palette with four colour wells.
(category_magic.png, shared with the game screen, is drawn by make-game-images.py.)

The completion-time badge's clock (template: white, only its alpha matters, the badge tints it):
- Chrono.png: a stopwatch ring with its crown on top; the ring's centre sits 5 pixels below the
  image's, where the badge lays its pie wedge (1.2 of the badge's 28 below its centre).

Shapes are rasterised with 4 x 4 supersampling at 96 x 96 pixels (32 points at scale 3).
Run from the repository root:
    python3 tools/make-catalog-images.py
"""
import math
import os

import pngfile
import shapes
from shapes import disc, ellipse, minus, polygon, ring, rounded_rect, star, strokes, union

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")
SIZE = 96


def write_png(name, pixels):
    """pixels: rows of (r, g, b, a) tuples, straight (not premultiplied) alpha."""
    pngfile.write_png(os.path.join(OUT, name), SIZE, SIZE, [bytes(c for px in row for c in px) for row in pixels])


def heart(cx, cy, size):
    """A heart whose lobes sit at the top, `size` about its half width."""
    def inside(x, y):
        u, v = (x - cx) / size, -(y - cy) / size
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return inside


def person(cx, top, skin, cloth, scale=1.0):
    head = disc(cx, top + 16 * scale, 14 * scale)
    shoulders = minus(ellipse(cx, top + 62 * scale, 30 * scale, 26 * scale),
                      lambda x, y: y > top + 70 * scale)
    return [(cloth, shoulders), (skin, head)]


def animals():
    brown = (226, 128, 48)
    return shapes.layered(SIZE, [
        (brown, ellipse(48, 64, 22, 18)),
        (brown, ellipse(20, 40, 9, 12, -0.4)),
        (brown, ellipse(37, 24, 9, 12, -0.15)),
        (brown, ellipse(59, 24, 9, 12, 0.15)),
        (brown, ellipse(76, 40, 9, 12, 0.4)),
    ])


def books():
    left = polygon([(8, 24), (46, 30), (46, 82), (8, 76)])
    right = polygon([(50, 30), (88, 24), (88, 76), (50, 82)])
    pages_left = polygon([(14, 26), (46, 32), (46, 76), (14, 70)])
    pages_right = polygon([(50, 32), (82, 26), (82, 70), (50, 76)])
    lines = strokes([(20, 40, 40, 44), (20, 50, 40, 54), (56, 44, 76, 40), (56, 54, 76, 50)], 3)
    return shapes.layered(SIZE, [
        ((40, 120, 220), union(left, right)),
        ((255, 255, 255), union(pages_left, pages_right)),
        ((170, 200, 235), lines),
    ])


def cute():
    return shapes.layered(SIZE, [
        ((250, 90, 150), heart(48, 50, 34)),
        ((255, 190, 215), ellipse(32, 36, 7, 4, -0.7)),
    ])


def flower():
    layers = []
    for i in range(5):
        a = -math.pi / 2 + 2 * math.pi * i / 5
        layers.append(((250, 120, 170), disc(48 + 22 * math.cos(a), 48 + 22 * math.sin(a), 17)))
    layers.append(((255, 205, 40), disc(48, 48, 14)))
    return shapes.layered(SIZE, layers)


def food():
    apple = union(disc(36, 56, 27), disc(60, 56, 27))
    notch = disc(48, 26, 8)
    return shapes.layered(SIZE, [
        ((230, 50, 50), minus(apple, notch)),
        ((120, 75, 40), strokes([(48, 32, 52, 14)], 5)),
        ((80, 185, 70), ellipse(64, 18, 12, 6, -0.5)),
        ((255, 140, 140), ellipse(30, 46, 6, 10, 0.4)),
    ])


def seasonal():
    tiers = union(polygon([(48, 14), (70, 42), (26, 42)]),
                  polygon([(48, 28), (76, 60), (20, 60)]),
                  polygon([(48, 42), (84, 80), (12, 80)]))
    return shapes.layered(SIZE, [
        ((120, 80, 40), rounded_rect(42, 76, 54, 92, 2)),
        ((50, 160, 70), tiers),
        ((230, 50, 50), disc(38, 52, 4)),
        ((40, 120, 220), disc(58, 66, 4)),
        ((230, 50, 50), disc(34, 72, 4)),
        ((255, 205, 40), star(48, 14, 12, 5)),
    ])


def mandala():
    layers = []
    for i in range(8):
        a = 2 * math.pi * i / 8
        layers.append(((150, 80, 230), ellipse(48 + 27 * math.cos(a), 48 + 27 * math.sin(a), 14, 8, a)))
    layers += [((40, 180, 180), ring(48, 48, 19, 13)), ((40, 180, 180), disc(48, 48, 7))]
    return shapes.layered(SIZE, layers)


def nature():
    leaf = union(ellipse(50, 44, 36, 20, -math.pi / 4))
    veins = strokes([(20, 76, 72, 20), (44, 52, 38, 34), (56, 40, 70, 44), (34, 62, 26, 50), (46, 52, 60, 58)], 3)
    return shapes.layered(SIZE, [
        ((70, 170, 70), leaf),
        ((60, 120, 50), strokes([(12, 86, 26, 70)], 6)),
        ((190, 235, 170), veins),
    ])


def objects():
    return shapes.layered(SIZE, [
        ((200, 200, 200), strokes([(30, 12, 34, 22), (44, 8, 48, 20), (58, 12, 62, 22)], 4)),
        ((220, 70, 60), ring(70, 56, 16, 8)),
        ((220, 70, 60), rounded_rect(16, 30, 72, 86, 10)),
        ((255, 255, 255), rounded_rect(24, 40, 30, 72, 3)),
    ])


def people():
    return shapes.layered(SIZE, person(48, 10, (245, 195, 150), (40, 130, 230)))


def sport():
    seams = minus(union(strokes([(48, 12, 48, 84), (12, 48, 84, 48)], 3),
                        ring(16, 48, 28, 25), ring(80, 48, 28, 25)),
                  lambda x, y: math.hypot(x - 48, y - 48) > 35)
    return shapes.layered(SIZE, [
        ((240, 130, 40), disc(48, 48, 36)),
        ((90, 45, 20), seams),
    ])


def travel():
    return shapes.layered(SIZE, [
        ((110, 70, 40), minus(rounded_rect(34, 12, 62, 32, 8), rounded_rect(41, 19, 55, 32, 3))),
        ((180, 110, 60), rounded_rect(10, 28, 86, 86, 10)),
        ((120, 75, 40), union(rounded_rect(28, 28, 34, 86, 1), rounded_rect(62, 28, 68, 86, 1))),
    ])


def video_games():
    pad = union(rounded_rect(8, 30, 88, 72, 20), disc(24, 68, 14), disc(72, 68, 14))
    return shapes.layered(SIZE, [
        ((120, 80, 210), pad),
        ((255, 255, 255), union(rounded_rect(18, 46, 40, 54, 2), rounded_rect(25, 39, 33, 61, 2))),
        ((255, 205, 40), disc(64, 44, 6)),
        ((250, 90, 120), disc(74, 56, 6)),
    ])


def short_events():
    glass = union(polygon([(26, 16), (70, 16), (48, 48)]), polygon([(48, 48), (70, 80), (26, 80)]))
    sand = union(polygon([(36, 26), (60, 26), (48, 42)]), polygon([(48, 56), (64, 76), (32, 76)]))
    return shapes.layered(SIZE, [
        ((255, 230, 180), glass),
        ((240, 170, 30), sand),
        ((180, 110, 40), union(rounded_rect(18, 8, 78, 18, 4), rounded_rect(18, 78, 78, 88, 4))),
    ])


def community():
    layers = person(32, 18, (245, 195, 150), (40, 130, 230), 0.8)
    layers += person(64, 18, (220, 165, 120), (80, 185, 90), 0.8)
    return shapes.layered(SIZE, layers)


def manga():
    bubble = union(ellipse(48, 42, 38, 28), polygon([(26, 60), (40, 66), (18, 86)]))
    inner = union(ellipse(48, 42, 33, 23), polygon([(29, 59), (38, 63), (24, 78)]))
    return shapes.layered(SIZE, [
        ((30, 30, 30), bubble),
        ((255, 255, 255), inner),
        ((230, 50, 50), union(strokes([(48, 28, 48, 46)], 8), disc(48, 57, 4.5))),
    ])


def default_icon():
    palette = minus(ellipse(48, 50, 40, 32, -0.2), disc(62, 66, 9))
    return shapes.layered(SIZE, [
        ((225, 185, 130), palette),
        ((230, 50, 50), disc(30, 40, 7)),
        ((255, 205, 40), disc(48, 30, 7)),
        ((40, 130, 230), disc(67, 36, 7)),
        ((80, 185, 90), disc(30, 62, 7)),
    ])


def chrono():
    cx, cy = 48, 53
    clock = union(ring(cx, cy, 36, 27), rounded_rect(40, 4, 56, 12, 3), strokes([(48, 10, 48, 18)], 7),
                  strokes([(74, 22, 80, 16)], 6))
    return [[(255, 255, 255, round(255 * a)) for a in row] for row in shapes.coverage(SIZE, clock)]


IMAGES = {
    "category_animals.png": animals,
    "category_books.png": books,
    "category_cute.png": cute,
    "category_flower.png": flower,
    "category_food.png": food,
    "category_seasonnalEvent.png": seasonal,
    "category_mandala.png": mandala,
    "category_nature.png": nature,
    "category_objects.png": objects,
    "category_people.png": people,
    "category_sport.png": sport,
    "category_travel.png": travel,
    "category_videoGames.png": video_games,
    "category_shortEvents.png": short_events,
    "category_community.png": community,
    "category_manga.png": manga,
    "category_default.png": default_icon,
    "Chrono.png": chrono,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in IMAGES.items():
        write_png(name, draw())
    print("catalog images written to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()

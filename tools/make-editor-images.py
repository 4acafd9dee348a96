#!/usr/bin/env python3
"""Draws the pixel editor's key images into Resources/images (standard library only).

All are 96 x 96. Every one but pixel_editor_icon is a template image (white, only alpha matters;
the keys tint them):

- grid_frame_icon: a square frame divided into a 3 x 3 grid (the grid switch).
- gallery: a picture frame with a mountain and a sun (the import key).
- arrow_undo: an arrow turning back to the left (undo; mirrored for redo).
- all_layers_icon, foreground_layer_icon, background_layer_icon: two stacked layer diamonds, both
  filled, the upper one filled, or the lower one filled (the other outlined).
- pencil: a slanted pencil (the brush).
- editor_bucket: a tipped pail with a drop (the bucket fill).
- wand_gray: a magic wand with a star (the selection).
- grid_icon: nine small squares (the selection's zone scope).
- rotate_clockwise: a circular arrow turning clockwise (overlay rotation; mirrored for the other way).
- palette_icon: a painter's palette with its thumb hole and paint wells (the publish button).
- pixel_editor_icon: the editor's colour icon, a pixel-art heart being drawn, on a blue tile.

Shapes are rasterised with 4 x 4 supersampling. Run from the repository root:
    python3 tools/make-editor-images.py
"""
import math
import os

import pngfile
import shapes
from shapes import segment_distance

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images")
SIZE = 96
LINE = 8  # the stroke width of outlined icons


def write(name, rows):
    pngfile.write_png(os.path.join(OUT, name + ".png"), SIZE, SIZE, [bytes(c for px in row for c in px) for row in rows])


def template(inside):
    alpha = shapes.coverage(SIZE, inside)
    return [[(255, 255, 255, round(255 * a)) for a in row] for row in alpha]


def near_segments(x, y, segments, width=LINE):
    return any(segment_distance(x, y, *s) <= width / 2 for s in segments)


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) <= radius


def on_rounded_rect(x, y, left, top, right, bottom, radius, width=LINE):
    """On the outline of a rounded rectangle, the line laid inside its edge."""
    return in_rounded_rect(x, y, left, top, right, bottom, radius) and not in_rounded_rect(
        x, y, left + width, top + width, right - width, bottom - width, max(radius - width, 0))


def in_polygon(x, y, points):
    inside = False
    n = len(points)
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def polygon_edges(points):
    return [(*points[i], *points[(i + 1) % len(points)]) for i in range(len(points))]


def on_arc(x, y, cx, cy, radius, start, end, width=LINE):
    """On a circular arc from `start` to `end` (degrees, clockwise on screen from +x)."""
    if abs(math.hypot(x - cx, y - cy) - radius) > width / 2:
        return False
    angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
    span = (end - start) % 360
    return (angle - start) % 360 <= span


# ---- Template icons ---------------------------------------------------------------------------

def grid_frame(x, y):
    if on_rounded_rect(x, y, 10, 10, 86, 86, 10):
        return True
    lines = [(35.3, 12, 35.3, 84), (60.7, 12, 60.7, 84), (12, 35.3, 84, 35.3), (12, 60.7, 84, 60.7)]
    return near_segments(x, y, lines, 6)


def gallery(x, y):
    if on_rounded_rect(x, y, 6, 14, 90, 82, 12):
        return True
    mountain = [(16, 74), (40, 44), (54, 60), (64, 50), (80, 74)]
    return in_polygon(x, y, mountain) or math.hypot(x - 64, y - 32) <= 8


def arrow_undo(x, y):
    head = [(10, 38), (34, 18), (34, 58)]
    body = near_segments(x, y, [(30, 38, 58, 38), (58, 78, 38, 78)], 10)
    return in_polygon(x, y, head) or body or on_arc(x, y, 58, 58, 20, 270, 90, 10)


def layer_diamond(cy):
    return [(48, cy - 18), (86, cy), (48, cy + 18), (10, cy)]


def layers(upper_filled, lower_filled):
    upper, lower = layer_diamond(36), layer_diamond(60)

    def inside(x, y):
        if in_polygon(x, y, upper):
            return upper_filled or near_segments(x, y, polygon_edges(upper), 7)
        if lower_filled:
            return in_polygon(x, y, lower)
        # The lower outline shows only outside the upper diamond, which lies over it.
        return near_segments(x, y, polygon_edges(lower), 7) and not in_polygon(x, y, upper)

    return inside


def pencil(x, y):
    # Along the diagonal from the tip (bottom left) to the end (top right), 18 wide.
    ux, uy = math.sqrt(0.5), -math.sqrt(0.5)
    px, py = x - 14, y - 82
    along = px * ux + py * uy
    across = abs(-px * uy + py * ux)
    if along < 0 or along > 96:
        return False
    if along < 22:  # the sharpened tip
        return across <= 9 * along / 22
    if 26 <= along <= 30:  # the gap between the wood and the body
        return False
    return across <= 9 and along <= 88


def bucket(x, y):
    # A pail, wider at its mouth, tipped 40 degrees to pour to the left, its handle over the
    # mouth and a drop falling below.
    c, s = math.cos(math.radians(40)), math.sin(math.radians(40))
    rx, ry = (x - 56) * c - (y - 46) * s, (x - 56) * s + (y - 46) * c
    pail = in_polygon(rx, ry, [(-25, -16), (25, -16), (18, 26), (-18, 26)])
    rim = in_rounded_rect(rx, ry, -28, -22, 28, -14, 4)
    handle = on_arc(rx, ry, 0, -18, 22, 180, 0, 6)
    drop = math.hypot(x - 18, y - 76) <= 8 or in_polygon(x, y, [(11, 73), (25, 73), (18, 58)])
    return pail or rim or handle or drop


def star(cx, cy, outer, inner):
    return [(cx + (outer if i % 2 == 0 else inner) * math.sin(math.pi * i / 5),
             cy - (outer if i % 2 == 0 else inner) * math.cos(math.pi * i / 5)) for i in range(10)]


def wand(x, y):
    return near_segments(x, y, [(16, 82, 56, 42)], 11) or in_polygon(x, y, star(66, 30, 22, 9))


def grid_squares(x, y):
    for row in range(3):
        for col in range(3):
            left, top = 10 + col * 27, 10 + row * 27
            if in_rounded_rect(x, y, left, top, left + 22, top + 22, 4):
                return True
    return False


def rotate_clockwise(x, y):
    # An arc from the left round over the top to the lower right, its head pointing on clockwise.
    head = [(78, 58), (90, 80), (62, 78)]
    return on_arc(x, y, 48, 50, 30, 150, 60, 9) or in_polygon(x, y, [(p[0] - 2, p[1] - 6) for p in head])


def palette(x, y):
    body = math.hypot((x - 48) / 42, (y - 50) / 38) <= 1
    thumb = math.hypot(x - 62, y - 66) <= 9
    notch = math.hypot(x - 84, y - 78) <= 16
    wells = any(math.hypot(x - wx, y - wy) <= 7 for wx, wy in [(28, 36), (46, 26), (66, 32), (26, 58)])
    return body and not thumb and not notch and not wells


# ---- The colour icon --------------------------------------------------------------------------

def pixel_editor_icon():
    heart = [
        ".XX.XX.",
        "XXXXXXX",
        "XXXXXXX",
        ".XXXXX.",
        "..XXX..",
        "...X...",
    ]
    cell = 9
    left, top = 16, 18
    tile = (28, 176, 246)
    reds = [(252, 72, 72), (234, 67, 37)]

    def heart_cell(x, y):
        col, row = int((x - left) // cell), int((y - top) // cell)
        return 0 <= row < len(heart) and 0 <= col < 7 and heart[row][col] == "X"

    def heart_shade(x, y):
        col, row = int((x - left) // cell), int((y - top) // cell)
        return heart_cell(x, y) and (row + col) % 2 == 1

    def pencil_here(x, y):
        return pencil(38 + (x - 38) * 1.9 - 30, 58 + (y - 58) * 1.9 - 18) and x > 50 and y < 84

    layers_ = [
        (tile, lambda x, y: in_rounded_rect(x, y, 2, 2, 94, 94, 22)),
        ((255, 255, 255), lambda x, y: in_rounded_rect(x, y, 10, 12, 86, 86, 12)),
        (reds[0], heart_cell),
        (reds[1], heart_shade),
        ((75, 75, 75), pencil_here),
    ]
    return shapes.layered(SIZE, layers_)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("grid_frame_icon", template(grid_frame))
    write("gallery", template(gallery))
    write("arrow_undo", template(arrow_undo))
    write("all_layers_icon", template(layers(True, True)))
    write("foreground_layer_icon", template(layers(True, False)))
    write("background_layer_icon", template(layers(False, True)))
    write("pencil", template(pencil))
    write("editor_bucket", template(bucket))
    write("wand_gray", template(wand))
    write("grid_icon", template(grid_squares))
    write("rotate_clockwise", template(rotate_clockwise))
    write("palette_icon", template(palette))
    write("pixel_editor_icon", pixel_editor_icon())


if __name__ == "__main__":
    main()

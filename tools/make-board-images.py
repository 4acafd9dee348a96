#!/usr/bin/env python3
"""Generates the board's package images into Resources/images: the tile-texture atlases, the star
sheen curve and the secret-drawing overlay. Standard library only (PNG files through pngfile.py).

Tile images are grey shading (the board multiplies the cell's colour by it), opaque. An atlas
holds grid x grid cells, each one frame (or one variant for still textures), read left to right
and top to bottom; a texture with more frames than cells repeats the cells in that order.

Run from the repository root: python3 tools/make-board-images.py [output folder]
"""
import math
import os
import sys

import pngfile

CELL = 64  # pixels per atlas cell


def clamp01(x):
    return 0.0 if x < 0 else 1.0 if x > 1 else x


def smooth(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def bevel(u, v, width=0.08, light=0.12, dark=0.18):
    """Raised square edge: lit from the top-left."""
    s = 1.0
    if u < width or v < width:
        s += light * (1 - min(u, v) / width)
    if u > 1 - width or v > 1 - width:
        s -= dark * (1 - (1 - max(u, v)) / width)
    return s


# Each design maps (u, v) in 0..1 inside one cell, the frame number and the frame count to a
# shade in 0..1 (1 = the cell's own colour at full brightness).

def origami(u, v, f, n):
    fold = 0.93 if u + v < 1 else 0.82
    crease = 1 - 0.15 * smooth(0.03, 0.0, abs(u - v))
    return fold * crease * bevel(u, v, 0.05, 0.06, 0.1)


def bubble(u, v, f, n):
    d = math.hypot(u - 0.5, v - 0.5)
    body = 0.72 + 0.28 * (1 - smooth(0.0, 0.5, d))
    hl = 0.45 * (1 - smooth(0.0, 0.14, math.hypot(u - 0.35, v - 0.32)))
    rim = 0.15 * smooth(0.42, 0.5, d)
    return clamp01(body + hl - rim)


def puzzle(u, v, f, n):
    # Variant f chooses which sides carry knobs (out) or sockets (in).
    s = bevel(u, v, 0.06, 0.08, 0.14)
    knobs = [((0.5, 0.0), f & 1), ((1.0, 0.5), (f >> 1) & 1), ((0.5, 1.0), 1 - (f & 1)), ((0.0, 0.5), 1 - ((f >> 1) & 1))]
    for (cx, cy), out in knobs:
        d = math.hypot(u - cx, v - cy)
        if d < 0.16:
            s = 1.05 if out else 0.78
        elif d < 0.19:
            s *= 0.8
    return clamp01(s * 0.92)


def gem(shape):
    def design(u, v, f, n):
        x, y = u - 0.5, v - 0.5
        if shape == "diamond":
            inside = abs(x) + abs(y) < 0.46
        elif shape == "heart":
            hx, hy = abs(x) * 1.2, -y * 1.2 + 0.1
            inside = (hx * hx + hy * hy - 0.09) ** 3 - hx * hx * hy ** 3 < 0
        elif shape == "wall":
            inside = max(abs(x), abs(y)) < 0.44
        else:  # ruby: octagon
            inside = max(abs(x), abs(y)) < 0.42 and abs(x) + abs(y) < 0.58
        if not inside:
            return 0.55
        # Facets: shade by angle, plus a glint that sweeps across as the frames run.
        a = math.atan2(y, x)
        facet = 0.78 + 0.18 * math.cos(4 * a + 0.6)
        phase = f / max(n, 1)
        glint = math.exp(-((x + y) - (phase * 2.0 - 1.0)) ** 2 / 0.01)
        return clamp01(facet + 0.35 * glint)
    return design


def cross_stitch(u, v, f, n):
    d1 = abs(u - v)
    d2 = abs(u + v - 1)
    thread = max(1 - smooth(0.08, 0.14, d1), 1 - smooth(0.08, 0.14, d2))
    fabric = 0.55 + 0.08 * ((int(u * 8) + int(v * 8)) % 2)
    return fabric + (1.0 - fabric) * thread - 0.08 * thread * (1 - smooth(0.0, 0.08, d2))


def mediterranean(u, v, f, n):
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    petals = 4 + (f % 4) * 2
    motif = 0.5 + 0.5 * math.cos(petals * a + f)
    ring = smooth(0.02, 0.0, abs(r - (0.2 + 0.05 * (f // 4))))
    s = 0.8 + 0.2 * motif * (1 - smooth(0.3, 0.45, r)) - 0.25 * ring
    return clamp01(s * bevel(u, v, 0.04, 0.05, 0.1))


def square(u, v, f, n):
    return clamp01(0.9 * bevel(u, v))


def square_border(u, v, f, n):
    edge = min(u, v, 1 - u, 1 - v)
    return 0.62 if edge < 0.07 else 0.95


def parquet(u, v, f, n):
    w = u if f == 0 else v
    along = v if f == 0 else u
    plank = int(w * 3)
    grain = 0.06 * math.sin(along * 40 + plank * 2.1 + math.sin(along * 7) * 2)
    gap = 0.2 if (w * 3) % 1 < 0.05 else 0
    return clamp01(0.82 + 0.05 * plank + grain - gap)


def pool_tile(u, v, f, n):
    edge = min(u, v, 1 - u, 1 - v)
    if edge < 0.05:
        return 0.7
    return clamp01(0.9 + 0.08 * (1 - smooth(0.0, 0.3, math.hypot(u - 0.3, v - 0.3))))


def spinning_star(u, v, f, n):
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    a = math.atan2(y, x) + 2 * math.pi * f / max(n, 1) / 5
    star = 0.22 + 0.14 * math.cos(5 * a)
    inside = r < star
    return 1.0 if inside else 0.72


def flower(u, v, f, n):
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    petal = 0.3 + 0.12 * math.cos(6 * a)
    if r < 0.1:
        return 0.6
    return 0.98 if r < petal else 0.78


def honeycomb(u, v, f, n):
    # Hexagon distance with a dark wall and a lit top-left.
    x, y = abs(u - 0.5), abs(v - 0.5)
    d = max(x * 0.866 + y * 0.5, y)
    if d > 0.45:
        return 0.6
    return clamp01(0.85 + 0.12 * (0.5 - v) + 0.05 * (0.5 - u))


def exploding_heart(u, v, f, n):
    cells = 16
    k = f % cells
    scale = 0.6 + 0.9 * (k / cells)
    x, y = (u - 0.5) / scale * 2.2, (0.5 - v) / scale * 2.2 + 0.2
    heart = (x * x + y * y - 1) ** 3 - x * x * y ** 3 < 0
    fade = 1 - k / cells
    return 0.75 + 0.25 * fade if heart else 0.75


def lego(u, v, f, n):
    d = math.hypot(u - 0.5, v - 0.5)
    s = 0.88 * bevel(u, v, 0.06, 0.1, 0.15)
    if d < 0.22:
        s = 0.98 if (u + v) < 1 else 0.8
    if 0.22 <= d < 0.26:
        s *= 0.75
    return clamp01(s)


def weave(u, v, f, n):
    over = ((f & 1) == 0) == ((f & 2) == 0)
    strip = u if over else v
    band = 0.85 + 0.12 * math.sin(strip * math.pi)
    edge = 0.25 * smooth(0.42, 0.5, abs((v if over else u) - 0.5))
    return clamp01(band - edge)


TILES = [
    # file, grid, frames, design
    ("tile_origami", 1, 1, origami),
    ("tile_bubble", 1, 1, bubble),
    ("tile_puzzle", 2, 4, puzzle),
    ("tile_gems_ruby", 4, 16, gem("ruby")),
    ("tile_cross-stitch4", 1, 1, cross_stitch),
    ("tiles_mediterranean", 4, 16, mediterranean),
    ("tile_square", 1, 1, square),
    ("tile_square_border", 1, 1, square_border),
    ("tile_gems_diamond", 4, 16, gem("diamond")),
    ("tiles_parquet", 2, 2, parquet),
    ("tile_tile", 1, 1, pool_tile),
    ("tile_gems_heart", 4, 16, gem("heart")),
    ("tiles_stars", 4, 9, spinning_star),
    ("tile_flower", 1, 1, flower),
    ("tile_gems_wall", 4, 16, gem("wall")),
    ("tile_rock", 1, 1, honeycomb),
    ("tiles_hearts", 4, 256, exploding_heart),
    ("tile_lego", 1, 1, lego),
    ("tiles_weave", 2, 4, weave),
]


def make_atlas(design, grid, frames):
    size = CELL * grid
    cells = min(grid * grid, frames)
    rows = []
    for py in range(size):
        row = bytearray(size * 4)
        for px in range(size):
            cx, cy = px // CELL, py // CELL
            index = cy * grid + cx
            if index < cells:
                u = (px % CELL + 0.5) / CELL
                v = (py % CELL + 0.5) / CELL
                g = int(round(clamp01(design(u, v, index, cells)) * 255))
            else:
                g = 255
            row[px * 4:px * 4 + 4] = bytes((g, g, g, 255))
        rows.append(row)
    return size, rows


def make_star_curve():
    # 256 x 1: the sheen's brightness over one sweep (red) and its width (green); a quick rise, a
    # slower fall and a quiet tail, so stars flash briefly and rest.
    width = 256
    row = bytearray(width * 4)
    for x in range(width):
        t = x / (width - 1)
        rise = smooth(0.0, 0.12, t)
        fall = 1 - smooth(0.12, 0.45, t)
        a = int(round(clamp01(rise * fall) * 255))
        w = int(round(clamp01(0.3 + 0.7 * rise * fall) * 255))
        row[x * 4:x * 4 + 4] = bytes((a, w, a, 255))
    return width, 1, [row]


def make_secret_overlay():
    # 256 x 256, tiled over the board: soft diagonal stripes with a question mark in each half of
    # the tile. Grey in RGB, coverage in alpha.
    size = 256
    rows = []
    for py in range(size):
        row = bytearray(size * 4)
        for px in range(size):
            u, v = px / size, py / size
            stripe = 0.5 + 0.5 * math.sin((u + v) * math.pi * 8)
            shade = 0.78 + 0.08 * stripe
            mark = 0.0
            for cx, cy in ((0.25, 0.25), (0.75, 0.75)):
                x, y = (u - cx) * 4, (v - cy) * 4
                # Hook: upper arc from the left round to the right and down to the centre.
                r = math.hypot(x, y + 0.25)
                arc = abs(r - 0.35) < 0.1 and not (x < 0 and y > -0.25)
                stem = abs(x) < 0.1 and 0.05 < y < 0.4
                dot = math.hypot(x, y - 0.62) < 0.12
                if arc or stem or dot:
                    mark = 1.0
            g = int(round(clamp01(shade + 0.2 * mark) * 255))
            row[px * 4:px * 4 + 4] = bytes((g, g, g, 255))
        rows.append(row)
    return size, size, rows


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Resources", "images")
    os.makedirs(out, exist_ok=True)
    for file, grid, frames, design in TILES:
        size, rows = make_atlas(design, grid, frames)
        pngfile.write_png(os.path.join(out, file + ".png"), size, size, rows)
    w, h, rows = make_star_curve()
    pngfile.write_png(os.path.join(out, "star_animation_curve.png"), w, h, rows)
    w, h, rows = make_secret_overlay()
    pngfile.write_png(os.path.join(out, "secret_drawing_overlay.png"), w, h, rows)


if __name__ == "__main__":
    main()

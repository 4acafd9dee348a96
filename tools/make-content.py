#!/usr/bin/env python3
"""Generates the sample content that the local services serve offline (Resources/content).

Everything here is drawn by this script: small pictures are hand-authored grids with a colour
legend, larger ones are procedural scenes and composited, scaled shapes. Output is deterministic:
ids are UUIDv5 from a fixed namespace and a name, random choices use seeded generators, JSON keys are
written in a fixed order. Running it twice with the same options
gives byte-identical files.

    python3 tools/make-content.py [--month YYYY-MM] [--content DIR] [--preview DIR]

--month    the reference month (default 2026-12): daily pictures are made for it and the month
           before, the current event runs from its first day to the 15th of the month after, the
           ended event ran two months before it.
--content  the folder to write (default Resources/content next to this script's parent).
--preview  also write PNG contact sheets of every picture into DIR (for eyeballing).

What it owns in the content folder: manifest.json, posts/ (rewritten whole) and the raw_files
named in the previous manifest's "generated_raw_files" (removed before writing the new ones).
Anything else (README.md, the sample .pxca files, the audio tracks) is left alone.
"""

import argparse
import calendar
import json
import math
import os
import random
import shutil
import struct
import sys
import tempfile
import uuid
import zlib

NAMESPACE = uuid.UUID("6b1f3a52-9d1e-5c1a-8f0e-2f5d0c6a9b31")

MIN_SIDE, MAX_SIDE = 16, 100
# The running event opens with three tiny pictures, so a person trying the event's reward bar can
# finish a picture in a minute (and, with the admin's short thresholds, reach every tier).
QUICK_SIDE = 8
QUICK_PICTURES = {"winter-ornament", "winter-star", "winter-bell"}
# Daily pictures are small too (at most 16 x 16), so that any day of a month can be finished in a
# few minutes and a person can play a month's medals by hand.
DAILY_MAX_SIDE = 16
MIN_COLOURS, MAX_COLOURS = 4, 40


def make_id(kind, name):
    return str(uuid.uuid5(NAMESPACE, f"{kind}/{name}"))


# ---------------------------------------------------------------------------------------------
# Canvas: a grid of colour texts (or None for background) with a few drawing operations.
# ---------------------------------------------------------------------------------------------


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.cells = [[fill] * w for _ in range(h)]
        self.fixed = set()  # (row, col) drawn as pre-coloured

    def inside(self, r, c):
        return 0 <= r < self.h and 0 <= c < self.w

    def set(self, r, c, colour, fixed=False):
        if self.inside(r, c):
            self.cells[r][c] = colour
            if fixed:
                self.fixed.add((r, c))
            else:
                self.fixed.discard((r, c))

    def get(self, r, c):
        return self.cells[r][c] if self.inside(r, c) else None

    def rect(self, r0, c0, r1, c1, colour):
        for r in range(max(0, r0), min(self.h, r1)):
            for c in range(max(0, c0), min(self.w, c1)):
                self.set(r, c, colour)

    def ellipse(self, cr, cc, rr, rc, colour, only=None):
        for r in range(int(cr - rr) - 1, int(cr + rr) + 2):
            for c in range(int(cc - rc) - 1, int(cc + rc) + 2):
                dy, dx = (r + 0.5 - cr) / rr, (c + 0.5 - cc) / rc
                if dx * dx + dy * dy <= 1.0 and (only is None or only(r, c)):
                    self.set(r, c, colour)

    def circle(self, cr, cc, radius, colour, only=None):
        self.ellipse(cr, cc, radius, radius, colour, only)

    def polygon(self, points, colour):
        """Fills the polygon given as (row, col) points (cell centres inside are filled)."""
        rows = [p[0] for p in points]
        for r in range(max(0, int(min(rows))), min(self.h, int(max(rows)) + 1)):
            y = r + 0.5
            xs = []
            n = len(points)
            for i in range(n):
                (y0, x0), (y1, x1) = points[i], points[(i + 1) % n]
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for c in range(max(0, math.ceil(a - 0.5)), min(self.w, math.floor(b - 0.5) + 1)):
                    self.set(r, c, colour)

    def line(self, r0, c0, r1, c1, colour, width=1):
        steps = int(max(abs(r1 - r0), abs(c1 - c0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            r, c = r0 + (r1 - r0) * t, c0 + (c1 - c0) * t
            for dr in range(width):
                for dc in range(width):
                    self.set(int(round(r)) + dr, int(round(c)) + dc, colour)

    def blit(self, sprite, r0, c0, scale=1, recolour=None, fixed_outline=False):
        for r, row in enumerate(sprite.cells):
            for c, colour in enumerate(row):
                if colour is None:
                    continue
                if recolour:
                    colour = recolour.get(colour, colour)
                fixed = fixed_outline and colour == sprite.outline
                for dr in range(scale):
                    for dc in range(scale):
                        self.set(r0 + r * scale + dr, c0 + c * scale + dc, colour, fixed)

    def outline(self, colour, fixed=False):
        """Draws `colour` on background cells next to a picture cell (a sticker outline)."""
        marks = []
        for r in range(self.h):
            for c in range(self.w):
                if self.cells[r][c] is None:
                    for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        v = self.get(r + dr, c + dc)
                        if v is not None and v != colour:
                            marks.append((r, c))
                            break
        for r, c in marks:
            self.set(r, c, colour, fixed)


class Sprite:
    """A hand-authored picture: rows of legend characters, '.' for background. Rows of half the
    width are mirrored, which keeps symmetric pictures symmetric by construction."""

    def __init__(self, name, legend, rows, outline_char="k", width=16):
        self.name = name
        full = []
        for i, row in enumerate(rows):
            if len(row) * 2 == width:
                row = row + row[::-1]
            if len(row) != width:
                raise ValueError(f"sprite {name}: row {i} has {len(row)} cells, expected {width}")
            full.append(row)
        self.w, self.h = width, len(full)
        self.outline = legend.get(outline_char)
        self.cells = []
        for i, row in enumerate(full):
            out = []
            for ch in row:
                if ch == ".":
                    out.append(None)
                elif ch in legend:
                    out.append(legend[ch])
                else:
                    raise ValueError(f"sprite {name}: row {i} uses '{ch}', not in its legend")
            self.cells.append(out)

    def canvas(self, background=None, pad=0):
        cv = Canvas(self.w + 2 * pad, self.h + 2 * pad, background)
        cv.blit(self, pad, pad)
        return cv


# ---------------------------------------------------------------------------------------------
# Colour helpers
# ---------------------------------------------------------------------------------------------


def hex_to_rgb(h):
    return int(h[1:3], 16), int(h[3:5], 16), int(h[5:7], 16)


def rgb_to_hex(r, g, b):
    clamp = lambda v: max(0, min(255, int(round(v))))
    return "#%02X%02X%02X" % (clamp(r), clamp(g), clamp(b))


def mix(a, b, t):
    (r0, g0, b0), (r1, g1, b1) = hex_to_rgb(a), hex_to_rgb(b)
    return rgb_to_hex(r0 + (r1 - r0) * t, g0 + (g1 - g0) * t, b0 + (b1 - b0) * t)


def ramp(colours, n):
    """n colours spread evenly along the gradient through `colours`."""
    if n == 1:
        return [colours[0]]
    out = []
    for i in range(n):
        t = i / (n - 1) * (len(colours) - 1)
        k = min(int(t), len(colours) - 2)
        out.append(mix(colours[k], colours[k + 1], t - k))
    return out


def hsv(h, s, v):
    h = (h % 360) / 60.0
    i = int(h)
    f = h - i
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i % 6]
    return rgb_to_hex(r * 255, g * 255, b * 255)


# ---------------------------------------------------------------------------------------------
# Hand-authored sprites. Rows of 8 characters are the left half of a 16-wide symmetric picture.
# ---------------------------------------------------------------------------------------------

INK = "#3B2F2F"

SPRITES = {}


def sprite(name, legend, rows):
    SPRITES[name] = Sprite(name, dict(legend, k=legend.get("k", INK)), rows)


sprite("heart", {"p": "#FF9EB1", "r": "#E8384F", "d": "#A91F35"}, [
    "........",
    "..kkk...",
    ".kpprkk.",
    "kpprrrrk",
    "kprrrrrr",
    "krrrrrrr",
    "krrrrrrr",
    "kdrrrrrr",
    ".kdrrrrr",
    "..kdrrrr",
    "...kdrrr",
    "....kdrr",
    ".....kdr",
    "......kd",
    ".......k",
    "........",
])

sprite("star", {"l": "#FFF3A6", "y": "#FFD23F", "o": "#F29E1F", "p": "#FF8FA3"}, [
    "........",
    ".......k",
    "......kl",
    "......kl",
    ".....kly",
    "kkkkkkly",
    ".kyyyyyy",
    "..kyyyyy",
    "...kykyy",
    "....kpyy",
    "....kyyk",
    "...kyyyy",
    "..kyyykk",
    ".kyok...",
    ".kk.....",
    "........",
])

sprite("cat", {"o": "#F4A340", "d": "#D9782D", "p": "#F7A1B5", "w": "#FFF6E5", "g": "#6BBF59"}, [
    "........",
    ".kk.....",
    ".kok....",
    ".kpok...",
    ".kppokkk",
    ".koooood",
    "kooooood",
    "kooooooo",
    "kooggooo",
    "kookgooo",
    "kooooooo",
    "kwwoooop",
    "kwwwwwwk",
    ".kwwwwkw",
    "..kwwwww",
    "...kkkkk",
])

sprite("owl", {"b": "#8B5A2B", "l": "#E3C08F", "v": "#B8895A", "w": "#FFFFFF", "y": "#F2C230",
               "o": "#F28C28"}, [
    "........",
    ".k......",
    ".kk.....",
    ".kbkkkkk",
    ".kbbbbbb",
    "kbwwwwbb",
    "kwwyyywb",
    "kwyykywb",
    "kwwyyywb",
    "kbwwwwbo",
    "kbblllbo",
    "kbllvlll",
    "kblllvll",
    ".kblllll",
    "..kbllll",
    "..kkokkk",
])

sprite("fox", {"o": "#E8742A", "d": "#B9551C", "w": "#FFF4E6", "n": "#2B2222"}, [
    "........",
    ".kk.....",
    ".kok....",
    ".kdok...",
    ".kddokkk",
    ".koooooo",
    "kooooooo",
    "koonoooo",
    "kooooooo",
    "kwwooooo",
    ".kwwwooo",
    "..kwwwwn",
    "...kwwwn",
    "....kwww",
    ".....kkw",
    ".......k",
])

sprite("fish", {"b": "#3FA7D6", "d": "#2A7FB0", "y": "#FFD166", "w": "#FFFFFF", "f": "#F78C6B"}, [
    "................",
    "................",
    "......kkkk......",
    ".....kfffk......",
    "....kbbbbbkk..kk",
    "...kbbbbbbbbkkfk",
    "..kbwkbbybbbbkfk",
    ".kbbbbbbybbbbbfk",
    ".kbbbbbbybbbbbfk",
    "..kbbbbbybbbbkfk",
    "...kddddddddkkfk",
    "....kddddddk..kk",
    ".....kkffkk.....",
    ".......kk.......",
    "................",
    "................",
])

sprite("penguin", {"n": "#2F3A4F", "w": "#FFFFFF", "o": "#F5A623", "b": "#7FB3D5"}, [
    "........",
    ".....kkk",
    "....knnn",
    "...knnnn",
    "...knwwn",
    "...knkwn",
    "..knnwwo",
    "..knnnww",
    ".knnnwww",
    ".knnwwww",
    "knnnwwww",
    "knnnwwww",
    ".knnwwww",
    "..knnwww",
    "...kkooo",
    "....kkkk",
])

sprite("bunny", {"w": "#FFFFFF", "g": "#D8D8E0", "p": "#F7A1B5", "n": "#2B2222"}, [
    "..kk....",
    ".kwwk...",
    ".kwpk...",
    ".kwpk...",
    ".kwpk...",
    ".kwwkkkk",
    "..kwwwww",
    ".kwwwwww",
    "kwwwwwww",
    "kwwnwwww",
    "kwwwwwww",
    "kgpwwwwp",
    "kggwwwkk",
    ".kgwwwwk",
    "..kkgwww",
    "....kkkk",
])

sprite("frog", {"g": "#6CC04A", "d": "#3E8E2F", "w": "#FFFFFF", "p": "#F7A1B5", "r": "#D94F4F"}, [
    "........",
    "..kkk...",
    ".kwwwk..",
    ".kwkwk..",
    ".kwwwkkk",
    "kggggggg",
    "kggggggg",
    "kgpggggg",
    "kggkgggg",
    ".kggkkkk",
    ".kgggggg",
    "kdggggdd",
    "kdggggdg",
    "kddkgggg",
    ".kkkdddd",
    "....kkkk",
])

sprite("ghost", {"w": "#F4F4FF", "s": "#C9C9E8", "b": "#2B2B44", "p": "#FFB3C7"}, [
    "........",
    ".....kkk",
    "...kkwww",
    "..kwwwww",
    ".kwwwwww",
    ".kwwbbww",
    ".kwwbbww",
    "kwwwwwww",
    "kwpwwwww",
    "kwwwwwbb",
    "kwwwwwww",
    "kwwwwwww",
    "ksswwwww",
    "kssswwws",
    "ksk.kssk",
    ".k...kk.",
])

sprite("house", {"r": "#D9534F", "R": "#A63D3A", "w": "#F5E6C8", "b": "#8B5A2B", "c": "#9AD0EC",
                 "g": "#6AB04C"}, [
    "........",
    ".......k",
    "......kr",
    ".....krr",
    "....krRr",
    "...krrrr",
    "..krRrrR",
    ".krrrrrr",
    "kkkkkkkk",
    ".kwwwwww",
    ".kwccwww",
    ".kwccwbb",
    ".kwwwwbb",
    ".kwwwwbb",
    "gggggggg",
    "gggggggg",
])

sprite("rocket", {"w": "#EDEDED", "s": "#B8C4CC", "r": "#E74C3C", "b": "#5DADE2", "o": "#F39C12",
                  "y": "#F7DC6F"}, [
    ".......k",
    "......kr",
    ".....krr",
    ".....kww",
    "....kwww",
    "....kskk",
    "....kskb",
    "....kskb",
    "....kswk",
    "....ksww",
    "...kkswr",
    "..krkswr",
    ".krrkkkk",
    ".kkk..oy",
    "......oy",
    ".......o",
])

sprite("umbrella", {"r": "#E94F64", "y": "#FFE066", "h": "#7A4B2A"}, [
    "........",
    ".......k",
    ".....kkr",
    "....krry",
    "...krryy",
    "..krryyr",
    ".krryyrr",
    ".krryyrr",
    "kkkkkkkh",
    ".......hh.......",
    ".......hh.......",
    ".......hh.......",
    ".......hh.......",
    "..hh...hh.......",
    "..hhhhhhh.......",
    "...hhhhh........",
])

sprite("apple", {"r": "#E53B3B", "R": "#A82626", "h": "#FF9E9E", "g": "#5DBB4C", "b": "#7A4B2A"}, [
    "................",
    "........b.gg....",
    "........bggg....",
    "...kkkk.bkkkk...",
    "..krrrrkbrrrrk..",
    ".krhhrrrrrrrrrk.",
    ".krhrrrrrrrrrrk.",
    ".krhrrrrrrrrrrk.",
    ".krrrrrrrrrrrrk.",
    ".krrrrrrrrrrrRk.",
    ".krrrrrrrrrrrRk.",
    "..krrrrrrrrrRk..",
    "..krrrrrrrrRRk..",
    "...krrRkkRRRk...",
    "....kkk..kkk....",
    "................",
])

sprite("cupcake", {"p": "#FF8FB8", "l": "#FFC2DA", "c": "#E23D5B", "b": "#C98A4B", "d": "#9C6330",
                   "s": "#7FD1E8", "y": "#FFE066"}, [
    ".......k",
    "......kc",
    ".....kcc",
    "....kkpk",
    "...klppp",
    "..klpspp",
    "..kppppy",
    ".klppppp",
    ".kpppspp",
    "kkkkkkkk",
    ".kbdbbdb",
    ".kbdbbdb",
    "..kdbbdb",
    "..kdbbdb",
    "..kdbbdb",
    "...kkkkk",
])

sprite("mushroom", {"r": "#E0413A", "w": "#FFFFFF", "c": "#F3E2C7", "d": "#CDB593"}, [
    "........",
    ".....kkk",
    "...kkrrr",
    "..krrwwr",
    ".krrrwwr",
    ".kwrrrrr",
    "kwwrrrrw",
    "kwrrrrww",
    "krrrrrww",
    ".kkkkkkk",
    "....kccc",
    "....kccc",
    "....kcdc",
    "....kcdc",
    "....kccc",
    ".....kkk",
])

sprite("icecream", {"p": "#FF9EC4", "m": "#A7E8BD", "w": "#FFF6E5", "c": "#E0A96D", "d": "#B57F45",
                    "r": "#E23D5B"}, [
    ".......k",
    "......kr",
    "....kkkp",
    "...kpppp",
    "..kpwppp",
    "..kppppp",
    "..kkpppk",
    ".kmmkkkm",
    ".kmwmmmm",
    ".kmmmmmm",
    "..kkcdcc",
    "...kcdcd",
    "....kcdc",
    ".....kcd",
    "......kc",
    ".......k",
])

sprite("strawberry", {"r": "#E8384F", "d": "#B71F35", "y": "#FFE9A8", "g": "#4CAF50"}, [
    "....k..k",
    "...kgkkg",
    "..kgggkg",
    "..kkgggg",
    ".krrkgkg",
    "krryrrrk",
    "krrrrryr",
    "kryrrrrr",
    "krrrryrr",
    ".krrrrrr",
    ".kryrrry",
    "..krrrrr",
    "..kdryrr",
    "...kdrrr",
    "....kddd",
    ".....kkk",
])

sprite("tulip", {"r": "#F25F5C", "p": "#FF9A8B", "d": "#C0392B", "g": "#58B368", "G": "#3E8E4F"}, [
    "........",
    "..k..k..",
    ".krkkrkk",
    ".krpkrrk",
    ".krpprrr",
    ".krprrrr",
    ".krrrrrr",
    "..kdrrrr",
    "...kdddd",
    "....kkkg",
    ".kk....g",
    "kggk...g",
    "kgGgk..g",
    ".kgGgk.g",
    "..kgGgkg",
    "...kkkkk",
])

sprite("cactus", {"g": "#4CAF50", "d": "#2E7D32", "y": "#F7F1C4", "p": "#E57373", "P": "#C62828",
                  "f": "#FF8FB8"}, [
    "......kk",
    ".....kff",
    "......kg",
    "......kg",
    ".kk...kg",
    "kgdk..kg",
    "kgdk..kg",
    "kgdkkkkg",
    ".kgddddg",
    "..kkkkkg",
    "......kg",
    "..kkkkkk",
    "..kppppp",
    "..kPPPPP",
    "...kpppp",
    "....kkkk",
])

sprite("snowman", {"w": "#FFFFFF", "s": "#D6E4F0", "n": "#2B2B2B", "o": "#F39C12", "r": "#D83A3A",
                   "b": "#5B3A29"}, [
    ".....nnn",
    ".....nnn",
    "....nnnn",
    "...nnnnn",
    "....kwww",
    "...kwnww",
    "...kwwwo",
    "..rrrrrr",
    "..krrwrr",
    ".kwwwrrw",
    "kswwwwwn",
    "kswwwwww",
    "kswwwwwn",
    "kswwwwww",
    ".kswwwww",
    "..kkkkkk",
])

sprite("tree", {"g": "#2E8B57", "l": "#4CBB6C", "y": "#FFD23F", "r": "#E74C3C", "b": "#8B5A2B",
                "c": "#5DADE2"}, [
    ".......y",
    "......yy",
    "......kg",
    ".....kgl",
    "....kglg",
    "....kggr",
    "...kgglg",
    "..kgcggg",
    "...kggll",
    "..kglgrg",
    ".kgglggg",
    "kgrgggcg",
    "kkkkkkgg",
    "......kb",
    "......kb",
    ".....kkk",
])

sprite("gift", {"r": "#E74C3C", "R": "#B83227", "y": "#FFD23F", "o": "#E0A800"}, [
    "...kk...",
    "..kyyk.k",
    "..kyoykk",
    "...kyyyy",
    "kkkkkkky",
    "krrrrrky",
    "krrrrrky",
    "kkkkkkky",
    ".krrrrky",
    ".krrrrky",
    ".kRrrrky",
    ".kRrrrky",
    ".kRRrrky",
    ".kRRRrky",
    ".kRRRRky",
    ".kkkkkkk",
])

sprite("pumpkin", {"o": "#F28C28", "d": "#D46A0F", "y": "#FFC46B", "g": "#4E8F3A", "b": "#6B4226"}, [
    "........",
    "......kb",
    "......kb",
    "...kkkkb",
    "..koodkk",
    ".kooydoo",
    "kooydooo",
    "kooydooo",
    "koodoooo",
    "koodoood",
    "koodoood",
    "koodoood",
    ".koodood",
    "..kkdood",
    "....kkkk",
    "........",
])

sprite("mitten", {"r": "#D83A3A", "w": "#FFFFFF", "g": "#2E8B57", "d": "#A82626"}, [
    "................",
    ".....kkkkk......",
    "....krrrrrk.....",
    "...krrwrrrrk....",
    "...krwwwrrrk....",
    "...krrwrrrrkkk..",
    "...krrrrrrrkrrk.",
    "...krrrwrrrkrrk.",
    "...krrwwwrrrrrk.",
    "...krrrwrrrrrk..",
    "...krrrrrrrrk...",
    "..kwwwwwwwwwk...",
    "..kgwgwgwgwgk...",
    "..kwwwwwwwwwk...",
    "...kkkkkkkkk....",
    "................",
])

sprite("mug", {"b": "#4A90D9", "d": "#2F6DB0", "c": "#7B4A2A", "w": "#FFFFFF", "s": "#E0E0E0",
               "p": "#FF9EB1"}, [
    "................",
    ".....w...w......",
    "......w...w.....",
    ".....w...w......",
    "..kkkkkkkkkk....",
    "..kwwcccccwk....",
    "..kbbbbbbbbkkk..",
    "..kbbbbbbbbkbbk.",
    "..kbbwbbwbbk.bk.",
    "..kbbbbbbbbk.bk.",
    "..kbbpbbpbbkbbk.",
    "..kbbbkkbbbkkk..",
    "..kdbbbbbbdk....",
    "...kddddddk.....",
    "..kkkkkkkkkk....",
    "................",
])

sprite("crown", {"y": "#FFD23F", "o": "#E0A800", "r": "#E74C3C", "b": "#3FA7D6", "w": "#FFF7C2"}, [
    "........",
    "........",
    ".k....kk",
    "krk..krr",
    ".k....kk",
    ".kk...ky",
    ".kyk.kyy",
    ".kyyykyy",
    ".kyyyyyy",
    ".kywyyyy",
    ".kyyyyby",
    ".koooooo",
    ".kyyryyy",
    ".kkkkkkk",
    "........",
    "........",
])

sprite("trophy", {"y": "#FFD23F", "o": "#E0A800", "w": "#FFF7C2", "b": "#8B5A2B", "d": "#5E3B1C"}, [
    "........",
    "..kkkkkk",
    "kkkwyyyy",
    "kykwyyyy",
    "kykwyyyy",
    "kykwyyyy",
    ".kkkyyyy",
    "...koyyy",
    "....kooo",
    ".....koy",
    "......ky",
    ".....kyy",
    "....kkkk",
    "....kbbb",
    "....kddd",
    "....kkkk",
])

sprite("leaf", {"o": "#E8742A", "r": "#C0392B", "y": "#F4B942", "b": "#7A4B2A"}, [
    "................",
    "..........kk....",
    ".......kkkyk....",
    ".....kkyyyyk....",
    "....kyyyoyook...",
    "...kyyyoyooork..",
    "...kyyooyoorrk..",
    "..kyyoooboorrk..",
    "..kyooobooorrk..",
    "..kyoobooorrk...",
    "..kyobooorrk....",
    "...kbbrrrkk.....",
    "...bkkkkk.......",
    "..b.............",
    ".b..............",
    "................",
])

sprite("acorn", {"b": "#8B5A2B", "d": "#6B4226", "c": "#C98A4B", "l": "#E3B778", "g": "#5E3B1C"}, [
    ".......k",
    ".......k",
    "....kkkk",
    "..kkdbdb",
    ".kdbdbdb",
    "kbdbdbdb",
    "kkkkkkkk",
    ".kcllccc",
    ".kclcccc",
    ".kclcccc",
    ".kcccccc",
    "..kccccc",
    "...kcccc",
    "....kccc",
    ".....kkc",
    ".......k",
])

sprite("bee", {"y": "#FFD23F", "n": "#2B2B2B", "w": "#DFF3FF", "s": "#A9D6F5"}, [
    "................",
    "....kkk..kkk....",
    "...kwwsk.kwwsk..",
    "...kwwwskwwwsk..",
    "....kwwwkwwwk...",
    ".....kkkkkkk....",
    "...kyynnyynnyk..",
    "..kyyynnyynnyyk.",
    ".kykyynnyynnyyyk",
    ".kyyyynnyynnyyyk",
    "..kyyynnyynnyyk.",
    "...kyynnyynnyk..",
    "....kkkkkkkkkn..",
    "..............n.",
    "................",
    "................",
])



# ---------------------------------------------------------------------------------------------
# PNG previews (standard library only)
# ---------------------------------------------------------------------------------------------


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) tuples."""
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def contact_sheet(path, drawings, tile=128, columns=8):
    """drawings: list of (colors, matrix). Background cells show as a light checkerboard and
    pre-coloured cells with a dark corner dot so both are visible."""
    rows_n = (len(drawings) + columns - 1) // columns
    W, H = columns * (tile + 8) + 8, rows_n * (tile + 8) + 8
    img = [[(90, 90, 100)] * W for _ in range(H)]
    for i, (colors, matrix) in enumerate(drawings):
        ox, oy = 8 + (i % columns) * (tile + 8), 8 + (i // columns) * (tile + 8)
        h, w = len(matrix), len(matrix[0])
        s = max(1, tile // max(w, h))
        for y in range(tile):
            for x in range(tile):
                r, c = y // s, x // s
                if r >= h or c >= w:
                    continue
                v = matrix[r][c]
                if v == 0:
                    px = (235, 235, 235) if ((r + c) % 2) else (250, 250, 250)
                else:
                    px = hex_to_rgb(colors[str(abs(v))])
                    if v < 0 and s >= 3 and y % s == 0 and x % s == 0:
                        px = (0, 0, 0)
                img[oy + y][ox + x] = px
    write_png(path, W, H, img)


# ---------------------------------------------------------------------------------------------
# Procedural scenes. Each takes a seeded random generator so variants are stable.
# ---------------------------------------------------------------------------------------------


def sky(cv, top, bottom, bands, until=None):
    until = cv.h if until is None else until
    colours = ramp([top, bottom], bands)
    for r in range(until):
        cv.rect(r, 0, r + 1, cv.w, colours[min(bands - 1, r * bands // max(1, until))])


def ridge(rng, w, base, rough, smooth=3):
    """A height line (one row per column) wandering around `base`."""
    pts, h = [], base
    for _ in range(w):
        h += rng.uniform(-rough, rough)
        h = base + (h - base) * 0.85
        pts.append(h)
    for _ in range(smooth):
        pts = [(pts[max(0, i - 1)] + pts[i] + pts[min(w - 1, i + 1)]) / 3 for i in range(w)]
    return pts


def pine(cv, r_base, c, height, green, dark, trunk=None):
    half = max(1.5, height / 3.2)
    cv.polygon([(r_base - height, c + 0.5), (r_base, c + 0.5 - half), (r_base, c + 0.5 + half)], green)
    cv.polygon([(r_base - height, c + 0.5), (r_base, c + 0.5), (r_base, c + 0.5 + half)], dark)
    if trunk:
        cv.rect(int(r_base), c, int(r_base) + max(1, height // 6), c + 1, trunk)


def scene_sunset(w, h, rng, evening=True):
    cv = Canvas(w, h)
    horizon = int(h * 0.58)
    evenings = [("#2D1B4E", "#FFB347"), ("#4B1D52", "#FF6F61"), ("#1F3B73", "#F9A66C")]
    top, bottom = rng.choice(evenings) if evening else ("#5EC8F2", "#FFE6A8")
    sky(cv, top, bottom, 10, horizon)
    sun_r, sun_c = w * rng.uniform(0.12, 0.18), w * rng.uniform(0.3, 0.7)
    cv.circle(horizon, sun_c, sun_r, "#FFE066" if evening else "#FFF3B0")
    cv.circle(horizon, sun_c, sun_r * 0.7, "#FFF7CC")
    for k in range(3):  # clouds drifting across the sun
        cr, cc = rng.uniform(h * 0.12, horizon * 0.7), rng.uniform(0, w)
        cv.ellipse(cr, cc, 1.6 + k * 0.3, w * 0.12, "#C9708A" if evening else "#FFFFFF")
    sea = ramp(["#3B6EA5", "#1B2F5B"], 6)
    for r in range(horizon, h):
        cv.rect(r, 0, r + 1, w, sea[min(5, (r - horizon) * 6 // (h - horizon))])
    for r in range(horizon + 1, h, 2):  # the sun's reflection, narrowing with distance
        spread = sun_r * (1.0 - (r - horizon) / (h - horizon) * 0.6)
        off = rng.uniform(-1.5, 1.5)
        cv.rect(r, int(sun_c - spread + off), r + 1, int(sun_c + spread + off), "#FFD27A")
    for _ in range(3):  # gulls
        br, bc = rng.randint(3, horizon // 2), rng.randint(3, w - 6)
        cv.set(br, bc, "#2B2233"); cv.set(br - 1, bc - 1, "#2B2233"); cv.set(br - 1, bc + 1, "#2B2233")
        cv.set(br, bc - 2, "#2B2233"); cv.set(br, bc + 2, "#2B2233")
    return cv


def scene_mountains(w, h, rng, snow=True):
    cv = Canvas(w, h)
    sky(cv, "#7EC8F0", "#D8F1FF", 6, int(h * 0.7))
    cv.circle(h * 0.18, w * 0.8, w * 0.07, "#FFF3B0")
    layers = [("#8C9BB5", "#6F7E99", 0.42), ("#5F7A8C", "#4A6272", 0.55), ("#3F6B4F", "#2F5540", 0.7)]
    for i, (light, dark, base) in enumerate(layers):
        peaks = ridge(rng, w, h * base, h * 0.12 / (i + 1), smooth=2)
        # a few sharp peaks on the far ranges
        for _ in range(2 if i < 2 else 0):
            pc, ph = rng.randint(0, w - 1), h * (base - 0.22 + 0.05 * i)
            for c in range(w):
                peaks[c] = min(peaks[c], ph + abs(c - pc) * rng.uniform(0.8, 1.1))
        for c in range(w):
            top = int(peaks[c])
            for r in range(top, h):
                cv.set(r, c, dark if (c + r // 3) % 7 < 2 and i < 2 else light)
            if snow and i == 0:
                for r in range(top, min(h, top + 3)):
                    cv.set(r, c, "#FFFFFF")
    for c in range(1, w - 1, 4):
        pine(cv, h - rng.randint(1, 4), c, rng.randint(5, 9), "#2E7D4F", "#1E5E3A", "#5B3A29")
    return cv


def scene_forest(w, h, rng, night=False):
    cv = Canvas(w, h)
    if night:
        sky(cv, "#0B1A3A", "#2C4A7A", 6, h)
        cv.circle(h * 0.2, w * 0.25, w * 0.08, "#FFF6C8")
    else:
        sky(cv, "#8FD3F4", "#E6F7FF", 6, h)
        cv.circle(h * 0.16, w * rng.uniform(0.15, 0.85), w * 0.08, "#FFE066")
    rows = [("#5E8F6B", "#4F7C5C", 0.55, 7), ("#3E7D4F", "#2F6A40", 0.72, 9), ("#2A5E38", "#1D4A2B", 0.92, 12)]
    if night:
        rows = [("#23405A", "#1B3349", 0.55, 7), ("#1C3A4A", "#14303D", 0.72, 9), ("#122A33", "#0C1F27", 0.92, 12)]
    for green, dark, base, size in rows:
        cv.rect(int(h * base), 0, h, w, dark)
        c = -rng.randint(0, 3)
        while c < w + 3:
            pine(cv, h * base + rng.uniform(-1, 1), c, size + rng.randint(-2, 3), green, dark)
            c += max(3, size // 2 + rng.randint(0, 2))
    return cv


def scene_starry(w, h, rng):
    cv = Canvas(w, h)
    sky(cv, "#0A1030", "#283C78", 7, h)
    for _ in range(w * h // 60):
        r, c = rng.randint(0, int(h * 0.6)), rng.randint(0, w - 1)
        cv.set(r, c, "#FFFFFF" if rng.random() < 0.5 else "#FFE9A8")
    for _ in range(4):  # bigger twinkling stars
        r, c = rng.randint(3, int(h * 0.45)), rng.randint(3, w - 4)
        for dr, dc in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
            cv.set(r + dr, c + dc, "#FFF7CC")
    mr, mc, mrad = h * rng.uniform(0.15, 0.3), w * rng.uniform(0.2, 0.8), w * 0.09
    sky_at = [cv.get(r, 0) for r in range(h)]
    cv.circle(mr, mc, mrad, "#FFF1B5")
    # the crescent: a second disc in the sky's own colour bites into the moon
    for r in range(int(mr - mrad) - 1, int(mr + mrad) + 2):
        for c in range(int(mc - mrad * 1.5) - 1, int(mc + mrad) + 2):
            dy, dx = r + 0.5 - (mr - mrad * 0.25), c + 0.5 - (mc - mrad * 0.45)
            if dx * dx + dy * dy <= (mrad * 0.85) ** 2 and cv.get(r, c) == "#FFF1B5":
                cv.set(r, c, sky_at[r])
    hills = ridge(rng, w, h * 0.78, 1.2, 4)
    for c in range(w):
        cv.rect(int(hills[c]), c, h, c + 1, "#16213E")
    count = rng.randint(2, 4)
    for i in range(count):
        hc = int(w * (0.08 + 0.85 * i / count)) + rng.randint(-2, 2)
        hr = int(hills[min(w - 1, hc)]) - 1
        cv.rect(hr - 5, hc, hr + 1, hc + 6, "#2B2B44")
        cv.polygon([(hr - 9, hc + 3), (hr - 5, hc - 1), (hr - 5, hc + 7)], "#3C3C5C")
        cv.rect(hr - 3, hc + 1, hr - 1, hc + 3, "#FFD166")
    return cv


def scene_desert(w, h, rng):
    cv = Canvas(w, h)
    top, bottom = rng.choice([("#F6A15B", "#FDE3A7"), ("#7EC8F0", "#FDF1D0"), ("#B5577F", "#FFC98B")])
    sky(cv, top, bottom, 6, h)
    cv.circle(h * rng.uniform(0.18, 0.35), w * rng.uniform(0.15, 0.85), w * 0.12, "#FFF1C1")
    dunes = [("#E9B872", 0.55), ("#D99A55", 0.7), ("#C27C3E", 0.85)]
    for colour, base in dunes:
        ph, amp = rng.uniform(0, 6.28), h * 0.05
        for c in range(w):
            top = int(h * base + amp * math.sin(c / w * 6.28 * 1.3 + ph))
            cv.rect(top, c, h, c + 1, colour)
    cactus = SPRITES["cactus"]
    for _ in range(rng.randint(1, 2)):
        cv.blit(cactus, h - 18 + rng.randint(-2, 2), rng.randint(0, w - 16), 1)
    return cv


def scene_aurora(w, h, rng):
    cv = Canvas(w, h)
    sky(cv, "#050B24", "#123056", 5, h)
    bands = ["#3DDC97", "#58F0B0", "#8EF5C8", "#A98BFF", "#7A5CE0"]
    for i, colour in enumerate(bands):
        ph = rng.uniform(0, 6.28)
        for c in range(w):
            mid = h * (0.2 + 0.06 * i) + h * 0.08 * math.sin(c / w * 6.28 + ph)
            cv.rect(int(mid), c, int(mid) + 2, c + 1, colour)
            if i % 2 == 0 and c % 2 == 0:  # light falling in curtains below the band
                cv.rect(int(mid) + 2, c, int(mid) + 2 + int(h * 0.06), c + 1, mix(colour, "#123056", 0.45))
    for _ in range(w * h // 80):
        cv.set(rng.randint(0, h // 2), rng.randint(0, w - 1), "#FFFFFF")
    ground = ridge(rng, w, h * 0.8, 1.0, 4)
    for c in range(w):
        cv.rect(int(ground[c]), c, h, c + 1, "#E8F1FA")
    for c in range(2, w, 5):
        pine(cv, ground[min(w - 1, c)] + 1, c, rng.randint(6, 11), "#0F2A2A", "#0A1F1F")
    return cv


def scene_underwater(w, h, rng):
    cv = Canvas(w, h)
    sky(cv, "#4FC3E8", "#0E4C7A", 8, h)
    sand = ridge(rng, w, h * 0.86, 0.8, 3)
    for c in range(w):
        cv.rect(int(sand[c]), c, h, c + 1, "#F2D59B")
    for c in range(3, w, 7):  # seaweed swaying
        top = int(sand[c]) - rng.randint(8, 16)
        for r in range(top, int(sand[c])):
            cv.set(r, c + int(1.2 * math.sin(r / 2.5)), "#2E9E5B")
    for _ in range(4):
        cv.circle(sand[0] + 1, rng.uniform(0, w), rng.uniform(1.5, 3), "#E07A5F")
    return cv


def scene_lighthouse(w, h, variant):
    """One lighthouse on a rock, in the light and weather of `variant`."""
    skies = {
        "dawn": ("#F7C6D9", "#FFE8C2", "#7FB3D5"), "noon": ("#5EC8F2", "#CDEFFF", "#2E86C1"),
        "dusk": ("#3A2D6B", "#FF9E6B", "#34495E"), "night": ("#07112B", "#1C2E5A", "#0E2240"),
        "storm": ("#4A5560", "#8A96A3", "#2F4F5F"), "snow": ("#B9C7D6", "#EEF3F8", "#5D7A8C"),
        "spring": ("#8FD3F4", "#E8F8FF", "#3B8EC4"), "autumn": ("#F2A65A", "#FCE1B3", "#40739E"),
    }
    top, bottom, sea = skies[variant]
    cv = Canvas(w, h)
    horizon = int(h * 0.68)
    sky(cv, top, bottom, 5, horizon)
    cv.rect(horizon, 0, h, w, sea)
    for r in range(horizon + 2, h, 3):
        for c in range((r * 7) % 5, w, 9):
            cv.rect(r, c, r + 1, c + 3, mix(sea, "#FFFFFF", 0.35))
    rock = [(h, w * 0.35), (horizon - 2, w * 0.45), (horizon - 4, w * 0.62), (horizon - 1, w * 0.8), (h, w * 0.92)]
    cv.polygon(rock, "#6D6A63" if variant != "snow" else "#F4F8FC")
    tw, th = max(4, w // 8), int(h * 0.42)
    base_r, cc = horizon - 3, int(w * 0.6)
    for i in range(th):
        half = tw / 2 + (i / th) * 1.5
        colour = "#E74C3C" if (i // 4) % 2 == 0 else "#FFFFFF"
        r = base_r - th + i
        cv.rect(r, int(cc - half), r + 1, int(cc + half + 1), colour)
    lamp_r = base_r - th - 4
    lit = variant in ("night", "dusk", "storm")
    cv.rect(lamp_r, cc - tw // 2, lamp_r + 4, cc + tw // 2 + 1, "#2B2B44")
    cv.rect(lamp_r, cc - tw // 2 + 1, lamp_r + 4, cc + tw // 2, "#FFE066" if lit else "#9FB8C8")
    cv.rect(lamp_r + 4, cc - tw // 2 - 1, lamp_r + 5, cc + tw // 2 + 2, "#2B2B44")
    cv.polygon([(lamp_r - 4, cc + 0.5), (lamp_r, cc - tw / 2 - 1), (lamp_r, cc + tw / 2 + 2)], "#2B2B44")
    if lit:
        cv.polygon([(lamp_r + 1, cc - tw // 2), (lamp_r - 4, 0), (lamp_r + 7, 0)], "#FFF3B0")
    if variant == "night":
        rng = random.Random("lighthouse-stars")
        for _ in range(w * 2):
            cv.set(rng.randint(0, horizon // 2), rng.randint(0, w - 1), "#FFFFFF")
    if variant == "snow":
        rng = random.Random("lighthouse-snow")
        for _ in range(w * 3):
            cv.set(rng.randint(0, h - 1), rng.randint(0, w - 1), "#FFFFFF")
    if variant == "storm":
        cv.line(2, w * 0.2, horizon * 0.4, w * 0.28, "#FFF3B0")
        cv.line(horizon * 0.4, w * 0.28, horizon * 0.7, w * 0.18, "#FFF3B0")
    if variant in ("spring", "autumn"):
        rng = random.Random("lighthouse-" + variant)
        for _ in range(w // 2):
            cv.set(rng.randint(horizon - 3, h - 1), rng.randint(int(w * 0.4), int(w * 0.85)),
                   "#FF8FB8" if variant == "spring" else "#E8742A")
    return cv


def scene_flower_field(w, h, rng):
    cv = Canvas(w, h)
    sky(cv, "#8FD3F4", "#E6F7FF", 5, int(h * 0.45))
    cv.circle(h * 0.15, w * 0.15, w * 0.07, "#FFE066")
    hills = ridge(rng, w, h * 0.45, 1.0, 4)
    for c in range(w):
        cv.rect(int(hills[c]), c, h, c + 1, "#7BC96F")
    for r in range(int(h * 0.6), h, 1):
        if r % 3 == 0:
            cv.rect(r, 0, r + 1, w, "#6BB85F")
    petals = ["#FF6B8B", "#FFD23F", "#B78CFF", "#FFFFFF", "#FF9F43"]
    for _ in range(w * h // 40):
        r, c = rng.randint(int(h * 0.5), h - 2), rng.randint(1, w - 2)
        colour = rng.choice(petals)
        for dr, dc in ((0, 1), (0, -1), (1, 0), (-1, 0)):
            cv.set(r + dr, c + dc, colour)
        cv.set(r, c, "#F7B733" if colour != "#FFD23F" else "#8B5A2B")
    return cv


# Patterns --------------------------------------------------------------------------------------


def pattern_checkers(w, h, colours, square=4):
    cv = Canvas(w, h)
    for r in range(h):
        for c in range(w):
            cv.set(r, c, colours[((r // square) + (c // square)) % 2 + 2 * (((r // square) // 2 + (c // square) // 2) % 2)])
    return cv


def pattern_mandala(size, n_rings, n_petals, rng, hue0=0.0):
    cv = Canvas(size, size)
    ctr = size / 2
    hues = [hue0 + i * (300 / max(1, n_rings)) for i in range(n_rings)]
    for r in range(size):
        for c in range(size):
            dy, dx = r + 0.5 - ctr, c + 0.5 - ctr
            rad = math.hypot(dx, dy) / ctr
            if rad > 1.0:
                continue
            ang = math.atan2(dy, dx)
            petal = abs(math.cos(ang * n_petals / 2))
            ring = min(n_rings - 1, int((rad + 0.12 * petal) * n_rings))
            light = 0.95 if (ring % 2 == 0) == (petal > 0.55) else 0.72
            cv.set(r, c, hsv(hues[ring], 0.55 + 0.3 * (ring % 3) / 2, light))
    return cv


def pattern_colour_wheel(size, sectors):
    """A wheel of `sectors` hues around a white hub: one colour per sector."""
    cv = Canvas(size, size)
    ctr = size / 2
    for r in range(size):
        for c in range(size):
            dy, dx = r + 0.5 - ctr, c + 0.5 - ctr
            rad = math.hypot(dx, dy)
            if rad <= ctr * 0.98:
                ang = (math.atan2(dy, dx) + math.pi) / (2 * math.pi)
                cv.set(r, c, hsv(int(ang * sectors) % sectors * 360.0 / sectors, 0.75, 0.95))
    cv.circle(ctr, ctr, size * 0.12, "#FFFFFF")
    return cv


def pattern_waves(w, h, rng):
    cv = Canvas(w, h)
    blues = ["#0B3C5D", "#1D6FA3", "#3FA7D6", "#8FD3F4", "#E6F7FF"]
    period = rng.uniform(10, 16)
    for r in range(h):
        for c in range(w):
            v = (r + 3.0 * math.sin(c / period * 6.28) + 1.5 * math.sin(c / period * 12.56 + r * 0.3)) / 4.0
            cv.set(r, c, blues[int(v) % len(blues)])
    return cv


def pattern_sunburst(size, colours):
    cv = Canvas(size, size)
    ctr = size / 2
    for r in range(size):
        for c in range(size):
            ang = math.atan2(r + 0.5 - ctr, c + 0.5 - ctr)
            cv.set(r, c, colours[int((ang + math.pi) / (2 * math.pi) * 24) % 2])
    cv.circle(ctr, ctr, size * 0.22, colours[2])
    cv.circle(ctr, ctr, size * 0.15, colours[3])
    return cv


def pattern_diamonds(w, h, colours):
    cv = Canvas(w, h)
    for r in range(h):
        for c in range(w):
            d = abs(r + 0.5 - h / 2) + abs(c + 0.5 - w / 2)
            cv.set(r, c, colours[int(d / 3) % len(colours)])
    return cv


def pattern_spiral(size, colours, arms=3):
    cv = Canvas(size, size)
    ctr = size / 2
    for r in range(size):
        for c in range(size):
            dy, dx = r + 0.5 - ctr, c + 0.5 - ctr
            rad, ang = math.hypot(dx, dy), math.atan2(dy, dx)
            cv.set(r, c, colours[int((ang / (2 * math.pi) * arms + rad / 6.0) * 2) % len(colours)])
    return cv


def pattern_stripes(w, h, colours, slope=1.0, width=3):
    cv = Canvas(w, h)
    for r in range(h):
        for c in range(w):
            cv.set(r, c, colours[int((c + r * slope) / width) % len(colours)])
    return cv


# Shapes drawn at any size ------------------------------------------------------------------------


def shape_donut(size):
    cv = Canvas(size, size)
    ctr = size / 2
    cv.circle(ctr, ctr, size * 0.46, INK)
    cv.circle(ctr, ctr, size * 0.42, "#D9A066")
    cv.circle(ctr - size * 0.03, ctr, size * 0.38, "#FF7EB6", only=lambda r, c: r < ctr + size * 0.05 or (c * 7 + r * 3) % 11 < 6)
    cv.circle(ctr, ctr, size * 0.15, INK)
    cv.circle(ctr, ctr, size * 0.11, None)
    rng = random.Random("donut-sprinkles")
    for _ in range(size):
        r, c = rng.randint(0, size - 1), rng.randint(0, size - 1)
        if cv.get(r, c) == "#FF7EB6":
            cv.set(r, c, rng.choice(["#FFFFFF", "#FFE066", "#7FD1E8", "#8BE38B"]))
    return cv


def shape_watermelon(w, h):
    cv = Canvas(w, h)
    cr, cc, rad = h * 0.1, w / 2, w * 0.48
    inside = lambda r, c: r >= int(cr)
    cv.circle(cr, cc, rad, INK, inside)
    cv.circle(cr, cc, rad - 1, "#2E8B3A", inside)
    cv.circle(cr, cc, rad - 3, "#B8E986", inside)
    cv.circle(cr, cc, rad - 4.5, "#F2545B", inside)
    cv.rect(int(cr), 0, int(cr) + 1, w, None)
    for i in range(7):
        ang = math.pi * (0.12 + 0.76 * i / 6)
        rr, rc = cr + math.sin(ang) * rad * 0.55, cc + math.cos(ang) * rad * 0.55
        cv.set(int(rr), int(rc), "#2B2222"); cv.set(int(rr) + 1, int(rc), "#2B2222")
    return cv


def shape_cherries(size):
    cv = Canvas(size, size)
    s = size / 16.0
    cv.line(2 * s, 9 * s, 9 * s, 4 * s, "#5B8C32", max(1, int(s)))
    cv.line(2 * s, 9 * s, 9 * s, 11 * s, "#5B8C32", max(1, int(s)))
    cv.ellipse(2.5 * s, 11 * s, 1.8 * s, 3 * s, "#4CAF50")
    for rr, cc in ((11 * s, 4.5 * s), (11.5 * s, 11 * s)):
        cv.circle(rr, cc, 3.6 * s, INK)
        cv.circle(rr, cc, 3.6 * s - 1, "#D7263D")
        cv.circle(rr - 1.2 * s, cc - 1.2 * s, 1.0 * s, "#FF8A9A")
    return cv


def shape_sun(size, face=True):
    cv = Canvas(size, size)
    ctr = size / 2
    for i in range(12):
        ang = i * math.pi / 6
        tip = (ctr + math.sin(ang) * size * 0.48, ctr + math.cos(ang) * size * 0.48)
        a1, a2 = ang - 0.22, ang + 0.22
        cv.polygon([tip, (ctr + math.sin(a1) * size * 0.3, ctr + math.cos(a1) * size * 0.3),
                    (ctr + math.sin(a2) * size * 0.3, ctr + math.cos(a2) * size * 0.3)], "#FFB627" if i % 2 else "#FF9F1C")
    cv.circle(ctr, ctr, size * 0.32, INK)
    cv.circle(ctr, ctr, size * 0.32 - 1, "#FFE066")
    if face:
        e = size * 0.09
        cv.circle(ctr - e * 0.6, ctr - e * 1.3, max(1, size * 0.035), INK)
        cv.circle(ctr - e * 0.6, ctr + e * 1.3, max(1, size * 0.035), INK)
        cv.circle(ctr + e * 0.6, ctr, size * 0.14, INK, only=lambda r, c: r + 0.5 > ctr + e * 0.9)
        cv.circle(ctr + e * 0.2, ctr - e * 2.2, size * 0.04, "#FF8FA3")
        cv.circle(ctr + e * 0.2, ctr + e * 2.2, size * 0.04, "#FF8FA3")
    return cv


def shape_flower(size, petal, centre, n=8, stem=True):
    cv = Canvas(size, size)
    cr, cc = size * 0.4, size / 2
    if stem:
        cv.rect(int(cr), int(cc) - 1, size, int(cc) + 1, "#3E8E4F")
        cv.ellipse(size * 0.75, cc + size * 0.15, size * 0.06, size * 0.15, "#58B368")
        cv.ellipse(size * 0.65, cc - size * 0.15, size * 0.06, size * 0.15, "#58B368")
    pr = size * 0.17
    for i in range(n):
        ang = i * 2 * math.pi / n
        cv.circle(cr + math.sin(ang) * size * 0.2, cc + math.cos(ang) * size * 0.2, pr, petal)
    for i in range(n):
        ang = i * 2 * math.pi / n
        cv.circle(cr + math.sin(ang) * size * 0.22, cc + math.cos(ang) * size * 0.22, pr * 0.45, mix(petal, "#FFFFFF", 0.4))
    cv.circle(cr, cc, size * 0.13, centre)
    cv.circle(cr - 1, cc - 1, size * 0.05, mix(centre, "#FFFFFF", 0.35))
    cv.outline(INK)
    return cv


def shape_balloons(w, h, rng):
    cv = Canvas(w, h)
    sky(cv, "#8FD3F4", "#E6F7FF", 4, h)
    for _ in range(3):
        cv.ellipse(rng.uniform(h * 0.1, h * 0.9), rng.uniform(0, w), 2, w * 0.12, "#FFFFFF")
    colours = ["#FF595E", "#FFCA3A", "#8AC926", "#1982C4", "#6A4C93"]
    for i, colour in enumerate(colours):
        cc = w * (0.14 + 0.18 * i) + rng.uniform(-2, 2)
        cr = h * 0.3 + rng.uniform(-h * 0.12, h * 0.1)
        rw, rh = w * 0.08, h * 0.12
        cv.line(cr + rh, cc, h - 2, w / 2, "#555555")
        cv.ellipse(cr, cc, rh, rw, colour)
        cv.ellipse(cr - rh * 0.4, cc - rw * 0.35, rh * 0.25, rw * 0.2, mix(colour, "#FFFFFF", 0.55))
        cv.set(int(cr + rh), int(cc), colour)
    return cv


def shape_snowflake(size):
    cv = Canvas(size, size, "#2E5A88")
    ctr = size / 2 - 0.5
    cv.circle(ctr + 0.5, ctr + 0.5, size * 0.5, "#3A6EA5")
    cv.circle(ctr + 0.5, ctr + 0.5, size * 0.3, "#4A82BD")
    for i in range(6):
        ang = i * math.pi / 3
        er, ec = ctr + math.sin(ang) * size * 0.44, ctr + math.cos(ang) * size * 0.44
        cv.line(ctr, ctr, er, ec, "#FFFFFF")
        for t, ln in ((0.45, 0.16), (0.72, 0.1)):
            br, bc = ctr + math.sin(ang) * size * 0.44 * t, ctr + math.cos(ang) * size * 0.44 * t
            for sgn in (-1, 1):
                a2 = ang + sgn * math.pi / 4
                cv.line(br, bc, br + math.sin(a2) * size * ln, bc + math.cos(a2) * size * ln, "#CFE8FF")
    cv.circle(ctr + 0.5, ctr + 0.5, size * 0.06, "#FFFFFF")
    return cv


def shape_gem(size):
    cv = Canvas(size, size)
    s = size / 16.0
    top, girdle, bottom = 3 * s, 6.5 * s, 14 * s
    facets = [
        ([(top, 4 * s), (top, 8 * s), (girdle, 6 * s), (girdle, 1 * s)], "#A8E6FF"),
        ([(top, 8 * s), (top, 12 * s), (girdle, 15 * s), (girdle, 10 * s)], "#6CCFF6"),
        ([(top, 8 * s), (girdle, 10 * s), (girdle, 6 * s)], "#E6FAFF"),
        ([(girdle, 1 * s), (girdle, 6 * s), (bottom, 8 * s)], "#3FA7D6"),
        ([(girdle, 6 * s), (girdle, 10 * s), (bottom, 8 * s)], "#6CCFF6"),
        ([(girdle, 10 * s), (girdle, 15 * s), (bottom, 8 * s)], "#1D6FA3"),
    ]
    for pts, colour in facets:
        cv.polygon(pts, colour)
    cv.outline(INK)
    return cv


def shape_rainbow(w, h):
    cv = Canvas(w, h)
    sky(cv, "#BDE7FF", "#F2FBFF", 3, h)
    colours = ["#E63946", "#F4A261", "#F9D84A", "#6BCB77", "#4D96FF", "#7B5CD6"]
    ctr_r, ctr_c = h * 0.85, w / 2
    for i, colour in enumerate(colours):
        rad = w * 0.46 - i * w * 0.045
        cv.circle(ctr_r, ctr_c, rad, colour)
    cv.circle(ctr_r, ctr_c, w * 0.46 - len(colours) * w * 0.045, None)
    for r in range(h):
        for c in range(w):
            if cv.get(r, c) is None:
                cv.set(r, c, "#F2FBFF" if r > h * 0.5 else "#BDE7FF")
    for cc in (w * 0.14, w * 0.86):
        for dr, dc, rad in ((0, 0, w * 0.1), (-w * 0.05, -w * 0.06, w * 0.08), (-w * 0.03, w * 0.07, w * 0.07)):
            cv.circle(ctr_r - 1 + dr, cc + dc, rad, "#FFFFFF")
    return cv


# Compositions -----------------------------------------------------------------------------------


def on_scene(scene, name, scale, r0, c0, fixed_outline=False, recolour=None):
    scene.blit(SPRITES[name], r0, c0, scale, recolour=recolour, fixed_outline=fixed_outline)
    return scene


def sprite_card(name, size, background, scale=1, fixed_outline=False, border=None):
    """A sprite centred on a plain or patterned square, optionally framed."""
    sp = SPRITES[name]
    if callable(background):
        cv = background(size)
    else:
        cv = Canvas(size, size, background)
    if border:
        cv.rect(0, 0, 1, size, border); cv.rect(size - 1, 0, size, size, border)
        cv.rect(0, 0, size, 1, border); cv.rect(0, size - 1, size, size, border)
    off = (size - sp.w * scale) // 2
    cv.blit(sp, off, off, scale, fixed_outline=fixed_outline)
    return cv


def polka(base, dot, step=6):
    def make(size):
        cv = Canvas(size, size, base)
        for r in range(1, size, step):
            for c in range((r // step % 2) * (step // 2) + 1, size, step):
                cv.set(r, c, dot); cv.set(r, c + 1, dot); cv.set(r + 1, c, dot); cv.set(r + 1, c + 1, dot)
        return cv
    return make


def stripes_bg(a, b, width=4):
    return lambda size: pattern_stripes(size, size, [a, b], 1.0, width)


def comp_aquarium(w, h, rng):
    cv = scene_underwater(w, h, rng)
    fish = SPRITES["fish"]
    schemes = [None, {"#3FA7D6": "#FF9F1C", "#2A7FB0": "#E07A00"}, {"#3FA7D6": "#B78CFF", "#2A7FB0": "#8A5CD6"}]
    big = rng.random() < 0.6 and w >= 48
    cv.blit(fish, int(h * rng.uniform(0.15, 0.35)), int(w * rng.uniform(0.02, 0.3)), 2 if big else 1, recolour=rng.choice(schemes))
    cv.blit(fish, int(h * rng.uniform(0.45, 0.6)), int(w * rng.uniform(0.5, 0.7)), 1, recolour=schemes[1])
    cv.blit(fish, int(h * rng.uniform(0.05, 0.2)), int(w * rng.uniform(0.55, 0.75)), 1, recolour=schemes[2])
    return cv


def comp_fox_forest(size, rng):
    cv = scene_forest(size, size, rng)
    cv.rect(size - 10, 0, size, size, "#4F8A3C")
    return on_scene(cv, "fox", 2, size - 34, size // 2 - 16)


def comp_owl_night(w, h, rng):
    cv = scene_starry(w, h, rng)
    branch = int(h * 0.55)  # above the roofs of the village on the hills
    cv.rect(branch, 0, branch + 3, w, "#5B3A29")
    cv.ellipse(branch + 1, w * 0.85, 2, 4, "#4CAF50")
    return on_scene(cv, "owl", 2, branch - 31, w // 2 - 16)


def comp_cottage(size, rng):
    cv = Canvas(size, size)
    sky(cv, "#8FD3F4", "#E6F7FF", 5, size)
    hills = ridge(rng, size, size * 0.7, 0.8, 4)
    for c in range(size):
        cv.rect(int(hills[c]), c, size, c + 1, "#7BC96F")
    cv.ellipse(size * 0.15, size * 0.25, 3, 8, "#FFFFFF")
    cv.ellipse(size * 0.22, size * 0.7, 2.5, 6, "#FFFFFF")
    on_scene(cv, "house", 2, int(size * 0.7) - 28, size // 2 - 16)
    on_scene(cv, "tree", 1, int(size * 0.7) - 12, 3)
    return cv


def comp_rocket(w, h, rng):
    cv = Canvas(w, h)
    sky(cv, "#0A1030", "#3A2D6B", 6, h)
    for _ in range(w * h // 40):
        cv.set(rng.randint(0, h - 1), rng.randint(0, w - 1), "#FFFFFF")
    cv.circle(h * 0.85, w * 0.1, w * 0.3, "#E07A5F")
    cv.circle(h * 0.83, w * 0.16, w * 0.06, "#C4634A")
    cv.circle(h * 0.93, w * 0.28, w * 0.05, "#C4634A")
    cv.circle(h * 0.15, w * 0.8, w * 0.08, "#F4E285")
    cv.ellipse(h * 0.15, w * 0.8, w * 0.03, w * 0.16, "#B8A44A", only=lambda r, c: True)
    cv.circle(h * 0.15, w * 0.8, w * 0.06, "#F4E285")
    return on_scene(cv, "rocket", 2, int(h * 0.3), w // 2 - 16)


def comp_penguin_ice(size, rng):
    cv = scene_aurora(size, size, rng)
    cv.rect(int(size * 0.8), 0, size, size, "#CFE8F7")
    return on_scene(cv, "penguin", 2, int(size * 0.8) - 30, size // 2 - 16)


def comp_bunny_meadow(size, rng):
    cv = scene_flower_field(size, size, rng)
    return on_scene(cv, "bunny", 2, size - 34, size // 2 - 16)


def comp_fruit_table(size):
    cv = pattern_checkers(size, size, ["#FFFFFF", "#F28B82", "#FFFFFF", "#F28B82"], 4)
    cv.ellipse(size * 0.72, size / 2, size * 0.14, size * 0.44, INK)
    cv.ellipse(size * 0.72, size / 2, size * 0.12, size * 0.42, "#C98A4B")
    cv.blit(SPRITES["apple"], int(size * 0.3), int(size * 0.1), 1)
    cv.blit(SPRITES["strawberry"], int(size * 0.3), int(size * 0.38), 1)
    cv.blit(SPRITES["apple"], int(size * 0.28), int(size * 0.62), 1, recolour={"#E53B3B": "#8BC34A", "#A82626": "#5D8F2E", "#FF9E9E": "#D4F0A8"})
    return cv


def comp_cupcake_party(size):
    cv = polka("#FFF1F6", "#FFC2DA", 5)(size)
    return on_scene(cv, "cupcake", 2, (size - 32) // 2, (size - 32) // 2)


def comp_garden_page(name, size, rng, flowers=True):
    cv = Canvas(size, size)
    sky(cv, "#BDE7FF", "#F2FBFF", 3, int(size * 0.72))
    cv.rect(int(size * 0.72), 0, size, size, "#7BC96F")
    if flowers:
        for _ in range(size // 3):
            r, c = rng.randint(int(size * 0.75), size - 2), rng.randint(1, size - 2)
            cv.set(r, c, rng.choice(["#FF6B8B", "#FFFFFF", "#FFD23F"]))
    sp = SPRITES[name]
    scale = 2 if sp.w * 2 <= size - 2 else 1
    return on_scene(cv, name, scale, size - sp.h * scale - 2, (size - sp.w * scale) // 2)


# ---------------------------------------------------------------------------------------------
# Drawing records and cell animations
# ---------------------------------------------------------------------------------------------


def to_drawing(cv, name):
    """The canvas as palette and matrix: colour numbers in order of first appearance (row by row),
    negative numbers for pre-coloured cells, 0 for background."""
    daily = name.startswith("daily-")
    min_side = QUICK_SIDE if name in QUICK_PICTURES or daily else MIN_SIDE
    max_side = DAILY_MAX_SIDE if daily else MAX_SIDE
    keys, matrix = {}, []
    for r in range(cv.h):
        row = []
        for c in range(cv.w):
            colour = cv.cells[r][c]
            if colour is None:
                row.append(0)
                continue
            colour = colour.upper()
            key = keys.setdefault(colour, len(keys) + 1)
            row.append(-key if (r, c) in cv.fixed else key)
        matrix.append(row)
    colors = {str(k): colour for colour, k in keys.items()}
    if not (min_side <= cv.w <= max_side and min_side <= cv.h <= max_side):
        raise ValueError(f"{name}: {cv.w} x {cv.h} is outside {min_side}..{max_side}")
    if not (MIN_COLOURS <= len(colors) <= MAX_COLOURS):
        raise ValueError(f"{name}: {len(colors)} colours, outside {MIN_COLOURS}..{MAX_COLOURS}")
    if not any(v > 0 for row in matrix for v in row):
        raise ValueError(f"{name}: nothing to paint")
    return colors, matrix


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def zigzag(v):
    return varint(-2 * v - 1 if v < 0 else 2 * v)


def pxca(width, height, source, added, frames, common_ms=None):
    """A cell-animation file: frames are (duration_ms, {(row, col): colour key}); `added` maps new
    colour keys to '#RRGGBB'."""
    p = bytearray([0x01 if common_ms is not None else 0x00])
    p += struct.pack("<HH", width, height)
    src = source.encode("utf-8")
    p += varint(len(src)) + src
    p += varint(len(added))
    for key in sorted(added):
        p += zigzag(key) + bytes(hex_to_rgb(added[key]))
    p += varint(len(frames))
    if common_ms is not None:
        p += varint(common_ms)
    for duration, diffs in frames:
        if common_ms is None:
            p += varint(duration)
        cells = sorted((r * width + c, key) for (r, c), key in diffs.items())
        p += varint(len(cells))
        previous = 0
        for index, key in cells:
            p += varint(index - previous) + zigzag(key)
            previous = index
    comp = zlib.compressobj(9, zlib.DEFLATED, -15)
    return b"PXCA\x01" + comp.compress(bytes(p)) + comp.flush()


def colour_key(colors, hex_colour):
    for k, v in colors.items():
        if v == hex_colour.upper():
            return int(k)
    raise KeyError(hex_colour)


def cells_of(matrix, colors, hex_colour):
    key = colour_key(colors, hex_colour)
    return [(r, c) for r, row in enumerate(matrix) for c, v in enumerate(row) if abs(v) == key]


def anim_blink(colors, matrix, eye_colours, lid_colour, pupils=()):
    lid = colour_key(colors, lid_colour)
    closed = {rc: lid for rc in pupils}
    for hexc in eye_colours:
        for r, c in cells_of(matrix, colors, hexc):
            closed[(r, c)] = lid
    return [(2200, {}), (140, closed), (900, {}), (140, closed)], {}


def anim_twinkle(colors, matrix, star_colours, rng):
    stars = [rc for hexc in star_colours for rc in cells_of(matrix, colors, hexc)]
    frames = []
    for _ in range(6):
        off = {}
        for r, c in rng.sample(stars, max(1, len(stars) // 4)):
            # a star goes dark by taking the colour of the sky beside it
            for dc in (-1, 1, -2, 2):
                if 0 <= c + dc < len(matrix[0]) and abs(matrix[r][c + dc]) not in [colour_key(colors, h) for h in star_colours]:
                    off[(r, c)] = abs(matrix[r][c + dc])
                    break
        frames.append((450, off))
    return frames, {}


def anim_flicker(colors, matrix, a, b):
    ka, kb = colour_key(colors, a), colour_key(colors, b)
    swap = {}
    for r, row in enumerate(matrix):
        for c, v in enumerate(row):
            if abs(v) == ka:
                swap[(r, c)] = kb
            elif abs(v) == kb:
                swap[(r, c)] = ka
    return [(160, {}), (160, swap)], {}


def anim_bubbles(colors, matrix, rng):
    h, w = len(matrix), len(matrix[0])
    key = len(colors) + 1
    columns = [rng.randint(2, w - 3) for _ in range(5)]
    starts = [rng.randint(0, 11) for _ in columns]
    frames = []
    for f in range(12):
        diffs = {}
        for col, start in zip(columns, starts):
            r = h - 6 - ((f + start) % 12) * (h // 14)
            if 0 <= r < h:
                diffs[(r, col + (f % 2))] = key
        frames.append((220, diffs))
    return frames, {key: "#DFF6FF"}


# ---------------------------------------------------------------------------------------------
# The content
# ---------------------------------------------------------------------------------------------

CAT_CUTE = "category_cute_v2_20240808"
CAT_FOOD = "category_food_v2_20240808"
CAT_ANIMALS = "category_animals_v2_20240808"
CAT_OBJECTS = "category_objects_v2_20240808"
CAT_FLOWERS = "category_flowers_v2_20240808"
CAT_NATURE = "category_nature_v2_20240808"
CAT_ABSTRACT = "category_abstract_v2_20240808"
CAT_HOLIDAY = "category_holiday_v2_20240808"
CAT_BOOKS = "category_books"

CATEGORY_ORDER = [CAT_CUTE, CAT_FOOD, CAT_ANIMALS, CAT_OBJECTS, CAT_FLOWERS, CAT_NATURE, CAT_ABSTRACT,
                  CAT_HOLIDAY, CAT_BOOKS]


def R(name):
    return random.Random("dotwell-" + name)


# (slug, title, category, builder); builders return a Canvas. Pictures whose outline starts
# pre-coloured ask for it through `fixed_outline`.
CATALOG = [
    # Animals
    ("cat", "Ginger Cat", CAT_ANIMALS, lambda: SPRITES["cat"].canvas()),
    ("fox", "Little Fox", CAT_ANIMALS, lambda: SPRITES["fox"].canvas()),
    ("owl", "Wise Owl", CAT_ANIMALS, lambda: SPRITES["owl"].canvas()),
    ("fish", "Blue Fish", CAT_ANIMALS, lambda: SPRITES["fish"].canvas("#D8F3FF")),
    ("penguin", "Penguin", CAT_ANIMALS, lambda: sprite_card("penguin", 20, "#DDF1FB", fixed_outline=True)),
    ("bunny", "Bunny", CAT_ANIMALS, lambda: SPRITES["bunny"].canvas()),
    ("frog", "Happy Frog", CAT_ANIMALS, lambda: sprite_card("frog", 24, polka("#E3F6D5", "#C8EBB0", 6), fixed_outline=True)),
    ("bee", "Busy Bee", CAT_ANIMALS, lambda: SPRITES["bee"].canvas()),
    ("fox-forest", "Fox in the Forest", CAT_ANIMALS, lambda: comp_fox_forest(64, R("fox-forest"))),
    ("owl-night", "Owl at Night", CAT_ANIMALS, lambda: comp_owl_night(48, 64, R("owl-night"))),
    ("aquarium", "Aquarium", CAT_ANIMALS, lambda: comp_aquarium(80, 60, R("aquarium"))),
    ("penguin-ice", "Penguin under the Aurora", CAT_ANIMALS, lambda: comp_penguin_ice(56, R("penguin-ice"))),
    ("bunny-meadow", "Bunny in the Meadow", CAT_ANIMALS, lambda: comp_bunny_meadow(48, R("bunny-meadow"))),
    # Food
    ("apple", "Red Apple", CAT_FOOD, lambda: SPRITES["apple"].canvas()),
    ("cherries", "Cherries", CAT_FOOD, lambda: shape_cherries(24)),
    ("cupcake", "Cupcake", CAT_FOOD, lambda: SPRITES["cupcake"].canvas()),
    ("watermelon", "Watermelon Slice", CAT_FOOD, lambda: shape_watermelon(40, 24)),
    ("strawberry", "Strawberry", CAT_FOOD, lambda: SPRITES["strawberry"].canvas()),
    ("icecream", "Ice Cream Cone", CAT_FOOD, lambda: sprite_card("icecream", 20, "#FFF6D6", fixed_outline=True)),
    ("donut", "Sprinkle Donut", CAT_FOOD, lambda: shape_donut(32)),
    ("mushroom", "Toadstool", CAT_FOOD, lambda: SPRITES["mushroom"].canvas()),
    ("fruit-table", "Fruit on the Table", CAT_FOOD, lambda: comp_fruit_table(48)),
    ("cupcake-party", "Cupcake Party", CAT_FOOD, lambda: comp_cupcake_party(40)),
    ("donut-big", "Giant Donut", CAT_FOOD, lambda: shape_donut(64)),
    # Objects
    ("house", "Little House", CAT_OBJECTS, lambda: SPRITES["house"].canvas()),
    ("rocket", "Rocket", CAT_OBJECTS, lambda: SPRITES["rocket"].canvas()),
    ("umbrella", "Umbrella", CAT_OBJECTS, lambda: SPRITES["umbrella"].canvas()),
    ("gem", "Diamond", CAT_OBJECTS, lambda: shape_gem(32)),
    ("balloons", "Balloons", CAT_OBJECTS, lambda: shape_balloons(48, 48, R("balloons"))),
    ("cottage", "Cottage on the Hill", CAT_OBJECTS, lambda: comp_cottage(64, R("cottage"))),
    ("rocket-launch", "Rocket to the Stars", CAT_OBJECTS, lambda: comp_rocket(48, 80, R("rocket-launch"))),
    ("mug", "Cosy Mug", CAT_OBJECTS, lambda: SPRITES["mug"].canvas()),
    # Cute
    ("heart", "Heart", CAT_CUTE, lambda: SPRITES["heart"].canvas()),
    ("star", "Smiling Star", CAT_CUTE, lambda: SPRITES["star"].canvas()),
    ("ghost", "Friendly Ghost", CAT_CUTE, lambda: sprite_card("ghost", 20, "#E9E4FF", fixed_outline=True)),
    ("sun", "Sunny", CAT_CUTE, lambda: shape_sun(40)),
    ("rainbow", "Rainbow", CAT_CUTE, lambda: shape_rainbow(48, 32)),
    ("heart-card", "Heart Card", CAT_CUTE, lambda: sprite_card("heart", 36, stripes_bg("#FFE3EA", "#FFF3F6", 3), scale=2, border="#E8384F")),
    ("star-card", "Star Card", CAT_CUTE, lambda: sprite_card("star", 36, polka("#FFF8D6", "#FFE9A8", 6), scale=2)),
    # Flowers
    ("tulip", "Tulip", CAT_FLOWERS, lambda: SPRITES["tulip"].canvas()),
    ("cactus", "Cactus", CAT_FLOWERS, lambda: SPRITES["cactus"].canvas()),
    ("daisy", "Daisy", CAT_FLOWERS, lambda: shape_flower(32, "#FFFFFF", "#FFC93C")),
    ("sunflower", "Sunflower", CAT_FLOWERS, lambda: shape_flower(40, "#FFC93C", "#7A4B2A", 12)),
    ("rose-bloom", "Pink Bloom", CAT_FLOWERS, lambda: shape_flower(28, "#FF7EB6", "#FFE066", 6)),
    ("flower-field", "Flower Field", CAT_FLOWERS, lambda: scene_flower_field(100, 60, R("flower-field"))),
    # Nature
    ("sunset-sea", "Sunset over the Sea", CAT_NATURE, lambda: scene_sunset(64, 48, R("sunset-sea"))),
    ("mountains", "Snowy Mountains", CAT_NATURE, lambda: scene_mountains(96, 64, R("mountains"))),
    ("forest", "Pine Forest", CAT_NATURE, lambda: scene_forest(80, 80, R("forest"))),
    ("starry-night", "Starry Night", CAT_NATURE, lambda: scene_starry(64, 64, R("starry-night"))),
    ("desert", "Desert Dunes", CAT_NATURE, lambda: scene_desert(64, 48, R("desert"))),
    ("aurora", "Northern Lights", CAT_NATURE, lambda: scene_aurora(100, 100, R("aurora"))),
    ("morning-sea", "Morning Sea", CAT_NATURE, lambda: scene_sunset(48, 32, R("morning-sea"), evening=False)),
    ("night-forest", "Forest at Night", CAT_NATURE, lambda: scene_forest(48, 48, R("night-forest"), night=True)),
    # Abstract
    ("checkers", "Checkers", CAT_ABSTRACT, lambda: pattern_checkers(32, 32, ["#222222", "#EEEEEE", "#C0392B", "#F5CBA7"], 4)),
    ("mandala-small", "Little Mandala", CAT_ABSTRACT, lambda: pattern_mandala(32, 6, 8, R("mandala-small"), 200)),
    ("mandala", "Mandala", CAT_ABSTRACT, lambda: pattern_mandala(64, 14, 12, R("mandala"), 10)),
    ("mandala-grand", "Grand Mandala", CAT_ABSTRACT, lambda: pattern_mandala(100, 20, 16, R("mandala-grand"), 0)),
    ("colour-wheel", "Colour Wheel", CAT_ABSTRACT, lambda: pattern_colour_wheel(64, 39)),
    ("waves", "Waves", CAT_ABSTRACT, lambda: pattern_waves(64, 40, R("waves"))),
    ("sunburst", "Sunburst", CAT_ABSTRACT, lambda: pattern_sunburst(48, ["#FFB627", "#FF9F1C", "#FFE066", "#E63946"])),
    ("diamonds", "Diamonds", CAT_ABSTRACT, lambda: pattern_diamonds(40, 40, ["#6A4C93", "#1982C4", "#8AC926", "#FFCA3A", "#FF595E"])),
    ("spiral", "Spiral", CAT_ABSTRACT, lambda: pattern_spiral(48, ["#0B3C5D", "#3FA7D6", "#F2F2F2", "#F78C6B"], 3)),
    ("stripes", "Candy Stripes", CAT_ABSTRACT, lambda: pattern_stripes(24, 24, ["#E63946", "#FFFFFF", "#F1FAEE", "#A8DADC"], 1.0, 3)),
    # Holiday
    ("snowman", "Snowman", CAT_HOLIDAY, lambda: sprite_card("snowman", 20, "#DDEFFF", fixed_outline=True)),
    ("tree", "Festive Tree", CAT_HOLIDAY, lambda: SPRITES["tree"].canvas()),
    ("gift", "Gift Box", CAT_HOLIDAY, lambda: SPRITES["gift"].canvas()),
    ("pumpkin", "Pumpkin", CAT_HOLIDAY, lambda: SPRITES["pumpkin"].canvas()),
    ("snowflake", "Snowflake", CAT_HOLIDAY, lambda: shape_snowflake(33)),
    ("ghost-night", "Ghost Night", CAT_HOLIDAY, lambda: on_scene(scene_starry(40, 40, R("ghost-night")), "ghost", 1, 12, 12)),
]

# Catalog posts that carry a cell animation: slug -> builder(colors, matrix) -> (frames, added)
ANIMATED = {
    "cat": lambda co, m: anim_blink(co, m, ["#6BBF59"], "#F4A340", pupils=[(9, 3), (9, 12)]),
    "owl": lambda co, m: anim_blink(co, m, ["#F2C230", "#FFFFFF"], "#8B5A2B", pupils=[(7, 4), (7, 11)]),
    "starry-night": lambda co, m: anim_twinkle(co, m, ["#FFFFFF", "#FFE9A8"], R("twinkle")),
    "rocket-launch": lambda co, m: anim_flicker(co, m, "#F39C12", "#F7DC6F"),
    "aquarium": lambda co, m: anim_bubbles(co, m, R("bubbles")),
}

SHORTLIST = ["cat", "fox-forest", "sunset-sea", "cupcake", "mandala", "rocket-launch", "tulip", "heart",
             "mountains", "owl", "donut", "balloons"]
SECRET = ["aquarium", "aurora", "mandala-grand"]
REWARDED_LOCKED = ["cottage", "forest", "flower-field", "fruit-table", "owl-night"]

GIFTS = [
    ("gift-crown", "Golden Crown", lambda: sprite_card("crown", 24, polka("#EDE7FF", "#D9CCFF", 6), fixed_outline=True)),
    ("gift-trophy", "Trophy", lambda: sprite_card("trophy", 24, stripes_bg("#E0F4FF", "#F2FAFF", 3), fixed_outline=True)),
    ("gift-gem", "Sparkling Gem", lambda: shape_gem(48)),
]

PROMPTS = [
    "a sleepy cat curled up on a pillow",
    "a lighthouse on a stormy night",
    "a bowl of ramen with chopsticks",
    "a hot air balloon over green hills",
    "a smiling cactus in a pot",
    "a castle on a floating island",
    "a red panda eating bamboo",
    "a cozy cabin in the snow",
    "a sea turtle swimming over coral",
    "a slice of strawberry cake",
    "a robot watering flowers",
    "a fox under the northern lights",
]

LIGHTHOUSE_PAGES = ["dawn", "noon", "spring", "autumn", "dusk", "storm", "snow", "night"]
GARDEN_PAGES = ["tulip", "bee", "bunny", "frog", "mushroom", "strawberry", "cactus", "apple"]

BOOKS = [
    ("book-lighthouse", "The Lighthouse Through the Year",
     [(f"lighthouse-{v}", f"Lighthouse at {v}" if v in ("dawn", "noon", "dusk", "night") else f"Lighthouse in {v}", (lambda v=v: scene_lighthouse(48, 64, v))) for v in LIGHTHOUSE_PAGES]),
    ("book-garden", "Garden Friends",
     [(f"garden-{n}", f"Garden {n}", (lambda n=n: comp_garden_page(n, 36, R("garden-" + n)))) for n in GARDEN_PAGES]),
]


def tiny_picture(legend, rows):
    cv = Canvas(8, 8)
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch != ".":
                cv.set(r, c, legend[ch])
    return cv


def tiny_ornament():
    """An 8 x 8 bauble in four colours: the quick first picture of the running event."""
    return tiny_picture({"r": "#E8384F", "k": INK, "w": "#FFFFFF", "b": "#7EC8F2"}, [
        "...rr...",
        "..kkkk..",
        ".kwbbwk.",
        "kwbwwbwk",
        "kbwrrwbk",
        "kwbwwbwk",
        ".kwbbwk.",
        "..kkkk..",
    ])


def tiny_star():
    """An 8 x 8 golden star on a night sky, in four colours."""
    return tiny_picture({"n": "#1E2A5A", "y": "#FFD23F", "o": "#F29E1F", "w": "#FFFFFF"}, [
        "nnnyynnn",
        "nnnyynnw",
        "yyyyyyyy",
        "nyyooyyn",
        "nnyooynn",
        "nyyyyyyn",
        "nyynnyyn",
        "wynnnnyn",
    ])


def tiny_bell():
    """An 8 x 8 golden bell with a red bow, in four colours."""
    return tiny_picture({"r": "#E8384F", "y": "#FFC83D", "o": "#D98E04", "k": INK}, [
        "..rrrr..",
        "...kk...",
        "..kyyk..",
        ".kyyyok.",
        ".kyyyok.",
        "kyyyyyok",
        "kkkkkkkk",
        "...oo...",
    ])


def winter_event():
    return {
        "slug": "winter-wonderland", "title": "Winter Wonderland", "background": "#BFE3FF",
        "thumbnail": "winter-snowman",
        "posts": [
            ("winter-ornament", "Tiny Ornament", tiny_ornament),
            ("winter-star", "Tiny Star", tiny_star),
            ("winter-bell", "Tiny Bell", tiny_bell),
            ("winter-snowman", "Snowman in the Snow", lambda: sprite_card("snowman", 36, polka("#CFE8FF", "#FFFFFF", 5), scale=2)),
            ("winter-tree", "Tree of Lights", lambda: sprite_card("tree", 36, stripes_bg("#0E2240", "#17305A", 4), scale=2)),
            ("winter-mitten", "Warm Mitten", lambda: sprite_card("mitten", 36, "#EAF4FF", scale=2, fixed_outline=True)),
            ("winter-mug", "Hot Cocoa", lambda: sprite_card("mug", 36, polka("#FFF1E0", "#FFE0BD", 6), scale=2)),
            ("winter-snowflake", "Snowflake Crystal", lambda: shape_snowflake(49)),
            ("winter-penguin", "Penguin on the Ice", lambda: comp_penguin_ice(64, R("winter-penguin"))),
        ],
        "reward": ("winter-gift", "Winter Gift", lambda: sprite_card("gift", 40, polka("#E8F5E9", "#C8E6C9", 6), scale=2, border="#2E8B57")),
    }


def autumn_event():
    return {
        "slug": "autumn-harvest", "title": "Autumn Harvest", "background": "#F6C28B",
        "posts": [
            ("autumn-pumpkin", "Harvest Pumpkin", lambda: sprite_card("pumpkin", 36, stripes_bg("#FCE1B3", "#F8D49A", 4), scale=2)),
            ("autumn-leaf", "Falling Leaf", lambda: sprite_card("leaf", 36, "#FFF4E0", scale=2, fixed_outline=True)),
            ("autumn-acorn", "Acorn", lambda: sprite_card("acorn", 36, polka("#F3E5C8", "#E8D3A8", 6), scale=2)),
            ("autumn-mushroom", "Forest Toadstool", lambda: on_scene(scene_forest(40, 40, R("autumn-mushroom")), "mushroom", 1, 22, 12)),
            ("autumn-apple", "Orchard Apple", lambda: sprite_card("apple", 36, "#FDF0D5", scale=2)),
        ],
        "reward": ("autumn-desert", "Golden Dunes", lambda: scene_desert(48, 40, R("autumn-desert"))),
    }


# Daily pictures: one per day, picked from these generators by a generator seeded with the date.
DAILY_THEMES = [
    ("Sunset", lambda rng, w, h: scene_sunset(w, h, rng, evening=rng.random() < 0.7)),
    ("Mountains", lambda rng, w, h: scene_mountains(w, h, rng, snow=rng.random() < 0.6)),
    ("Forest", lambda rng, w, h: scene_forest(w, h, rng, night=rng.random() < 0.3)),
    ("Starry Sky", lambda rng, w, h: scene_starry(w, h, rng)),
    ("Aurora", lambda rng, w, h: scene_aurora(w, h, rng)),
    ("Reef", lambda rng, w, h: comp_aquarium(w, h, rng)),
    ("Meadow", lambda rng, w, h: scene_flower_field(w, h, rng)),
    ("Mandala", lambda rng, w, h: pattern_mandala(min(w, h), rng.randint(6, 16), rng.choice([6, 8, 10, 12]), rng, rng.uniform(0, 360))),
    ("Waves", lambda rng, w, h: pattern_waves(w, h, rng)),
    ("Balloons", lambda rng, w, h: shape_balloons(w, h, rng)),
    ("Bloom", lambda rng, w, h: shape_flower(min(w, h), hsv(rng.uniform(0, 360), 0.55, 1.0), "#FFC93C", rng.choice([6, 8, 10]))),
    ("Friends", None),  # a sprite on a patterned card
]

FRIEND_SPRITES = ["cat", "fox", "owl", "fish", "penguin", "bunny", "frog", "bee", "heart", "star", "ghost",
                  "house", "rocket", "umbrella", "apple", "cupcake", "mushroom", "icecream", "strawberry", "tulip"]


def daily_canvas(date_text):
    rng = random.Random("daily-" + date_text)
    title, make = DAILY_THEMES[rng.randrange(len(DAILY_THEMES))]
    if make is None:
        name = rng.choice(FRIEND_SPRITES)
        base = hsv(rng.uniform(0, 360), 0.18, 1.0)
        bg = polka(base, mix(base, "#000000", 0.08), 6) if rng.random() < 0.5 else stripes_bg(base, mix(base, "#FFFFFF", 0.5), 3)
        return f"{SPRITES[name].name.title()} Friend", sprite_card(name, DAILY_MAX_SIDE, bg, fixed_outline=rng.random() < 0.5)
    w, h = rng.choice([(16, 16), (16, 12), (12, 16), (12, 12)])
    return title, make(rng, w, h)


# ---------------------------------------------------------------------------------------------
# Posts, catalog configuration, manifest
# ---------------------------------------------------------------------------------------------

AUTHOR = {
    "profile_id": make_id("profile", "dotwell-studio"),
    "username": "dotwell_studio",
    "display_name": "Dotwell Studio",
    "profile_picture_file_id": "invalid_remote_id",
    "bio": "Pictures to colour, drawn pixel by pixel.",
    "nb_follows": 0,
    "nb_followers": 1200,
    "nb_likes": 5400,
    "nb_posts": 0,
    "followed": False,
    "reported": False,
    "is_me": False,
}

EPOCH_MS = 1767225600000  # 2026-01-01T00:00:00Z: sample posts are dated after it


class Content:
    def __init__(self):
        self.posts = {}            # post id -> post object (community post wire form)
        self.raw_files = {}        # file name under raw_files/ -> bytes
        self.previews = {}         # group -> list of (colors, matrix)
        self.animations = {}       # post id -> animation file id

    def drawing(self, slug, title, canvas, categories, group):
        colors, matrix = to_drawing(canvas, slug)
        self.previews.setdefault(group, []).append((colors, matrix))
        return {
            "title": title,
            "colors": colors,
            "matrix": matrix,
            "categories": categories,
            "pixel_drawing_id": make_id("drawing", slug),
        }

    def add_post(self, slug, post_type, data, order, post_id=None):
        post_id = post_id or make_id("post", slug)
        if post_id in self.posts:
            raise ValueError(f"post {slug} made twice")
        stamp = EPOCH_MS + order * 3_600_000
        rng = R("counters-" + slug)
        self.posts[post_id] = {
            "post_id": post_id,
            "status": "published",
            "type": post_type,
            "data": data,
            "created_at": stamp,
            "updated_at": stamp,
            "reported": False,
            "liked": False,
            "bookmarked": False,
            "nb_likes": rng.randint(20, 900),
            "nb_comments": 0,
            "nb_forked": rng.randint(50, 4000),
            "author": AUTHOR,
        }
        return post_id

    def single(self, slug, title, canvas, categories, group, order, animate=None, post_id=None):
        data = self.drawing(slug, title, canvas, categories, group)
        if animate:
            frames, added = animate(data["colors"], data["matrix"])
            file_id = make_id("animation", slug)
            h, w = len(data["matrix"]), len(data["matrix"][0])
            self.raw_files[file_id] = pxca(w, h, f"dotwell sample: {slug}", added, frames)
            data["animation_file_id"] = file_id
        post_id = self.add_post(slug, "pixel_drawing", data, order, post_id)
        if animate:
            self.animations[post_id] = data["animation_file_id"]
        return post_id


def month_shift(year, month, delta):
    index = year * 12 + (month - 1) + delta
    return index // 12, index % 12 + 1


def date_object(year, month, day):
    return {"year": year, "month": month, "day": day}


# ---------------------------------------------------------------------------------------------
# The onboarding's eight pictures, one per style. Their post ids are fixed (the app asks for them
# by id) and name each picture's size and colour count: "..._72x72_17_..." is 72 x 72 cells in
# 17 colours. Each picture is a stack of layers; a layer is a region (a test on the cell's centre
# in 0..1 coordinates) shaded with its own colours by rank along a key, so every colour of every
# layer keeps at least one cell once later layers have painted over it.
# ---------------------------------------------------------------------------------------------


def inside_ellipse(cx, cy, rx, ry):
    return lambda u, v: ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1


def inside_polygon(points):
    def test(u, v):
        hit = False
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 <= v < y1) or (y1 <= v < y0):
                if u < x0 + (v - y0) * (x1 - x0) / (y1 - y0):
                    hit = not hit
        return hit
    return test


def any_of(*tests):
    return lambda u, v: any(t(u, v) for t in tests)


def by_row(u, v):
    return v


def by_column(u, v):
    return u


def layered(name, size, layers):
    """layers: (region, colours, key), bottom first; a region of None is the whole picture."""
    w = h = size
    owner = {}
    for r in range(h):
        for c in range(w):
            u, v = (c + 0.5) / w, (r + 0.5) / h
            for index in range(len(layers) - 1, -1, -1):
                region = layers[index][0]
                if region is None or region(u, v):
                    owner[(r, c)] = index
                    break
    cv = Canvas(w, h)
    for index, (_, colours, key) in enumerate(layers):
        cells = sorted((key((c + 0.5) / w, (r + 0.5) / h), r, c) for (r, c), i in owner.items() if i == index)
        if len(cells) < len(colours):
            raise ValueError(f"{name}: layer {index} has {len(cells)} cells for {len(colours)} colours")
        for rank, (_, r, c) in enumerate(cells):
            cv.set(r, c, colours[rank * len(colours) // len(cells)])
    return cv


def onboarding_kitten(size):
    return layered("kitten", size, [
        (None, ramp(["#CFE8FF", "#F4FAFF"], 3), by_row),
        (inside_ellipse(0.74, 0.72, 0.10, 0.22), ramp(["#E08A2E", "#B8621A"], 2), by_row),  # tail
        (inside_ellipse(0.50, 0.70, 0.24, 0.22), ramp(["#FFC27A", "#D8782A"], 4), by_row),  # body
        (any_of(inside_polygon([(0.30, 0.30), (0.36, 0.10), (0.46, 0.26)]),
                inside_polygon([(0.54, 0.26), (0.64, 0.10), (0.70, 0.30)])), ["#F0A050", "#F7B7C4"], by_row),
        (inside_ellipse(0.50, 0.36, 0.20, 0.17), ramp(["#FFD39A", "#E79540"], 4), by_row),  # head
        (any_of(inside_ellipse(0.43, 0.34, 0.03, 0.04), inside_ellipse(0.57, 0.34, 0.03, 0.04)), ["#2B2233"], by_row),
        (inside_ellipse(0.50, 0.41, 0.025, 0.02), ["#F0607A"], by_row),
    ])


def onboarding_manga(size):
    return layered("manga", size, [
        (None, ramp(["#FFE3EE", "#D6E4FF"], 5), by_row),
        (inside_polygon([(0.20, 1.0), (0.26, 0.78), (0.74, 0.78), (0.80, 1.0)]), ramp(["#3D6FD8", "#1B2F6E"], 5), by_row),
        (inside_polygon([(0.44, 0.66), (0.56, 0.66), (0.56, 0.80), (0.44, 0.80)]), ["#F2C6A0", "#D9A27A"], by_row),
        (inside_ellipse(0.50, 0.50, 0.20, 0.22), ramp(["#FFE2C6", "#E9B690"], 4), by_row),  # face
        (inside_polygon([(0.26, 0.46), (0.18, 0.30), (0.30, 0.28), (0.24, 0.10), (0.40, 0.22), (0.44, 0.04),
                         (0.54, 0.20), (0.66, 0.06), (0.66, 0.24), (0.82, 0.14), (0.74, 0.32), (0.84, 0.36),
                         (0.74, 0.46), (0.70, 0.38), (0.50, 0.34), (0.30, 0.38)]),
         ramp(["#FFE14D", "#F08A1C", "#B4460E"], 8), by_row),  # spiky hair
        (any_of(inside_ellipse(0.42, 0.50, 0.055, 0.045), inside_ellipse(0.58, 0.50, 0.055, 0.045)), ["#FFFFFF"], by_row),
        (any_of(inside_ellipse(0.43, 0.505, 0.03, 0.035), inside_ellipse(0.57, 0.505, 0.03, 0.035)),
         ramp(["#4FC3F7", "#0D47A1"], 3), by_row),
        (any_of(inside_ellipse(0.43, 0.51, 0.012, 0.014), inside_ellipse(0.57, 0.51, 0.012, 0.014)), ["#111122"], by_row),
        (inside_ellipse(0.50, 0.62, 0.04, 0.012), ["#C0392B"], by_row),
    ])


def onboarding_raincoat(size):
    return layered("raincoat", size, [
        (None, ramp(["#9FB6C8", "#DCE6EE"], 4), by_row),
        (any_of(inside_polygon([(0.34, 0.86), (0.46, 0.86), (0.46, 0.96), (0.34, 0.96)]),
                inside_polygon([(0.54, 0.86), (0.66, 0.86), (0.66, 0.96), (0.54, 0.96)])), ["#D63A2F", "#9E2219"], by_row),
        (inside_polygon([(0.30, 0.46), (0.70, 0.46), (0.76, 0.88), (0.24, 0.88)]), ramp(["#FFE66B", "#E0A800"], 4), by_row),
        (inside_ellipse(0.50, 0.38, 0.20, 0.18), ["#FFD93D", "#E8B400"], by_row),  # hood
        (inside_ellipse(0.50, 0.40, 0.13, 0.12), ramp(["#FFE0C8", "#EDB79A"], 3), by_row),  # face
        (any_of(inside_ellipse(0.45, 0.39, 0.018, 0.022), inside_ellipse(0.55, 0.39, 0.018, 0.022)), ["#2A2A35"], by_row),
        (inside_polygon([(0.66, 0.20), (0.94, 0.20), (0.80, 0.06)]), ramp(["#7E57C2", "#4527A0"], 3), by_column),
    ])


def onboarding_frog(size):
    return layered("frog", size, [
        (None, ramp(["#BFE9FF", "#EFFAFF"], 3), by_row),
        (any_of(inside_ellipse(0.24, 0.80, 0.14, 0.08), inside_ellipse(0.76, 0.80, 0.14, 0.08)), ["#3F9E3A", "#2A7326"], by_row),
        (inside_ellipse(0.50, 0.60, 0.30, 0.24), ramp(["#8BE06A", "#3C9A33"], 4), by_row),  # body
        (inside_ellipse(0.50, 0.68, 0.17, 0.13), ["#F4F9C8", "#DDE89A"], by_row),  # belly
        (any_of(inside_ellipse(0.36, 0.36, 0.09, 0.09), inside_ellipse(0.64, 0.36, 0.09, 0.09)), ["#FFFFFF"], by_row),
        (any_of(inside_ellipse(0.37, 0.37, 0.04, 0.045), inside_ellipse(0.63, 0.37, 0.04, 0.045)), ["#1F1F2E"], by_row),
        (any_of(inside_ellipse(0.30, 0.56, 0.04, 0.025), inside_ellipse(0.70, 0.56, 0.04, 0.025)), ["#FF8FA3"], by_row),
    ])


def onboarding_apple(size):
    return layered("apple", size, [
        (None, ["#FFF4E0", "#FFE7C2"], by_row),
        (any_of(inside_ellipse(0.40, 0.58, 0.24, 0.28), inside_ellipse(0.60, 0.58, 0.24, 0.28)),
         ramp(["#FF6B5A", "#C81E1E", "#8E1010"], 5), by_column),
        (inside_ellipse(0.36, 0.48, 0.05, 0.08), ["#FFB3A8"], by_row),
        (inside_polygon([(0.48, 0.34), (0.52, 0.34), (0.54, 0.16), (0.50, 0.16)]), ["#6D4C2F"], by_row),
        (inside_ellipse(0.64, 0.22, 0.12, 0.06), ramp(["#9BE15D", "#3A8F2A"], 3), by_column),
    ])


def onboarding_plant(size):
    leaf_colours = [["#A8E063", "#6FBF3B", "#3E8E2A"], ["#B5E48C", "#76C893", "#34A0A4"],
                    ["#C7F464", "#8CC63F", "#4C8C2B"], ["#99D98C", "#52B69A", "#1E6091"],
                    ["#D9ED92", "#A3C94A", "#5A8F29"]]
    leaves = [(0.30, 0.30, 0.10, 0.16), (0.70, 0.30, 0.10, 0.16), (0.50, 0.20, 0.09, 0.17),
              (0.22, 0.50, 0.13, 0.08), (0.78, 0.50, 0.13, 0.08)]
    layers = [(None, ramp(["#FDF6EC", "#F3E3CC"], 4), by_row)]
    for (cx, cy, rx, ry), colours in zip(leaves, leaf_colours):
        layers.append((inside_ellipse(cx, cy, rx, ry), ramp(colours, 3), by_row))
    layers.append((inside_polygon([(0.30, 0.62), (0.70, 0.62), (0.64, 0.94), (0.36, 0.94)]),
                   ramp(["#E07A4F", "#A94A26"], 4), by_row))
    layers.append((inside_ellipse(0.50, 0.63, 0.19, 0.03), ["#6B4A2E", "#4A3220"], by_row))
    return layered("plant", size, layers)


def onboarding_valley(size):
    return layered("valley", size, [
        (None, ramp(["#7EC8F2", "#FCE9C6"], 4), by_row),
        (inside_ellipse(0.78, 0.20, 0.07, 0.07), ["#FFD54A"], by_row),
        (inside_polygon([(0.0, 0.60), (0.0, 0.40), (0.22, 0.22), (0.45, 0.40), (0.66, 0.26), (1.0, 0.44), (1.0, 0.60)]),
         ramp(["#9AA7C7", "#5D6B91"], 3), by_row),
        (inside_polygon([(0.0, 0.78), (0.0, 0.52), (0.30, 0.46), (0.62, 0.56), (1.0, 0.48), (1.0, 0.78)]),
         ramp(["#8FCB6A", "#4E8F3A"], 3), by_row),
        (inside_polygon([(0.0, 1.0), (0.0, 0.70), (1.0, 0.70), (1.0, 1.0)]), ramp(["#A6DB7C", "#5FA547"], 3), by_row),
        (inside_polygon([(0.46, 0.62), (0.54, 0.62), (0.70, 1.0), (0.36, 1.0)]), ["#7FD3F5", "#3AA6D9"], by_row),
    ])


def onboarding_heart(size):
    heart = any_of(inside_ellipse(0.35, 0.38, 0.19, 0.19), inside_ellipse(0.65, 0.38, 0.19, 0.19),
                   inside_polygon([(0.17, 0.44), (0.83, 0.44), (0.50, 0.86)]))
    return layered("heart", size, [
        (None, ["#FFF1F4", "#FFE0E8"], by_row),
        (heart, ramp(["#FF8FA8", "#E8224B", "#A8102E"], 4), by_row),
        (inside_ellipse(0.32, 0.32, 0.06, 0.05), ["#FFFFFF"], by_row),
    ])


# (post id, title, picture, side, colours): the ids are the app's, the sides and colour counts
# are the ones the ids name (checked when the pictures are made).
ONBOARDING = [
    ("onboarding_animal_kitten_sittin_gpt_bg_72x72_17_727e7091-1d8e-40ff-a870-00bf1b22b032", "Sitting Kitten",
     onboarding_kitten, 72, 17),
    ("onboarding_manga_spiky_hair_gemini_100x100_30_daa4a3ee-3a4a-4499-a1b7-ad565cf5b6dc", "Spiky Hair",
     onboarding_manga, 100, 30),
    ("onboarding_people_kid_in_raincoat_gpt_bg_83x83_19_0ed548e0-1c38-4f30-8ba2-baced52a4ea8", "Kid in a Raincoat",
     onboarding_raincoat, 83, 19),
    ("onboarding_cute_jumping_frog_gpt_bg_75x75_14_d4d2c9e7-f653-4ded-a03c-94c809582342", "Jumping Frog",
     onboarding_frog, 75, 14),
    ("onboarding_food_apple_gpt_bg_54x54_12_fb7d9b67-5442-45cc-8536-66ba428b3606", "Apple", onboarding_apple, 54, 12),
    ("onboarding_nature_leafy_plant_gpt_74x74_25_1a9c9899-6a5f-4a48-81cb-1c5d35943bd8", "Leafy Plant",
     onboarding_plant, 74, 25),
    ("onboarding_landscapes_valley_gpt_70x70_16_256dfb51-c546-42a9-880f-69832cdd6783", "Valley",
     onboarding_valley, 70, 16),
    ("onboarding_easy_heart_gpt_27x27_7_80ff3a49-ba62-4866-8c10-e63fd20ac86a", "Heart", onboarding_heart, 27, 7),
]


def onboarding_canvas(post_id, make, side, colours):
    cv = make(side)
    found = len({cell.upper() for row in cv.cells for cell in row if cell is not None})
    if found != colours:
        raise ValueError(f"{post_id}: {found} colours, its id says {colours}")
    return cv


def build(reference_year, reference_month):
    content = Content()
    order = 0
    categories = {c: [] for c in CATEGORY_ORDER}
    slug_to_post = {}

    for slug, title, category, make in CATALOG:
        order += 1
        post_id = content.single(slug, title, make(), [category], "catalog", order, ANIMATED.get(slug))
        categories[category].append(post_id)
        slug_to_post[slug] = post_id

    book_ids = []
    for slug, title, pages in BOOKS:
        order += 1
        data = {"title": title,
                "pages": [content.drawing(ps, pt, make(), [CAT_BOOKS], "books") for ps, pt, make in pages]}
        post_id = content.add_post(slug, "book", data, order)
        categories[CAT_BOOKS].append(post_id)
        book_ids.append(post_id)

    gift_ids = []
    for slug, title, make in GIFTS:
        order += 1
        gift_ids.append(content.single(slug, title, make(), [], "gifts", order))

    events = []
    current_end = month_shift(reference_year, reference_month, 1)
    ended_start = month_shift(reference_year, reference_month, -2)
    ended_end = month_shift(reference_year, reference_month, -1)
    spans = [
        (winter_event(), date_object(reference_year, reference_month, 1), date_object(*current_end, 15)),
        (autumn_event(), date_object(*ended_start, 1), date_object(*ended_end, 1)),
    ]
    for event, start, end in spans:
        post_ids = []
        thumbnail_id = None
        for slug, title, make in event["posts"]:
            order += 1
            post_ids.append(content.single(slug, title, make(), [], "events", order))
            if slug == event.get("thumbnail"):
                thumbnail_id = post_ids[-1]
        order += 1
        rslug, rtitle, rmake = event["reward"]
        reward_id = content.single(rslug, rtitle, rmake(), [], "events", order)
        events.append({
            "event_id": make_id("event", event["slug"]),
            "event_title": event["title"],
            "post_ids": post_ids,
            "foreground_thumbnail_post_id": thumbnail_id or post_ids[0],
            "reward_post_id": reward_id,
            "background_color": event["background"],
            "inclusive_start_date": start,
            "exclusive_end_date": end,
        })

    months = []
    for delta in (-1, 0):  # oldest first; the daily screen lists them newest first
        year, month = month_shift(reference_year, reference_month, delta)
        ids = []
        for day in range(1, calendar.monthrange(year, month)[1] + 1):
            date_text = f"{year:04d}-{month:02d}-{day:02d}"
            title, canvas = daily_canvas(date_text)
            slug = "daily-" + date_text
            post = content.single(slug, f"{title}, {calendar.month_name[month]} {day}", canvas, [], "daily",
                                  (year - 2026) * 400 + month * 32 + day)
            ids.append(post)
        months.append({"year": year, "month": month, "post_ids": ids})

    onboarding_ids = []
    for post_id, title, make, side, colours in ONBOARDING:
        order += 1
        slug = post_id.split("_gpt")[0].split("_gemini")[0]
        onboarding_ids.append(content.single(slug, title, onboarding_canvas(post_id, make, side, colours), [], "onboarding",
                                             order, post_id=post_id))

    catalog = {
        "recommended_drawings": {
            "categories": [c for c in CATEGORY_ORDER if categories[c]],
            "post_ids": [slug_to_post[s] for s in SHORTLIST],
        },
        "surprise_me_prompts": PROMPTS,
        "secret_drawings": [slug_to_post[s] for s in SECRET],
        "rewarded_locked_drawings": [slug_to_post[s] for s in REWARDED_LOCKED],
        "gifts": gift_ids,
        "short_events": events,
        "daily_drawings": {"months": months},
    }
    return content, catalog, categories, book_ids, gift_ids, events, months, onboarding_ids


def dump(value):
    return (json.dumps(value, ensure_ascii=False, separators=(",", ":")) + "\n").encode("utf-8")


def write_atomic(path, data):
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Regenerates the sample content of the local services.")
    parser.add_argument("--month", default="2026-12", help="reference month YYYY-MM (default 2026-12)")
    parser.add_argument("--content", default=os.path.join(here, "..", "Resources", "content"),
                        help="content folder to write (default Resources/content)")
    parser.add_argument("--preview", help="also write PNG contact sheets into this folder")
    args = parser.parse_args(argv)

    try:
        year_text, month_text = args.month.split("-")
        year, month = int(year_text), int(month_text)
        if not (1 <= month <= 12 and 2000 <= year <= 9999) or len(month_text) != 2:
            raise ValueError
    except ValueError:
        parser.error(f"--month must look like 2026-12, got {args.month!r}")
    content_dir = os.path.abspath(args.content)
    if not os.path.isdir(content_dir):
        parser.error(f"content folder {content_dir} does not exist")

    # Everything is built in memory first, so a failure leaves the folder as it was.
    content, catalog, categories, book_ids, gift_ids, events, months, onboarding_ids = build(year, month)
    catalog_id = make_id("catalog", "sample")
    fallback_id = make_id("catalog", "embedded-fallback")
    catalog_bytes = dump(catalog)
    content.raw_files[catalog_id] = catalog_bytes
    content.raw_files[fallback_id] = catalog_bytes

    raw_dir = os.path.join(content_dir, "raw_files")
    posts_dir = os.path.join(content_dir, "posts")
    manifest_path = os.path.join(content_dir, "manifest.json")

    previous = []
    if os.path.exists(manifest_path):
        try:
            with open(manifest_path, encoding="utf-8") as f:
                previous = json.load(f).get("generated_raw_files", [])
        except (OSError, ValueError) as error:
            print(f"make-content: ignoring unreadable {manifest_path}: {error}", file=sys.stderr)
    for name in previous:
        if name not in content.raw_files and "/" not in name and not name.startswith("."):
            path = os.path.join(raw_dir, name)
            if os.path.isfile(path):
                os.unlink(path)

    for name, data in sorted(content.raw_files.items()):
        write_atomic(os.path.join(raw_dir, name), data)

    staging = posts_dir + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    for post_id, post in sorted(content.posts.items()):
        with open(os.path.join(staging, post_id + ".json"), "wb") as f:
            f.write(dump(post))
    old = posts_dir + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(posts_dir):
        os.replace(posts_dir, old)
    os.replace(staging, posts_dir)
    shutil.rmtree(old, ignore_errors=True)

    manifest = {
        "catalog_file_id": catalog_id,
        "fallback_catalog_file_id": fallback_id,
        "reference_month": f"{year:04d}-{month:02d}",
        "posts_folder": "posts",
        "post_ids": sorted(content.posts),
        "categories": {c: ids for c, ids in categories.items() if ids},
        "shortlist_post_ids": catalog["recommended_drawings"]["post_ids"],
        "book_post_ids": book_ids,
        "gift_post_ids": gift_ids,
        "onboarding_post_ids": onboarding_ids,
        "secret_post_ids": catalog["secret_drawings"],
        "rewarded_locked_post_ids": catalog["rewarded_locked_drawings"],
        "short_events": [{"event_id": e["event_id"], "post_ids": e["post_ids"], "reward_post_id": e["reward_post_id"]}
                         for e in events],
        "daily_months": {f"{m['year']}-{m['month']}": m["post_ids"] for m in months},
        "animation_file_ids": content.animations,
        "generated_raw_files": sorted(content.raw_files),
    }
    write_atomic(manifest_path, (json.dumps(manifest, indent=2, sort_keys=True) + "\n").encode("utf-8"))

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for group, drawings in content.previews.items():
            contact_sheet(os.path.join(args.preview, f"{group}.png"), drawings)

    total = sum(len(v) for v in content.raw_files.values()) + sum(len(dump(p)) for p in content.posts.values())
    print(f"make-content: {len(content.posts)} posts, {len(content.raw_files)} raw files, "
          f"{total / 1e6:.1f} MB, catalog {catalog_id}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

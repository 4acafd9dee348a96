#!/usr/bin/env python3
"""Draws the local ad server's creatives into Resources/content/ads (standard library only):
pixel-art house ads for the sample content, served by the local services at
/ads/creatives/<name>.

- banner.png (640 x 100, a 320 x 50 banner at 2x): a strip with a palette of dots and "PLAY".
- interstitial.png (360 x 640): a framed picture of a pixel heart and "PLAY".
- rewarded.png (360 x 640): a coin with a star and "REWARD".
- native.png (320 x 200): a small picture card.

Run from the repository root:
    python3 tools/make-ad-creatives.py
"""
import math
import os

import pngfile
import shapes

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "content", "ads")

# A 5 x 7 pixel font for the few letters the creatives use.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
}

HEART = ["0110110", "1111111", "1111111", "1111111", "0111110", "0011100", "0001000"]


class Canvas:
    def __init__(self, width, height, top, bottom):
        self.width, self.height = width, height
        self.px = []
        for y in range(height):
            t = y / max(1, height - 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            self.px.append([colour] * width)

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.width and 0 <= y < self.height and alpha > 0:
            old = self.px[y][x]
            self.px[y][x] = tuple(round(o + (c - o) * alpha) for o, c in zip(old, colour))

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.px[y][x] = colour

    def grid(self, pattern, x0, y0, cell, colour):
        for row, line in enumerate(pattern):
            for col, bit in enumerate(line):
                if bit == "1":
                    self.rect(x0 + col * cell, y0 + row * cell, x0 + (col + 1) * cell - 1, y0 + (row + 1) * cell - 1, colour)

    def text(self, word, cx, y0, cell, colour):
        width = len(word) * 6 * cell - cell
        x = cx - width // 2
        for letter in word:
            self.grid(FONT[letter], x, y0, cell, colour)
            x += 6 * cell

    def disc(self, cx, cy, radius, colour):
        # Anti-aliased by the distance to the edge.
        for y in range(int(cy - radius - 2), int(cy + radius + 3)):
            for x in range(int(cx - radius - 2), int(cx + radius + 3)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, max(0.0, min(1.0, radius - d + 0.5)))

    def stroke(self, points, width, colour):
        # Anti-aliased segments through the shared distance helper.
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        for y in range(int(min(ys) - width - 2), int(max(ys) + width + 3)):
            for x in range(int(min(xs) - width - 2), int(max(xs) + width + 3)):
                d = min(shapes.segment_distance(x + 0.5, y + 0.5, *a, *b) for a, b in zip(points, points[1:]))
                self.blend(x, y, colour, max(0.0, min(1.0, width / 2 - d + 0.5)))

    def save(self, name):
        rows = [bytearray(b for p in row for b in (*p, 255)) for row in self.px]
        pngfile.write_png(os.path.join(OUT, name), self.width, self.height, rows)


PALETTE = [(235, 87, 87), (242, 153, 74), (242, 201, 76), (111, 207, 151), (86, 204, 242), (155, 81, 224)]


def banner():
    c = Canvas(640, 100, (40, 44, 84), (28, 30, 60))
    for i, colour in enumerate(PALETTE):
        c.disc(60 + i * 48, 50, 18, colour)
    c.rect(380, 22, 600, 78, (242, 201, 76))
    c.text("PLAY", 490, 29, 6, (40, 44, 84))
    c.save("banner.png")


def framed(top, bottom):
    c = Canvas(360, 640, top, bottom)
    c.rect(40, 120, 320, 400, (250, 246, 236))
    c.stroke([(40, 120), (320, 120), (320, 400), (40, 400), (40, 120)], 8, (60, 60, 80))
    return c


def interstitial():
    c = framed((86, 204, 242), (155, 81, 224))
    c.grid(HEART, 75, 155, 30, (235, 87, 87))
    c.rect(80, 470, 280, 550, (242, 201, 76))
    c.text("PLAY", 180, 489, 7, (60, 60, 80))
    c.save("interstitial.png")


def rewarded():
    c = framed((111, 207, 151), (40, 120, 90))
    c.disc(180, 260, 110, (242, 201, 76))
    c.disc(180, 260, 90, (250, 215, 110))
    star = []
    for k in range(11):
        r = 70 if k % 2 == 0 else 30
        a = -math.pi / 2 + k * math.pi / 5
        star.append((180 + r * math.cos(a), 260 + r * math.sin(a)))
    c.stroke(star, 8, (200, 140, 30))
    c.text("REWARD", 180, 480, 6, (250, 246, 236))
    c.save("rewarded.png")


def native():
    c = Canvas(320, 200, (250, 246, 236), (235, 228, 210))
    for i, colour in enumerate(PALETTE):
        c.rect(20 + (i % 3) * 50, 30 + (i // 3) * 50, 64 + (i % 3) * 50, 74 + (i // 3) * 50, colour)
    c.text("AD", 250, 80, 6, (60, 60, 80))
    c.save("native.png")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    banner()
    interstitial()
    rewarded()
    native()

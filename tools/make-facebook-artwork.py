#!/usr/bin/env python3
"""Draws the Facebook sign-in artwork that page buttons show (standard library only):
Resources/images/facebook_sign_in.png, 3200 x 482 pixels, drawn aspect-fit over the button.

A blue rounded bar with the round white "f" mark on the left and "Log in with Facebook" in white
block letters (a 5 x 7 pixel font, scaled up).

Run from the repository root:
    python3 tools/make-facebook-artwork.py
"""
import os

import pngfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "images", "facebook_sign_in.png")
WIDTH, HEIGHT = 3200, 482
RADIUS = 72
BLUE = (24, 119, 242, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
TEXT = "Log in with Facebook"
SCALE = 20

# 5 x 7 glyphs, one string of five characters per row ("#" is ink).
GLYPHS = {
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "g": [".....", ".####", "#...#", "#...#", ".####", "....#", ".###."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "h": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "c": [".....", ".....", ".####", "#....", "#....", "#....", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "b": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "####."],
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def inside_rounded(x, y):
    cx = min(max(x, RADIUS), WIDTH - 1 - RADIUS)
    cy = min(max(y, RADIUS), HEIGHT - 1 - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2


def main():
    pixels = [bytearray(WIDTH * 4) for _ in range(HEIGHT)]

    def put(x, y, rgba):
        pixels[y][x * 4:x * 4 + 4] = bytes(rgba)

    for y in range(HEIGHT):
        row = pixels[y]
        for x in range(WIDTH):
            row[x * 4:x * 4 + 4] = bytes(BLUE if inside_rounded(x, y) else CLEAR)

    # The mark: a white disc with a blue "f" cut out of it.
    mcx, mcy, mr = 300, HEIGHT // 2, 150
    for y in range(mcy - mr, mcy + mr + 1):
        for x in range(mcx - mr, mcx + mr + 1):
            if (x - mcx) ** 2 + (y - mcy) ** 2 <= mr * mr:
                put(x, y, WHITE)
    for y in range(mcy - 100, mcy + mr + 1):  # the stem, to the disc's bottom
        for x in range(mcx - 10, mcx + 30):
            if (x - mcx) ** 2 + (y - mcy) ** 2 <= mr * mr:
                put(x, y, BLUE)
    for y in range(mcy - 110, mcy - 80):  # the hook
        for x in range(mcx - 10, mcx + 80):
            put(x, y, BLUE)
    for y in range(mcy - 20, mcy + 10):  # the bar
        for x in range(mcx - 50, mcx + 70):
            put(x, y, BLUE)

    # The words.
    x0 = 560
    y0 = (HEIGHT - 7 * SCALE) // 2
    for i, ch in enumerate(TEXT):
        glyph = GLYPHS[ch]
        gx = x0 + i * 6 * SCALE
        for gy, line in enumerate(glyph):
            for gxx, cell in enumerate(line):
                if cell != "#":
                    continue
                for y in range(y0 + gy * SCALE, y0 + (gy + 1) * SCALE):
                    for x in range(gx + gxx * SCALE, gx + (gxx + 1) * SCALE):
                        put(x, y, WHITE)

    pngfile.write_png(OUT, WIDTH, HEIGHT, pixels)


if __name__ == "__main__":
    main()

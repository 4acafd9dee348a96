#!/usr/bin/env python3
"""Draws the sample photos of Resources/content/photos, the photo library the app offers when it is
given no folder of its own and none of the person's pictures:

- "window_light.jpg": 640 x 480 stored, EXIF orientation 6, so it reads 480 x 640 upright (an arrow
  points up and a sun sits at the top once the orientation is applied);
- "sprite.png": a 64 x 48 pixel sprite on a transparent ground;
- "harbour.jpg": a 4032 x 3024 landscape, the size of a phone camera's photo;
- "pixel_art_frame.jpg": 1600 x 1200, pixel art of 32 x 24 cells of 40 pixels on a plain frame.

The JPEG files are encoded by libjpeg-turbo's cjpeg (Debian's libjpeg-turbo-progs); the camera
orientation goes into an APP1 segment written here."""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngfile  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "content", "photos")


def exif_orientation_segment(orientation):
    """APP1 "Exif" with a little-endian TIFF header and one IFD entry: Orientation (0x0112)."""
    tiff = b"II*\x00" + struct.pack("<I", 8)
    tiff += struct.pack("<H", 1) + struct.pack("<HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack("<I", 0)
    body = b"Exif\x00\x00" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def write_jpeg(path, width, height, rows, quality=88, orientation=None):
    """rows: width*3 RGB bytes per row. Written through a temporary file, then renamed."""
    ppm = b"P6\n%d %d\n255\n" % (width, height) + b"".join(bytes(r) for r in rows)
    jpeg = subprocess.run(["cjpeg", "-quality", str(quality), "-optimize"], input=ppm, check=True,
                          stdout=subprocess.PIPE).stdout
    if orientation is not None:
        assert jpeg[:2] == b"\xff\xd8"
        # After SOI and the JFIF APP0 segment, as cameras place it.
        app0_len = struct.unpack(">H", jpeg[4:6])[0] if jpeg[2:4] == b"\xff\xe0" else 0
        cut = 4 + app0_len if app0_len else 2
        jpeg = jpeg[:cut] + exif_orientation_segment(orientation) + jpeg[cut:]
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(jpeg)
    os.replace(tmp, path)


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def window_light():
    """Drawn upright at 480 x 640, then stored turned a quarter counter-clockwise (640 x 480) so
    that orientation 6 (turn clockwise to view) shows it upright."""
    w, h = 480, 640
    up = []
    for y in range(h):
        sky = lerp((90, 150, 230), (250, 210, 160), y / (h - 1))
        row = bytearray(sky * w)
        for x in range(w):
            dx, dy = x - 240, y - 110
            if dx * dx + dy * dy < 60 * 60:
                row[3 * x:3 * x + 3] = bytes((255, 220, 60))
            # The arrow: a shaft and a head pointing up.
            if 220 <= x < 260 and 300 <= y < 560:
                row[3 * x:3 * x + 3] = bytes((200, 40, 40))
            if 220 <= y < 300 and abs(x - 240) < (y - 220) * 1.2:
                row[3 * x:3 * x + 3] = bytes((200, 40, 40))
        up.append(row)
    # Stored[r][c] = upright[c][W - 1 - r]: turning the stored picture clockwise gives upright.
    stored = []
    for r in range(w):
        src_x = w - 1 - r
        row = bytearray()
        for c in range(h):
            row += up[c][3 * src_x:3 * src_x + 3]
        stored.append(row)
    write_jpeg(os.path.join(OUT, "window_light.jpg"), h, w, stored, orientation=6)


SPRITE = [
    "................................................................",
    "................................................................",
    "..........................kkkkkkkkkkkk..........................",
    "........................kkggggggggggggkk........................",
    "......................kkggggggggggggggggkk......................",
    ".....................kggggggggggggggggggggk.....................",
    "....................kggggwwwggggggggwwwggggk....................",
    "...................kgggwwwwwwggggggwwwwwwgggk...................",
    "...................kgggwwkkwwggggggwwkkwwgggk...................",
    "...................kgggwwkkwwggggggwwkkwwgggk...................",
    "...................kggggwwwwggggggggwwwwggggk...................",
    "...................kggggggggggggggggggggggggk...................",
    "...................kggggggggggggggggggggggggk...................",
    "...................kgggggggkkkkkkkkkkgggggggk...................",
    "....................kgggggggkrrrrrrkgggggggk....................",
    ".....................kgggggggkkkkkkgggggggk.....................",
    "......................kkggggggggggggggggkk......................",
    "........................kkkkkkkkkkkkkkkk........................",
]
SPRITE_COLOURS = {"k": (40, 40, 60, 255), "g": (90, 200, 80, 255), "w": (255, 255, 255, 255),
                  "r": (220, 60, 80, 255), ".": (0, 0, 0, 0)}


def sprite():
    w, h = 64, 48
    rows = [bytearray(4 * w) for _ in range(h)]
    top = (h - len(SPRITE) * 2) // 2
    for sy, line in enumerate(SPRITE):
        for y in (top + 2 * sy, top + 2 * sy + 1):
            for x, ch in enumerate(line):
                rows[y][4 * x:4 * x + 4] = bytes(SPRITE_COLOURS[ch])
    # A soft half-transparent shadow under the figure.
    for y in range(h - 8, h - 5):
        for x in range(20, 44):
            if rows[y][4 * x + 3] == 0:
                rows[y][4 * x:4 * x + 4] = bytes((0, 0, 0, 80))
    pngfile.write_png(os.path.join(OUT, "sprite.png"), w, h, rows)


def harbour():
    """A 4032 x 3024 landscape: sky, sun, hills, sea and boats. Built from a few row templates so it
    draws quickly; the JPEG stays small because most of it is smooth."""
    w, h = 4032, 3024
    horizon, shore = 1700, 2100
    rows = []
    for y in range(h):
        if y < horizon:
            c = lerp((70, 130, 210), (255, 200, 150), y / horizon)
            row = bytearray(c * w)
            sx, sy, r = 2900, 900, 260
            if abs(y - sy) < r:
                half = int((r * r - (y - sy) ** 2) ** 0.5)
                row[3 * (sx - half):3 * (sx + half)] = bytes((255, 230, 120)) * (2 * half)
            # Hills: a few triangles against the sky.
            for cx, peak, spread, col in ((800, 1200, 900, (60, 120, 70)), (1900, 1350, 800, (50, 100, 60))):
                if y >= peak:
                    half = min(int((y - peak) * spread / (horizon - peak)), w)
                    a, b = max(cx - half, 0), min(cx + half, w)
                    row[3 * a:3 * b] = bytes(col) * (b - a)
        elif y < shore:
            t = (y - horizon) / (shore - horizon)
            c = lerp((40, 110, 170), (20, 70, 130), t)
            row = bytearray(c * w)
            if (y // 12) % 5 == 0:
                for x0 in range((y * 37) % 300, w, 300):
                    row[3 * x0:3 * min(x0 + 90, w)] = bytes((120, 180, 220)) * (min(x0 + 90, w) - x0)
            for bx in (600, 1500, 3300):
                if 1850 <= y < 1950:
                    a, b = bx - 200 + (y - 1850), bx + 200 - (y - 1850)
                    row[3 * a:3 * b] = bytes((200, 70, 50)) * (b - a)
                if 1600 <= y < 1850 and bx - 8 <= bx + 8:
                    row[3 * (bx - 8):3 * (bx + 8)] = bytes((80, 60, 40)) * 16
                if 1620 <= y < 1830:
                    s = int((y - 1620) * 0.8)
                    row[3 * (bx + 12):3 * (bx + 12 + s)] = bytes((245, 245, 235)) * s
        else:
            c = lerp((220, 200, 150), (180, 150, 100), (y - shore) / (h - shore))
            row = bytearray(c * w)
        rows.append(row)
    write_jpeg(os.path.join(OUT, "harbour.jpg"), w, h, rows, quality=85)


PIXEL_ART = [
    "................................",
    "................................",
    "..........kkkk......kkkk........",
    ".........krrrrk....krrrrk.......",
    "........krrwwrrk..krrrrrrk......",
    ".......krrwwrrrrkkrrrrrrrrk.....",
    ".......krrwrrrrrrrrrrrrrrrk.....",
    ".......krrrrrrrrrrrrrrrrrrk.....",
    ".......krrrrrrrrrrrrrrrrrrk.....",
    "........krrrrrrrrrrrrrrrrk......",
    ".........krrrrrrrrrrrrrrk.......",
    "..........krrrrrrrrrrrrk........",
    "...........krrrrrrrrrrk.........",
    "............krrrrrrrrk..........",
    ".............krrrrrrk...........",
    "..............krrrrk............",
    "...............krrk.............",
    "................kk..............",
    "................................",
    "...yyyy..........bbbb...........",
    "..yyyyyy........bbbbbb.....gg...",
    "..yyyyyy........bbbbbb....gggg..",
    "...yyyy..........bbbb......gg...",
    "................................",
]
PIXEL_COLOURS = {".": (250, 246, 232), "k": (30, 30, 40), "r": (230, 50, 70), "w": (255, 255, 255),
                 "y": (250, 200, 40), "b": (40, 120, 230), "g": (60, 180, 90)}


def pixel_art_frame():
    """1600 x 1200: a plain grey frame 160 pixels wide around 1280 x 880 of art, 40 pixels a cell."""
    w, h, frame, cell = 1600, 1200, 160, 40
    grey = bytes((120, 120, 126))
    rows = []
    for y in range(h):
        if y < frame or y >= h - frame:
            rows.append(bytearray(grey * w))
            continue
        line = PIXEL_ART[(y - frame) // cell]
        row = bytearray(grey * frame)
        for ch in line[: (w - 2 * frame) // cell]:
            row += bytes(PIXEL_COLOURS[ch]) * cell
        row += grey * frame
        rows.append(row)
    write_jpeg(os.path.join(OUT, "pixel_art_frame.jpg"), w, h, rows, quality=92)


def main():
    os.makedirs(OUT, exist_ok=True)
    window_light()
    sprite()
    harbour()
    pixel_art_frame()


if __name__ == "__main__":
    main()

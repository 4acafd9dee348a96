#!/usr/bin/env python3
"""Draws the launch loader's grey icon into Resources/images (standard library only).

- launch_icon_grey.jpg: the colour launch icon of make-overlay-images.py (launch_icon_color.png)
  in grey, on white (a JPEG has no transparency, and the loader shows it on white). The loader
  reveals the colour icon over it from the left.

Run from the repository root:
    python3 tools/make-launch-icons.py
"""
import importlib.util
import os

import jpegfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Resources", "images")
SIZE = 180  # the colour icon's size


def colour_icon(size):
    spec = importlib.util.spec_from_file_location("overlay_images", os.path.join(HERE, "make-overlay-images.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.launch_icon(size)


def grey_on_white(rows):
    out = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            luma = 0.299 * r + 0.587 * g + 0.114 * b
            # Lifted towards white so the grey reads as "not yet coloured" rather than dark.
            grey = 96 + luma * (255 - 96) / 255
            line.append(round(grey * a / 255 + 255 * (255 - a) / 255))
        out.append(line)
    return out


def main():
    rows = grey_on_white(colour_icon(SIZE))
    jpegfile.write_grey_jpeg(os.path.join(OUT, "launch_icon_grey.jpg"), SIZE, SIZE, rows)


if __name__ == "__main__":
    main()

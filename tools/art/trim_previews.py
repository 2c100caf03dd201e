#!/usr/bin/python3
"""Crops the previews of layouts that fill only the middle of the screen (spinners, the ball,
the cross-promotion views) to what they show, so that the committed previews stay small.

Usage: trim_previews.py PREVIEW_DIR"""

import os
import sys

from PIL import Image, ImageChops

SMALL = ("cos_spinners_", "cos_ball", "tukgame_")


def main(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".png"):
            continue
        path = os.path.join(folder, name)
        img = Image.open(path).convert("RGB")
        if name.startswith(SMALL):
            bg = Image.new("RGB", img.size, img.getpixel((0, 0)))
            box = ImageChops.difference(img, bg).getbbox()
            if box:
                m = 8
                img = img.crop((max(0, box[0] - m), max(0, box[1] - m), min(img.width, box[2] + m),
                                min(img.height, box[3] + m)))
        img.save(path, optimize=True)


if __name__ == "__main__":
    main(sys.argv[1])

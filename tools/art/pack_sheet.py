#!/usr/bin/python3
"""Sprite-sheet packer: trims each picture's fully transparent border, packs the pictures into
the smallest sheet that holds them (max-rects, best short side fit, no rotation),
repeats each picture's edge pixels into its padding so that filtered drawing never picks up a
neighbour, and writes the sheet PNG with a plist in the common layout: "frames" (per frame
"frame" {{x,y},{w,h}}, "offset" {x,y} from the untrimmed centre with y up, "rotated",
"sourceColorRect", "sourceSize") and "metadata" ("format" 2, "textureFileName", "size").

Usage: pack_sheet.py OUT.plist PICTURE.png... (each frame is named after its file name)."""

import os
import sys
from xml.sax.saxutils import escape

from PIL import Image

PADDING = 2  # between pictures; the inner pixel of it repeats the picture's edge


def trim(img):
    """The picture cut to its non-transparent part, and that part's box in the original."""
    img = img.convert("RGBA")
    box = img.getchannel("A").getbbox()
    if box is None:  # fully transparent: keep one pixel
        box = (0, 0, 1, 1)
    return img.crop(box), box


class MaxRects:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.free = [(0, 0, w, h)]

    def insert(self, w, h):
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                short, long_ = min(fw - w, fh - h), max(fw - w, fh - h)
                if best is None or (short, long_) < best[0]:
                    best = ((short, long_), (fx, fy))
        if best is None:
            return None
        x, y = best[1]
        self._split(x, y, w, h)
        return x, y

    def _split(self, x, y, w, h):
        out = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                out.append((fx, fy, fw, fh))
                continue
            if x > fx:
                out.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                out.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                out.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                out.append((fx, y + h, fw, fy + fh - y - h))
        # Drop free rectangles contained in others.
        self.free = [a for i, a in enumerate(out)
                     if not any(j != i and _inside(a, b) and (a != b or j < i) for j, b in enumerate(out))]


def _inside(a, b):
    return a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]


def _sizes(items):
    """Candidate sheet sizes, smallest area first: multiples of 64, no side over twice the
    other, none smaller than the pictures' total area or their widest and tallest picture."""
    area = sum((i.size[0] + 2 * PADDING) * (i.size[1] + 2 * PADDING) for _, i in items)
    min_w = max(i.size[0] for _, i in items) + 2 * PADDING
    min_h = max(i.size[1] for _, i in items) + 2 * PADDING
    out = []
    for w in range(64, 8193, 64):
        for h in range(64, 8193, 64):
            if w * h >= area and w >= min_w and h >= min_h and w <= 2 * h and h <= 2 * w:
                out.append((w * h, w, h))
    for _, w, h in sorted(out):
        yield w, h


def pack(items):
    """items: list of (name, trimmed image). Returns (sheet size, {name: (x, y)})."""
    order = sorted(items, key=lambda it: (-max(it[1].size), -it[1].size[0] * it[1].size[1], it[0]))
    for sw, sh in _sizes(items):
        bins = MaxRects(sw, sh)
        places = {}
        for name, img in order:
            p = bins.insert(img.size[0] + 2 * PADDING, img.size[1] + 2 * PADDING)
            if p is None:
                break
            places[name] = (p[0] + PADDING, p[1] + PADDING)
        else:
            return (sw, sh), places
    raise SystemExit("pack_sheet: pictures do not fit an 8192 x 8192 sheet")


def _extrude(sheet, img, x, y):
    w, h = img.size
    sheet.paste(img.crop((0, 0, w, 1)), (x, y - 1))
    sheet.paste(img.crop((0, h - 1, w, h)), (x, y + h))
    sheet.paste(img.crop((0, 0, 1, h)), (x - 1, y))
    sheet.paste(img.crop((w - 1, 0, w, h)), (x + w, y))
    for cx, cy, px, py in ((0, 0, x - 1, y - 1), (w - 1, 0, x + w, y - 1), (0, h - 1, x - 1, y + h),
                           (w - 1, h - 1, x + w, y + h)):
        sheet.putpixel((px, py), img.getpixel((cx, cy)))


def write_sheet(plist_path, pictures):
    """Packs the pictures (list of paths) into plist_path and the PNG beside it."""
    items, meta = [], {}
    for path in pictures:
        name = os.path.basename(path)
        if name in meta:
            raise SystemExit("pack_sheet: two pictures named %s" % name)
        src = Image.open(path)
        cut, box = trim(src)
        items.append((name, cut))
        meta[name] = (src.size, box)
    (sw, sh), places = pack(items)
    sheet = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
    for name, img in items:
        x, y = places[name]
        sheet.paste(img, (x, y))
        _extrude(sheet, img, x, y)
    png_name = os.path.splitext(os.path.basename(plist_path))[0] + ".png"
    os.makedirs(os.path.dirname(plist_path) or ".", exist_ok=True)
    sheet.save(os.path.join(os.path.dirname(plist_path), png_name), optimize=True)

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name, img in sorted(items):
        x, y = places[name]
        (ow, oh), (l, t, r, b) = meta[name]
        w, h = r - l, b - t
        off_x = (l + w / 2.0) - ow / 2.0
        off_y = oh / 2.0 - (t + h / 2.0)
        lines += ['        <key>%s</key>' % escape(name), '        <dict>',
                  '            <key>frame</key>', '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                  '            <key>offset</key>', '            <string>{%s,%s}</string>' % (_num(off_x), _num(off_y)),
                  '            <key>rotated</key>', '            <false/>',
                  '            <key>sourceColorRect</key>', '            <string>{{%d,%d},{%d,%d}}</string>' % (l, t, w, h),
                  '            <key>sourceSize</key>', '            <string>{%d,%d}</string>' % (ow, oh),
                  '        </dict>']
    lines += ['    </dict>', '    <key>metadata</key>', '    <dict>',
              '        <key>format</key>', '        <integer>2</integer>',
              '        <key>realTextureFileName</key>', '        <string>%s</string>' % png_name,
              '        <key>size</key>', '        <string>{%d,%d}</string>' % (sw, sh),
              '        <key>textureFileName</key>', '        <string>%s</string>' % png_name,
              '    </dict>', '</dict>', '</plist>', '']
    with open(plist_path, "w") as f:
        f.write("\n".join(lines))
    return (sw, sh)


def _num(v):
    return ("%d" % v) if float(v).is_integer() else ("%.1f" % v)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    print("%s: %dx%d" % ((sys.argv[1],) + write_sheet(sys.argv[1], sys.argv[2:])))

#!/usr/bin/python3
"""Bitmap fonts for the numbers on screen (scores, coins, levels), drawn from the game's TTF:
each glyph gets a vertical gradient fill, a dark outline and a soft drop shadow, and the glyphs
are packed in rows onto one page. Writes the text BMFont format ("info", "common", "page",
"chars", "char" lines) beside the page PNG.

Usage: make_fonts.py FONT.ttf OUT_DIR"""

import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

CHARS = [chr(c) for c in range(32, 127)]

# name: (size, top colour, bottom colour, outline colour, outline width, shadow offset)
FONTS = {
    "score": (76, "#ffffff", "#cfc6ff", "#1a1036", 7, 5),
    "gold": (44, "#fff3c4", "#ffb627", "#4a2400", 5, 3),
    "plain": (40, "#ffffff", "#e4defc", "#1a1036", 5, 3),
}


def _rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def _gradient(w, h, top, bottom, y0, y1):
    """A vertical gradient from `top` at row y0 to `bottom` at row y1."""
    img = Image.new("RGBA", (w, h))
    t, b = _rgb(top), _rgb(bottom)
    px = img.load()
    for y in range(h):
        f = min(1.0, max(0.0, (y - y0) / float(max(1, y1 - y0))))
        c = tuple(int(round(t[i] + (b[i] - t[i]) * f)) for i in range(3)) + (255,)
        for x in range(w):
            px[x, y] = c
    return img


def glyph(font, ch, top, bottom, outline, ow, shadow):
    """The glyph picture and its (left, top) relative to the pen at the line's top."""
    l, t, r, b = font.getbbox(ch, stroke_width=ow)
    pad = ow + 2
    w, h = r - l + 2 * pad, b - t + 2 * pad + shadow
    ox, oy = pad - l, pad - t
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    # Shadow: the outlined shape, darkened and blurred, below the glyph.
    sh = Image.new("L", (w, h), 0)
    ImageDraw.Draw(sh).text((ox, oy + shadow), ch, font=font, fill=255, stroke_width=ow, stroke_fill=255)
    sh = sh.filter(ImageFilter.GaussianBlur(1.5))
    img.paste(Image.new("RGBA", (w, h), (5, 3, 20, 150)), (0, 0), sh.point(lambda v: v * 150 // 255))
    # Outline, then the gradient fill through the glyph's own mask.
    ol = Image.new("L", (w, h), 0)
    ImageDraw.Draw(ol).text((ox, oy), ch, font=font, fill=255, stroke_width=ow, stroke_fill=255)
    img.paste(Image.new("RGBA", (w, h), _rgb(outline) + (255,)), (0, 0), ol)
    fill = Image.new("L", (w, h), 0)
    ImageDraw.Draw(fill).text((ox, oy), ch, font=font, fill=255)
    asc, _ = font.getmetrics()
    img.paste(_gradient(w, h, top, bottom, oy + asc * 0.25, oy + asc), (0, 0), fill)
    # A faint gloss on the upper part of the fill.
    gloss = fill.point(lambda v: v * 60 // 255)
    gl = Image.new("L", (w, h), 0)
    gloss_h = min(h, oy + int(asc * 0.45))
    if gloss_h > 0:
        gl.paste(gloss.crop((0, 0, w, gloss_h)), (0, 0))
        img.paste(Image.new("RGBA", (w, h), (255, 255, 255, 255)), (0, 0), gl)
    bbox = img.getbbox() or (0, 0, 1, 1)
    return img.crop(bbox), (bbox[0] - ox, bbox[1] - oy)


def make_font(ttf, out_dir, name, size, top, bottom, outline, ow, shadow):
    font = ImageFont.truetype(ttf, size)
    asc, desc = font.getmetrics()
    glyphs = {}
    for ch in CHARS:
        if ch == " ":
            glyphs[ch] = (None, (0, 0))
        else:
            glyphs[ch] = glyph(font, ch, top, bottom, outline, ow, shadow)
    page_w = 512 if size < 60 else 1024
    x = y = row_h = 0
    places = {}
    for ch in CHARS:
        img = glyphs[ch][0]
        if img is None:
            places[ch] = (0, 0)
            continue
        w, h = img.size
        if x + w + 2 > page_w:
            x, y, row_h = 0, y + row_h + 2, 0
        places[ch] = (x, y)
        x += w + 2
        row_h = max(row_h, h)
    page_h = 1
    while page_h < y + row_h + 2:
        page_h *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    for ch in CHARS:
        if glyphs[ch][0] is not None:
            page.paste(glyphs[ch][0], places[ch])
    png = name + ".png"
    page.save(os.path.join(out_dir, png), optimize=True)

    line_h = asc + desc + 2 * ow
    lines = ['info face="DejaVu Sans Bold" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 '
             'aa=1 padding=0,0,0,0 spacing=2,2 outline=%d' % (size, ow),
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0' % (line_h, asc + ow, page_w, page_h),
             'page id=0 file="%s"' % png,
             'chars count=%d' % len(CHARS)]
    for ch in CHARS:
        img, (left, top_off) = glyphs[ch]
        adv = int(round(font.getlength(ch) + ow * 0.4))
        if img is None:
            lines.append('char id=%d x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15'
                         % (ord(ch), adv))
            continue
        px, py = places[ch]
        lines.append('char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15'
                     % (ord(ch), px, py, img.size[0], img.size[1], left, top_off + ow, adv))
    with open(os.path.join(out_dir, name + ".fnt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("fonts: %s.fnt %dx%d" % (name, page_w, page_h))


def main(ttf, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, params in FONTS.items():
        make_font(ttf, out_dir, name, *params)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])

#!/usr/bin/python3
"""The configuration server's sample data: the remote configuration document of the game and the
pictures of its cross-promotion catalogue (six made-up games of the studio), drawn as SVG in the
game's look (tools/art/promo_svg/ gets the editable sources) and rendered with rsvg-convert.

Usage: promo.py DATA_DIR SVG_DIR APP_ID
Writes DATA_DIR/apps/APP_ID.json and DATA_DIR/upload/<game>_*.png."""

import json
import math
import os
import random
import sys

from PIL import Image, ImageFont

import design
from artlib import Svg, circle, darker, label, lighter, mix, pressable, render, rrect, star_points

A = design.ACCENTS
INK = design.INK
_TTF = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# What the game reads from "customjson" (the types matter: a mistyped member is ignored, and
# "numberShowInters" must be a JSON integer, 3 and never 3.0).
CUSTOM = {
    "isRewardReview": True,          # the game-over dialog offers the review reward
    "isAppflyer": False,             # plain store links for the promoted games
    "isRewardMoreGameNative": False, # no native ad in the reward list (no screen loads one)
    "numberShowInters": 3,           # an interstitial every third time a screen may show one
    "isUseAdmob": True,              # the ad manager's Admob variants serve banner, interstitial, video
}

# The promoted games: slug (file names), name, package id, tagline, background (top, bottom),
# accent, motif. Names and ids are the studio's own inventions.
GAMES = [
    ("moleshuffle", "Mole Shuffle", "com.tukgame.moleshuffle", "Slide the tiles, free the mole!",
     ("#6fd3ff", "#2a6fd8"), A["amber"], "mole"),
    ("peppersprint", "Pepper Sprint", "com.tukgame.peppersprint", "Run, jump, don't get cooked!",
     ("#ffb36b", "#e0403f"), A["lime"], "pepper"),
    ("gumdroptrio", "Gumdrop Trio", "com.tukgame.gumdroptrio", "Match three, pop them all!",
     ("#d8a0ff", "#7a3fd8"), A["mint"], "gumdrop"),
    ("cometkart", "Comet Kart", "com.tukgame.cometkart", "Drift past the stars!",
     ("#4a5fe0", "#141633"), A["coral"], "kart"),
    ("lettercove", "Letter Cove", "com.tukgame.lettercove", "Find every hidden word!",
     ("#7ff0d8", "#1d9ab0"), A["amber"], "letters"),
    ("sproutacres", "Sprout Acres", "com.tukgame.sproutacres", "Grow a farm while you nap!",
     ("#c8f56a", "#3fae4a"), A["amber"], "farm"),
]

# Background of each game's second icon (top, bottom).
SECOND_BG = {
    "moleshuffle": ("#7ff0c8", "#147a74"),
    "peppersprint": ("#d8ff7a", "#2f8a2a"),
    "gumdroptrio": ("#8fd8ff", "#2a6fd8"),
    "cometkart": ("#ff8aa8", "#5f2d91"),
    "lettercove": ("#c4a8ff", "#5f2d91"),
    "sproutacres": ("#b8ecff", "#3a8fe0"),
}

PREFIX = "{{base}}data/upload/"


# --- motifs, each drawn in a 100 x 100 box ---------------------------------------------------

def _eyes(x1, x2, y, r, look=0.0):
    out = ""
    for x in (x1, x2):
        out += circle(x, y, r, 'fill="#ffffff" stroke="%s" stroke-width="%.2f"' % (INK, r * 0.25))
        out += circle(x + look * r * 0.35, y + r * 0.1, r * 0.55, 'fill="%s"' % INK)
        out += circle(x + look * r * 0.35 - r * 0.2, y - r * 0.18, r * 0.18, 'fill="#ffffff"')
    return out


def motif_mole(svg):
    wood = svg.linear([(0, "#ffd9a0"), (1, "#e09a4c")])
    out = rrect(4, 4, 92, 92, 12, 'fill="%s"' % darker("#8a4f1f", 0.1))
    out += rrect(4, 4, 92, 92, 12, 'fill="none" stroke="#ffe3b8" stroke-width="2" opacity="0.6"')
    for row in range(3):
        for col in range(3):
            x, y = 9 + col * 28.5, 9 + row * 28.5
            if (row, col) == (2, 2):
                out += rrect(x, y, 25, 25, 5, 'fill="#3d2410"')
                continue
            out += rrect(x, y + 2, 25, 25, 5, 'fill="#9c5a22"')
            out += rrect(x, y, 25, 25, 5, 'fill="%s"' % wood)
            out += rrect(x + 3, y + 2.5, 19, 6, 3, 'fill="#ffffff" opacity="0.35"')
            if (row, col) != (1, 1):
                out += circle(x + 12.5, y + 12.5, 3, 'fill="#c27a36" opacity="0.7"')
    # The mole peeks out of the middle tile.
    out += circle(50, 52, 15, 'fill="%s" stroke="%s" stroke-width="2"' % ("#8a6a58", INK))
    out += circle(38, 41, 4.5, 'fill="#8a6a58" stroke="%s" stroke-width="1.6"' % INK)
    out += circle(62, 41, 4.5, 'fill="#8a6a58" stroke="%s" stroke-width="1.6"' % INK)
    out += '<ellipse cx="50" cy="58" rx="9" ry="6.5" fill="#e8c2a8"/>'
    out += _eyes(44, 56, 48, 3.6, look=0.4)
    out += '<ellipse cx="50" cy="55.5" rx="4" ry="3" fill="#ff7e9c" stroke="%s" stroke-width="1.2"/>' % INK
    out += rrect(47.6, 60, 2.2, 3.4, 0.6, 'fill="#ffffff" stroke="%s" stroke-width="0.6"' % INK)
    out += rrect(50.2, 60, 2.2, 3.4, 0.6, 'fill="#ffffff" stroke="%s" stroke-width="0.6"' % INK)
    # A slide arrow over the gap.
    out += ('<path d="M70 88 L84 88 M79 83 L85 88 L79 93" fill="none" stroke="#ffffff" stroke-width="3.2" '
            'stroke-linecap="round" stroke-linejoin="round" opacity="0.9"/>')
    return out


def motif_pepper(svg):
    body = svg.linear([(0, "#ff6a5a"), (0.6, "#e0242f"), (1, "#a0101c")], x1=0, y1=0, x2=1, y2=1)
    out = ""
    for i, (y, w) in enumerate(((40, 24), (52, 30), (64, 20))):
        out += rrect(4 + i * 3, y, w, 4.5, 2.25, 'fill="#ffffff" opacity="0.75"')
    # Legs and shoes behind the body.
    out += ('<path d="M48 76 L40 90 M60 76 L70 86" stroke="%s" stroke-width="4" stroke-linecap="round" '
            'fill="none"/>' % INK)
    out += '<ellipse cx="37" cy="91" rx="7" ry="4" fill="%s" stroke="%s" stroke-width="1.6"/>' % (A["sky"], INK)
    out += '<ellipse cx="73" cy="86" rx="7" ry="4" fill="%s" stroke="%s" stroke-width="1.6"/>' % (A["sky"], INK)
    path = "M40 30 Q62 16 76 34 Q88 54 70 74 Q56 88 36 84 Q52 72 50 58 Q32 48 40 30 Z"
    out += '<path d="%s" fill="%s" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>' % (path, body, INK)
    out += '<path d="M46 32 Q60 24 70 34" fill="none" stroke="#ffffff" stroke-width="3.4" stroke-linecap="round" opacity="0.55"/>'
    # Stem.
    out += ('<path d="M52 24 Q56 12 66 10" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
            '<path d="M52 24 Q56 12 66 10" fill="none" stroke="#3fae4a" stroke-width="4" stroke-linecap="round"/>'
            '<path d="M44 28 Q54 18 66 28 Q56 32 44 28 Z" fill="#5fd35a" stroke="%s" stroke-width="2"/>' % (INK, INK))
    out += _eyes(56, 68, 44, 4.6, look=0.8)
    out += ('<path d="M51 37 L60 39 M64 39 L73 36" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>' % INK)
    out += '<path d="M58 56 Q65 62 72 54" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>' % INK
    return out


def _candy(svg, x, y, s, color, face=False):
    fill = svg.linear([(0, lighter(color, 0.35)), (1, darker(color, 0.15))])
    out = rrect(x - s / 2, y - s / 2 + s * 0.08, s, s, s * 0.32, 'fill="%s"' % darker(color, 0.4))
    out += rrect(x - s / 2, y - s / 2, s, s, s * 0.32, 'fill="%s" stroke="%s" stroke-width="%.2f"'
                 % (fill, INK, s * 0.06))
    out += '<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f" fill="#ffffff" opacity="0.55"/>' % (
        x - s * 0.14, y - s * 0.22, s * 0.2, s * 0.09)
    if face:
        out += _eyes(x - s * 0.16, x + s * 0.16, y + s * 0.02, s * 0.11)
        out += ('<path d="M%.2f %.2f Q%.2f %.2f %.2f %.2f" fill="none" stroke="%s" stroke-width="%.2f" '
                'stroke-linecap="round"/>' % (x - s * 0.1, y + s * 0.2, x, y + s * 0.3, x + s * 0.1,
                                                y + s * 0.2, INK, s * 0.05))
    return out


def motif_gumdrop(svg):
    colours = [[A["coral"], A["sky"], A["amber"]],
               [A["mint"], A["mint"], A["mint"]],
               [A["violet"], A["amber"], A["coral"]]]
    out = rrect(2, 2, 96, 96, 16, 'fill="#2d124a" opacity="0.55"')
    out += rrect(6, 36, 88, 28, 14, 'fill="#ffffff" opacity="0.35"')
    for row in range(3):
        for col in range(3):
            out += _candy(svg, 20 + col * 30, 20 + row * 30, 24, colours[row][col], face=(row == 1))
    for (x, y, r) in ((90, 34, 5), (8, 62, 4), (60, 6, 3.5)):
        out += '<polygon points="%s" fill="#ffffff"/>' % star_points(x, y, r, r * 0.4, 4)
    return out


def motif_kart(svg):
    out = ""
    flame = svg.linear([(0, A["amber"], 0.0), (0.5, A["amber"]), (1, "#ffffff")], x1=0, y1=0, x2=1, y2=0)
    out += '<path d="M2 58 Q18 46 40 50 L40 70 Q18 74 2 58 Z" fill="%s"/>' % flame
    out += '<path d="M10 60 Q22 54 40 56 L40 66 Q22 68 10 60 Z" fill="%s" opacity="0.8"/>' % A["coral"]
    body = svg.linear([(0, lighter(A["sky"], 0.3)), (1, darker(A["sky"], 0.2))])
    out += '<path d="M30 70 L34 52 Q36 46 44 46 L70 46 Q84 46 92 58 L94 70 Z" fill="%s" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>' % (body, INK)
    out += '<path d="M40 52 L86 52" stroke="#ffffff" stroke-width="2.6" stroke-linecap="round" opacity="0.6"/>'
    out += rrect(50, 56, 22, 5, 2.5, 'fill="%s"' % A["amber"])
    # Driver's helmet and visor.
    out += circle(58, 38, 12, 'fill="%s" stroke="%s" stroke-width="2.6"' % (A["coral"], INK))
    out += '<path d="M58 34 L70 34 Q71 42 64 42 L58 42 Z" fill="#1a1036"/>'
    out += '<path d="M61 36 L67 36" stroke="#8fe8ff" stroke-width="2" stroke-linecap="round"/>'
    out += '<path d="M48 32 Q52 26 58 26" fill="none" stroke="#ffffff" stroke-width="2.4" stroke-linecap="round" opacity="0.7"/>'
    for x in (40, 82):
        out += circle(x, 72, 10, 'fill="%s" stroke="%s" stroke-width="2.6"' % ("#2b2b44", INK))
        out += circle(x, 72, 4.5, 'fill="#c9d2ff"')
    # Chequered flag.
    out += '<path d="M84 8 L84 32" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>' % "#ffffff"
    for i in range(3):
        for j in range(2):
            c = "#ffffff" if (i + j) % 2 == 0 else INK
            out += '<rect x="%.1f" y="%.1f" width="4.5" height="4.5" fill="%s"/>' % (84.5 + i * 4.5, 8 + j * 4.5, c)
    for (x, y, r) in ((20, 18, 4.5), (36, 10, 2.8), (10, 34, 2.4)):
        out += '<polygon points="%s" fill="#fff3c4"/>' % star_points(x, y, r, r * 0.45, 5)
    return out


def _tile(x, y, s, letter, angle, fill="#fff6e0"):
    out = '<g transform="rotate(%.1f %.2f %.2f)">' % (angle, x, y)
    out += rrect(x - s / 2, y - s / 2 + s * 0.1, s, s, s * 0.18, 'fill="#b07a2a"')
    out += rrect(x - s / 2, y - s / 2, s, s, s * 0.18, 'fill="%s" stroke="%s" stroke-width="%.2f"'
                 % (fill, INK, s * 0.06))
    out += label(x, y, s * 0.62, letter, fill=INK, width=0)
    out += '</g>'
    return out


def motif_letters(svg):
    out = ""
    sea = svg.linear([(0, "#ffffff", 0.9), (1, lighter(A["sky"], 0.3))])
    out += '<path d="M0 80 Q12 72 25 80 T50 80 T75 80 T100 80 L100 100 L0 100 Z" fill="%s"/>' % sea
    out += '<ellipse cx="50" cy="80" rx="40" ry="8" fill="#ffe08a"/>'
    for (x, y, s, ch, a) in ((24, 56, 26, "W", -12), (50, 46, 28, "O", 3), (76, 56, 26, "R", 12)):
        out += _tile(x, y, s, ch, a)
    out += _tile(50, 18, 22, "D", -6, fill="#ffe08a")
    for (x, y, r) in ((12, 24, 4), (88, 26, 4.5), (32, 10, 2.6)):
        out += '<polygon points="%s" fill="#ffffff"/>' % star_points(x, y, r, r * 0.4, 4)
    return out


def _carrot(x, y, s):
    out = ""
    for dx, rot in ((-0.14, -24), (0, 0), (0.14, 24)):
        out += ('<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f" fill="#4cc44a" stroke="%s" stroke-width="%.2f" '
                'transform="rotate(%d %.2f %.2f)"/>' % (x + dx * s, y - s * 0.32, s * 0.09, s * 0.26, INK,
                                                       s * 0.04, rot, x + dx * s, y - s * 0.1))
    out += ('<path d="M%.2f %.2f Q%.2f %.2f %.2f %.2f Q%.2f %.2f %.2f %.2f Z" fill="%s" stroke="%s" '
            'stroke-width="%.2f" stroke-linejoin="round"/>'
            % (x - s * 0.22, y - s * 0.06, x - s * 0.1, y + s * 0.5, x, y + s * 0.62,
               x + s * 0.1, y + s * 0.5, x + s * 0.22, y - s * 0.06, "#ff8a2a", INK, s * 0.05))
    out += ('<path d="M%.2f %.2f L%.2f %.2f M%.2f %.2f L%.2f %.2f" stroke="#c4561c" stroke-width="%.2f" '
            'stroke-linecap="round"/>' % (x - s * 0.12, y + s * 0.12, x - s * 0.02, y + s * 0.12,
                                          x + s * 0.02, y + s * 0.3, x + s * 0.1, y + s * 0.3, s * 0.04))
    return out


def motif_farm(svg):
    out = ""
    out += circle(76, 22, 13, 'fill="#ffe08a" stroke="#ffb627" stroke-width="3"')
    for i in range(10):
        a = math.radians(i * 36)
        out += ('<path d="M%.2f %.2f L%.2f %.2f" stroke="#fff3c4" stroke-width="2.4" stroke-linecap="round"/>'
                % (76 + 17 * math.cos(a), 22 + 17 * math.sin(a), 76 + 22 * math.cos(a), 22 + 22 * math.sin(a)))
    out += _eyes(71, 81, 21, 2.4)
    hill = svg.linear([(0, "#8ee85a"), (1, "#2f8a2a")])
    soil = svg.linear([(0, "#a8652c"), (1, "#6e3a12")])
    out += '<path d="M0 62 Q50 44 100 62 L100 100 L0 100 Z" fill="%s" stroke="%s" stroke-width="2"/>' % (hill, INK)
    out += '<path d="M8 74 Q50 62 92 74 L92 92 Q50 84 8 92 Z" fill="%s" stroke="%s" stroke-width="2"/>' % (soil, INK)
    for x, y, s in ((26, 70, 24), (50, 66, 28), (74, 70, 24)):
        out += _carrot(x, y, s)
    # A coin for the idle income.
    out += circle(18, 28, 11, 'fill="#ffd23c" stroke="#a86e06" stroke-width="2.4"')
    out += '<polygon points="%s" fill="#fff3c4"/>' % star_points(18, 28, 6.5, 2.8, 5)
    return out


MOTIFS = {"mole": motif_mole, "pepper": motif_pepper, "gumdrop": motif_gumdrop, "kart": motif_kart,
          "letters": motif_letters, "farm": motif_farm}


def place(svg, kind, cx, cy, size, shadow=True):
    """The motif `kind` centred at (cx, cy), `size` units across, with a soft drop under it."""
    inner = MOTIFS[kind](svg)
    s = size / 100.0
    out = ""
    if shadow:
        out += ('<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f" fill="#05040f" opacity="0.28" filter="%s"/>'
                % (cx, cy + size * 0.46, size * 0.38, size * 0.06, svg.blur(size * 0.03)))
    out += '<g transform="translate(%.2f %.2f) scale(%.4f)">%s</g>' % (cx - size / 2, cy - size / 2, s, inner)
    return out


# --- pieces ------------------------------------------------------------------------------------

def text_width(text, size):
    return ImageFont.truetype(_TTF, int(round(size))).getlength(text)


def fitted(text, size, max_width):
    while size > 12 and text_width(text, size) > max_width:
        size -= 2
    return size


def sunburst(svg, cx, cy, radius, rays=16, opacity=0.12):
    out = ""
    for i in range(rays):
        a0 = math.radians(i * 360.0 / rays)
        a1 = math.radians((i + 0.5) * 360.0 / rays)
        out += '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="#ffffff" opacity="%s"/>' % (
            cx, cy, cx + radius * math.cos(a0), cy + radius * math.sin(a0),
            cx + radius * math.cos(a1), cy + radius * math.sin(a1), opacity)
    return out


def confetti(svg, w, h, seed, count, keep_out=None):
    rnd = random.Random(seed)
    colours = list(A.values()) + ["#ffffff"]
    out = ""
    placed = 0
    while placed < count:
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        if keep_out and keep_out[0] < x < keep_out[2] and keep_out[1] < y < keep_out[3]:
            continue
        placed += 1
        c = rnd.choice(colours)
        r = rnd.uniform(4, 9)
        kind = rnd.randrange(3)
        if kind == 0:
            out += circle(x, y, r * 0.6, 'fill="%s" opacity="0.85"' % c)
        elif kind == 1:
            out += '<polygon points="%s" fill="%s" opacity="0.9"/>' % (star_points(x, y, r, r * 0.42, 5), c)
        else:
            out += rrect(x - r, y - r * 0.35, 2 * r, r * 0.7, r * 0.3,
                         'fill="%s" opacity="0.85" transform="rotate(%d %.1f %.1f)"' % (c, rnd.randrange(180), x, y))
    return out


def background(svg, w, h, top, bottom, glow_x, glow_y):
    svg.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, svg.linear([(0, top), (1, bottom)])))
    svg.add(circle(glow_x, glow_y, max(w, h) * 0.55, 'fill="%s"' % svg.radial(
        [(0, "#ffffff", 0.35), (1, "#ffffff", 0)])))


def title(svg, name, cx, y_first, size, max_width, gap):
    """The name in two lines (one word each), white with the dark outline and a drop."""
    words = name.upper().split()
    size = min(fitted(wd, size, max_width) for wd in words)
    for i, word in enumerate(words):
        y = y_first + i * (size * gap)
        svg.add(label(cx, y + size * 0.08, size, word, fill=INK, width=size * 0.2, outline=INK))
        svg.add(label(cx, y, size, word, fill="#ffffff", width=size * 0.16))
    return y_first + (len(words) - 1) * size * gap + size / 2


def play_button(svg, cx, cy, w, h, color):
    mid = pressable(svg, cx - w / 2, cy - h / 2, w, h, color)
    svg.add(label(cx, mid, h * 0.46, "PLAY FREE", fill="#ffffff", width=h * 0.08, spacing=1))


def rating(svg, cx, cy, r):
    for i in range(5):
        x = cx + (i - 2) * r * 2.5
        svg.add('<polygon points="%s" fill="#ffd23c" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
                % (star_points(x, cy, r, r * 0.45, 5), INK, r * 0.18))


# --- the four pictures of one game -----------------------------------------------------------

def draw_icon(game, second):
    slug, name, _, _, (top, bottom), accent, kind = game
    w = 180
    svg = Svg(w, w)
    corner = 38
    clip = svg.clip(rrect(0, 0, w, w, corner, ""))
    svg.add('<g clip-path="%s">' % clip)
    if second:
        top, bottom = SECOND_BG[slug]
    svg.add('<rect width="%d" height="%d" fill="%s"/>' % (w, w, svg.linear([(0, top), (1, bottom)])))
    svg.add(sunburst(svg, w / 2, w / 2, w, rays=12, opacity=0.1 if not second else 0.07))
    svg.add(circle(w / 2, w * 0.45, w * 0.48, 'fill="%s"' % svg.radial([(0, "#ffffff", 0.4), (1, "#ffffff", 0)])))
    if second:
        svg.add(confetti(svg, w, w, slug + "icon2", 9, keep_out=(30, 30, 150, 150)))
        svg.add(place(svg, kind, w / 2, w / 2 + 2, 150, shadow=False))
        # A ribbon with the initials, the second icon's mark.
        initials = "".join(wd[0] for wd in name.upper().split())
        svg.add(rrect(w - 70, 10, 60, 30, 15, 'fill="%s" stroke="%s" stroke-width="3"' % (accent, INK)))
        svg.add(label(w - 40, 25, 18, initials, fill="#ffffff", width=3))
    else:
        svg.add(place(svg, kind, w / 2, w / 2 - 2, 140))
    svg.add(rrect(14, 8, w - 28, 40, 20, 'fill="%s"' % svg.linear([(0, "#ffffff", 0.4), (1, "#ffffff", 0)])))
    svg.add('</g>')
    svg.add(rrect(2, 2, w - 4, w - 4, corner - 2, 'fill="none" stroke="%s" stroke-width="4" opacity="0.8"'
                  % lighter(top, 0.5)))
    return svg


def draw_landscape(game):
    """900 x 600. The name and the button sit inside the centre 560 x 300 as well, so that a view
    that shows only the middle of the picture still carries them."""
    slug, name, _, tagline, (top, bottom), accent, kind = game
    w, h = 900, 600
    svg = Svg(w, h)
    background(svg, w, h, top, bottom, 235, 300)
    svg.add(sunburst(svg, 235, 300, 900, rays=18))
    svg.add(confetti(svg, w, h, slug + "land", 34, keep_out=(60, 100, 840, 520)))
    svg.add(place(svg, kind, 235, 295, 340))
    cx = 590
    end = title(svg, name, cx, 205, 76, 270, 1.02)
    size = fitted(tagline, 24, 270)
    svg.add(label(cx, end + 34, size, tagline, fill="#ffffff", width=size * 0.17, outline=darker(bottom, 0.55)))
    play_button(svg, cx, end + 96, 270, 66, accent)
    rating(svg, cx, end + 168, 14)
    return svg


def draw_portrait(game):
    """600 x 900. As above, the name and the button fall inside the centre 560 x 300."""
    slug, name, _, tagline, (top, bottom), accent, kind = game
    w, h = 600, 900
    svg = Svg(w, h)
    background(svg, w, h, top, bottom, 300, 200)
    svg.add(sunburst(svg, 300, 200, 900, rays=18))
    svg.add(confetti(svg, w, h, slug + "port", 36, keep_out=(40, 20, 560, 620)))
    svg.add(place(svg, kind, 300, 175, 290))
    end = title(svg, name, 300, 372, 78, 520, 1.0)
    svg.add(label(300, end + 32, 26, tagline, fill="#ffffff", width=4.5, outline=darker(bottom, 0.55)))
    play_button(svg, 300, end + 94, 300, 70, accent)
    # Below: a band with the rating and a row of the game's motif, small.
    svg.add(rrect(40, 690, 520, 170, 40, 'fill="#05040f" opacity="0.22"'))
    rating(svg, 300, 730, 18)
    for i, x in enumerate((150, 300, 450)):
        svg.add(place(svg, kind, x, 805, 78 if i != 1 else 92, shadow=False))
    return svg


def save_small(svg, svg_path, png_path):
    """Renders, then stores the picture with a palette of at most 256 colours (the pictures are
    flat colours and soft gradients; this keeps each file to a few tens of kilobytes)."""
    render(svg, svg_path, png_path)
    img = Image.open(png_path).convert("RGBA")
    if img.getextrema()[3][0] == 255:
        small = img.convert("RGB").quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.FLOYDSTEINBERG)
    else:
        small = img.quantize(256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.FLOYDSTEINBERG)
    small.save(png_path, optimize=True)


def main():
    data_dir, svg_dir, app_id = sys.argv[1:4]
    upload = os.path.join(data_dir, "upload")
    os.makedirs(upload, exist_ok=True)
    os.makedirs(os.path.join(data_dir, "apps"), exist_ok=True)
    catalogue = []
    for game in GAMES:
        slug, name, package = game[0], game[1], game[2]
        files = {
            "moreicon": (slug + "_icon.png", draw_icon(game, False)),
            "moreicon_2": (slug + "_icon_2.png", draw_icon(game, True)),
            # The catalogue takes "interstitial" on a landscape screen, "interstitial_2" on a portrait one.
            "interstitial": (slug + "_inters_landscape.png", draw_landscape(game)),
            "interstitial_2": (slug + "_inters_portrait.png", draw_portrait(game)),
        }
        entry = {"name": name, "packege": package}
        for member, (file_name, svg) in files.items():
            save_small(svg, os.path.join(svg_dir, file_name[:-4] + ".svg"), os.path.join(upload, file_name))
            entry[member] = PREFIX + file_name
        catalogue.append(entry)
    document = {"customjson": CUSTOM, "otherapp": catalogue}
    with open(os.path.join(data_dir, "apps", app_id + ".json"), "w") as f:
        json.dump(document, f, indent=4)
        f.write("\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Every picture of the game, drawn as SVG (written to tools/art/svg/ as the editable source)
and rendered to PNG, then packed into the sprite sheets under resources/.

Usage: art.py RESOURCES_DIR SVG_DIR WORK_DIR"""

import math
import os
import random
import sys

import aid_art
import design
import pack_sheet
from PIL import ImageFont
import spinner_art
from artlib import (Svg, card, circle, darker, icon, label, lighter, mix, pressable, render, rrect,
                    star_points)

A = design.ACCENTS
_FONT = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 40)
PICTURES = []  # (sheet, frame name, builder)

SHEETS = {
    "logo": "res/res_logo.plist",
    "game": "res/game.plist",
    "panels": "res/panels.plist",
    "spinners": "res/spinners.plist",
    "spinners_big": "res/spinners_big.plist",
    "tukgame": "tukgame/tukgame.plist",
    "aid": "res/aid.plist",
}


def picture(sheet, name):
    def wrap(fn):
        PICTURES.append((sheet, name, fn))
        return fn
    return wrap


def pictures(sheet, name, fn, *args):
    PICTURES.append((sheet, name, lambda: fn(*args)))


for _name, _builder in aid_art.frames():
    pictures("aid", _name, _builder)


# --- buttons -----------------------------------------------------------------------------------

def pill(w, h, colour, text, size=None, icon_name=None):
    m = 10
    svg = Svg(w + 2 * m, h + 8 + 2 * m)
    cy = pressable(svg, m, m, w, h, colour)
    size = size or h * 0.42
    if icon_name:
        isz = h * 0.52
        tx = m + w / 2 + isz * 0.45
        svg.add(icon(icon_name, tx - _text_w(text, size) / 2 - isz * 0.75, cy, isz))
        svg.add(label(tx, cy, size, text, outline=darker(colour, 0.6)))
    else:
        svg.add(label(m + w / 2, cy, size, text, outline=darker(colour, 0.6)))
    return svg


def _text_w(text, size, spacing=0):
    """Width of the text in the bold face, as drawn with that letter spacing."""
    return _FONT.font_variant(size=int(round(size))).getlength(text) + spacing * len(text)


def round_button(d, colour, icon_name, icon_scale=0.55):
    m = 10
    svg = Svg(d + 2 * m, d + 8 + 2 * m)
    cy = pressable(svg, m, m, d, d, colour)
    svg.add(icon(icon_name, m + d / 2, cy, d * icon_scale))
    return svg


for name, colour, ic in [("icon_sound.png", A["violet"], "sound"), ("icon_sound_off.png", "#7b7396", "sound_off"),
                         ("btn_rate.png", A["amber"], "star"), ("btn_lb.png", A["mint"], "trophy"),
                         ("btn_store.png", A["lime"], "bag"), ("btn_home.png", A["sky"], "home"),
                         ("btn_back.png", A["coral"], "back")]:
    pictures("game", name, round_button, 116, colour, ic)
pictures("game", "btn_pause.png", round_button, 92, A["violet"], "pause", 0.5)
pictures("tukgame", "promo_close.png", round_button, 64, A["coral"], "close", 0.5)

pictures("game", "btn_play1.png", pill, 480, 124, A["coral"], "COLOR MATCH", 44)
pictures("game", "btn_play2.png", pill, 480, 124, A["sky"], "FREE SPIN", 44)
pictures("game", "btn_replay.png", pill, 400, 116, A["mint"], "REPLAY", 46, "replay")
pictures("game", "btn_resume.png", pill, 420, 112, A["mint"], "RESUME", 44, "play")
pictures("game", "btn_menu_wide.png", pill, 420, 112, A["sky"], "MENU", 44, "home")
pictures("game", "btn_store_wide.png", pill, 420, 112, A["lime"], "STORE", 44, "bag")
pictures("game", "btn_watch.png", pill, 420, 116, A["mint"], "WATCH", 46, "video")
pictures("game", "btn_no.png", pill, 300, 84, "#7b6fa6", "NO THANKS", 32)
pictures("game", "btn_collect.png", pill, 400, 116, A["amber"], "COLLECT", 46, "check")


# --- balls, coin, small icons --------------------------------------------------------------------

@picture("game", "h2.png")
def ball():
    svg = Svg(56, 56)
    paint = svg.radial([(0, "#ffffff"), (0.55, "#f1f1f6"), (0.85, "#c9c9d6"), (1, "#9d9db0")], fx=0.36, fy=0.32)
    svg.add(circle(28, 28, 26, 'fill="%s"' % paint))
    svg.add(circle(28, 28, 25.2, 'fill="none" stroke="#8a8aa0" stroke-width="1.6"'))
    return svg


@picture("game", "ball_shine.png")
def ball_shine():
    svg = Svg(56, 56)
    svg.add('<ellipse cx="20" cy="17" rx="10" ry="6" fill="#ffffff" opacity="0.85" transform="rotate(-35 20 17)"/>')
    svg.add(circle(37, 39, 2.4, 'fill="#ffffff" opacity="0.5"'))
    return svg


@picture("game", "h3.png")
def special_ball():
    svg = Svg(72, 72)
    c = 36
    halo = svg.radial([(0, "#fff6c9", 0.9), (0.6, "#ffb627", 0.35), (1, "#ff5e7e", 0)])
    svg.add(circle(c, c, 36, 'fill="%s"' % halo))
    paint = svg.radial([(0, "#ffffff"), (0.6, "#fffaf0"), (0.9, "#f1e2b8"), (1, "#d9b25a")], fx=0.36, fy=0.32)
    svg.add(circle(c, c, 26, 'fill="%s" stroke="#ffb627" stroke-width="2.5"' % paint))
    ring = svg.linear([(0, A["coral"]), (0.25, A["amber"]), (0.5, A["lime"]), (0.75, A["sky"]), (1, A["violet"])],
                      x1=0, y1=0, x2=1, y2=1)
    svg.add(circle(c, c, 21.5, 'fill="none" stroke="%s" stroke-width="3.4" opacity="0.9"' % ring))
    star = svg.linear([(0, "#fff3b0"), (1, "#ffb627")])
    svg.add('<polygon points="%s" fill="%s" stroke="#c47a00" stroke-width="1.5" stroke-linejoin="round"/>'
            % (star_points(c, c + 1, 15, 6.3), star))
    for (x, y, s) in [(13, 15, 5), (60, 20, 4), (56, 58, 4.5)]:
        svg.add('<polygon points="%s" fill="#ffffff"/>' % star_points(x, y, s, s * 0.28, 4, -90))
    return svg


def coin(d):
    svg = Svg(d + 4, d + 6)
    c = d / 2 + 2
    svg.add(circle(c, c + 3, d / 2, 'fill="#8a5200"'))
    svg.add(circle(c, c, d / 2, 'fill="%s"' % svg.radial([(0, "#fff1a8"), (0.6, "#ffc933"), (1, "#e08c00")],
                                                        fx=0.35, fy=0.3)))
    svg.add(circle(c, c, d * 0.36, 'fill="none" stroke="#c97a00" stroke-width="%.1f"' % (d * 0.06)))
    svg.add('<polygon points="%s" fill="#fff4c2" stroke="#c97a00" stroke-width="%.1f" stroke-linejoin="round"/>'
            % (star_points(c, c + d * 0.02, d * 0.24, d * 0.1), d * 0.035))
    svg.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.6" transform="rotate(-35 %.1f %.1f)"/>'
            % (c - d * 0.18, c - d * 0.22, d * 0.14, d * 0.07, c - d * 0.18, c - d * 0.22))
    return svg


pictures("game", "coin.png", coin, 52)


@picture("game", "icon_spin_lock.png")
def spin_lock():
    # Only the lock: the store lays it over the hub of the spinner's own dark silhouette. The
    # canvas keeps the size of an unlocked tile's picture slot.
    svg = Svg(160, 160)
    svg.add(circle(80, 84, 31, 'fill="#05040f" opacity="0.45"'))
    svg.add(circle(80, 80, 30, 'fill="#1a1036" stroke="#ffd166" stroke-width="3" opacity="0.95"'))
    svg.add(icon("lock", 80, 78, 40, fill="#ffd166"))
    return svg


@picture("game", "icon_clock.png")
def clock_icon():
    svg = Svg(48, 48)
    svg.add(icon("clock", 24, 24, 42))
    return svg


# --- HUD pieces ----------------------------------------------------------------------------------

@picture("game", "hud_bar.png")
def hud_bar():
    svg = Svg(720, 124)
    svg.add('<rect width="720" height="112" fill="%s"/>' % svg.linear([(0, "#0c0a24", 0.95), (1, "#1d1648", 0.8)]))
    svg.add('<rect y="110" width="720" height="4" fill="%s"/>' % svg.linear(
        [(0, A["violet"], 0), (0.5, A["violet"], 0.9), (1, A["violet"], 0)], x1=0, y1=0, x2=1, y2=0))
    svg.add('<rect y="114" width="720" height="10" fill="%s"/>' % svg.linear([(0, "#000000", 0.35), (1, "#000000", 0)]))
    return svg


def counter_pill(w, h, edge):
    svg = Svg(w + 4, h + 4)
    svg.add(rrect(2, 2, w, h, h / 2, 'fill="%s" stroke="%s" stroke-width="3"'
                  % (svg.linear([(0, "#0d0b26"), (1, "#231c55")]), edge)))
    svg.add(rrect(2 + h * 0.3, 5, w - h * 0.6, 3, 1.5, 'fill="#ffffff" opacity="0.15"'))
    return svg


pictures("game", "pill_coin.png", counter_pill, 238, 60, darker(A["amber"], 0.2))
pictures("game", "pill_time.png", counter_pill, 190, 60, darker(A["sky"], 0.2))


@picture("game", "exp_track.png")
def exp_track():
    svg = Svg(424, 38)
    svg.add(rrect(2, 2, 420, 34, 17, 'fill="#0d0b26" stroke="%s" stroke-width="3"' % A["violet"]))
    svg.add(rrect(8, 24, 408, 6, 3, 'fill="#ffffff" opacity="0.06"'))
    return svg


@picture("game", "exp_fill.png")
def exp_fill():
    # Drawn the full width of the track's inside; the loading bar shows its left part.
    svg = Svg(408, 24)
    svg.add(rrect(0, 0, 408, 24, 12, 'fill="%s"' % svg.linear([(0, A["mint"]), (1, A["lime"])], x1=0, y1=0, x2=1, y2=0)))
    svg.add(rrect(6, 3, 396, 8, 4, 'fill="#ffffff" opacity="0.45"'))
    return svg


@picture("game", "level_badge.png")
def level_badge():
    svg = Svg(96, 100)
    pts = " ".join("%.1f,%.1f" % (48 + 44 * math.cos(math.radians(a)), 50 + 44 * math.sin(math.radians(a)))
                   for a in range(-90, 270, 60))
    svg.add('<polygon points="%s" fill="#000000" opacity="0.4" transform="translate(0 4)"/>' % pts)
    svg.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
            % (pts, svg.linear([(0, lighter(A["violet"], 0.3)), (1, darker(A["violet"], 0.35))]), lighter(A["violet"], 0.55)))
    svg.add(label(48, 22, 14, "LEVEL", width=3))
    return svg


# --- store tiles --------------------------------------------------------------------------------

@picture("game", "tile_bg.png")
def tile_bg():
    w, h = design.TILE_W, design.TILE_H
    svg = Svg(w, h)
    svg.add(rrect(6, 10, w - 12, h - 14, 26, 'fill="#05040f" opacity="0.5" filter="%s"' % svg.blur(4)))
    svg.add(rrect(6, 4, w - 12, h - 14, 26, 'fill="%s" stroke="%s" stroke-width="3"'
                  % (svg.linear([(0, "#3a2f86"), (1, "#1f1950")]), "#6a58d6")))
    svg.add(rrect(14, 10, w - 28, 3, 1.5, 'fill="#ffffff" opacity="0.2"'))
    return svg


@picture("game", "tile_pill.png")
def tile_pill():
    """The dark pill a locked tile's price sits on (shown with the price only)."""
    w, h = design.TILE_PILL_W, design.TILE_PILL_H
    svg = Svg(w, h)
    svg.add(rrect(0, 0, w, h, h / 2, 'fill="#0d0b26" opacity="0.7"'))
    return svg


@picture("game", "tile_select.png")
def tile_select():
    w, h = design.TILE_W, design.TILE_H
    svg = Svg(w, h)
    svg.add(rrect(4, 2, w - 8, h - 10, 28, 'fill="none" stroke="%s" stroke-width="6"' % A["mint"]))
    svg.add(rrect(4, 2, w - 8, h - 10, 28, 'fill="none" stroke="#ffffff" stroke-width="2" opacity="0.7"'))
    svg.add(circle(w - 30, 30, 22, 'fill="%s" stroke="#ffffff" stroke-width="3"' % A["mint"]))
    svg.add(icon("check", w - 30, 30, 26))
    return svg


@picture("game", "coin_small.png")
def coin_small():
    return coin(30)


# --- dialog cards, titles and labels --------------------------------------------------------------

def panel_card(w, h):
    svg = Svg(w + 40, h + 50)
    card(svg, 20, 16, w, h)
    return svg


pictures("panels", "card_gameover.png", panel_card, 620, 820)
pictures("panels", "card_gameover_short.png", panel_card, 620, 740)
pictures("panels", "card_dialog.png", panel_card, 600, 620)
pictures("panels", "card_pause_short.png", panel_card, 560, 440)


def ribbon(text, colour, w=520, h=104, size=54):
    svg = Svg(w + 80, h + 40)
    x0, y0 = 40, 12
    tail = darker(colour, 0.35)
    for sx in (1, -1):
        cx = (w + 80) / 2
        ox = cx + sx * (w / 2 - 20)
        pts = [(ox, y0 + 22), (ox + sx * 56, y0 + 22), (ox + sx * 36, y0 + 22 + h * 0.42),
               (ox + sx * 56, y0 + h + 8), (ox, y0 + h + 8)]
        svg.add('<polygon points="%s" fill="%s"/>' % (" ".join("%.1f,%.1f" % p for p in pts), tail))
    svg.add(rrect(x0, y0 + 8, w, h, 22, 'fill="#000000" opacity="0.35" filter="%s"' % svg.blur(5)))
    pressable(svg, x0, y0, w, h, colour, r=22, rim=6)
    svg.add(label(x0 + w / 2, y0 + h / 2, size, text, outline=darker(colour, 0.6), spacing=2))
    return svg


pictures("panels", "title_gameover.png", ribbon, "GAME OVER", A["coral"])
pictures("panels", "title_paused.png", ribbon, "PAUSED", A["violet"])
pictures("panels", "title_levelup.png", ribbon, "LEVEL UP!", A["amber"])
pictures("panels", "title_continue.png", ribbon, "CONTINUE?", A["mint"])
pictures("panels", "title_store.png", ribbon, "SPINNERS", A["sky"], 372, 96, 48)


def store_bar(edge_at_bottom):
    """A header or footer of the store page: an opaque vertical gradient one column wide (the
    layout stretches it across the screen) with a glowing edge towards the tiles. Opaque, so that
    tiles scrolled past the scroll area's edges are hidden under it."""
    svg = Svg(8, 640)
    if edge_at_bottom:
        svg.add('<rect width="8" height="640" fill="%s"/>' % svg.linear([(0, design.BG_HIGH), (1, "#1a1544")]))
        svg.add('<rect y="626" width="8" height="6" fill="%s"/>' % A["violet"])
        svg.add('<rect y="632" width="8" height="8" fill="%s"/>' % svg.linear([(0, "#000000", 0.5), (1, "#000000", 0.15)]))
    else:
        svg.add('<rect width="8" height="640" fill="%s"/>' % svg.linear([(0, "#1a1544"), (1, design.BG_DEEP)]))
        svg.add('<rect y="0" width="8" height="8" fill="%s"/>' % svg.linear([(0, "#000000", 0.15), (1, "#000000", 0.5)]))
        svg.add('<rect y="8" width="8" height="6" fill="%s"/>' % A["violet"])
    return svg


pictures("panels", "store_header.png", store_bar, True)
pictures("panels", "store_footer.png", store_bar, False)


def caption(text, colour, size=30):
    svg = Svg(_text_w(text, size, 3) + 24, size * 1.6)
    svg.add(label(svg.width / 2, svg.height / 2, size, text, fill=colour, width=5, spacing=3))
    return svg


pictures("panels", "lbl_score.png", caption, "SCORE", "#cfc6ff")
pictures("panels", "lbl_best.png", caption, "BEST", A["amber"])
pictures("panels", "lbl_reward.png", caption, "REWARD", A["amber"])
pictures("panels", "lbl_continue.png", caption, "KEEP YOUR SCORE!", "#ffffff", 30)
pictures("panels", "lbl_watch.png", caption, "WATCH A SHORT VIDEO", "#cfc6ff", 24)


@picture("panels", "rate_note.png")
def rate_note():
    svg = Svg(560, 84)
    svg.add(rrect(4, 6, 552, 70, 35, 'fill="%s" stroke="%s" stroke-width="3"'
                  % (svg.linear([(0, "#4a2f10"), (1, "#2a1a08")]), A["amber"])))
    for x in (42, 518):
        svg.add('<polygon points="%s" fill="%s"/>' % (star_points(x, 41, 20, 8.5), A["amber"]))
    svg.add(label(280, 40, 25, "RATE US &amp; SEE FEWER ADS", fill="#fff3c4", width=4))
    return svg


@picture("panels", "rays.png")
def rays():
    svg = Svg(560, 560)
    g = svg.radial([(0, "#fff3c4", 0.75), (0.5, "#ffb627", 0.25), (1, "#ffb627", 0)])
    parts = []
    for i in range(16):
        a0, a1 = math.radians(i * 22.5 - 5), math.radians(i * 22.5 + 5)
        parts.append("M280 280 L%.1f %.1f L%.1f %.1f Z" % (280 + 280 * math.cos(a0), 280 + 280 * math.sin(a0),
                                                          280 + 280 * math.cos(a1), 280 + 280 * math.sin(a1)))
    svg.add('<path d="%s" fill="%s"/>' % (" ".join(parts), g))
    svg.add(circle(280, 280, 130, 'fill="%s"' % svg.radial([(0, "#ffffff", 0.5), (1, "#ffffff", 0)])))
    return svg


@picture("panels", "video_badge.png")
def video_badge():
    svg = Svg(200, 170)
    svg.add(rrect(20, 26, 160, 116, 24, 'fill="#000000" opacity="0.4" filter="%s"' % svg.blur(5)))
    svg.add(rrect(20, 18, 160, 116, 24, 'fill="%s" stroke="#ffffff" stroke-width="5"'
                  % svg.linear([(0, lighter(A["mint"], 0.2)), (1, darker(A["mint"], 0.35))])))
    svg.add(icon("play", 100, 76, 64))
    return svg


# --- spinner pieces ---------------------------------------------------------------------------------

pictures("spinners", "spin_cap.png", spinner_art.cap_svg)
pictures("spinners", "spin_cap_shine.png", spinner_art.cap_shine_svg)
pictures("spinners", "spin_glow.png", spinner_art.glow_svg, 190)
for entry in design.SPINNERS:
    pictures("spinners", entry[0] + "_body.png", spinner_art.spinner_svg, entry, 1.0, False)
    pictures("spinners", entry[0] + "_icon.png", spinner_art.spinner_svg, entry, 150.0 / (2 * spinner_art.CANVAS_HALF), True)
    pictures("spinners_big", entry[0] + "_big.png", spinner_art.spinner_svg, entry, design.FREE_SPIN_SCALE, True)


# --- logo ---------------------------------------------------------------------------------------

pictures("logo", "imageLoading.png", spinner_art.spinner_svg, design.SPINNERS[0], 96.0 / (2 * spinner_art.CANVAS_HALF), True)
pictures("logo", "logo_emblem.png", spinner_art.spinner_svg, design.SPINNERS[8], 1.2, True)


def title_text(text, size):
    w, h = _text_w(text, size, 4) + size * 0.5, size * 1.5
    svg = Svg(w, h)
    fill = svg.linear([(0, "#fff3c4"), (0.45, A["amber"]), (1, A["coral"])])
    cx, cy = w / 2, h / 2
    svg.add(label(cx, cy + 8, size, text, fill="#000000", outline="#000000", width=size * 0.3, spacing=4)
            .replace("<text ", '<text opacity="0.45" filter="%s" ' % svg.blur(4)))
    svg.add(label(cx, cy, size, text, fill=fill, outline=design.INK, width=size * 0.26, spacing=4))
    svg.add(label(cx, cy, size, text, fill="none", outline="#ffffff", width=2, spacing=4)
            .replace('fill="none" stroke', 'fill="none" opacity="0.35" stroke'))
    return svg


pictures("logo", "logo_title.png", title_text, "GYROLUME", 96)
pictures("game", "menu_title.png", title_text, "GYROLUME", 92)


@picture("logo", "logo_tagline.png")
def tagline():
    svg = Svg(520, 56)
    svg.add(label(260, 28, 30, "SPIN  \u2022  MATCH  \u2022  WIN", fill="#cfc6ff", width=5, spacing=2))
    return svg


@picture("logo", "logo_halo.png")
def logo_halo():
    svg = Svg(640, 640)
    svg.add(circle(320, 320, 320, 'fill="%s"' % svg.radial(
        [(0, "#b48cff", 0.65), (0.4, "#7a52e0", 0.3), (1, "#2a1f5c", 0)])))
    return svg


# --- backgrounds ----------------------------------------------------------------------------------

def background(seed, burst):
    rnd = random.Random(seed)
    svg = Svg(720, 1280)
    svg.add('<rect width="720" height="1280" fill="%s"/>' % svg.linear([(0, design.BG_HIGH), (1, design.BG_DEEP)]))
    svg.add('<rect width="720" height="1280" fill="%s"/>' % svg.radial(
        [(0, "#5a3fc0", 0.35), (1, "#2a1f5c", 0)], cx=0.5, cy=0.55, r=0.6))
    if burst:
        parts = []
        for i in range(24):
            a0, a1 = math.radians(i * 15 - 3.5), math.radians(i * 15 + 3.5)
            parts.append("M360 330 L%.1f %.1f L%.1f %.1f Z" % (360 + 1400 * math.cos(a0), 330 + 1400 * math.sin(a0),
                                                              360 + 1400 * math.cos(a1), 330 + 1400 * math.sin(a1)))
        svg.add('<path d="%s" fill="%s"/>' % (" ".join(parts), svg.radial(
            [(0, "#b48cff", 0.11), (1, "#b48cff", 0)], cx=360, cy=330, r=800, units="userSpaceOnUse")))
    blur = svg.blur(18)
    colours = list(design.ACCENTS.values())
    for _ in range(14):
        x, y, r = rnd.uniform(0, 720), rnd.uniform(0, 1280), rnd.uniform(40, 130)
        svg.add(circle(x, y, r, 'fill="%s" opacity="%.2f" filter="%s"' % (rnd.choice(colours), rnd.uniform(0.06, 0.14), blur)))
    for _ in range(90):
        x, y, r = rnd.uniform(0, 720), rnd.uniform(0, 1280), rnd.uniform(0.8, 2.4)
        svg.add(circle(x, y, r, 'fill="#ffffff" opacity="%.2f"' % rnd.uniform(0.15, 0.7)))
    svg.add('<rect width="720" height="1280" fill="%s"/>' % svg.radial(
        [(0.6, "#000000", 0), (1, "#000000", 0.45)], cx=0.5, cy=0.5, r=0.75))
    return svg


# Full-screen pictures are plain image files, not sheet frames.
FILES = [("res/bg_game.png", lambda: background(7, False)), ("res/bg_menu.png", lambda: background(11, True))]


# --- cross-promotion pieces ---------------------------------------------------------------------------

def promo_card(w, h, title=None):
    svg = Svg(w + 40, h + 50)
    card(svg, 20, 16, w, h, r=28, fill_top="#33297a", fill_bottom="#1c1747", edge=A["sky"])
    if title:
        svg.add(rrect(20 + w / 2 - 150, 0, 300, 46, 23, 'fill="%s" stroke="#ffffff" stroke-width="2"'
                      % svg.linear([(0, lighter(A["sky"], 0.2)), (1, darker(A["sky"], 0.3))])))
        svg.add(label(20 + w / 2, 23, 24, title, width=4, spacing=2))
    return svg


pictures("tukgame", "promo_strip.png", promo_card, 704, 170, "MORE GAMES")
pictures("tukgame", "promo_frame.png", promo_card, 620, 760, "MORE GAMES")
pictures("tukgame", "promo_frame_wide.png", promo_card, 680, 340, "MORE GAMES")
pictures("tukgame", "promo_inters.png", promo_card, 580, 340)


@picture("tukgame", "promo_icon_frame.png")
def promo_icon_frame():
    svg = Svg(132, 132)
    svg.add(rrect(4, 6, 124, 124, 26, 'fill="#000000" opacity="0.4"'))
    svg.add(rrect(4, 2, 124, 124, 26, 'fill="#0d0b26" stroke="#ffffff" stroke-width="3" opacity="0.9"'))
    return svg


@picture("tukgame", "promo_row.png")
def promo_row():
    svg = Svg(600, 124)
    svg.add(rrect(4, 6, 592, 112, 22, 'fill="%s" stroke="%s" stroke-width="2"'
                  % (svg.linear([(0, "#3a2f86"), (1, "#241d5c")]), "#6a58d6")))
    svg.add(rrect(440, 34, 140, 56, 28, 'fill="%s"' % svg.linear([(0, lighter(A["mint"], 0.2)), (1, darker(A["mint"], 0.25))])))
    return svg


@picture("tukgame", "dot_outline.png")
def dot_outline():
    svg = Svg(24, 24)
    svg.add(circle(12, 12, 9, 'fill="none" stroke="#ffffff" stroke-width="3"'))
    return svg


@picture("tukgame", "dot_full.png")
def dot_full():
    svg = Svg(24, 24)
    svg.add(circle(12, 12, 9, 'fill="#ffffff"'))
    return svg


@picture("tukgame", "badge_download.png")
def badge_download():
    svg = Svg(48, 48)
    svg.add(circle(24, 24, 21, 'fill="%s" stroke="#ffffff" stroke-width="3"' % A["sky"]))
    svg.add(icon("download", 24, 24, 24))
    return svg


@picture("tukgame", "badge_reward.png")
def badge_reward():
    svg = Svg(56, 56)
    svg.add(circle(28, 28, 25, 'fill="%s" stroke="#ffffff" stroke-width="3"' % A["coral"]))
    svg.add(icon("gift", 28, 28, 32))
    return svg


@picture("tukgame", "promo_native.png")
def promo_native():
    svg = Svg(600, 124)
    svg.add(rrect(4, 6, 592, 112, 22, 'fill="#120f30" stroke="%s" stroke-width="2" stroke-dasharray="10 6"' % A["amber"]))
    svg.add(label(300, 62, 22, "SPONSORED", fill="#ffd88a", width=3, spacing=3))
    return svg


# --- driver -----------------------------------------------------------------------------------------

def main(resources, svg_dir, work):
    by_sheet, seen = {}, {}
    for sheet, name, fn in PICTURES:
        # A frame name lives in one sheet only: the frame cache keeps one frame per name.
        if name in seen:
            raise SystemExit("art: %s is drawn for both %s and %s" % (name, seen[name], sheet))
        seen[name] = sheet
        base = os.path.splitext(name)[0]
        png = os.path.join(work, sheet, name)
        render(fn(), os.path.join(svg_dir, sheet, base + ".svg"), png)
        by_sheet.setdefault(sheet, []).append(png)
    for path, fn in FILES:
        render(fn(), os.path.join(svg_dir, "files", os.path.splitext(os.path.basename(path))[0] + ".svg"),
               os.path.join(resources, path))
        print("art: %s" % path)
    for sheet, pngs in sorted(by_sheet.items()):
        plist = os.path.join(resources, SHEETS[sheet])
        size = pack_sheet.write_sheet(plist, pngs)
        print("art: %s %dx%d, %d frames" % (SHEETS[sheet], size[0], size[1], len(pngs)))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])

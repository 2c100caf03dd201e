#!/usr/bin/python3
"""Every layout of the game, written as the readable layout sources (NAME.layout.json, the
format of engine/layout/LayoutFormat.md) beside the .csb files they compile to.

The screens are laid out for the 720 x 1280 design area ("cos"); the 4:3 variants under
"cos_ipad" fit the 720 x 960 part of it that such screens show. Widget names are the ones the
game looks up; every widget it names is a direct child of its layout's root unless the game
names another parent.

Usage: layouts.py RESOURCES_DIR   (prints the source paths it wrote, one a line)"""

import json
import os
import sys

import design
import make_store

A = design.ACCENTS
TTF = "fonts/DejaVuSans-Bold.ttf"
SCORE_FONT = "fonts/score.fnt"
GOLD_FONT = "fonts/gold.fnt"
PLAIN_FONT = "fonts/plain.fnt"
SHIELD = [7, 6, 26, 190]
# Where the generated fonts are read from (their metrics place the pictures beside labels).
RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")


def rgb(hexcolor):
    h = hexcolor.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


# --- node builders ------------------------------------------------------------------------------

def node(kind, name="", pos=None, children=None, **props):
    n = {"kind": kind}
    if name:
        n["name"] = name
    if pos is not None:
        n["position"] = [round(pos[0], 2), round(pos[1], 2)]
    n.update(props)
    if children:
        n["children"] = children
    return n


def frame(name):
    return {"frame": name}


def sprite(name, picture, pos=(0, 0), **props):
    return node("Sprite", name, pos, image=frame(picture) if isinstance(picture, str) else picture, **props)


def button(name, picture, pos, **props):
    return node("Button", name, pos, normal=frame(picture), zoomOnPress=True, **props)


def bmtext(name, text, font, pos, **props):
    return node("TextBMFont", name, pos, text=text, font=font, **props)


def text(name, value, size, pos, colour=(255, 255, 255), **props):
    return node("Text", name, pos, text=value, font=TTF, fontSize=size, textColor=list(colour), **props)


def shield(w=1040, h=1840, y=None, alpha=190):
    """A full-screen dim that takes the touches meant for the game under a dialog; large enough
    to cover the screen also when a narrow screen scales the dialog down (to 0.7)."""
    y = -h / 2 if y is None else y
    extra = {"background": SHIELD[:3] + [alpha]} if alpha else {}
    return node("Layout", "shield", (-w / 2, y), size=[w, h], touchEnabled=True, z=-10, **extra)


def font_line_height(font):
    """The bitmap font's line height (the height of a one-line label), from its .fnt file."""
    with open(os.path.join(RESOURCES, font)) as f:
        for line in f:
            if line.startswith("common "):
                return int(line.split("lineHeight=")[1].split()[0])
    raise SystemExit("layouts: %s has no common line" % font)


FRAME_SHEETS = {}


def track(path, prop, *keys):
    return {"node": path, "property": prop, "keys": [{"frame": f, "value": v} for f, v in keys]}


def frame_sheets():
    """Frame name to the sheet (plist under resources) that holds it, from the packed sheets."""
    import re
    import art
    out = {}
    for plist in sorted(set(art.SHEETS.values())):
        with open(os.path.join(RESOURCES, plist)) as f:
            body = f.read().split("<key>metadata</key>")[0]
        for name in re.findall(r"<key>([^<]+\.png)</key>\s*<dict>", body):
            out[name] = plist
    return out


def _frames_used(n, out):
    for key in ("image", "normal", "pressed", "disabled"):
        if isinstance(n.get(key), dict) and "frame" in n[key]:
            out.add(n[key]["frame"])
    for ch in n.get("children", []):
        _frames_used(ch, out)
    return out


def layout(root, timeline=None, extra_frames=()):
    """A layout document whose "sheets" are those holding the frames it shows, and those of the
    frames the game puts into it later (`extra_frames`)."""
    sheets = FRAME_SHEETS or frame_sheets()
    FRAME_SHEETS.update(sheets)
    used = sorted(_frames_used(root, set()) | set(extra_frames))
    missing = [f for f in used if f not in sheets]
    if missing:
        raise SystemExit("layouts: no sheet holds %s" % ", ".join(missing))
    doc = {"layout": 1, "sheets": sorted({sheets[f] for f in used}), "root": root}
    if timeline:
        doc["timeline"] = timeline
    return doc


# --- application shell ----------------------------------------------------------------------------

def welcome_logo():
    """The logo on the welcome scene and its 150-frame closing: the emblem spins up and swells
    with its halo while the title pops and everything fades into the backdrop."""
    root = node("Node", "layer_welcome_logo", children=[
        sprite("backdrop", {"file": "res/bg_menu.png"}, z=-2),
        sprite("halo", "logo_halo.png", (0, 130), opacity=200, z=-1),
        sprite("emblem", "logo_emblem.png", (0, 130)),
        sprite("title", "logo_title.png", (0, -200)),
        sprite("tagline", "logo_tagline.png", (0, -300)),
    ])
    timeline = {
        "duration": 150,
        "animations": {"close": [0, 150]},
        "tracks": [
            track("emblem", "rotation", (0, 0), (30, 50), (60, 220), (90, 560), (120, 1040), (150, 1640)),
            track("emblem", "scale", (0, 1), (20, 0.92), (90, 1.12), (150, 1.7)),
            track("emblem", "opacity", (0, 255), (105, 255), (150, 0)),
            track("halo", "scale", (0, 1), (60, 1.3), (150, 2.4)),
            track("halo", "opacity", (0, 200), (90, 255), (150, 0)),
            track("title", "scale", (0, 1), (18, 1.14), (36, 0.96), (50, 1), (110, 1), (150, 0.5)),
            track("title", "opacity", (0, 255), (110, 255), (150, 0)),
            track("tagline", "position", (0, [0, -300]), (70, [0, -340])),
            track("tagline", "opacity", (0, 255), (70, 0)),
        ],
    }
    return layout(root, timeline)


def transcene():
    """The cover played before a scene change: the dark fades in over 30 frames while a small
    spinner spins and grows in the middle."""
    root = node("Node", "transcene", children=[
        node("Layout", "cover", (-400, -700), size=[800, 1400], background=rgb(design.BG_DEEP) + [255],
             opacity=0, touchEnabled=True),
        sprite("spinner", "spinner_01_icon.png", opacity=0, scale=0.6),
    ])
    timeline = {
        "duration": 30,
        "animations": {"fadeIn": [0, 30]},
        "tracks": [
            track("cover", "opacity", (0, 0), (30, 255)),
            track("spinner", "opacity", (0, 0), (20, 255)),
            track("spinner", "scale", (0, 0.6), (30, 1)),
            track("spinner", "rotation", (0, 0), (30, 240)),
        ],
    }
    return layout(root, timeline)


def menu(tall):
    """The home screen: title, a big spinner turning behind the two mode buttons, and the row of
    round buttons (rate, sound, leaderboards, store). "in" loops: the spinner turns once, the
    title bobs and the mode buttons breathe in turn."""
    if tall:
        title_y, emblem_y, emblem_s, play1_y, play2_y, row_y = 470, 175, 0.78, -170, -320, -440
    else:
        title_y, emblem_y, emblem_s, play1_y, play2_y, row_y = 382, 160, 0.6, -112, -242, -388
    row = [("btn_rate", "btn_rate.png"), ("btn_sound", "icon_sound.png"), ("btn_lb", "btn_lb.png"),
           ("btn_store", "btn_store.png")]
    children = [
        sprite("bg", {"file": "res/bg_menu.png"}, z=-5),
        sprite("glow", "spin_glow.png", (0, emblem_y), scale=emblem_s * 2.1, z=-2),
        sprite("emblem", "spinner_09_big.png", (0, emblem_y), scale=emblem_s),
        sprite("title", "menu_title.png", (0, title_y)),
        button("play1_btn", "btn_play1.png", (0, play1_y)),
        button("play2_btn", "btn_play2.png", (0, play2_y)),
    ]
    for i, (name, pic) in enumerate(row):
        children.append(button(name, pic, (-243 + 162 * i, row_y)))
    timeline = {
        "duration": 240,
        "animations": {"in": [0, 240]},
        "tracks": [
            track("emblem", "rotation", (0, 0), (240, 360)),
            track("title", "position", (0, [0, title_y]), (60, [0, title_y + 10]), (120, [0, title_y]),
                  (180, [0, title_y + 10]), (240, [0, title_y])),
            track("play1_btn", "scale", (0, 1), (30, 1.05), (60, 1), (240, 1)),
            track("play2_btn", "scale", (0, 1), (120, 1), (150, 1.05), (180, 1)),
            track("glow", "opacity", (0, 255), (120, 170), (240, 255)),
        ],
    }
    return layout(node("Node", "menu", children=children), timeline, extra_frames=["icon_sound_off.png"])


def gamescene():
    return layout(node("Node", "gamescene", children=[sprite("bg", {"file": "res/bg_game.png"})]))


def ball():
    """The falling ball: "img" takes the ball's frame and tint; the shine above it stays white."""
    return layout(node("Node", "ball", children=[
        sprite("img", "h2.png"),
        sprite("shine", "ball_shine.png", z=1),
    ]), extra_frames=["h3.png"])


# --- HUDs (root at the top centre of the visible area) ------------------------------------------------

def hud_bar_pieces(coin_kind):
    coin = (bmtext("coin", "0", GOLD_FONT, (-268, -56), anchor=[0, 0.5]) if coin_kind == "bm"
            else text("coin", "0", 34, (-268, -56), (255, 228, 150), anchor=[0, 0.5]))
    return [
        sprite("bar", "hud_bar.png", (0, -62), z=-1),
        sprite("coin_pill", "pill_coin.png", (-204, -56)),
        sprite("coin_icon", "coin.png", (-300, -55)),
        coin,
        button("pause_btn", "btn_pause.png", (296, -60)),
    ]


def hud():
    children = hud_bar_pieces("text") + [bmtext("score", "0", SCORE_FONT, (0, -215))]
    return layout(node("Node", "hud", children=children))


def hud_1():
    children = hud_bar_pieces("bm") + [
        sprite("time_pill", "pill_time.png", (70, -56)),
        sprite("time_icon", "icon_clock.png", (0, -56)),
        text("time", "30.00", 34, (30, -56), anchor=[0, 0.5]),
        sprite("exp_track", "exp_track.png", (40, -176)),
        node("LoadingBar", "explBar", (40, -176), image=frame("exp_fill.png"), percent=0),
        sprite("level_badge", "level_badge.png", (-250, -176)),
        bmtext("level", "1", PLAIN_FONT, (-250, -186)),
        bmtext("score", "0.00", SCORE_FONT, (0, -300)),
    ]
    return layout(node("Node", "hud_1", children=children), extra_frames=["coin.png"])


# --- dialogs (root at the centre of the visible area, pause at the top) ---------------------------------

def gameover(tall):
    """Score, best and coins on a card; replay, menu, rate and leaderboards; "panel1" is the note
    on what rating the game earns (fewer interstitials)."""
    if tall:
        card, card_y = "card_gameover.png", -70
        ys = dict(title=330, lbl_score=228, score=162, lbl_best=80, best=30, coin=-56, replay=-170, row=-310, note=-425)
        # Smaller and lower, so that the card stays between the banner at the bottom and the
        # promoted-games strip that hangs below the HUD.
        scale, drop = 0.9, 40
    else:
        card, card_y = "card_gameover_short.png", -96
        ys = dict(title=272, lbl_score=190, score=128, lbl_best=56, best=12, coin=-62, replay=-162, row=-286, note=-398)
        # A 4:3 screen shows 960 units: the card is made smaller and lower, so that it fits
        # between the banner and the promoted-games strip that hangs below the HUD.
        scale, drop = 0.6, 70
    card_y -= drop
    ys = {key: y - drop for key, y in ys.items()}
    children = [
        shield(1040 / scale, 1840 / scale),
        sprite("card", card, (0, card_y), z=-1),
        sprite("title", "title_gameover.png", (0, ys["title"])),
        sprite("lbl_score", "lbl_score.png", (0, ys["lbl_score"])),
        bmtext("lb_score", "0", SCORE_FONT, (0, ys["score"])),
        sprite("lbl_best", "lbl_best.png", (0, ys["lbl_best"])),
        bmtext("lb_best", "0", GOLD_FONT, (0, ys["best"])),
        sprite("coin_pill", "pill_coin.png", (0, ys["coin"])),
        sprite("coin_icon", "coin.png", (-92, ys["coin"] + 1)),
        text("lb_coin", "0", 34, (-58, ys["coin"]), (255, 228, 150), anchor=[0, 0.5]),
        button("btn_replay", "btn_replay.png", (0, ys["replay"])),
        button("btn_menu", "btn_home.png", (-170, ys["row"])),
        button("btn_rate", "btn_rate.png", (0, ys["row"])),
        button("btn_lb", "btn_lb.png", (170, ys["row"])),
        node("Layout", "panel1", (-280, ys["note"] - 42), size=[560, 84], visible=False, children=[
            sprite("note", "rate_note.png", (280, 42)),
        ]),
    ]
    root = node("Node", "gameover", children=children)
    if scale != 1:
        root["scale"] = scale
    return layout(root)


def watch_video():
    """The second-chance offer. "in" loops: the rays behind the video badge turn and the watch
    button breathes."""
    children = [
        shield(),
        sprite("card", "card_dialog.png", (0, -10), z=-1),
        sprite("title", "title_continue.png", (0, 300)),
        sprite("rays", "rays.png", (0, 130), scale=0.62, blend="additive"),
        sprite("badge", "video_badge.png", (0, 136)),
        sprite("lbl_keep", "lbl_continue.png", (0, 8)),
        sprite("lbl_watch", "lbl_watch.png", (0, -38)),
        button("yes_btn", "btn_watch.png", (0, -138)),
        button("no_btn", "btn_no.png", (0, -255)),
    ]
    # The rays turn once in 12 s; the watch button breathes every second, the badge every two.
    timeline = {
        "duration": 720,
        "animations": {"in": [0, 720]},
        "tracks": [
            track("rays", "rotation", (0, 0), (720, 360)),
            track("yes_btn", "scale", *[(f, 1.07 if f % 60 == 30 else 1) for f in range(0, 721, 30)]),
            track("badge", "scale", *[(f, 1.06 if f % 120 == 60 else 1) for f in range(0, 721, 60)]),
        ],
    }
    return layout(node("Node", "watch_video", children=children), timeline)


def level_up():
    children = [
        shield(),
        sprite("card", "card_dialog.png", (0, -10), z=-1),
        sprite("title", "title_levelup.png", (0, 300)),
        sprite("rays", "rays.png", (0, 120), scale=0.7, blend="additive"),
        sprite("coin_big", "coin.png", (0, 124), scale=2.3),
        sprite("lbl_reward", "lbl_reward.png", (0, -20)),
        sprite("coin_icon", "coin.png", (-64, -82)),
        bmtext("lb_coin", "5", GOLD_FONT, (-30, -80), anchor=[0, 0.5]),
        button("btn_yes", "btn_collect.png", (0, -200)),
    ]
    return layout(node("Node", "level_up", children=children))


def pause(tall):
    """Anchored at the top centre: title, room for the promoted picture 300 below the top, and
    resume, menu and store on a card below it."""
    if tall:
        card, card_y, ys = "card_dialog.png", -775, (-635, -775, -915)
    else:
        card, card_y, ys = "card_pause_short.png", -668, (-550, -668, -786)
    children = [
        shield(h=1900, y=-1840),
        sprite("title", "title_paused.png", (0, -78)),
        sprite("card", card, (0, card_y), z=-1),
        button("btn_resume", "btn_resume.png", (0, ys[0])),
        button("btn_menu", "btn_menu_wide.png", (0, ys[1])),
        button("btn_store", "btn_store_wide.png", (0, ys[2])),
    ]
    return layout(node("Node", "pause", children=children))


def store(tall):
    """The spinner store, a full-screen page: the scroll area whose "item" is the tile template
    the game clones once per spinner (tiles anchored at their bottom-left corner), under an
    opaque header (title, back button) and footer (balance). Drawing is not clipped to the
    scroll area, so the header and footer reach far enough past its edges to hide every tile
    scrolled out of it."""
    if tall:
        view_y, view_h, title_y, coin_y = -280, 640, 520, -410
    else:
        view_y, view_h, title_y, coin_y = -300, 600, 390, -342
    tw, th = design.TILE_W, design.TILE_H
    rows = (len(design.SPINNERS) + 2) // 3
    inner_h = design.TILE_MARGIN * 2 + (rows - 1) * design.TILE_ROW_STEP + th
    assert inner_h - view_h <= 640, "the header and footer must cover the tiles scrolled out"
    x0, y0 = design.tile_positions()[0]
    item = node("Layout", "item", (x0, y0), size=[tw, th], anchor=[0, 0], touchEnabled=True, children=[
        sprite("bg", "tile_bg.png", (tw / 2, th / 2), z=-1),
        # A locked tile: the game puts the spinner's own picture here, darkened by the tint, under
        # the lock; the price sits on the pill.
        node("ImageView", "silhouette", (tw / 2, th / 2 + 30), color=rgb(design.SILHOUETTE), visible=False),
        node("ImageView", "icon", (tw / 2, th / 2 + 30), image=frame("icon_spin_lock.png")),
        sprite("price_pill", "tile_pill.png", (tw / 2, design.TILE_PILL_Y)),
        bmtext("coin", "0", GOLD_FONT, (tw / 2 + 14, 41), children=[
            sprite("coin_icon", "coin_small.png", (-20, font_line_height(GOLD_FONT) / 2)),
        ]),
        node("ImageView", "select", (tw / 2, th / 2), image=frame("tile_select.png"), visible=False),
    ])
    view_top = view_y + view_h
    children = [
        shield(alpha=0),
        sprite("bg", {"file": "res/bg_game.png"}, z=-9),
        node("ScrollView", "ScrollView_1", (-350, view_y), size=[700, view_h], innerSize=[700, inner_h],
             clipping=True, direction="vertical", children=[item]),
        sprite("header", "store_header.png", (0, view_top), anchor=[0.5, 0], scale=[92, 1], z=5),
        sprite("footer", "store_footer.png", (0, view_y), anchor=[0.5, 1], scale=[92, 1], z=5),
        sprite("title", "title_store.png", (0, title_y), z=6),
        button("back_btn", "btn_back.png", (-290, title_y - 4), z=6),
        sprite("coin_pill", "pill_coin.png", (0, coin_y), z=6),
        sprite("coin_icon", "coin.png", (-92, coin_y + 1), z=6),
        bmtext("coin", "0", GOLD_FONT, (-58, coin_y), anchor=[0, 0.5], z=6),
    ]
    runtime = [entry[0] + "_icon.png" for entry in design.SPINNERS]
    return layout(node("Node", "store", children=children), extra_frames=runtime)


# --- spinners ---------------------------------------------------------------------------------------

def arm_position(angle):
    import math
    a = math.radians(angle)
    return (round(design.ARM_REACH * math.cos(a), 2), round(design.ARM_REACH * math.sin(a), 2))


def spinner_match(entry):
    """Colour-match spinner: the body with empty sockets, one tinted cap per arm ("color1"..), in
    the palette of the balls, and an untinted shine over each cap."""
    name, n, _style, _body, palette, _price = entry
    children = [sprite("glow", "spin_glow.png", z=-1), sprite("body", name + "_body.png")]
    for i, a in enumerate(design.arm_angles(n)):
        p = arm_position(a)
        children.append(sprite("color%d" % (i + 1), "spin_cap.png", p, color=rgb(A[palette[i]]), z=1))
        children.append(sprite("shine%d" % (i + 1), "spin_cap_shine.png", p, z=2))
    return layout(node("Node", name, children=children))


def spinner_spin(entry):
    """Free-spin spinner: one picture drawn at the mode's 1.42 scale, shown at 1/1.42 so that the
    mode's scaling brings it back to one texel per pixel."""
    name = entry[0]
    inv = round(1.0 / design.FREE_SPIN_SCALE, 4)
    return layout(node("Node", name, children=[
        sprite("glow", "spin_glow.png", z=-1),
        sprite("body", name + "_big.png", scale=inv),
    ]))


# --- cross-promotion views ("tukgame/", orientation folders) ----------------------------------------
# A landscape screen shows 720 x 405 of the design area (cover scaling of 720 x 1280), so the
# "lanscape" views fit in that; the "portrait" ones have the whole 720 x 1280.

def default_container(landscape, desc=False):
    """Frame "image" with its close button "btn_close"; "in" pops it up, "out" (18 frames, the
    0.3 s before the view removes itself) shrinks it away."""
    frame_pic = "promo_frame_wide.png" if landscape else "promo_frame.png"
    w, h = (720, 390) if landscape else (660, 810)
    image_children = [button("btn_close", "promo_close.png", (w - 44, h - 44))]
    if desc:
        image_children.append(text("lb_desc", "", 24, (w / 2, 64), (220, 214, 255)))
    root = node("Node", "default", children=[
        shield(1600, 1600, alpha=150),
        node("ImageView", "image", image=frame(frame_pic), children=image_children),
    ])
    timeline = {
        "duration": 36,
        "animations": {"in": [0, 18], "out": [18, 36]},
        "tracks": [
            track("image", "scale", (0, 0.3), (12, 1.06), (18, 1), (24, 1.04), (36, 0.2)),
            track("image", "opacity", (0, 0), (8, 255), (26, 255), (36, 0)),
            track("shield", "opacity", (0, 0), (10, 255), (24, 255), (36, 0)),
        ],
    }
    return layout(root, timeline)


def moregame_listview(landscape):
    # As wide as a portrait screen, so that icons scrolled out of the list (drawing is not
    # clipped) leave the screen instead of showing beside the frame. Five icons fill the list
    # exactly, and the margin is wide enough that the sixth starts past the screen's edge even
    # with the frame's scale (0.94) around the list.
    w, size, margin = 720, 124, 25
    icon = node("Layout", "icon", (-w / 2 + 20, -size / 2), size=[size, size], children=[
        sprite("frame", "promo_icon_frame.png", (size / 2, size / 2), scale=size / 132, z=-1),
        node("ImageView", "image", (size / 2, size / 2 + 2), size=[104, 104], touchEnabled=True),
    ])
    return layout(node("Node", "moregame_listview", children=[
        node("ListView", "listview", (-w / 2, -size / 2), size=[w, size], direction="horizontal",
             itemMargin=margin, clipping=True),
        icon,
    ]))


def moregame_listview_default(landscape):
    pic = "promo_strip.png"
    # The dialogs place this view's origin near the top edge (70 below it): the frame hangs
    # below it, clear of the HUD's bar and buttons, scaled to leave a margin at the sides.
    y = -155
    root = node("Node", "moregame_listview_default", children=[
        node("ImageView", "image", (0, y), image=frame(pic), scale=0.94),
    ])
    d = 700 if landscape else 500
    timeline = {
        "duration": 84,
        "animations": {"in_left": [0, 20], "in_right": [21, 41], "in_top": [42, 62], "in_bottom": [63, 83]},
        "tracks": [
            track("image", "position", (0, [-d, y]), (16, [14, y]), (20, [0, y]),
                  (21, [d, y]), (37, [-14, y]), (41, [0, y]),
                  (42, [0, y + 300]), (58, [0, y - 12]), (62, [0, y]),
                  (63, [0, y - 300]), (79, [0, y + 12]), (83, [0, y])),
            track("image", "opacity", (0, 0), (10, 255), (20, 255), (21, 0), (31, 255), (41, 255),
                  (42, 0), (52, 255), (62, 255), (63, 0), (73, 255), (83, 255)),
        ],
    }
    return layout(root, timeline)


def moregame_inters(landscape):
    pic = "promo_inters.png"
    w, h = 560, 300
    return layout(node("Node", "moregame_inters", children=[
        sprite("frame", pic, z=-1),
        node("Layout", "panel", (-w / 2, -h / 2), size=[w, h], touchEnabled=True, clipping=True),
    ]))


def _dots(y):
    return [sprite("circle_outline", "dot_outline.png", (0, y)) | {"kind": "ImageView"},
            sprite("circle_full", "dot_full.png", (0, y), z=1) | {"kind": "ImageView"}]


def _grid_page(landscape):
    """Page size of the icon grids: wide enough for the columns, tall enough for the rows."""
    return (700, 400) if landscape else (590, 640)


def _page_and_dots(landscape, w, h):
    """Where the page view's corner and the dots go: the dots below the pages in portrait; in
    the short landscape screen, over the bottom margin of the pages."""
    if landscape:
        return (-w / 2, -h / 2), -h / 2 + 16
    return (-w / 2, -h / 2 + 20), -h / 2 - 10


def moregame_pageview_inters(landscape):
    w, h = (560, 300) if landscape else (560, 320)
    corner, dots_y = _page_and_dots(landscape, w, h)
    return layout(node("Node", "moregame_pageview_inters", children=[
        node("PageView", "pageview", corner, size=[w, h], clipping=True, children=[
            node("Layout", "panel", size=[w, h]),
        ]),
    ] + _dots(dots_y)))


def _promo_icon(reward):
    children = [
        sprite("frame", "promo_icon_frame.png", (0, 0), z=-1),
        node("ImageView", "image", (0, 2), size=[112, 112], touchEnabled=True),
        node("ImageView", "image_download", (46, -46), image=frame("badge_download.png"), z=1),
    ]
    if reward:
        children += [node("ImageView", "image_reward", (46, -46), image=frame("badge_reward.png"), z=1, visible=False),
                     text("lb_reward", "+1", 26, (0, -82), (255, 214, 120))]
    return node("Layout", "icon", size=[132, 132], anchor=[0.5, 0.5], children=children)


def moregame_pageview_icon(landscape, reward=False):
    w, h = _grid_page(landscape)
    name = "moregame_reward" if reward else "moregame_pageview_icon"
    corner, dots_y = _page_and_dots(landscape, w, h)
    return layout(node("Node", name, children=[
        node("PageView", "pageview", corner, size=[w, h], clipping=True, children=[
            node("Layout", "panel", size=[w, h]),
        ]),
        _promo_icon(reward),
    ] + _dots(dots_y)))


def moregame_reward_list(landscape):
    w, h = (600, 300) if landscape else (600, 560)
    item = node("Layout", "item", (-300, -62), size=[600, 124], touchEnabled=True, children=[
        sprite("bg", "promo_row.png", (300, 62), z=-1),
        node("ImageView", "image", (70, 62), size=[96, 96]),
        node("ImageView", "image_download", (108, 26), image=frame("badge_download.png"), z=1),
        node("ImageView", "image_reward", (108, 26), image=frame("badge_reward.png"), z=1, visible=False),
        text("lb_name", "", 26, (136, 62), anchor=[0, 0.5]),
        text("lb_cta", "Install", 26, (510, 62), (20, 40, 30)),
    ])
    return layout(node("Node", "moregame_reward_list", children=[
        node("ListView", "listview", (-w / 2, -h / 2), size=[w, h], direction="vertical", itemMargin=12,
             clipping=True),
        item,
    ]))


def moregame_icon(default):
    root = node("Node", "moregame_icon", children=[
        node("Node", "node", children=[
            sprite("frame", "promo_icon_frame.png", z=-1),
            node("ImageView", "image", (0, 2), size=[112, 112], touchEnabled=True),
        ]),
    ])
    if not default:
        return layout(root)
    timeline = {
        "duration": 90,
        "animations": {"in": [0, 90]},
        "tracks": [
            track("node", "scale", (0, 1), (10, 1.12), (20, 0.96), (30, 1.06), (40, 1), (90, 1)),
            track("node", "rotation", (0, 0), (10, -6), (20, 6), (30, -3), (40, 0), (90, 0)),
        ],
    }
    return layout(root, timeline)


def ads_native():
    """The reward list's native-ad row. The parts the ad manager reads are named children of
    "item": "panel" is the whole ad area (lower-left corner at its position), the pictures and the
    button are centred on their positions; the Java part draws its own ad view over them."""
    return layout(node("Node", "ads_native_1", children=[
        node("Layout", "item", (-300, -62), size=[600, 124], children=[
            sprite("bg", "promo_native.png", (300, 62)),
            node("Layout", "panel", (0, 0), size=[600, 124]),
            node("ImageView", "icon", (62, 62), size=[88, 88]),
            text("headline", "", 24, (118, 88), anchor=[0, 0.5]),
            text("body", "", 18, (118, 36), (255, 216, 138), anchor=[0, 0.5]),
            node("ImageView", "image", (400, 62), size=[136, 71]),
            node("Layout", "button", (528, 62), size=[120, 56], anchor=[0.5, 0.5]),
            text("callToAction", "", 22, (528, 62)),
        ]),
    ]))


# --- the list of files ------------------------------------------------------------------------------

def all_layouts():
    """(path under resources without ".csb", document) for every layout."""
    out = [
        ("cos/layer_welcome_logo", welcome_logo()),
        ("cos/transcene", transcene()),
        ("cos/menu", menu(True)),
        ("cos_ipad/cos/menu", menu(False)),
        ("cos/gamescene", gamescene()),
        ("cos/ball", ball()),
        ("cos/hud", hud()),
        ("cos/hud_1", hud_1()),
        ("cos/gameover", gameover(True)),
        ("cos_ipad/cos/gameover", gameover(False)),
        ("cos/watch_video", watch_video()),
        ("cos/level_up", level_up()),
        ("cos/pause", pause(True)),
        ("cos_ipad/cos/pause", pause(False)),
        ("store", store(True)),
        ("cos_ipad/store", store(False)),
    ]
    for entry in design.SPINNERS:
        out.append((make_store.spin_layout(entry[0])[:-4], spinner_spin(entry)))
        out.append((make_store.match_layout(entry[0])[:-4], spinner_match(entry)))
    for folder, land in (("lanscape", True), ("portrait", False)):
        base = "tukgame/%s/" % folder
        out += [
            (base + "moregame_listview", moregame_listview(land)),
            (base + "moregame_listview_default", moregame_listview_default(land)),
            (base + "moregame_inters", moregame_inters(land)),
            (base + "moregame_inters_default", default_container(land)),
            (base + "moregame_pageview_inters", moregame_pageview_inters(land)),
            (base + "moregame_pageview_icon", moregame_pageview_icon(land)),
            (base + "moregame_reward", moregame_pageview_icon(land, reward=True)),
            (base + "moregame_reward_list", moregame_reward_list(land)),
            (base + "moregame_pageview_inters_default", default_container(land)),
            (base + "moregame_pageview_icon_default", default_container(land)),
            (base + "moregame_reward_default", default_container(land, desc=True)),
            (base + "moregame_reward_list_default", default_container(land, desc=True)),
        ]
    out += [
        ("tukgame/moregame_icon", moregame_icon(False)),
        ("tukgame/moregame_icon_default", moregame_icon(True)),
        ("tukgame/ads_native_1", ads_native()),
    ]
    return out


# --- writing ------------------------------------------------------------------------------------

def _tidy(value):
    """Numbers rounded to 4 decimals, whole ones written without a fraction."""
    if isinstance(value, float):
        v = round(value, 4)
        return int(v) if v.is_integer() else v
    if isinstance(value, dict):
        return {k: _tidy(v) for k, v in value.items()}
    if isinstance(value, list):
        return [_tidy(v) for v in value]
    return value


def dumps(value, indent=0):
    """JSON with one node per line group: short objects and number arrays stay on one line."""
    if indent == 0:
        value = _tidy(value)
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 118 and not (isinstance(value, dict) and "children" in value):
        return flat
    pad = "  " * (indent // 2 + 1)
    end = "  " * (indent // 2)
    if isinstance(value, dict):
        items = ['%s%s: %s' % (pad, json.dumps(k), dumps(v, indent + 2)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + dumps(v, indent + 2) for v in value) + "\n" + end + "]"
    return flat


def main(resources):
    for path, doc in all_layouts():
        out = os.path.join(resources, path + ".layout.json")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w") as f:
            f.write(dumps(doc) + "\n")
        print(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1])

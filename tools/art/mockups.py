#!/usr/bin/python3
"""Whole screens as the game puts them together, for looking at the art in place: the layouts'
trees nested into one document (the game-scene background, the spinner 700 below the top, a
falling ball, the HUD at the top, a dialog over it; the store with its tiles filled in as the
store dialog fills them). The documents go to a scratch folder; make_layouts compiles and
renders them into tools/art/previews/screens/. They are pictures only, not game layouts.

Usage: mockups.py RESOURCES_DIR OUT_DIR   (prints NAME HEIGHT for each document written)"""

import copy
import json
import os
import sys

import design
import layouts


def source(resources, path):
    with open(os.path.join(resources, path + ".layout.json")) as f:
        return json.load(f)


def placed(doc, name, pos, scale=None, z=0, **props):
    """The layout's root as a child node at `pos` (design units from the screen's bottom-left)."""
    root = copy.deepcopy(doc["root"])
    root["name"] = name
    root["position"] = [pos[0], pos[1]]
    root["z"] = z
    if scale is not None:
        root["scale"] = scale
    root.update(props)
    return root


def child(node, name):
    return next(c for c in node["children"] if c.get("name") == name)


def screen(resources, height, parts):
    """A document of the visible area (720 x height) whose root sits at its bottom-left."""
    sheets = set()
    for doc in parts.values():
        sheets.update(doc.get("sheets", []))
    # Rendered with the root at the design origin: lift it to the visible area's bottom-left.
    root = {"kind": "Node", "name": "screen", "position": [0, (1280 - height) / 2], "children": []}
    return {"layout": 1, "sheets": sorted(sheets), "root": root}


def set_text(node, path, text):
    n = node
    for name in path.split("/"):
        n = child(n, name)
    n["text"] = text


def game_screen(resources, ipad, mode, dialog=None, dialog_anchor="center"):
    h = 960 if ipad else 1280
    prefix = "cos_ipad/" if ipad else ""
    top, centre = (360, h), (360, h / 2)
    docs = {"scene": source(resources, "cos/gamescene"), "ball": source(resources, "cos/ball")}
    entry = design.SPINNERS[2]
    if mode == "match":
        docs["spinner"] = source(resources, "cos/spinners/%s_match" % entry[0])
        docs["hud"] = source(resources, "cos/hud")
    else:
        docs["spinner"] = source(resources, "cos/spinners/%s_spin" % entry[0])
        docs["hud"] = source(resources, "cos/hud_1")
    if dialog:
        d = prefix + dialog if os.path.exists(os.path.join(resources, prefix + dialog + ".layout.json")) else dialog
        docs["dialog"] = source(resources, d)
    doc = screen(resources, h, docs)
    kids = doc["root"]["children"]
    # The background is centred on the design area, which a 4:3 screen crops top and bottom.
    kids.append(placed(docs["scene"], "scene", (360, h / 2), z=-1))
    spin = placed(docs["spinner"], "spinner", (360, h - 700), scale=1.42 if mode == "spin" else None, rotation=12)
    kids.append(spin)
    hud = placed(docs["hud"], "hud", top, z=1)
    if mode == "match":
        set_text(hud, "score", "27")
        set_text(hud, "coin", "1250")
        ball = placed(docs["ball"], "ball", (402, h - 400))
        img = child(ball, "img")
        img["color"] = layouts.rgb(design.ACCENTS[entry[4][1]])
        kids.append(ball)
    else:
        set_text(hud, "score", "48213")
        set_text(hud, "coin", "1250")
        set_text(hud, "level", "7")
        set_text(hud, "time", "17.45")
        child(hud, "explBar")["percent"] = 62
    kids.append(hud)
    if dialog:
        pos = top if dialog_anchor == "top" else centre
        dlg = placed(docs["dialog"], "dialog", pos, z=3)
        if dialog.endswith("gameover"):
            set_text(dlg, "lb_score", "27")
            set_text(dlg, "lb_best", "41")
            set_text(dlg, "lb_coin", "1250")
            child(dlg, "panel1")["visible"] = True
        if dialog.endswith("level_up"):
            set_text(dlg, "lb_coin", "35")
        kids.append(dlg)
    return doc, h


def store_screen(resources, ipad):
    """The store as buildUI leaves it: one tile per spinner at its "pos", owned ones showing
    their picture, the others a lock over their dark silhouette and a price on its pill, the
    selected one marked, scrolled to it."""
    h = 960 if ipad else 1280
    src = source(resources, "cos_ipad/store" if ipad else "store")
    docs = {"scene": source(resources, "cos/gamescene"), "store": src}
    doc = screen(resources, h, docs)
    store = placed(src, "store", (360, h / 2), z=3)
    set_text(store, "coin", "1250")
    view = child(store, "ScrollView_1")
    template = view["children"][0]
    tiles = []
    owned = {"spinner_01", "spinner_02", "spinner_03"}
    top_y, low_y = 0, 111110
    for (name, _n, _s, _b, _p, price), (x, y) in zip(design.SPINNERS, design.tile_positions()):
        tile = copy.deepcopy(template)
        tile["position"] = [x, y]
        top_y, low_y = max(top_y, y), min(low_y, y)
        icon, coin, select = child(tile, "icon"), child(tile, "coin"), child(tile, "select")
        coin["text"] = str(price)
        if name in owned:
            icon["image"] = {"frame": name + "_icon.png"}
            coin["visible"] = child(tile, "price_pill")["visible"] = False
        else:
            silhouette = child(tile, "silhouette")
            silhouette["image"] = {"frame": name + "_icon.png"}
            silhouette["visible"] = True
        select["visible"] = name == "spinner_03"
        tiles.append(tile)
    view["children"] = tiles
    view["innerSize"] = [700, top_y + low_y + template["size"][1]]
    doc["root"]["children"] += [placed(docs["scene"], "scene", (360, h / 2), z=-1), store]
    return doc, h


def main(resources, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    shots = [
        ("colormatch", game_screen(resources, False, "match")),
        ("colormatch_4x3", game_screen(resources, True, "match")),
        ("freespin", game_screen(resources, False, "spin")),
        ("freespin_4x3", game_screen(resources, True, "spin")),
        ("gameover", game_screen(resources, False, "match", "cos/gameover")),
        ("gameover_4x3", game_screen(resources, True, "match", "cos/gameover")),
        ("watch_video", game_screen(resources, False, "match", "cos/watch_video")),
        ("level_up", game_screen(resources, False, "spin", "cos/level_up")),
        ("pause", game_screen(resources, False, "spin", "cos/pause", "top")),
        ("pause_4x3", game_screen(resources, True, "spin", "cos/pause", "top")),
        ("store", store_screen(resources, False)),
        ("store_4x3", store_screen(resources, True)),
    ]
    for name, (doc, h) in shots:
        with open(os.path.join(out_dir, name + ".layout.json"), "w") as f:
            json.dump(doc, f)
        print(name, h)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])

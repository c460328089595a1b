#!/usr/bin/env python3
"""Writes assets/Scenes/ViduVoGame.json: the match screen with its 15 x 15 Ludo board.

The board is the one description the client and the development server share: the server counts
the cells under "path" and reads the start and safe cells from their sprites. Run it again after
changing the layout here; the output is kept compact so that the server can build it in.
"""
import json
import os

CELL = 40
COLOURS = ["red", "green", "yellow", "blue"]  # the order of play, clockwise
PAINT = {"red": "#E53935", "green": "#43A047", "yellow": "#FDD835", "blue": "#1E88E5"}
# The corner of each colour's yard (column, row of its top-left grid cell).
YARD = {"red": (0, 0), "green": (9, 0), "yellow": (9, 9), "blue": (0, 9)}


def at(col, row):
    return [round((col - 7) * CELL, 1), round((7 - row) * CELL, 1)]


def track():
    """The 52 cells clockwise from red's start cell."""
    loop = [(c, 6) for c in range(0, 6)] + [(6, r) for r in range(5, -1, -1)] + [(7, 0)]
    loop += [(8, r) for r in range(0, 6)] + [(c, 6) for c in range(9, 15)] + [(14, 7)]
    loop += [(c, 8) for c in range(14, 8, -1)] + [(8, r) for r in range(9, 15)] + [(7, 14)]
    loop += [(6, r) for r in range(14, 8, -1)] + [(c, 8) for c in range(5, -1, -1)] + [(0, 7)]
    return loop[1:] + loop[:1]


FINAL_LINE = {
    "red": [(c, 7) for c in range(1, 6)],
    "green": [(7, r) for r in range(1, 6)],
    "yellow": [(c, 7) for c in range(13, 8, -1)],
    "blue": [(7, r) for r in range(13, 8, -1)],
}
HOME = {"red": (6.35, 7), "green": (7, 6.35), "yellow": (7.65, 7), "blue": (7, 7.65)}


def cell(name, pos, sprite, colour=None, size=CELL - 2):
    e = {"name": name, "type": "Image", "pos": pos, "size": [size, size], "sprite": sprite}
    if colour:
        e["color"] = colour
    return e


def board():
    cells = track()
    starts = {1 + 13 * i: c for i, c in enumerate(COLOURS)}
    stars = {9, 22, 35, 48}
    path = []
    for n, (c, r) in enumerate(cells, start=1):
        sprite = "viduvo_start_" + starts[n] if n in starts else "viduvo_safe" if n in stars else "viduvo_cell"
        path.append(cell("cell%d" % n, at(c, r), sprite))
    children = []
    for colour in COLOURS:
        x, y = YARD[colour]
        children.append({"name": colour + "Yard", "type": "Image", "pos": at(x + 2.5, y + 2.5), "size": [236, 236],
                         "sprite": "panel", "color": PAINT[colour]})
    children.append({"name": "path", "children": path})
    for colour in COLOURS:
        x, y = YARD[colour]
        slots = [(x + 1.5, y + 1.5), (x + 3.5, y + 1.5), (x + 1.5, y + 3.5), (x + 3.5, y + 3.5)]
        children.append({"name": colour + "Base", "children": [
            cell("slot%d" % (i + 1), at(*s), "viduvo_slot", size=52) for i, s in enumerate(slots)]})
    for colour in COLOURS:
        children.append({"name": colour + "FinalLine", "children": [
            cell("cell%d" % (101 + i), at(*p), "viduvo_cell", PAINT[colour]) for i, p in enumerate(FINAL_LINE[colour])]})
    children.append(cell("home", at(7, 7), "viduvo_home", size=3 * CELL - 2))
    for colour in COLOURS:
        hx, hy = HOME[colour]
        offsets = [(-0.22, -0.22), (0.22, -0.22), (-0.22, 0.22), (0.22, 0.22)]
        children.append({"name": colour + "FinalPoint", "children": [
            cell("point%d" % (i + 1), at(hx + dx * 0.8, hy + dy * 0.8), "viduvo_point", PAINT[colour], size=14)
            for i, (dx, dy) in enumerate(offsets)]})
    return {"name": "board", "type": "Image", "pos": [0, -20], "size": [608, 608], "sprite": "panel",
            "color": "#FAFAFA", "children": children}


def text(name, pos, size, value, font, colour="#FFFFFF", **extra):
    e = {"name": name, "type": "Text", "pos": pos, "size": size, "text": value, "fontSize": font, "textColor": colour}
    e.update(extra)
    return e


def seat(colour, pos, roll_side, countdown):
    side_x = {"left": -112, "right": 112}
    children = [
        {"name": "avatarBackground", "type": "Image", "size": [116, 116], "sprite": "panel", "color": PAINT[colour],
         "active": False},
        {"name": "avatarNoneImage", "type": "Image", "size": [100, 100], "sprite": "seat_no_avatar"},
        {"name": "avatarImage", "type": "Image", "size": [100, 100], "sprite": "avatar1", "active": False},
        text("nickNameText", [0, -72], [220, 30], "", 22),
    ]
    for side in ("left", "right"):
        x = side_x[side]
        children += [
            {"name": side + "RollBgButton", "type": "Button", "pos": [x, 0], "size": [80, 80], "sprite": "dice_6",
             "color": "#FFFFFFE0", "active": False},
            {"name": side + "RollImage", "type": "Image", "pos": [x, 0], "size": [72, 72], "sprite": "dice_1",
             "active": False},
            {"name": side + "RollAnimator", "type": "Image", "pos": [x, 0], "size": [72, 72], "sprite": "dice_5",
             "animator": {"clip": "spin", "enabled": False}, "active": False},
            {"name": side + "RequestRollAnimator", "type": "Image", "pos": [x, 62], "size": [60, 28],
             "sprite": "viduvo_hint", "animator": {"clip": "blink", "enabled": False}, "active": False},
        ]
    children += [
        text("topCountDownText", [0, 84], [80, 40], "", 34),
        text("bottomCountDownText", [0, -104], [80, 40], "", 34),
        {"name": "readyButton", "type": "Button", "pos": [0, -104], "size": [170, 40], "sprite": "button_noready",
         "color": "#607D8B", "text": "No Ready", "fontSize": 20, "textColor": "#FFFFFF", "active": False},
    ]
    # A behaviour binds by name across its whole scene: each seat's fields point into its own seat.
    fields = ["avatarBackground", "avatarNoneImage", "avatarImage", "nickNameText", "topCountDownText",
              "bottomCountDownText", "readyButton"]
    fields += [side + part for side in ("left", "right")
               for part in ("RollBgButton", "RollImage", "RollAnimator", "RequestRollAnimator")]
    refs = {f: colour + "Seat/" + f for f in fields}
    refs.update({"rollSide": roll_side, "countDownPosition": countdown, "mainColor": PAINT[colour],
            "readySprite": "button_ready", "noReadySprite": "button_noready",
            "diceSprites": ["dice_%d" % v for v in range(1, 7)]})
    return {"name": colour + "Seat", "pos": pos, "size": [320, 220],
            "behaviours": [{"class": "ViduVoSeat", "refs": refs}], "children": children}


def audio(name, clip, loop=False):
    return {"name": name, "audio": {"clip": clip, "loop": loop}}


def scene():
    refs = {"toastPrefab": "Prefabs/Toast", "piecePrefab": "Prefabs/ViduVoPiece",
            "choosePieceButtonPrefab": "Prefabs/ViduVoChoosePieceButton", "tapClip": "tap"}
    exit_panel = {"name": "exitConfirmPanel", "type": "Image", "size": [1280, 720], "anchors": [0, 0, 1, 1],
                  "sprite": "panel", "color": "#000000AA", "active": False, "children": [
                      {"name": "exitDialog", "type": "Image", "size": [560, 280], "sprite": "dialog_panel",
                       "color": "#263238", "children": [
                           text("exitTitleText", [0, 70], [500, 60], "Leave the match?", 32),
                           text("exitNoteText", [0, 10], [500, 60],
                                "Once the match has started it goes on without you, and your stake stays in it.", 20),
                           {"name": "exitPanelCloseButton", "backKey": True, "type": "Button", "pos": [-120, -80], "size": [200, 64],
                            "sprite": "button_cancel", "color": "#607D8B", "text": "Cancel", "fontSize": 24,
                            "textColor": "#FFFFFF"},
                           {"name": "exitPanelConfirmButton", "type": "Button", "pos": [120, -80], "size": [200, 64],
                            "sprite": "button_confirm", "color": "#E53935", "text": "Leave", "fontSize": 24,
                            "textColor": "#FFFFFF"}]}]}
    children = [
        {"name": "background", "type": "Image", "anchors": [0, 0, 1, 1], "sprite": "viduvo_background",
         "color": "#1B2A41"},
        board(),
        {"name": "realTable", "pos": [0, -20], "size": [608, 608]},
        {"name": "choosePieceButtonContainer", "pos": [0, -20], "size": [608, 608], "active": False},
        seat("red", [-470, 170], "Right", "Top"),
        seat("green", [470, 170], "Left", "Top"),
        seat("yellow", [470, -190], "Left", "Bottom"),
        seat("blue", [-470, -190], "Right", "Bottom"),
        {"name": "backButton", "backKey": True, "type": "Button", "anchors": [0, 1, 0, 1], "pos": [80, -44], "size": [140, 60],
         "sprite": "button_back", "color": "#2B4C7E", "text": "Back", "fontSize": 24, "textColor": "#FFFFFF"},
        exit_panel,
        audio("bgmAudio", "bgm", loop=True), audio("startAudio", "start"), audio("diceAudio", "chip"),
        audio("selectAudio", "tap"), audio("moveAudio", "tick"), audio("destroyAudio", "stop"),
        audio("winAudio", "win"), audio("loseAudio", "lose"),
    ]
    return {"name": "canvas", "behaviours": [{"class": "ViduVoGameScene", "refs": refs}], "children": children}


def compact(element, depth=0):
    """One element a line: readable, and small enough to build into the server."""
    kids = element.get("children")
    head = {k: v for k, v in element.items() if k != "children"}
    text = json.dumps(head, ensure_ascii=False, separators=(",", ":"))
    if not kids:
        return text
    inner = (",\n").join(" " * (depth + 1) + compact(k, depth + 1) for k in kids)
    return text[:-1] + ',"children":[\n' + inner + "]}"


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(__file__), "..", "assets", "Scenes", "ViduVoGame.json")
    with open(out, "w", encoding="utf-8") as f:
        f.write(compact(scene()) + "\n")

#!/usr/bin/env python3
"""Draws the popups' pictures into the shared menu sheet "gfx/menu/menu_universal.png" with its
text atlas, at twice their size in points: the red popup frames, the round popup buttons (play,
fast forward, cancel, check) with their rings and the shelf they stand on, the parchment frame
popup with its scroll bar and side buttons, the tooltip's arrow, close button and question-mark
badge, the difficulty shields, the shop card's paper and long buttons, the pause menu's stone
frame, column and round stone buttons, the settings switches, the daily reward's backgrounds and
banner, the cloud-save box's icons and spinner, the paper panels, the shop's pictures of
make_shop_images.py, and the world map's location badges, name banner and fast-travel picture.

Usage: tools/make_popup_images.py RESOURCE_DIR
"""
import itertools
import math
import os
import sys

from make_ad_images import GOLD, WHITE, coverage, over, segment_distance
from make_bar_images import BRONZE, CLEAR, DARK, DEEP_RED, INK, RED, knob, rim, rounded_box, vertical
from sheet_writer import write_point_sheet

SCALE = 2
PAPER = (232, 214, 168)
PAPER_SHADE = (204, 180, 128)
GREEN = (72, 168, 64)
DEEP_GREEN = (28, 92, 30)
BLUE = (64, 120, 196)
DEEP_BLUE = (24, 52, 112)
CRIMSON = (196, 44, 36)
STONE = (150, 146, 136)
DEEP_STONE = (84, 80, 74)


def panel(w, h, face, shade, border, radius):
    """A rounded box with a bronze rim round a face that darkens downwards."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, radius)
        out = over(CLEAR, vertical(face, shade, y / h), coverage(d))
        band = max(d, -d - border)
        return over(out, vertical(GOLD, BRONZE, y / h), coverage(band))
    return pixel


def edge_piece(w, h, border, rounded_top, rounded_bottom):
    """A parchment slice of the frame popup: rims on the sides, rounded ends where asked."""
    radius = border * 3

    def pixel(x, y):
        top = -radius * 2 if not rounded_top else 0
        bottom = h + radius * 2 if not rounded_bottom else h
        d = rounded_box(x, y - top, w, bottom - top, radius)
        out = over(CLEAR, vertical(PAPER, PAPER_SHADE, y / h), coverage(d))
        band = max(d, -d - border)
        return over(out, vertical(GOLD, BRONZE, y / h), coverage(band))
    return pixel


def glyph_distance(glyph, x, y, c, u):
    """Signed distance to a white glyph drawn on a 32-unit grid around the centre c."""
    if glyph == "play":
        return max(-(x - (c - 5 * u)), abs(y - c) * 1.7 + (x - (c + 7 * u)))
    if glyph == "fastforw":
        first = max(-(x - (c - 9 * u)), abs(y - c) * 1.4 + (x - (c + 1 * u)))
        second = max(-(x - (c - 1 * u)), abs(y - c) * 1.4 + (x - (c + 9 * u)))
        return min(first, second)
    if glyph == "cancel":
        return min(segment_distance(x, y, c - 6 * u, c - 6 * u, c + 6 * u, c + 6 * u),
                   segment_distance(x, y, c - 6 * u, c + 6 * u, c + 6 * u, c - 6 * u)) - 2 * u
    if glyph == "check":
        return min(segment_distance(x, y, c - 7 * u, c, c - 2 * u, c + 6 * u),
                   segment_distance(x, y, c - 2 * u, c + 6 * u, c + 8 * u, c - 6 * u)) - 2 * u
    if glyph == "flag":
        pole = segment_distance(x, y, c - 6 * u, c + 9 * u, c - 6 * u, c - 9 * u) - 1.4 * u
        cloth = max(abs(x - (c + 0.5 * u)) - 6.5 * u, abs(y - (c - 5 * u)) - 4 * u)
        return min(pole, cloth)
    if glyph == "gear":
        r = math.hypot(x - c, y - c)
        teeth = min(segment_distance(x, y, c + 6 * u * math.cos(a), c + 6 * u * math.sin(a),
                                     c + 9.5 * u * math.cos(a), c + 9.5 * u * math.sin(a))
                    for a in (k * math.pi / 4 for k in range(8))) - 1.6 * u
        return min(abs(r - 5.5 * u) - 2 * u, teeth)
    if glyph == "house":
        walls = max(abs(x - c) - 6 * u, abs(y - (c + 4 * u)) - 5 * u)
        roof = min(segment_distance(x, y, c - 9 * u, c, c, c - 8 * u),
                   segment_distance(x, y, c, c - 8 * u, c + 9 * u, c)) - 1.6 * u
        return min(walls, roof)
    if glyph == "trophy":
        cup = max(math.hypot(x - c, y - (c - 5 * u)) - 7 * u, (c - 5 * u) - y)
        cup = min(cup, max(abs(x - c) - 7 * u, abs(y - (c - 7 * u)) - 2 * u))
        stem = segment_distance(x, y, c, c + 1 * u, c, c + 6 * u) - 1.4 * u
        base = max(abs(x - c) - 5 * u, abs(y - (c + 8 * u)) - 1.4 * u)
        return min(cup, stem, base)
    if glyph == "crown":
        base = max(abs(x - c) - 8 * u, abs(y - (c + 5 * u)) - 2 * u)
        points = [(c - 8 * u, c + 3 * u), (c - 8 * u, c - 6 * u), (c - 4 * u, c), (c, c - 8 * u),
                  (c + 4 * u, c), (c + 8 * u, c - 6 * u), (c + 8 * u, c + 3 * u)]
        zigzag = min(segment_distance(x, y, *points[i], *points[i + 1]) for i in range(len(points) - 1)) - 1.4 * u
        return min(base, zigzag)
    if glyph == "gauge":
        r = math.hypot(x - c, y - (c + 3 * u))
        arc = max(abs(r - 8 * u) - 1.4 * u, y - (c + 3 * u))
        needle = segment_distance(x, y, c, c + 3 * u, c + 5 * u, c - 3 * u) - 1.4 * u
        return min(arc, needle)
    if glyph == "info":
        dot = math.hypot(x - c, y - (c - 7 * u)) - 2 * u
        return min(dot, segment_distance(x, y, c, c - 2 * u, c, c + 8 * u) - 1.8 * u)
    if glyph == "calendar":
        return abs(max(abs(x - c) - 8 * u, abs(y - c) - 7 * u)) - 1.5 * u
    if glyph == "clock":
        hands = min(segment_distance(x, y, c, c, c, c - 6 * u), segment_distance(x, y, c, c, c + 4 * u, c)) - 1.2 * u
        return min(abs(math.hypot(x - c, y - c) - 9 * u) - 1.5 * u, hands)
    if glyph == "star":
        angle = math.atan2(y - c, x - c) + math.pi / 2
        spike = (math.cos(angle * 5) + 1) / 2
        return math.hypot(x - c, y - c) - (4 + 6 * spike) * u
    if glyph == "mobile":
        return abs(max(abs(x - c) - 5 * u, abs(y - c) - 9 * u)) - 1.4 * u
    if glyph == "question":
        hook = abs(math.hypot(x - c, y - (c - 4 * u)) - 5 * u) - 1.8 * u
        hook = max(hook, -(y - (c - 4 * u)) if x < c else hook, -((c - 4 * u) - y) - 9 * u)
        stem = segment_distance(x, y, c + 3 * u, c - 1 * u, c, c + 4 * u) - 1.8 * u
        dot = math.hypot(x - c, y - (c + 9 * u)) - 2.2 * u
        return min(hook, stem, dot)
    return 1e9


def round_button(size, face, shade, glyph, pressed):
    """A round button: bronze ring, coloured face lit from above, white glyph; darker when pressed."""
    c = size / 2
    u = size / 32
    dim = 0.7 if pressed else 1.0

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / size), coverage(r - (c - 1)))
        colour = vertical(face, shade, y / size)
        out = over(out, tuple(v * dim for v in colour), coverage(r - (c - 3 * u)))
        return over(out, WHITE, coverage(glyph_distance(glyph, x, y, c, u)) * dim)
    return pixel


def ring(size, tint):
    """The random frame behind a popup button: a dark disc with a tinted bronze ring."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, INK, coverage(r - (c - 1)) * 0.8)
        band = abs(r - (c - 3)) - 1.5
        return over(out, tuple(min(255, v * tint) for v in BRONZE), coverage(band))
    return pixel


def shelf(w, h, end):
    """The plank the popup buttons stand on; the end piece tapers to a rounded tip on its left."""
    def pixel(x, y):
        if end:
            d = rounded_box(x, y, w * 2, h, h / 2)
        else:
            d = max(abs(y - h / 2) - h / 2, -1)
        out = over(CLEAR, vertical(BRONZE, DARK, y / h), coverage(d))
        grain = abs(y - h * 0.35) - 0.6
        return over(out, GOLD, coverage(grain) * coverage(d) * 0.5)
    return pixel


def arrow(w, h):
    """The tooltip's arrow, pointing down from the box's edge."""
    def pixel(x, y):
        d = max(abs(x - w / 2) * (2 * h / w) - (h - y), -y)
        out = over(CLEAR, vertical(RED, DEEP_RED, y / h), coverage(d))
        return over(out, GOLD, coverage(max(d, -d - 2)))
    return pixel


def shield(w, h, face):
    """A heater shield with a bronze rim, the difficulty badge. Its dark red number stands low on
    the face, so the face stays light and wide down to a short point."""
    low = tuple(int(c * 0.84) for c in face)

    def pixel(x, y):
        top = rounded_box(x, y, w, h * 0.7, w * 0.15)
        point = max(abs(x - w / 2) * (h * 0.4 / (w / 2)) - (h - y), h * 0.6 - y)
        d = min(top, point)
        out = over(CLEAR, vertical(face, low, y / h), coverage(d))
        return over(out, vertical(GOLD, BRONZE, y / h), coverage(max(d, -d - 2)))
    return pixel


def scroll_part(w, h, handle):
    def pixel(x, y):
        d = rounded_box(x, y, w, h, min(w, h) / 2)
        colour = vertical(GOLD, BRONZE, x / w) if handle else vertical(DARK, INK, x / w)
        return over(CLEAR, colour, coverage(d))
    return pixel


def stone_ring(size):
    """The stone ring round a pause menu button: transparent inside, so the button shows."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        band = abs(r - (c - 3)) - 2.5
        return over(CLEAR, vertical(STONE, DEEP_STONE, y / size), coverage(band))
    return pixel


def column_piece(w, h, end):
    """A slice of the stone band behind a button column; the end piece is rounded at its top."""
    def pixel(x, y):
        if end:
            d = rounded_box(x, y, w, h * 2, w / 2)
        else:
            d = max(abs(x - w / 2) - w / 2 + 1, -1)
        return over(CLEAR, vertical(STONE, DEEP_STONE, x / w), coverage(d))
    return pixel


def ribbon(w, h, notch):
    """A piece of the red title banner; the end pieces have a notch on their outer side."""
    def pixel(x, y):
        d = abs(y - h / 2) - h / 2 + 1
        if notch == "left":
            d = max(d, -(x - abs(y - h / 2) * 0.6))
        elif notch == "right":
            d = max(d, (x - (w - abs(y - h / 2) * 0.6)))
        out = over(CLEAR, vertical(RED, DEEP_RED, y / h), coverage(d))
        return over(out, GOLD, coverage(max(d, -d - 2)))
    return pixel


def coin(size):
    def pixel(x, y):
        c = size / 2
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / size), coverage(r - (c - 1)))
        return over(out, (255, 236, 150), coverage(abs(r - c * 0.55) - size / 20))
    return pixel


def spinner_ring(size):
    """Three quarters of a ring, the busy sign."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        gap = 1.0 if math.atan2(y - c, x - c) < -math.pi / 2 else 0.0
        return over(CLEAR, WHITE, coverage(abs(r - c * 0.7) - size / 10) * (1 - gap))
    return pixel


def icon(size, glyph, colour):
    """A small glyph of one colour on nothing."""
    return lambda x, y: over(CLEAR, colour, coverage(glyph_distance(glyph, x, y, size / 2, size / 32)))


def pause_frames():
    pause_buttons = [("flagg", "flag"), ("options", "gear"), ("menu", "house"), ("achievements", "trophy"),
                     ("crown", "crown"), ("cancel", "cancel"), ("performance", "gauge"), ("info", "info")]
    for name, glyph in pause_buttons:
        for state in ("out", "in"):
            yield ("ingame_menu_button_%s_%s" % (name, state), 30, 30,
                   (lambda g, p: lambda w, h: round_button(w, STONE, DEEP_STONE, g, p))(glyph, state == "in"))
    yield "ingame_menu_button_round_stoneframe_right_01", 34, 34, lambda w, h: stone_ring(w)
    yield "ingame_menu_button_stone_bgpart_02", 26, 38, lambda w, h: column_piece(w, h, False)
    yield "ingame_menu_button_stone_bgpart_end_04", 26, 12, lambda w, h: column_piece(w, h, True)
    yield "UI_stone_175x175_normal", 64, 64, lambda w, h: panel(w, h, STONE, DEEP_STONE, 4 * SCALE, 14 * SCALE)
    switches = [("off", CRIMSON, DEEP_RED, "cancel"), ("on", GREEN, DEEP_GREEN, "check")]
    for name, face, shade, glyph in switches:
        for state in ("out", "in"):
            yield ("ingame_menu_button_tooltip_%s_%s" % (name, state), 22, 22,
                   (lambda f, s, g, p: lambda w, h: round_button(w, f, s, g, p))(face, shade, glyph, state == "in"))
    yield "flew_picture", 44, 44, lambda w, h: round_button(w, PAPER, PAPER_SHADE, "flag", False)


def reward_and_cloud_frames():
    yield "UI_paper_342x342", 64, 64, lambda w, h: panel(w, h, PAPER, PAPER_SHADE, 2 * SCALE, 10 * SCALE)
    yield "UI_paper_512x342", 96, 64, lambda w, h: panel(w, h, PAPER, PAPER_SHADE, 2 * SCALE, 10 * SCALE)
    yield "UI_paper_250x200", 50, 40, lambda w, h: panel(w, h, PAPER, PAPER_SHADE, 2 * SCALE, 8 * SCALE)
    yield "grp_sel_info_frame", 30, 30, lambda w, h: rim(w, h, 3 * SCALE)
    for kind, width in (("bag", 50), ("chest", 58)):
        yield ("daily_reward_%s_bg_0" % kind, width, 58,
               lambda w, h: panel(w, h, PAPER_SHADE, DARK, 2 * SCALE, 8 * SCALE))
        yield ("daily_reward_%s_bg_1" % kind, width, 58,
               lambda w, h: panel(w, h, (250, 226, 150), GOLD, 2 * SCALE, 8 * SCALE))
    yield "daily_reward_banner_leftpart", 18, 30, lambda w, h: ribbon(w, h, "left")
    yield "daily_reward_banner_midpart", 8, 30, lambda w, h: ribbon(w, h, "")
    yield "daily_reward_banner_rightpart", 18, 30, lambda w, h: ribbon(w, h, "right")
    yield "hud_ingame_currency_small", 12, 12, lambda w, h: coin(w)
    for name, glyph in (("date", "calendar"), ("time", "clock"), ("level", "star"), ("mobile", "mobile")):
        yield "cs_icon_" + name, 14, 14, (lambda g: lambda w, h: icon(w, g, INK))(glyph)
    yield "cs_icon_gold", 14, 14, lambda w, h: coin(w)
    yield "gfx/hud/loading_spinner", 20, 20, lambda w, h: spinner_ring(w)
    for state, dim in (("out", 1.0), ("in", 0.7)):
        yield "long_button_" + state, 100, 30, (lambda d: lambda w, h: panel(
            w, h, tuple(v * d for v in GREEN), tuple(v * d for v in DEEP_GREEN), 2 * SCALE, 12 * SCALE))(dim)


def frames():
    """Frame name, width and height in points, pixel function in pixels."""
    yield "UI_red_256x256", 96, 96, lambda w, h: panel(w, h, RED, DEEP_RED, 4 * SCALE, 14 * SCALE)
    yield "UI_red_120x120", 60, 60, lambda w, h: panel(w, h, RED, DEEP_RED, 3 * SCALE, 8 * SCALE)
    # The quest panel's body.
    yield "UI_red_90x90", 45, 45, lambda w, h: panel(w, h, RED, DEEP_RED, 3 * SCALE, 7 * SCALE)
    buttons = [("hud_button_play", GREEN, DEEP_GREEN, "play"),
               ("hud_button_fastforw", BLUE, DEEP_BLUE, "fastforw"),
               ("hud_button_cancel", CRIMSON, DEEP_RED, "cancel"),
               ("hud_check-button", GREEN, DEEP_GREEN, "check")]
    for name, face, shade, glyph in buttons:
        for state in ("out", "in"):
            yield ("%s_%s" % (name, state), 36, 36,
                   (lambda f, s, g, p: lambda w, h: round_button(w, f, s, g, p))(face, shade, glyph, state == "in"))
    for number, tint in ((1, 1.0), (2, 1.15), (3, 0.85)):
        yield "hud_button_frame_0%d" % number, 44, 44, (lambda t: lambda w, h: ring(w, t))(tint)
    yield "worldmap_travelmenu_einfassung_l", 20, 12, lambda w, h: shelf(w, h, True)
    yield "worldmap_travelmenu_einfassung_mid", 48, 12, lambda w, h: shelf(w, h, False)
    yield "PopupSmall_01", 220, 44, lambda w, h: edge_piece(w, h, 3 * SCALE, True, False)
    yield "PopupSmall_02", 220, 40, lambda w, h: edge_piece(w, h, 3 * SCALE, False, False)
    yield "PopupSmall_03", 220, 40, lambda w, h: edge_piece(w, h, 3 * SCALE, False, False)
    yield "PopupSmall_04", 220, 44, lambda w, h: edge_piece(w, h, 3 * SCALE, False, True)
    yield "PopupScrollBar", 8, 40, lambda w, h: scroll_part(w, h, False)
    yield "PopupScrollBarTop", 10, 8, lambda w, h: scroll_part(w, h, False)
    yield "PopupScrollBarBottom", 10, 8, lambda w, h: scroll_part(w, h, False)
    yield "PopupScroHandle", 8, 20, lambda w, h: scroll_part(w, h, True)
    yield "PopupScrollHandleBottom", 8, 4, lambda w, h: scroll_part(w, h, True)
    yield "ButtonRight1", 40, 40, lambda w, h: round_button(w, GREEN, DEEP_GREEN, "", False)
    yield "ButtonRightPressed1", 40, 40, lambda w, h: round_button(w, GREEN, DEEP_GREEN, "", True)
    for name, glyph in (("IconCancel", "cancel"), ("IconConfirm", "check")):
        for suffix, pressed in (("", False), ("Pressed", True)):
            yield (name + suffix, 20, 20,
                   (lambda g, p: lambda w, h: lambda x, y: over(CLEAR, WHITE, coverage(
                       glyph_distance(g, x, y, w / 2, w / 32)) * (0.7 if p else 1.0)))(glyph, pressed))
    yield "UI_tooltip_arrow", 16, 10, lambda w, h: arrow(w, h)
    yield "hud_button_tooltip_cancel_out", 18, 18, lambda w, h: round_button(w, CRIMSON, DEEP_RED, "cancel", False)
    yield "hud_button_tooltip_cancel_in", 18, 18, lambda w, h: round_button(w, CRIMSON, DEEP_RED, "cancel", True)
    yield "questionmark_frame", 30, 30, lambda w, h: knob(w)
    yield "questionmark_button_out", 24, 24, lambda w, h: round_button(w, BLUE, DEEP_BLUE, "question", False)
    yield "questionmark_button_in", 24, 24, lambda w, h: round_button(w, BLUE, DEEP_BLUE, "question", True)
    yield "difficulty_bg_01", 28, 34, lambda w, h: shield(w, h, (214, 196, 150))
    yield "difficulty_bg_02", 28, 34, lambda w, h: shield(w, h, (236, 200, 120))
    yield "head_paper", 120, 28, lambda w, h: panel(w, h, PAPER, PAPER_SHADE, 2 * SCALE, 6 * SCALE)
    yield "shop_paper", 110, 100, lambda w, h: panel(w, h, PAPER, PAPER_SHADE, 3 * SCALE, 8 * SCALE)
    yield "shop_remove_ads", 40, 40, lambda w, h: round_button(w, CRIMSON, DEEP_RED, "cancel", False)
    for name, face, shade in (("long_button_normal", GREEN, DEEP_GREEN), ("longer_button_normal", BLUE, DEEP_BLUE)):
        width = 100 if name.startswith("long_") else 120
        yield name + "_out", width, 30, (lambda f, s: lambda w, h: panel(w, h, f, s, 2 * SCALE, 12 * SCALE))(face, shade)
        yield name + "_in", width, 30, (lambda f, s: lambda w, h: panel(
            w, h, tuple(v * 0.7 for v in f), tuple(v * 0.7 for v in s), 2 * SCALE, 12 * SCALE))(face, shade)


def worldmap_frames():
    """The world map's location badges, quest stamps, name banner and fast-travel picture."""
    yield "world_map_location_done", 22, 22, lambda w, h: round_button(w, STONE, DEEP_STONE, "cancel", False)
    yield "world_map_quest_done", 61, 61, lambda w, h: round_button(w, GREEN, DEEP_GREEN, "check", False)
    yield "world_map_quest_failed", 61, 61, lambda w, h: round_button(w, CRIMSON, DEEP_RED, "cancel", False)
    yield "worldmap_banner_leftpart", 18, 30, lambda w, h: ribbon(w, h, "left")
    yield "worldmap_banner_midpart", 8, 30, lambda w, h: ribbon(w, h, "")
    yield "worldmap_banner_rightpart", 18, 30, lambda w, h: ribbon(w, h, "right")
    yield "fast_travel_picture", 44, 44, lambda w, h: round_button(w, PAPER, PAPER_SHADE, "fastforw", False)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    from make_shop_images import shop_frames  # it draws with this module's parts
    every = itertools.chain(frames(), pause_frames(), reward_and_cloud_frames(), shop_frames(), worldmap_frames())
    write_point_sheet(os.path.join(sys.argv[1], "gfx", "menu"), "menu_universal", every, SCALE)


if __name__ == "__main__":
    main()

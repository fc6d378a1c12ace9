#!/usr/bin/env python3
"""Draws the battle HUD's own pictures into the HUD sheet "gfx/hud/hud.png" with its text atlas,
at twice their size in points, in the bronze and slate of the battle's art: the corner button
holders and their buttons (end turn, pause menu, fast forward; the world map's shop, party and
arena), the long-press ring, the caption bubble, the quest arrow and icon, the unit sockets with
their health and mana bars (good side, evil side with and without mana), the action-point pip,
the stone slab under the unit bar, the unit portrait's frame with its switch buttons, their
highlight and its action-point and dead pips, the highlight of other HUD buttons, the tile markers
(selection rings, the movement step and the way-cost sign), the world events' red quest arrow,
and the quest panel's tab with its glow and arrows.

Usage: tools/make_hud_images.py RESOURCE_DIR
"""
import math
import os
import sys

from make_ad_images import GOLD, WHITE, coverage, over, segment_distance, to_bytes
from make_bar_images import rounded_box, vertical
from sheet_writer import write_sheet

SCALE = 2
CLEAR = (0, 0, 0, 0)
SLATE = (46, 52, 60)
DARK = (22, 24, 28)
BRONZE = (150, 108, 40)
CREAM = (244, 232, 204)
RED = (214, 40, 30)
LIGHT_RED = (250, 120, 96)
BLUE = (48, 110, 220)
LIGHT_BLUE = (130, 190, 255)
PURPLE = (120, 60, 170)
LIGHT_PURPLE = (200, 150, 255)
GREEN = (90, 200, 90)
EVIL = (190, 40, 60)


def plate(w, h):
    """A slate plate with a bronze rim, rounded towards the screen (the button holders)."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, h * 0.3)
        out = over(CLEAR, BRONZE, coverage(d))
        return over(out, vertical(SLATE, DARK, y / h), coverage(d + 3))
    return pixel


def round_button(size, pressed, glyph):
    """A round bronze-rimmed button with a cream glyph; pressed ones are darker."""
    c = size / 2
    body_top, body_bottom = ((70, 80, 92), (30, 34, 40)) if not pressed else ((40, 44, 52), (20, 22, 26))

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, BRONZE, coverage(r - (c - 1)))
        out = over(out, vertical(body_top, body_bottom, y / size), coverage(r - (c - 4)))
        return over(out, CREAM, coverage(glyph(x - c, y - c, size)))
    return pixel


def next_turn_glyph(dx, dy, size):
    """An arrow pointing right."""
    shaft = segment_distance(dx, dy, -size * 0.22, 0, size * 0.12, 0) - size * 0.06
    head = min(segment_distance(dx, dy, size * 0.22, 0, 0, -size * 0.18),
               segment_distance(dx, dy, size * 0.22, 0, 0, size * 0.18)) - size * 0.06
    return min(shaft, head)


def menu_glyph(dx, dy, size):
    """Three bars."""
    return min(segment_distance(dx, dy, -size * 0.2, k * size * 0.16, size * 0.2, k * size * 0.16)
               for k in (-1, 0, 1)) - size * 0.045


def shop_glyph(dx, dy, size):
    """A purse: a round bag under a tied neck."""
    bag = math.hypot(dx, dy - size * 0.06) - size * 0.17
    neck = max(abs(dx) - size * 0.07, abs(dy + size * 0.15) - size * 0.05)
    tie = segment_distance(dx, dy, -size * 0.11, -size * 0.1, size * 0.11, -size * 0.1) - size * 0.03
    return min(bag, neck, tie)


def group_glyph(dx, dy, size):
    """Two heads over their shoulders."""
    def figure(ox):
        head = math.hypot(dx - ox, dy + size * 0.1) - size * 0.08
        shoulders = max(math.hypot(dx - ox, dy - size * 0.2) - size * 0.14, size * 0.07 - dy)
        return min(head, shoulders)
    return min(figure(-size * 0.1), figure(size * 0.1))


def arena_glyph(dx, dy, size):
    """Two crossed swords."""
    blades = min(segment_distance(dx, dy, -size * 0.2, size * 0.2, size * 0.2, -size * 0.2),
                 segment_distance(dx, dy, size * 0.2, size * 0.2, -size * 0.2, -size * 0.2)) - size * 0.035
    guards = min(segment_distance(dx, dy, -size * 0.2, size * 0.06, -size * 0.06, size * 0.2),
                 segment_distance(dx, dy, size * 0.2, size * 0.06, size * 0.06, size * 0.2)) - size * 0.035
    return min(blades, guards)


def fast_forward_glyph(dx, dy, size):
    """Two triangles pointing right."""
    def triangle(ox):
        px = dx - ox
        edge = max(-px - size * 0.12, abs(dy) * 1.4 + px - size * 0.12)
        return edge
    return min(triangle(-size * 0.1), triangle(size * 0.12))


def ring(size, colour, width, ticks=0):
    """A ring; with ticks, short notches around it (the long-press ring, the selectors)."""
    c = size / 2
    radius = c - width / 2 - 1

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        d = abs(r - radius) - width / 2
        if ticks:
            angle = math.atan2(y - c, x - c) % (2 * math.pi / ticks)
            gap = abs(angle - math.pi / ticks) * r
            d = max(d, size * 0.03 - gap)
        return to_bytes(over(CLEAR, colour, coverage(d)))
    return pixel


def range_tile(w, h, rim):
    """A white hex of the map's squashed tile shape (pointy top, sides between a quarter and three
    quarters of its height), a little inset so that neighbouring tiles keep a seam; the rim is
    brighter than the fill. Ranges tint it with their own colour and opacity."""
    corners = [(w / 2, 0), (w, h * 0.25), (w, h * 0.75), (w / 2, h), (0, h * 0.75), (0, h * 0.25)]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        distance, inside = float("inf"), True
        for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
            distance = min(distance, segment_distance(px, py, ax, ay, bx, by))
            if (bx - ax) * (py - ay) - (by - ay) * (px - ax) < 0:
                inside = False
        edge = (-distance if inside else distance) + rim * 0.5
        alpha = 0.9 if edge > -rim else 0.55
        return to_bytes(over(CLEAR, WHITE, coverage(edge) * alpha))
    return pixel


def bubble_half(w, h):
    """The left half of the caption bubble; the right half is its mirror image."""
    def pixel(x, y):
        d = rounded_box(x, y, w * 2, h, h * 0.45)
        out = over(CLEAR, BRONZE, coverage(d))
        return over(out, (20, 22, 26), coverage(d + 2) * 0.85)
    return pixel


def quest_arrow(w, h, colour=GOLD):
    """An arrow (gold, or the world events' red) whose tip is at the bottom centre and whose head
    (the icon's place) is above."""
    def pixel(x, y):
        # y grows downwards in the picture: the tip is at the bottom row.
        tip_y = h - 1
        head = max(abs(x - w / 2) * (h * 0.55) / (w / 2) - (tip_y - y), y - tip_y, (h * 0.45) - y)
        stem = max(abs(x - w / 2) - w * 0.18, y - h * 0.5, -y + 1)
        d = min(head, stem)
        out = over(CLEAR, DARK, coverage(d - 1))
        return over(out, colour, coverage(d + 1))
    return pixel


def side_tab(w, h):
    """The quest panel's tab: a slate plate with a bronze rim, rounded on its left, whose right
    edge meets the panel's body."""
    def pixel(x, y):
        r = w * 0.45
        d = rounded_box(x, y, w + r, h, r)  # the right corners lie beyond the picture
        out = over(CLEAR, BRONZE, coverage(d))
        return over(out, vertical(SLATE, DARK, y / h), coverage(d + 2 * SCALE))
    return pixel


def side_tab_glow(w, h):
    """The tab's attention light: gold, strongest in its middle."""
    def pixel(x, y):
        r = math.hypot((x - w * 0.55) / (w * 0.6), (y - h / 2) / (h * 0.55))
        return (GOLD[0], GOLD[1], GOLD[2], max(0.0, 1 - r) ** 1.2)
    return pixel


def side_arrow(size, left, pressed):
    """A cream chevron on the tab (left: pointing left); pressed ones are darker."""
    c = size / 2
    colour = CREAM if not pressed else (200, 190, 168)

    def pixel(x, y):
        u = x if left else size - 1 - x  # from the side the chevron points to
        chevron = abs(abs(y - c) * 0.9 - (u - size * 0.3)) - 1.6 * SCALE
        chevron = max(chevron, abs(y - c) - size * 0.3)
        return over(CLEAR, colour, coverage(chevron))
    return pixel


def quest_icon(size):
    """An exclamation mark on a cream disc."""
    c = size / 2

    def pixel(x, y):
        out = over(CLEAR, CREAM, coverage(math.hypot(x - c, y - c) - (c - 1)))
        bar = segment_distance(x, y, c, size * 0.2, c, size * 0.58) - size * 0.08
        dot = math.hypot(x - c, y - size * 0.78) - size * 0.08
        return over(out, RED, coverage(min(bar, dot)))
    return pixel


def socket(w, h, accent):
    """The dark frame under a unit's bars, rimmed in the side's colour."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, 4)
        out = over(CLEAR, accent, coverage(d))
        return over(out, DARK, coverage(d + 2))
    return pixel


def bar(w, h, top, bottom, light, dark):
    """A bar's fill, lit from above, on a canvas of its socket's size: the strip lies between the
    rows `top` and `bottom` (from the top), inside the socket's rim, so bar and socket share
    their centre."""
    strip = bottom - top

    def pixel(x, y):
        d = rounded_box(x - 2 * SCALE, y - top, w - 4 * SCALE, strip, strip / 2)
        return over(CLEAR, vertical(light, dark, (y - top) / strip), coverage(d))
    return pixel


def pip(size):
    """An action point: a gold diamond."""
    c = size / 2

    def pixel(x, y):
        d = (abs(x - c) + abs(y - c)) / math.sqrt(2) - size * 0.3
        out = over(CLEAR, DARK, coverage(d - 1))
        return over(out, GOLD, coverage(d + 1))
    return pixel


def portrait_frame(w, h, band):
    """The frame over the selected unit's face: a bronze rim round a clear window, on a slate band
    at the bottom where the action points sit."""
    rim = 5 * SCALE

    def pixel(x, y):
        d = rounded_box(x, y, w, h, 8 * SCALE)
        window = rounded_box(x - rim, y - rim, w - 2 * rim, h - rim - band, 5 * SCALE)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / h), coverage(max(d, -window)))
        out = over(out, DARK, coverage(abs(window) - SCALE * 0.6) * 0.8)
        plate = max(d + 2 * SCALE, (h - band + SCALE) - y)
        out = over(out, vertical(SLATE, DARK, (y - (h - band)) / band), coverage(plate))
        return over(out, DARK, coverage(abs(d + SCALE) - SCALE * 0.5) * 0.6)
    return pixel


def switch_tab(w, h, left, pressed):
    """A tab beside the portrait frame with a chevron pointing away from it (left: to the left);
    its inner edge hides under the frame."""
    top, bottom = ((70, 80, 92), (30, 34, 40)) if not pressed else ((40, 44, 52), (20, 22, 26))

    def pixel(x, y):
        u = (w - 1 - x) if left else x  # distance from the inner edge
        d = rounded_box(u + h * 0.3, y, w + h * 0.3, h, h * 0.3)
        out = over(CLEAR, BRONZE, coverage(d))
        out = over(out, vertical(top, bottom, y / h), coverage(d + 2 * SCALE))
        tip = w * 0.7
        chevron = abs(abs(y - h / 2) * 0.8 - (tip - u)) - 1.6 * SCALE
        chevron = max(chevron, abs(y - h / 2) - h * 0.24)
        return over(out, CREAM if not pressed else (200, 190, 168), coverage(chevron))
    return pixel


def switch_glow(w, h, left, strength):
    """One step of the highlight over a switch tab: a gold light, strongest at the chevron."""
    def pixel(x, y):
        u = (w - 1 - x) if left else x
        r = math.hypot((u - w * 0.55) / (w * 0.55), (y - h / 2) / (h * 0.55))
        return (GOLD[0], GOLD[1], GOLD[2], strength * max(0.0, 1 - r) ** 1.3)
    return pixel


def skull(size):
    """A cream skull on a dark disc: the portrait's pips while its unit is dead or missing."""
    c = size / 2

    def pixel(x, y):
        out = over(CLEAR, DARK, coverage(math.hypot(x - c, y - c) - (c - 0.5)))
        head = math.hypot(x - c, y - size * 0.44) - size * 0.3
        jaw = rounded_box(x - size * 0.34, y - size * 0.6, size * 0.32, size * 0.2, size * 0.05)
        eyes = min(math.hypot(x - (c + k * size * 0.13), y - size * 0.46) - size * 0.08 for k in (-1, 1))
        return over(out, CREAM, coverage(max(min(head, jaw), -eyes)))
    return pixel


def cost_sign(w, h):
    """The way-cost sign over a tile: a slate plate with a bronze rim whose point stands on the
    tile (the bottom centre); the cost is written on the plate."""
    body_h = h * 0.78

    def pixel(x, y):
        plate = rounded_box(x, y, w, body_h, body_h * 0.3)
        point = max(abs(x - w / 2) - (h - 1 - y) * 0.55, body_h * 0.7 - y, y - (h - 1))
        d = min(plate, point)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / h), coverage(d))
        out = over(out, vertical(SLATE, DARK, y / body_h), coverage(plate + 2 * SCALE) * 0.92)
        return over(out, GREEN, coverage(abs(plate + 3.2 * SCALE) - 0.5 * SCALE) * 0.7)
    return pixel


def grain(x, y):
    """A fixed speckle in [0, 1) for a pixel: the stone's grain."""
    n = (int(x) * 374761393 + int(y) * 668265263) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n & 0xFFFF) / 65536


def stone_slab(w, h):
    """The slab the unit bar stands on: grained slate with a bronze top edge, rounded at the top
    right where it ends beside the map."""
    def pixel(x, y):
        r = h * 0.45
        d = rounded_box(x + r, y, w + r, h + r, r)  # only the top right corner shows rounded
        shade = 0.85 + 0.3 * grain(x / 3, y / 3) - 0.25 * (y / h)
        stone = tuple(min(255.0, v * shade) for v in SLATE)
        out = over(CLEAR, stone, coverage(d))
        out = over(out, vertical(GOLD, BRONZE, y / h), coverage(max(d, -d - 2 * SCALE)))
        return over(out, DARK, coverage(max(abs(d + 2.6 * SCALE) - 0.5 * SCALE, 0)) * 0.7)
    return pixel


def button_glow(size, strength):
    """One step of the highlight over a round HUD button: a gold ring of light."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c) / c
        return (GOLD[0], GOLD[1], GOLD[2], strength * max(0.0, 1 - abs(r - 0.8) / 0.22) ** 1.5)
    return pixel


def frames():
    s = SCALE
    yield "hud_ingame_left_buttonholder", 64 * s, 48 * s, plate(64 * s, 48 * s)
    yield "hud_ingame_right_buttonholder", 64 * s, 48 * s, plate(64 * s, 48 * s)
    # The world map's corner buttons stand on the left holder like the battle's menu button.
    for name, glyph in (("hud_button_nextturn", next_turn_glyph), ("hud_ingame_menu_button", menu_glyph),
                        ("hud_button_fastforw", fast_forward_glyph), ("hud_ingame_shop_button", shop_glyph),
                        ("hud_ingame_group_button", group_glyph), ("hud_ingame_arena_button", arena_glyph)):
        yield name + "_out", 36 * s, 36 * s, round_button(36 * s, False, glyph)
        yield name + "_in", 36 * s, 36 * s, round_button(36 * s, True, glyph)
    yield "HUD_ingame_selector_longpress", 40 * s, 40 * s, ring(40 * s, GOLD, 4 * s)
    yield "PopupComment", 60 * s, 24 * s, bubble_half(60 * s, 24 * s)
    # One tile of a movement or ability range, the size of a map tile; the range tints it.
    yield "preview_tile", 72 * s, 54 * s, range_tile(72 * s, 54 * s, 2 * s)
    yield "HUD_ingame_quest_arrow", 20 * s, 32 * s, quest_arrow(20 * s, 32 * s)
    yield "HUD_ingame_quest_arrow_red", 20 * s, 32 * s, quest_arrow(20 * s, 32 * s, RED)
    yield "HUD_ingame_quest_icon", 12 * s, 12 * s, quest_icon(12 * s)
    yield "ingame_hp_socket_good", 34 * s, 10 * s, socket(34 * s, 10 * s, BRONZE)
    yield "ingame_hp_socket_evil_mana", 34 * s, 10 * s, socket(34 * s, 10 * s, EVIL)
    yield "ingame_hp_socket_evil", 34 * s, 7 * s, socket(34 * s, 7 * s, EVIL)
    # Health over mana in the ten-point sockets; health alone in the seven-point one.
    for name, h, top, bottom, light, dark in (
            ("ingame_hp_bar", 10, 2, 5.5, LIGHT_RED, RED), ("ingame_hp_bar_evil_mana", 10, 2, 5.5, LIGHT_RED, RED),
            ("ingame_mana_bar", 10, 6, 8, LIGHT_BLUE, BLUE), ("ingame_mana_bar_evil", 10, 6, 8, LIGHT_PURPLE, PURPLE),
            ("ingame_hp_bar_evil", 7, 2, 5, LIGHT_RED, RED)):
        yield name + "_0", 34 * s, h * s, bar(34 * s, h * s, top * s, bottom * s, light, dark)
        yield name + "_1", 34 * s, h * s, bar(34 * s, h * s, top * s, bottom * s, WHITE, (200, 200, 200))
    yield "ingame_ap", 6 * s, 6 * s, pip(6 * s)
    yield "HUD_ingame_stonebg", 380 * s, 46 * s, stone_slab(380 * s, 46 * s)
    for step, strength in enumerate((0.35, 0.7, 1.0, 0.7)):
        yield "hud_button_effect.%d" % step, 48 * s, 48 * s, button_glow(48 * s, strength)
    yield "hud_ingame_character_buttonholder", 88 * s, 94 * s, portrait_frame(88 * s, 94 * s, 14 * s)
    # The spelling of the switch buttons' names is the one the portrait asks for.
    for side, left in (("l", True), ("r", False)):
        yield "hud_ingame_switch_buttton_" + side, 22 * s, 36 * s, switch_tab(22 * s, 36 * s, left, False)
        yield "hud_ingame_switch_buttton_in_" + side, 22 * s, 36 * s, switch_tab(22 * s, 36 * s, left, True)
        for step, strength in enumerate((0.35, 0.7, 1.0, 0.7)):
            yield "hud_ingame_switch_effect_%s.%d" % (side, step), 22 * s, 36 * s, switch_glow(22 * s, 36 * s, left,
                                                                                             strength)
    yield "hud_ap_1", 12 * s, 12 * s, pip(12 * s)
    # The quest panel's tab; its open arrow ("_r", of the right-hand panel) points the way the
    # panel comes out, the close arrow ("_l") back.
    yield "hud_ingame_sidemenupart_r", 28 * s, 72 * s, side_tab(28 * s, 72 * s)
    yield "hud_ingame_sidemenupart_glow", 28 * s, 72 * s, side_tab_glow(28 * s, 72 * s)
    for name, left in (("hud_ingame_sidemenu_arrow_r", True), ("hud_ingame_sidemenu_arrow_l", False)):
        yield name, 20 * s, 20 * s, side_arrow(20 * s, left, False)
        yield name + "_in", 20 * s, 20 * s, side_arrow(20 * s, left, True)
    yield "death_font_01", 12 * s, 12 * s, skull(12 * s)
    yield "selector_inner_good", 64 * s, 64 * s, ring(64 * s, (120, 200, 255), 3 * s)
    yield "selector_outer_good", 64 * s, 64 * s, ring(64 * s, (200, 230, 255), 2 * s, ticks=12)
    yield "selector_inner_evil", 64 * s, 64 * s, ring(64 * s, (255, 90, 80), 3 * s)
    yield "movement_step_good", 24 * s, 24 * s, ring(24 * s, GREEN, 2 * s, ticks=6)
    yield "waycost_indicator_good", 34 * s, 30 * s, cost_sign(34 * s, 30 * s)


def as_bytes(pixel):
    def wrapped(x, y):
        value = pixel(x, y)
        return value if isinstance(value, bytes) else to_bytes(value)
    return wrapped


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    frames_as_bytes = ((name, w, h, as_bytes(pixel)) for name, w, h, pixel in frames())
    write_sheet(os.path.join(sys.argv[1], "gfx", "hud"), "hud", frames_as_bytes, sheet_width=1024)


if __name__ == "__main__":
    main()

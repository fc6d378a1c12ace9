#!/usr/bin/env python3
"""Draws the selection screens' pictures into the menu sheet "gfx/menu/menu.png" with its text
atlas, at twice their size in points, in the stone, bronze and parchment of the popups: the card
list's stone frame, side pieces, arrows and page dots; the info page's paper and the icon
overlay; the round stone slots of the party and ability rows (three ring variants, their empty
and locked looks, the plus button, the stone base and the count badges); the ability card
(its frame, glow, papers, level plate, info button and the "new" ribbon); and the party card's own
parts (the gilded card of a character for sale, the level gem, the upgrade button, the health
socket and bar, and the "new" sticker); and, from make_menu_button_images.py, the main menu's
small buttons and "new" badge.

Usage: tools/make_selection_images.py RESOURCE_DIR
"""
import itertools
import math
import os
import sys

from make_ad_images import GOLD, WHITE, coverage, over, segment_distance
from make_bar_images import BRONZE, CLEAR, DARK, DEEP_RED, INK, rounded_box, vertical
from make_hud_images import EVIL, LIGHT_RED, RED, bar, socket as bar_socket
from make_popup_images import BLUE, CRIMSON, DEEP_BLUE, DEEP_GREEN, GREEN, PAPER, PAPER_SHADE, panel
from make_reward_effects import DARK_STONE as DEEP_STONE, STONE
from sheet_writer import write_point_sheet

SCALE = 2
ICE_PAPER = (206, 220, 232)
ICE_SHADE = (150, 170, 196)


def grain(x, y, seed):
    """A repeatable speckle in [-1, 1] for stone surfaces."""
    n = math.sin(x * 12.9898 + y * 78.233 + seed * 37.719) * 43758.5453
    return (n - math.floor(n)) * 2 - 1


def stone(colour, x, y, seed, amount=10):
    g = grain(x // 2, y // 2, seed) * amount
    return tuple(max(0, min(255, c + g)) for c in colour)


def slab(w, h, radius, seed, rim=None):
    """A speckled stone slab darkening towards its edges; optionally a bronze rim."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, radius)
        edge = min(1.0, max(0.0, -d / (min(w, h) * 0.25)))
        face = vertical(STONE, DEEP_STONE, 1 - edge * 0.8)
        out = over(CLEAR, stone(face, x, y, seed), coverage(d))
        if rim:
            out = over(out, vertical(GOLD, BRONZE, y / h), coverage(max(d, -d - rim)))
        return out
    return pixel


def side_piece(w, h):
    """The frame's left side piece: stone rounded on its outer (left) side, bronze rimmed, with
    the chevron of its arrow button set into it, so the piece reads as a way on even where the
    list hides that button (all cards fit). The game flips the piece and sets the button 3 points
    left of the flipped piece's middle: the chevron lies 3 points right of the middle here, the
    button's size, pointing the same way as the button's own picture."""
    arrow = arrow_left(14 * SCALE, 22 * SCALE, True)
    left = w / 2 + 3 * SCALE - 7 * SCALE
    top = h / 2 - 11 * SCALE

    def pixel(x, y):
        d = rounded_box(x, y, w * 2, h, w * 0.6)
        face = stone(vertical(STONE, DEEP_STONE, y / h), x, y, 3)
        out = over(CLEAR, face, coverage(d))
        out = over(out, vertical(GOLD, BRONZE, y / h), coverage(max(d, -d - 2 * SCALE)))
        ax, ay = x - left, y - top
        if 0 <= ax < 14 * SCALE and 0 <= ay < 22 * SCALE:
            r, g, b, a = arrow(ax, ay)
            out = over(out, (r, g, b), a * coverage(d))
        return out
    return pixel


def arrow_left(w, h, pressed):
    """A gold chevron pointing left; darker while pressed."""
    colour = tuple(c * (0.7 if pressed else 1.0) for c in GOLD)

    def pixel(x, y):
        d = min(segment_distance(x, y, w * 0.75, h * 0.12, w * 0.28, h / 2),
                segment_distance(x, y, w * 0.28, h / 2, w * 0.75, h * 0.88)) - w * 0.16
        out = over(CLEAR, INK, coverage(d - 1.5) * 0.6)
        return over(out, colour, coverage(d))
    return pixel


def dot(size, face, shade):
    def pixel(x, y):
        r = math.hypot(x - size / 2, y - size / 2)
        out = over(CLEAR, BRONZE, coverage(r - (size / 2 - 0.5)))
        return over(out, vertical(face, shade, y / size), coverage(r - (size / 2 - 2.5)))
    return pixel


def square_rim(w, h, width, colour, shade):
    """A rounded square ring with a transparent middle."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, width * 2)
        return over(CLEAR, vertical(colour, shade, y / h), coverage(max(d, -d - width)))
    return pixel


def stone_ring(size, seed, tint):
    """A round stone frame with a bronze inner edge; the middle stays open."""
    c = size / 2
    inner = c * 0.76

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        face = stone(tuple(v * tint for v in vertical(STONE, DEEP_STONE, y / size)), x, y, seed, 14)
        out = over(CLEAR, face, coverage(max(r - (c - 1), inner - r)))
        return over(out, BRONZE, coverage(abs(r - inner) - 1.2))
    return pixel


def socket(size, seed):
    """The look of an empty slot: a dark hollow with a carved circle, inside the ring."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, vertical(INK, DARK, y / size), coverage(r - c * 0.78))
        carved = abs(r - c * 0.42) - 1.0
        return over(out, stone(DEEP_STONE, x, y, seed), coverage(carved) * 0.8)
    return pixel


def padlock_distance(x, y, c, u):
    body = rounded_box(x - (c - 7 * u), y - (c - 1 * u), 14 * u, 11 * u, 2 * u)
    shackle = max(abs(math.hypot(x - c, y - (c - 2 * u)) - 4.5 * u) - 1.3 * u, y - (c - 1 * u))
    return min(body, shackle)


def locked_slot(size):
    """The locked place: a dark ring round a dark hollow with a bronze padlock."""
    c = size / 2
    u = size / 32
    ring = stone_ring(size, 7, 0.6)

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(ring(x, y), vertical(INK, DARK, y / size), coverage(r - c * 0.77))
        lock = padlock_distance(x, y, c, u)
        out = over(out, vertical(GOLD, BRONZE, y / size), coverage(lock))
        hole = math.hypot(x - c, y - (c + 3.5 * u)) - 1.4 * u
        return over(out, INK, coverage(hole))
    return pixel


def round_glyph_button(size, face, shade, glyph, pressed):
    """A round button with a bronze ring, a face lit from above and a white glyph."""
    c = size / 2
    dim = 0.7 if pressed else 1.0

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / size), coverage(r - (c - 0.5)))
        out = over(out, tuple(v * dim for v in vertical(face, shade, y / size)), coverage(r - (c - 2.5)))
        return over(out, WHITE, coverage(glyph(x - c, y - c, size)) * dim)
    return pixel


def plus_glyph(dx, dy, size):
    return min(max(abs(dx) - size * 0.08, abs(dy) - size * 0.28), max(abs(dy) - size * 0.08, abs(dx) - size * 0.28))


def info_glyph(dx, dy, size):
    stem = max(abs(dx) - size * 0.07, abs(dy - size * 0.1) - size * 0.18)
    point = math.hypot(dx, dy + size * 0.22) - size * 0.08
    return min(stem, point)


def ring_frame(size, width):
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        return over(CLEAR, vertical(GOLD, BRONZE, y / size), coverage(abs(r - (c - width / 2 - 0.5)) - width / 2))
    return pixel


def badge(size, face, shade):
    """A small gem disc behind a count."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, GOLD, coverage(r - (c - 0.5)))
        out = over(out, vertical(face, shade, y / size), coverage(r - (c - 2.5)))
        shine = math.hypot(x - c * 0.75, y - c * 0.6) - c * 0.25
        return over(out, WHITE, coverage(shine) * 0.35)
    return pixel


def card_frame(w, h, top=(92, 62, 40), bottom=(52, 34, 22)):
    """The ability card's body: a wooden board (dark unless told otherwise) with a bronze rim."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, 10 * SCALE)
        wood = vertical(top, bottom, y / h)
        streak = grain(x // 6, y // 1.5, 11) * 8
        out = over(CLEAR, tuple(max(0, c + streak) for c in wood), coverage(d))
        return over(out, vertical(GOLD, BRONZE, y / h), coverage(max(d, -d - 3 * SCALE)))
    return pixel


def card_glow(w, h, margin):
    """A soft golden light round the card's shape."""
    def pixel(x, y):
        d = rounded_box(x - margin, y - margin, w - 2 * margin, h - 2 * margin, 10 * SCALE)
        strength = max(0.0, min(1.0, 1 - d / margin)) ** 2
        return (255, 214, 110, strength)
    return pixel


def parchment(w, h, face, shade, border, border_colour):
    """A card's paper: a rounded sheet, darker at its edges, with a thin border."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, 6 * SCALE)
        edge = min(1.0, max(0.0, -d / (8 * SCALE)))
        colour = vertical(shade, face, edge)
        speck = grain(x // 2, y // 2, 5) * 4
        out = over(CLEAR, tuple(c + speck for c in colour), coverage(d))
        return over(out, border_colour, coverage(max(d + 2 * SCALE, -d - 2 * SCALE - border)))
    return pixel


def corner_ribbon(w, h):
    """A crimson band across the sheet's upper left corner, where the "new" text lies."""
    cx, cy = w * 0.24, h * 0.58
    dx, dy = 0.6, 0.8

    def pixel(x, y):
        across = abs((x - cx) * dy - (y - cy) * dx) - h * 0.12
        along = abs((x - cx) * dx + (y - cy) * dy) - w * 0.55
        d = max(across, along)
        out = over(CLEAR, vertical(CRIMSON, DEEP_RED, (y - cy) / h + 0.5), coverage(d))
        return over(out, GOLD, coverage(max(abs(across + h * 0.02) - h * 0.015, along)))
    return pixel


def up_glyph(dx, dy, size):
    """An arrow pointing up: a short stem under a wide head."""
    head = max(dy + size * 0.02, abs(dx) * 1.1 - dy - size * 0.3)
    stem = max(abs(dx) - size * 0.08, abs(dy - size * 0.14) - size * 0.16)
    return min(head, stem)


def level_gem(size):
    """A cut gem, gold-rimmed: the mark beside a character's level."""
    c = size / 2

    def pixel(x, y):
        d = (abs(x - c) + abs(y - c)) / math.sqrt(2) - size * 0.33
        out = over(CLEAR, GOLD, coverage(d - 1.2))
        out = over(out, vertical((120, 200, 255), DEEP_BLUE, y / size), coverage(d + 0.6))
        return over(out, WHITE, coverage(math.hypot(x - c * 0.8, y - c * 0.7) - size * 0.08) * 0.7)
    return pixel


def new_sticker(w, h):
    """A crimson band across the sticker, tilted 40 degrees clockwise, where the "new" text lies
    (0.39 of the width, 0.41 of the height from the bottom)."""
    cx, cy = w * 0.389, h * (1 - 0.405)
    dx, dy = math.cos(math.radians(40)), math.sin(math.radians(40))

    def pixel(x, y):
        along = (x - cx) * dx + (y - cy) * dy
        across = (y - cy) * dx - (x - cx) * dy
        d = max(abs(across) - h * 0.13, abs(along) - w * 0.42)
        out = over(CLEAR, INK, coverage(d - 1.5) * 0.4)
        out = over(out, vertical(CRIMSON, DEEP_RED, (across / h) + 0.5), coverage(d))
        return over(out, GOLD, coverage(max(abs(abs(across) - h * 0.1) - 0.8, abs(along) - w * 0.4)))
    return pixel


def frames():
    """Frame name, width and height in points, maker of the pixel function."""
    yield "UI_stone_256x512", 96, 96, lambda w, h: slab(w, h, 10 * SCALE, 1)
    yield "stone_bg", 292, 40, lambda w, h: slab(w, h, 8 * SCALE, 2, 2 * SCALE)
    yield "element_l", 22, 72, side_piece
    yield "switch-arrow_l_out", 14, 22, lambda w, h: arrow_left(w, h, False)
    yield "switch-arrow_l_in", 14, 22, lambda w, h: arrow_left(w, h, True)
    yield "page_indicator", 12, 12, lambda w, h: dot(w, DARK, INK)
    yield "page_indicator_gold", 12, 12, lambda w, h: dot(w, (255, 224, 130), GOLD)
    yield "UI_paper_512x200", 96, 40, lambda w, h: panel(w, h, PAPER, PAPER_SHADE, 2 * SCALE, 8 * SCALE)
    yield "ability_paper_overlay", 52, 52, lambda w, h: square_rim(w, h, 3 * SCALE, GOLD, BRONZE)
    for variant, (seed, tint) in enumerate(((21, 1.0), (22, 0.92), (23, 1.08))):
        yield ("group_selection_round_stone_frame_0%d" % (variant + 1), 56, 56,
               (lambda s, t: lambda w, h: stone_ring(w, s, t))(seed, tint))
    for variant, seed in enumerate((31, 32, 33)):
        yield "group_selection_round_stone_frame_0%d" % (variant + 4), 56, 56, (lambda s: lambda w, h: socket(w, s))(seed)
    yield "group_selection_round_stone_frame_07", 56, 56, lambda w, h: locked_slot(w)
    yield "round_stone_bg", 56, 56, lambda w, h: dot(w, DARK, INK)
    yield "group_selection_plus_button", 30, 30, lambda w, h: round_glyph_button(w, GREEN, DEEP_GREEN, plus_glyph, False)
    yield "available_abilities_bg_1", 18, 18, lambda w, h: badge(w, GREEN, DEEP_GREEN)
    yield "available_abilities_bg_2", 18, 18, lambda w, h: badge(w, BLUE, DEEP_BLUE)
    yield "grp_sel_card", 128, 176, card_frame
    yield "grp_sel_card_glow", 140, 188, lambda w, h: card_glow(w, h, 6 * SCALE)
    yield "ability_paper", 116, 164, lambda w, h: parchment(w, h, PAPER, PAPER_SHADE, 1, BRONZE)
    yield "ability_selected", 116, 164, lambda w, h: parchment(w, h, (246, 226, 170), (222, 188, 110), 3 * SCALE, GOLD)
    yield "ability_passive_selected", 116, 164, lambda w, h: parchment(w, h, ICE_PAPER, ICE_SHADE, 1, DEEP_BLUE)
    yield "lvl_frame", 84, 22, lambda w, h: panel(w, h, PAPER, PAPER_SHADE, 2 * SCALE, 6 * SCALE)
    yield "hud_info_icon_out", 22, 22, lambda w, h: round_glyph_button(w, BLUE, DEEP_BLUE, info_glyph, False)
    yield "hud_info_icon_in", 22, 22, lambda w, h: round_glyph_button(w, BLUE, DEEP_BLUE, info_glyph, True)
    yield "hud_info_quest_icon_frame", 26, 26, lambda w, h: ring_frame(w, 2 * SCALE)
    yield "new_upgrade_banner", 60, 60, corner_ribbon
    yield "grp_sel_card_gold", 128, 176, lambda w, h: card_frame(w, h, (206, 164, 72), (132, 94, 36))
    yield "grp_sel_abilitycounter", 18, 18, lambda w, h: level_gem(w)
    yield "upgrade_icon_out", 36, 36, lambda w, h: round_glyph_button(w, GREEN, DEEP_GREEN, up_glyph, False)
    yield "upgrade_icon_in", 36, 36, lambda w, h: round_glyph_button(w, GREEN, DEEP_GREEN, up_glyph, True)
    # The card's health socket and bar match the battle's seven-point ones of the HUD sheet, so
    # either sheet's frame of that name draws the same bar.
    yield "grp_sel_hp_socket", 34, 7, lambda w, h: bar_socket(w, h, EVIL)
    yield "ingame_hp_bar_evil_0", 34, 7, lambda w, h: bar(w, h, 2 * SCALE, 5 * SCALE, LIGHT_RED, RED)
    yield "new_gfx", 60, 60, new_sticker


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    from make_menu_button_images import menu_button_frames  # it draws with this module's parts
    every = itertools.chain(frames(), menu_button_frames())
    write_point_sheet(os.path.join(sys.argv[1], "gfx", "menu"), "menu", every, SCALE)


if __name__ == "__main__":
    main()

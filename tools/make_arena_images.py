#!/usr/bin/env python3
"""Draws the arena screens' pictures into the sheet "worlmap_other_icons_graphics" under
"gfx/worldmap/worldmap_other_icons_graphics/" with its text atlas, at twice their size in points,
in the stone, bronze and parchment of the popups: the arena card's frames (normal, selected and
the outer rim), the padlock, the title banner, the top bar and the corner button holder of the
arena selection, the stone ring behind the rules page's start button and the difficulty skull of
the arena popup's badges; the party screen's wider plate for two buttons and its heal-all button.

Usage: tools/make_arena_images.py RESOURCE_DIR
"""
import math
import os
import sys

from make_ad_images import GOLD, over, coverage
from make_bar_images import BRONZE, CLEAR, DARK, DEEP_RED, INK, rounded_box, vertical
from make_popup_images import CRIMSON, DEEP_GREEN, GREEN, PAPER, PAPER_SHADE
from make_reward_effects import DARK_STONE as DEEP_STONE, STONE
from make_selection_images import padlock_distance, stone, stone_ring
from sheet_writer import write_point_sheet

SCALE = 2
BONE = (232, 224, 204)
BONE_SHADE = (176, 164, 140)


def card_window(w, h, face, shade, rim, rim_colour, fill):
    """A card's inner frame: a rim round a window tinted with `fill` (alpha) over its face."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, 8 * SCALE)
        out = over(CLEAR, vertical(face, shade, y / h), coverage(d) * fill)
        return over(out, vertical(rim_colour, BRONZE, y / h), coverage(max(d, -d - rim)))
    return pixel


def outer_rim(w, h):
    """The card's outer bronze rim; open in the middle so the pictures show."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, 10 * SCALE)
        out = over(CLEAR, INK, coverage(max(d, -d - 4 * SCALE)) * 0.5)
        return over(out, vertical(GOLD, BRONZE, y / h), coverage(max(d, -d - 3 * SCALE)))
    return pixel


def padlock(w, h):
    u = min(w, h) / 32
    c = w / 2

    def pixel(x, y):
        lock = padlock_distance(x, y + (h - w) / 2, c, u)
        out = over(CLEAR, INK, coverage(lock - 1.5 * u) * 0.7)
        out = over(out, vertical(GOLD, BRONZE, y / h), coverage(lock))
        hole = math.hypot(x - c, y + (h - w) / 2 - (c + 3.5 * u)) - 1.4 * u
        return over(out, INK, coverage(hole))
    return pixel


def banner(w, h):
    """A crimson ribbon with notched ends and a parchment band where the title stands."""
    def pixel(x, y):
        notch = min(x, w - x) - abs(y - h / 2) * 0.5
        d = max(rounded_box(x, y, w, h, 3 * SCALE), -notch)
        out = over(CLEAR, vertical(CRIMSON, DEEP_RED, y / h), coverage(d))
        band = rounded_box(x - w * 0.12, y - h * 0.18, w * 0.76, h * 0.64, 4 * SCALE)
        out = over(out, vertical(PAPER, PAPER_SHADE, y / h), coverage(band))
        return over(out, GOLD, coverage(abs(band) - 0.8 * SCALE))
    return pixel


def stone_bar(w, h):
    """The top bar between the corner buttons: speckled stone with a bronze lower edge."""
    def pixel(x, y):
        face = stone(vertical(STONE, DEEP_STONE, y / h), x, y, 41)
        out = over(CLEAR, face, coverage(y - (h - 3 * SCALE)))
        return over(out, vertical(GOLD, BRONZE, 0.5), coverage(abs(y - (h - 3 * SCALE)) - 1.2 * SCALE))
    return pixel


def holder(w, h):
    """A corner button's stone plate, rounded towards the screen."""
    def pixel(x, y):
        d = rounded_box(x - 2 * SCALE, y - 2 * SCALE, w - 4 * SCALE, h - 4 * SCALE, 12 * SCALE)
        face = stone(vertical(STONE, DEEP_STONE, y / h), x, y, 43)
        out = over(CLEAR, DARK, coverage(d - 2 * SCALE) * 0.5)
        out = over(out, face, coverage(d))
        return over(out, BRONZE, coverage(abs(d + 1.5 * SCALE) - 0.8 * SCALE))
    return pixel


def skull(w, h):
    """A bone-white skull with dark eyes, the difficulty mark."""
    c = w / 2
    u = w / 24

    def pixel(x, y):
        head = math.hypot(x - c, (y - 10 * u) * 1.1) - 8 * u
        jaw = rounded_box(x - (c - 4.5 * u), y - 14 * u, 9 * u, 7 * u, 2 * u)
        shape = min(head, jaw)
        out = over(CLEAR, INK, coverage(shape - 1.2 * u) * 0.8)
        out = over(out, vertical(BONE, BONE_SHADE, y / h), coverage(shape))
        for ex in (c - 3.5 * u, c + 3.5 * u):
            out = over(out, INK, coverage(math.hypot(x - ex, y - 10.5 * u) - 2.2 * u))
        nose = max(abs(x - c) - 1.2 * u + (y - 13 * u) * 0.4, abs(y - 14 * u) - 1.5 * u)
        out = over(out, INK, coverage(nose))
        for tx in (-2, 0, 2):
            out = over(out, INK, coverage(max(abs(x - c - tx * u) - 0.4 * u, abs(y - 18.5 * u) - 1.5 * u)))
        return out
    return pixel


def heal_button(pressed):
    """A round stone button with a green cross; pressed, it sinks into shadow."""
    def make(w, h):
        c = w / 2
        u = w / 24
        ring = stone_ring(w, 47, 0.75 if pressed else 1.0)

        def pixel(x, y):
            r = math.hypot(x - c, y - c)
            out = over(CLEAR, vertical(DARK, INK, y / h), coverage(r - c * 0.8))
            stone_px = ring(x, y)
            out = over(out, stone_px[:3], stone_px[3])
            cross = min(max(abs(x - c) - 2.2 * u, abs(y - c) - 6.5 * u), max(abs(x - c) - 6.5 * u, abs(y - c) - 2.2 * u))
            green = vertical(GREEN, DEEP_GREEN, y / h)
            if pressed:
                green = tuple(int(v * 0.7) for v in green)
            out = over(out, INK, coverage(cross - 1.0 * u) * 0.8)
            return over(out, green, coverage(cross))
        return pixel
    return make


def frames():
    """Frame name, width and height in points, maker of the pixel function."""
    yield "grp_sel_normal_frame", 128, 176, lambda w, h: card_window(w, h, DARK, INK, 3 * SCALE, STONE, 0.35)
    yield "grp_sel_selected_card", 128, 176, lambda w, h: card_window(w, h, PAPER, PAPER_SHADE, 3 * SCALE, GOLD, 0.2)
    yield "grp_sel_frame", 128, 176, outer_rim
    yield "ability_lock_icon", 30, 36, padlock
    yield "worldmap_banner", 200, 40, banner
    yield "hud_menu_mid_stretch", 64, 30, stone_bar
    yield "hud_menu_left_buttonholder", 70, 50, holder
    yield "hud_menu_right_dualholder", 110, 50, holder
    yield "wm_groupheal_out", 36, 36, heal_button(False)
    yield "wm_groupheal_in", 36, 36, heal_button(True)
    yield "ingame_menu_button_round_stoneframe_right_02", 44, 44, lambda w, h: stone_ring(w, 45, 0.9)
    yield "difficulty_skull", 24, 24, skull


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = os.path.join(sys.argv[1], "gfx", "worldmap", "worldmap_other_icons_graphics")
    write_point_sheet(folder, "worlmap_other_icons_graphics", frames(), SCALE)


if __name__ == "__main__":
    main()

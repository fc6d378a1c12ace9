#!/usr/bin/env python3
"""Draws the bars, scroll bars and sliders of the interface into the shared menu sheet
"gfx/menu/menu_universal_2.png" with its text atlas, at twice their size in points: the loading
bar (frame and fill), the player-rank bar (background, border, fill), the scroll bar's groove and
knob, the settings slider's track, rim, red fill and knob icons (music, sound, details), and the
unit panel's and gold displays' pictures of hud_panel_art.py.

Usage: tools/make_bar_images.py RESOURCE_DIR [ICON_SHEET]
ICON_SHEET: the imported ability icons' sheet without its ending (needs Pillow).
"""
import math
import os
import sys

from make_ad_images import GOLD, WHITE, coverage, over, segment_distance
from sheet_writer import write_point_sheet

SCALE = 2
CLEAR = (0, 0, 0, 0)
INK = (28, 22, 18)
DARK = (52, 44, 38)
BRONZE = (150, 108, 40)
RED = (204, 36, 28)
DEEP_RED = (120, 12, 10)
TEAL = (64, 176, 168)
DEEP_TEAL = (24, 96, 100)


def rounded_box(x, y, w, h, radius):
    """Signed distance to a box with rounded corners (negative inside)."""
    qx = abs(x - w / 2) - (w / 2 - radius)
    qy = abs(y - h / 2) - (h / 2 - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def vertical(top, bottom, t):
    return tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3))


def groove(w, h):
    """A dark inset track, lighter at its lower edge."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, min(w, h) / 2)
        colour = vertical(INK, DARK, y / h)
        return over(CLEAR, colour, coverage(d))
    return pixel


def rim(w, h, width):
    """A bronze rim round a transparent inside."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, min(w, h) / 2)
        band = max(d, -d - width)
        colour = vertical(GOLD, BRONZE, y / h)
        return over(CLEAR, colour, coverage(band))
    return pixel


def fill(w, h, light, dark):
    """A glossy fill: light on top, dark below, with a thin highlight."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, min(w, h) / 2)
        t = y / h
        colour = vertical(light, dark, t)
        out = over(CLEAR, colour, coverage(d))
        shine = abs(y - h * 0.3) - h * 0.08
        return over(out, WHITE, coverage(shine) * coverage(d) * 0.35)
    return pixel


def knob(size):
    """A round bronze knob lit from the top left."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        shade = 0.5 + 0.5 * ((c - x) + (c - y)) / size
        colour = vertical(BRONZE, GOLD, max(0.0, min(1.0, shade)))
        out = over(CLEAR, DARK, coverage(r - (c - 1)))
        return over(out, colour, coverage(r - (c - size * 0.1)))
    return pixel


def icon(size, glyph):
    """A knob with a white glyph: "music", "sound" or "details"."""
    base = knob(size)
    c = size / 2
    u = size / 32  # the glyphs are drawn on a 32-unit grid

    def pixel(x, y):
        out = base(x, y)
        if glyph == "music":
            head = math.hypot(x - (c - 3 * u), y - (c + 6 * u)) - 4 * u
            stem = segment_distance(x, y, c + u, c + 6 * u, c + u, c - 8 * u) - 1.2 * u
            flag = segment_distance(x, y, c + u, c - 8 * u, c + 7 * u, c - 4 * u) - 1.2 * u
            d = min(head, stem, flag)
        elif glyph == "sound":
            body = max(abs(x - (c - 5 * u)) - 3 * u, abs(y - c) - 4 * u)
            cone = max(abs(y - c) - (x - (c - 6 * u)) * 0.9, x - (c + 3 * u), (c - 6 * u) - x)
            wave = abs(math.hypot(x - (c - 2 * u), y - c) - 9 * u) - 1.1 * u
            wave = max(wave, (c + 3 * u) - x)
            d = min(body, cone, wave)
        else:
            d = min(max(abs(x - (c + k * 7 * u)) - 2 * u, abs(y - (c + 8 * u - (k + 2) * 3 * u)) - (k + 2) * 3 * u)
                    for k in (-1, 0, 1))
        return over(out, WHITE, coverage(d))
    return pixel


def frames(icon_sheet=None):
    """Frame name, width and height in points, pixel function in pixels."""
    yield "progress_bar_bg", 200, 24, lambda w, h: groove(w, h)
    yield "progress_bar_fg", 192, 16, lambda w, h: fill(w, h, GOLD, BRONZE)
    yield "playerrank_bg", 120, 24, lambda w, h: groove(w, h)
    yield "playerrank_border", 120, 24, lambda w, h: rim(w, h, 3 * SCALE)
    yield "playerrank_bar", 112, 16, lambda w, h: fill(w, h, TEAL, DEEP_TEAL)
    yield "grp_sel_scrollbar", 14, 48, lambda w, h: groove(w, h)
    yield "grp_sel_scrollbutton", 24, 24, lambda w, h: knob(w)
    yield "ingame_menu_scrollbar_bg", 200, 20, lambda w, h: groove(w, h)
    yield "ingame_menu_scrollbar_frame", 200, 20, lambda w, h: rim(w, h, 2 * SCALE)
    yield "ingame_menu_scrollbar_red", 196, 16, lambda w, h: fill(w, h, RED, DEEP_RED)
    for glyph in ("music", "sound", "details"):
        yield "ingame_menu_button_" + glyph, 32, 32, (lambda g: lambda w, h: icon(w, g))(glyph)
    # Imported here: those pictures are drawn with this module's shapes.
    import hud_panel_art
    yield from hud_panel_art.frames(icon_sheet)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    icon_sheet = sys.argv[2] if len(sys.argv) == 3 else None
    write_point_sheet(os.path.join(sys.argv[1], "gfx", "menu"), "menu_universal_2", frames(icon_sheet), SCALE)


if __name__ == "__main__":
    main()

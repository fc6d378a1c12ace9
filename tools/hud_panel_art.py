"""The pictures of the battle HUD's unit panel and gold displays, drawn for the shared menu sheet
"gfx/menu/menu_universal_2" by make_bar_images.py, in the bronze and slate of the battle's art:
the ability bar's holder and turning selector, the lock and cooldown shine of its buttons and
the ability icons, the health-and-mana globe with its halves and previews, the potion buttons
and their glow, the gold bar with its plus button and the earn-gold part with its video button,
and the long green button of the arena's entry fee. The abilities' icons come from the imported
sheet "gfx/hud/ability_icons" (content/art) when it is given, set in the same rim; the drawn ones
stand in for an ability it lacks.

Each frame: (name, width and height in points, maker of a pixel function of the pixel size
giving RGBA floats), as sheet_writer.write_point_sheet takes them.
"""
import math

import icon_art

from make_ad_images import GOLD, WHITE, coverage, over, segment_distance
from make_bar_images import BRONZE, CLEAR, DARK, rounded_box, vertical
from make_popup_images import DEEP_GREEN, GREEN, panel, round_button

SLATE = (46, 52, 60)
NIGHT = (22, 24, 28)
CREAM = (244, 232, 204)
RED = (214, 40, 30)
DEEP_RED = (110, 12, 10)
PINK = (250, 150, 130)
BLUE = (48, 110, 220)
DEEP_BLUE = (16, 34, 96)
SKY = (150, 200, 255)
ICE = (200, 236, 255)


def holder(w, h, windows):
    """A slate plate with a bronze rim and square windows (cut out) at the given centres."""
    side = h * 0.85

    def pixel(x, y):
        d = rounded_box(x, y, w, h, h * 0.25)
        hole = min(max(abs(x - cx) - side / 2, abs(y - cy) - side / 2) for cx, cy in windows)
        out = over(CLEAR, vertical(SLATE, NIGHT, y / h), coverage(max(d, -hole)))
        rim = min(max(d, -d - h * 0.06), max(hole, -hole - h * 0.06))
        return over(out, vertical(GOLD, BRONZE, y / h), coverage(rim))
    return pixel


def selector(size):
    """The turning frame over the selected ability: a gold square ring with notched corners."""
    c = size / 2

    def pixel(x, y):
        d = abs(max(abs(x - c), abs(y - c)) - (c - size * 0.06)) - size * 0.035
        corner = abs(x - c) + abs(y - c) - size * 0.82
        out = over(CLEAR, GOLD, coverage(max(d, corner)))
        notch = math.hypot(abs(x - c) - c * 0.82, abs(y - c) - c * 0.82) - size * 0.07
        return over(out, CREAM, coverage(notch))
    return pixel


def padlock(w, h):
    """A small bronze padlock with a dark keyhole."""
    def pixel(x, y):
        body = rounded_box(x, y - h * 0.45, w, h * 0.55, w * 0.12)
        shackle = abs(math.hypot(x - w / 2, y - h * 0.42) - w * 0.3) - w * 0.09
        shackle = max(shackle, y - h * 0.45)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / h), coverage(min(body, shackle)))
        hole = min(math.hypot(x - w / 2, y - h * 0.66) - w * 0.1,
                   max(abs(x - w / 2) - w * 0.04, abs(y - h * 0.78) - h * 0.08))
        return over(out, NIGHT, coverage(hole))
    return pixel


def glow(w, h, colour, strength=1.0):
    """A soft round light, strongest in the middle."""
    def pixel(x, y):
        r = math.hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2))
        return (colour[0], colour[1], colour[2], strength * max(0.0, 1 - r) ** 1.6)
    return pixel


ICONS = {
    # name: (light, dark, glyph)
    "ability_icons_angelmage_ice_rain": (ICE, BLUE, "shards"),
    "icon_sword_strike": ((200, 70, 60), DEEP_RED, "sword"),
    "icon_war_banner": ((220, 160, 70), (120, 60, 20), "banner"),
    "icon_frost_bolt": (SKY, DEEP_BLUE, "flake"),
    "icon_mend_wounds": ((120, 200, 110), (30, 90, 40), "cross"),
    "icon_life_drain": ((170, 90, 200), (60, 20, 80), "drop"),
    "icon_trample": ((190, 140, 90), (80, 50, 30), "chevrons"),
    "icon_call_of_the_grave": ((110, 150, 110), (20, 40, 30), "skull"),
}


def icon_glyph(glyph, x, y, s):
    """Signed distance to an icon's cream glyph on a square of side s."""
    u = s / 32
    c = s / 2
    if glyph == "shards":
        return min(max(abs(x - (c + dx * u)) - 1.4 * u - (y - (c - 9 * u)) * 0.12,
                       abs(y - (c + dy * u)) - 7 * u) for dx, dy in ((-7, -2), (0, 3), (7, -4)))
    if glyph == "sword":
        blade = segment_distance(x, y, c - 9 * u, c + 9 * u, c + 9 * u, c - 9 * u) - 2 * u
        guard = segment_distance(x, y, c - 8 * u, c + 2 * u, c - 2 * u, c + 8 * u) - 1.5 * u
        return min(blade, guard)
    if glyph == "banner":
        pole = segment_distance(x, y, c - 8 * u, c - 11 * u, c - 8 * u, c + 11 * u) - 1.3 * u
        cloth = max(x - (c + 9 * u), (c - 7 * u) - x, abs(y - (c - 4 * u)) - 6 * u + (x - (c - 7 * u)) * 0.1)
        return min(pole, cloth)
    if glyph == "flake":
        return min(segment_distance(x, y, c - 10 * u * math.cos(a), c - 10 * u * math.sin(a),
                                    c + 10 * u * math.cos(a), c + 10 * u * math.sin(a))
                   for a in (0, math.pi / 3, 2 * math.pi / 3)) - 1.6 * u
    if glyph == "cross":
        return min(max(abs(x - c) - 3 * u, abs(y - c) - 10 * u), max(abs(x - c) - 10 * u, abs(y - c) - 3 * u))
    if glyph == "drop":
        ball = math.hypot(x - c, y - (c + 3 * u)) - 7 * u
        tip = max(abs(x - c) - (y - (c - 11 * u)) * 0.5, y - (c + 3 * u))
        return min(ball, tip)
    if glyph == "chevrons":
        return min(abs(abs(x - c) * 0.9 + (y - (c + (k * 7 + 2) * u))) - 1.8 * u + max(0, abs(x - c) - 9 * u)
                   for k in (-1, 0, 1))
    if glyph == "skull":
        head = math.hypot(x - c, y - (c - 2 * u)) - 9 * u
        jaw = max(abs(x - c) - 5 * u, abs(y - (c + 7 * u)) - 3 * u)
        skull = min(head, jaw)
        eyes = min(math.hypot(x - (c + k * 4 * u), y - (c - 2 * u)) - 2.4 * u for k in (-1, 1))
        return max(skull, -eyes)
    return 1e9


def ability_icon(s, light, dark, glyph):
    """A rounded tile lit from the top left with the ability's glyph."""
    def pixel(x, y):
        d = rounded_box(x, y, s, s, s * 0.14)
        out = over(CLEAR, vertical(light, dark, (x + y) / (2 * s)), coverage(d))
        out = over(out, NIGHT, coverage(max(d, -d - s * 0.04)) * 0.7)
        return over(out, CREAM, coverage(icon_glyph(glyph, x, y, s)) * coverage(d))
    return pixel


def read_sheet(base):
    """The frames of an imported sheet (<base>.png and its atlas) as {name: RGBA picture}."""
    from PIL import Image

    page = Image.open(base + ".png").convert("RGBA")
    frames = {}
    name = None
    with open(base + ".atlas", encoding="utf-8") as atlas:
        for line in atlas:
            text = line.strip()
            if not text:
                continue
            if not line[0].isspace():
                name = text
            elif name and text.startswith("xy:"):
                x, y = (int(v) for v in text[3:].split(","))
            elif name and text.startswith("size:"):
                w, h = (int(v) for v in text[5:].split(","))
                frames[name] = page.crop((x, y, x + w, y + h))
    return frames


def imported_icon(picture, s):
    """A package icon scaled to the icon size, its corners rounded to the drawn icons' and ringed
    in the HUD's dark rim."""
    from PIL import Image

    pixels = picture.resize((int(s), int(s)), Image.LANCZOS).load()

    def pixel(x, y):
        r, g, b, a = pixels[min(int(x), int(s) - 1), min(int(y), int(s) - 1)]
        d = rounded_box(x, y, s, s, s * 0.14)
        out = over(CLEAR, (r, g, b), a / 255 * coverage(d))
        out = over(out, vertical(GOLD, BRONZE, y / s), coverage(max(d, -d - s * 0.035)) * 0.85)
        return out
    return pixel


def globe_circle(size, inner):
    """The globe's frame: a thick bronze ring, open inside, split by a thin upright bar."""
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        band = max(r - c + 1, inner - r)
        out = over(CLEAR, vertical(GOLD, BRONZE, y / size), coverage(band))
        out = over(out, NIGHT, coverage(abs(r - (c - size * 0.05)) - size * 0.012) * 0.6)
        bar = max(abs(x - c) - size * 0.012, r - inner - 1)
        return over(out, vertical(GOLD, BRONZE, y / size), coverage(bar))
    return pixel


def half_globe(w, h, left, light, dark):
    """One half of the globe's liquid (left: the left half), lit from above with a gloss."""
    cx = w if left else 0
    radius = h / 2

    def pixel(x, y):
        r = math.hypot(x - cx, y - radius)
        d = max(r - radius, (x - w) if left else -x)
        out = over(CLEAR, vertical(light, dark, y / h), coverage(d))
        gloss = math.hypot(x - (cx + (-0.45 if left else 0.45) * radius), y - radius * 0.45) - radius * 0.22
        return over(out, WHITE, coverage(gloss) * coverage(d) * 0.35)
    return pixel


def potion(w, h, light, dark, pressed):
    """A round flask with a neck and a cork, filled with the potion's colour."""
    dim = 0.7 if pressed else 1.0

    def pixel(x, y):
        body = math.hypot(x - w / 2, y - h * 0.62) - w * 0.42
        neck = max(abs(x - w / 2) - w * 0.14, abs(y - h * 0.22) - h * 0.14)
        glass = min(body, neck)
        out = over(CLEAR, CREAM, coverage(glass) * 0.9)
        liquid = max(body + w * 0.06, h * 0.5 - y)
        colour = tuple(v * dim for v in vertical(light, dark, y / h))
        out = over(out, colour, coverage(liquid))
        cork = max(abs(x - w / 2) - w * 0.12, abs(y - h * 0.06) - h * 0.06)
        out = over(out, tuple(v * dim for v in BRONZE), coverage(cork))
        shine = math.hypot(x - w * 0.36, y - h * 0.56) - w * 0.08
        return over(out, WHITE, coverage(shine) * 0.5)
    return pixel


def coin_bar(w, h):
    """The gold bar: a slate plate with a bronze rim and a gold coin at its right end."""
    plate = panel(w, h, SLATE, NIGHT, 3, h * 0.45)

    def pixel(x, y):
        out = plate(x, y)
        r = math.hypot(x - (w - h * 0.55), y - h / 2)
        out = over(out, vertical(GOLD, BRONZE, y / h), coverage(r - h * 0.32))
        return over(out, BRONZE, coverage(abs(r - h * 0.22) - h * 0.03))
    return pixel


def priced_button(w, h, face, shade):
    """The long green button that pays in gold: the price stands left of its middle, so a gold
    coin at its right end says what it costs."""
    plate = panel(w, h, face, shade, 3, h * 0.4)
    cx, cy, radius = w - h * 0.62, h / 2, h * 0.3

    def pixel(x, y):
        out = plate(x, y)
        r = math.hypot(x - cx, y - cy)
        out = over(out, NIGHT, coverage(r - radius - 1.5) * 0.45)
        out = over(out, vertical(GOLD, BRONZE, (y - cy + radius) / (2 * radius)), coverage(r - radius))
        return over(out, (255, 236, 150), coverage(abs(r - radius * 0.6) - radius * 0.09))
    return pixel


def plus_button(size, pressed):
    """A small round green button with a white plus."""
    base = round_button(size, GREEN, DEEP_GREEN, "none", pressed)
    c = size / 2

    def pixel(x, y):
        plus = min(max(abs(x - c) - size * 0.07, abs(y - c) - size * 0.24),
                   max(abs(x - c) - size * 0.24, abs(y - c) - size * 0.07))
        return over(base(x, y), WHITE, coverage(plus) * (0.7 if pressed else 1.0))
    return pixel


def frames(icon_sheet=None):
    imported = read_sheet(icon_sheet) if icon_sheet else {}
    yield "hud_ingame_ability_buttonholder", 120, 40, lambda w, h: holder(w, h, [(w * k / 6, h / 2)
                                                                                 for k in (1, 3, 5)])
    yield "HUD_ingame_selector", 40, 40, lambda w, h: selector(w)
    yield "lock_icon", 12, 14, lambda w, h: padlock(w, h)
    yield "cooldown_shine", 32, 32, lambda w, h: glow(w, h, WHITE, 0.8)
    for name, picture in imported.items():
        yield name, 32, 32, (lambda p: lambda w, h: imported_icon(p, w))(picture)
    for name, (light, dark, glyph) in ICONS.items():
        if name not in imported:
            yield name, 32, 32, (lambda l, d, g: lambda w, h: ability_icon(w, l, d, g))(light, dark, glyph)
    yield "hud_mana_hp_circle", 88, 88, lambda w, h: globe_circle(w, w * 38 / 88)
    for name, left, light, dark in (("hud_hp", True, (240, 80, 60), DEEP_RED), ("hud_hp_preview", True, PINK, RED),
                                    ("hud_mana", False, (80, 140, 240), DEEP_BLUE),
                                    ("hud_mana_preview", False, ICE, SKY)):
        yield name, 38, 76, (lambda lf, li, da: lambda w, h: half_globe(w, h, lf, li, da))(left, light, dark)
    for kind, light, dark in (("hp", (240, 80, 60), DEEP_RED), ("mana", (80, 140, 240), DEEP_BLUE)):
        yield kind + "_potion", 30, 36, (lambda li, da: lambda w, h: potion(w, h, li, da, False))(light, dark)
        yield kind + "_potion_pressed", 30, 36, (lambda li, da: lambda w, h: potion(w, h, li, da, True))(light, dark)
        yield kind + "_potion_glow", 40, 44, (lambda li: lambda w, h: glow(w, h, li))(light)
    yield "hud_ingame_goldbar", 120, 28, lambda w, h: coin_bar(w, h)
    yield "hud_ingame_earn_gold", 140, 28, lambda w, h: panel(w, h, SLATE, NIGHT, 3, h * 0.45)
    for state, pressed in (("out", False), ("in", True)):
        yield "hud_button_earn_" + state, 24, 24, (lambda p: lambda w, h: round_button(w, RED, DEEP_RED, "play",
                                                                                        p))(pressed)
        yield "hud_button_plus_" + state, 22, 22, (lambda p: lambda w, h: plus_button(w, p))(pressed)
    yield from corner_and_banner_frames()
    yield from icon_art.frames()
    yield "long_button_out", 150, 36, lambda w, h: priced_button(w, h, GREEN, DEEP_GREEN)
    yield "long_button_in", 150, 36, lambda w, h: priced_button(w, h, DEEP_GREEN, (14, 50, 16))
    # The highlight that runs over a long button a quest points at, four steps of a pulse.
    for step, strength in enumerate((0.35, 0.7, 1.0, 0.7)):
        yield "long_button_effect.%d" % step, 150, 36, (lambda k: lambda w, h: long_glow(w, h, k))(strength)


def long_glow(w, h, strength):
    """One step of the highlight over a long button: gold light along its rim."""
    def pixel(x, y):
        d = rounded_box(x, y, w, h, h * 0.4)
        return (GOLD[0], GOLD[1], GOLD[2], strength * max(0.0, 1 - abs(d + h * 0.1) / (h * 0.18)) ** 1.5)
    return pixel


def turn_banner(w, h, face, shade, glyph):
    """A turn banner: the plate its text is written on fills the lower half, centred on a quarter
    of the height as the banner's label is, and a round crest with the glyph stands on it."""
    plate = panel(w, h / 2, face, shade, 4, h * 0.15)
    size = h * 0.5
    crest = round_button(size, face, shade, glyph, False)
    left, top = (w - size) / 2, h * 0.04

    def pixel(x, y):
        out = plate(x, y - h / 2) if y >= h / 2 else CLEAR
        if left <= x < left + size and top <= y < top + size:
            out = over(out, *split(crest(x - left, y - top)))
        return out
    return pixel


def split(rgba):
    """An RGBA float colour as the colour and the alpha that over() takes."""
    return rgba[:3], rgba[3]


def corner_and_banner_frames():
    """The HUD's corner buttons with their holders, and the turn banners with their parchment."""
    for side in ("left", "right"):
        yield "hud_ingame_%s_buttonholder" % side, 60, 48, lambda w, h: panel(w, h, SLATE, NIGHT, 3, h * 0.3)
    for name, face, shade, glyph in (("hud_button_nextturn", GREEN, DEEP_GREEN, "play"),
                                     ("hud_ingame_menu_button", SLATE, NIGHT, "gear"),
                                     ("hud_button_fastforw", BLUE, DEEP_BLUE, "fastforw")):
        for state, pressed in (("out", False), ("in", True)):
            yield "%s_%s" % (name, state), 40, 40, (lambda f, s, g, p: lambda w, h: round_button(w, f, s, g, p))(
                face, shade, glyph, pressed)
    for name, face, shade, glyph in (("your_turn_gfx", (30, 110, 120), (8, 40, 50), "crown"),
                                     ("enemy_turn_gfx", DEEP_RED, NIGHT, "cancel"), ("next_turn_gfx", BRONZE, NIGHT, "flag")):
        yield name, 300, 120, (lambda f, s, g: lambda w, h: turn_banner(w, h, f, s, g))(face, shade, glyph)
    yield "next_turn_pergament", 200, 32, lambda w, h: panel(w, h, CREAM, (200, 180, 140), 2, h * 0.3)
    yield "next_turn_skull_icon", 28, 28, lambda w, h: round_button(w, NIGHT, NIGHT, "cancel", False)
    yield "next_turn_reward_icon", 28, 28, lambda w, h: round_button(w, BRONZE, NIGHT, "trophy", False)

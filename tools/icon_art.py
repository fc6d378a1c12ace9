"""Small pictures the HUD and the menus name that no imported sheet holds, drawn for the shared
menu sheet "gfx/menu/menu_universal_2" by make_bar_images.py: the damage types' icons with the
overlays of their grades, the icons of resource effects and of the content's buffs, the level
badge of a unit's card, the map's crosshair, the world map's waypoint and path dot, the
conversation box with its portrait frame and continue marker, and the mission log's row frames
and state icons.

Each frame: (name, width and height in points, maker of a pixel function of the pixel size
giving RGBA floats), as sheet_writer.write_point_sheet takes them.
"""
import math

from make_ad_images import GOLD, WHITE, coverage, over, segment_distance
from make_bar_images import BRONZE, CLEAR, rounded_box, vertical
from make_popup_images import panel

NIGHT = (22, 24, 28)
SLATE = (46, 52, 60)


def mark_distance(mark, x, y, c):
    """Signed distance to a white mark drawn around the centre c of an icon of size 2c."""
    u = c / 10
    if mark == "plus":
        return min(max(abs(x - c) - 1.2 * u, abs(y - c) - 5 * u), max(abs(x - c) - 5 * u, abs(y - c) - 1.2 * u))
    if mark == "minus":
        return max(abs(x - c) - 5 * u, abs(y - c) - 1.2 * u)
    if mark == "cross":
        return min(segment_distance(x, y, c - 4 * u, c - 4 * u, c + 4 * u, c + 4 * u),
                   segment_distance(x, y, c - 4 * u, c + 4 * u, c + 4 * u, c - 4 * u)) - 1.2 * u
    if mark == "blade":
        return segment_distance(x, y, c - 4.5 * u, c + 4.5 * u, c + 4.5 * u, c - 4.5 * u) - 1.3 * u
    if mark == "drop":
        round_part = math.hypot(x - c, y - (c + 1.5 * u)) - 3.5 * u
        tip = max(abs(x - c) * 1.6 - (y - (c - 5.5 * u)), y - (c + 1.5 * u))
        return min(round_part, tip)
    if mark == "flake":
        arms = [segment_distance(x, y, c + 5 * u * math.cos(a), c + 5 * u * math.sin(a),
                                 c - 5 * u * math.cos(a), c - 5 * u * math.sin(a)) for a in (0, math.pi / 3, 2 * math.pi / 3)]
        return min(arms) - 0.9 * u
    if mark == "bolt":
        return min(segment_distance(x, y, c + 2 * u, c - 5 * u, c - 2 * u, c + 0.5 * u),
                   segment_distance(x, y, c - 2 * u, c + 0.5 * u, c + 2 * u, c - 0.5 * u),
                   segment_distance(x, y, c + 2 * u, c - 0.5 * u, c - 2 * u, c + 5 * u)) - 1 * u
    if mark == "star":
        angle = math.atan2(y - c, x - c)
        radius = 5 * u * (0.55 + 0.45 * math.cos(5 * (angle + math.pi / 2)))
        return math.hypot(x - c, y - c) - radius - 0.8 * u
    if mark == "moon":
        return max(math.hypot(x - c, y - c) - 5 * u, -(math.hypot(x - (c + 2.5 * u), y - (c - 1.5 * u)) - 4 * u))
    if mark == "bubbles":
        return min(math.hypot(x - (c - 2 * u), y - (c + 1.5 * u)) - 2.5 * u,
                   math.hypot(x - (c + 2.5 * u), y - (c - 2.5 * u)) - 1.8 * u)
    if mark == "pip":
        return math.hypot(x - c, y - c) - 3.5 * u
    if mark == "shield":
        top = max(abs(x - c) - 4 * u, abs(y - (c - 1 * u)) - 3.5 * u)
        point = max(abs(x - c) * 1.1 - ((c + 5.5 * u) - y), c + 1 * u - y)
        return min(top, point)
    if mark == "hourglass":
        return min(max(abs(x - c) - (abs(y - c) * 0.9), abs(y - c) - 5 * u),
                   max(abs(y - c) - 5 * u, abs(abs(y - c) - 5 * u) - 0.8 * u, abs(x - c) - 4.5 * u))
    return 1e9


def disc_icon(face, shade, mark, ink=WHITE):
    """A round icon: a bronze rim round a face lit from above, with a mark."""
    def make(w, h):
        c = w / 2

        def pixel(x, y):
            r = math.hypot(x - c, y - c)
            out = over(CLEAR, vertical(GOLD, BRONZE, y / h), coverage(r - (c - 0.5)))
            out = over(out, vertical(face, shade, y / h), coverage(r - (c - w * 0.09)))
            return over(out, ink, coverage(mark_distance(mark, x, y, c)))
        return pixel
    return make


def grade_overlay(kind):
    """What a grade of resistance lays over a damage type's icon: a red plus badge (weak), a
    blue minus badge (strong) or a white ring struck through (immune)."""
    def make(w, h):
        c = w / 2

        def pixel(x, y):
            if kind == "immune":
                ring = abs(math.hypot(x - c, y - c) - (c - w * 0.08)) - w * 0.05
                slash = segment_distance(x, y, c - c * 0.65, c - c * 0.65, c + c * 0.65, c + c * 0.65) - w * 0.05
                return over(CLEAR, (240, 240, 240), coverage(min(ring, slash)))
            bx, by, br = w * 0.72, h * 0.72, w * 0.26
            colour = (200, 30, 24) if kind == "more" else (40, 90, 200)
            out = over(CLEAR, colour, coverage(math.hypot(x - bx, y - by) - br))
            return over(out, WHITE, coverage(mark_distance("plus" if kind == "more" else "minus", (x - bx) * 2 + c,
                                                           (y - by) * 2 + c, c) / 2))
        return pixel
    return make


def crosshair(w, h):
    """The sight over a targeted tile: a green ring with four ticks pointing inwards."""
    c = w / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        ring = abs(r - c * 0.78) - w * 0.03
        ticks = min(max(abs(x - c) - w * 0.025, abs(abs(y - c) - c * 0.78) - c * 0.2),
                    max(abs(y - c) - w * 0.025, abs(abs(x - c) - c * 0.78) - c * 0.2))
        return over(CLEAR, (90, 230, 110), coverage(min(ring, ticks)) * 0.9)
    return pixel


def dot(w, h):
    """One dot of a walked path on the map."""
    c = w / 2
    return lambda x, y: over(over(CLEAR, NIGHT, coverage(math.hypot(x - c, y - c) - c * 0.9) * 0.6),
                             (250, 236, 190), coverage(math.hypot(x - c, y - c) - c * 0.6))


def waypoint(w, h):
    """A waypoint of a journey on the map: a bronze ring round a cream dot."""
    c = w / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = over(CLEAR, NIGHT, coverage(r - c * 0.95) * 0.6)
        out = over(out, BRONZE, coverage(r - c * 0.8))
        return over(out, (250, 236, 190), coverage(r - c * 0.45))
    return pixel


def dialogue_box(w, h):
    """The dark, softly rimmed box a conversation's text stands in; stretched to the text."""
    return panel(w, h, SLATE, NIGHT, w * 0.05, w * 0.2)


def portrait_ring(w, h):
    """The bronze ring round a speaker's portrait; open inside."""
    c = w / 2

    def pixel(x, y):
        band = abs(math.hypot(x - c, y - c) - (c - w * 0.05)) - w * 0.045
        return over(CLEAR, vertical(GOLD, BRONZE, y / h), coverage(band))
    return pixel


def continue_marker(w, h):
    """The small arrow that says more text follows, pointing down."""
    def pixel(x, y):
        d = max(abs(x - w / 2) * (2 * h / w) - (h - y), -y)
        return over(CLEAR, GOLD, coverage(d))
    return pixel


SILVER = (206, 210, 218)
STEEL = (108, 114, 124)


def mission_frame(rim, rim_dark, face, part):
    """One piece of a mission row's frame: the top or bottom half of a rimmed box, or a slice of
    its straight middle that the log stretches to a long name."""
    def maker(w, h):
        full = h if part == "middle" else 2 * h
        offset = h if part == "bottom" else 0

        def pixel(x, y):
            if part == "middle":
                d = abs(x - w / 2) - w / 2
            else:
                d = rounded_box(x, y + offset, w, full, h * 0.8)
            out = over(CLEAR, vertical(face, NIGHT, (y + offset) / full * 0.6), coverage(d))
            band = max(d, -d - 2.0)
            return over(out, vertical(rim, rim_dark, (y + offset) / full), coverage(band))
        return pixel
    return maker


DAMAGE_TYPES = (("physical", (150, 150, 156), (70, 70, 78), "blade"), ("fire", (236, 110, 30), (140, 30, 10), "drop"),
                ("ice", (120, 190, 240), (30, 80, 150), "flake"), ("storm", (60, 80, 170), (16, 24, 70), "bolt"),
                ("arcane", (160, 90, 220), (60, 20, 110), "star"), ("divine", (246, 222, 120), (170, 120, 30), "plus"),
                ("shadow", (80, 50, 110), (20, 10, 36), "moon"), ("poison", (90, 180, 60), (24, 80, 20), "drop"),
                ("blood", (180, 20, 30), (80, 6, 10), "drop"), ("corrosive", (190, 210, 50), (90, 110, 10), "bubbles"))
EFFECTS = (("heal", (80, 190, 80), (20, 90, 24), "plus"), ("ap", (236, 196, 80), (150, 100, 20), "pip"),
           ("mana", (70, 120, 230), (20, 40, 130), "drop"), ("reduce_ap", (236, 196, 80), (150, 100, 20), "minus"),
           ("manadrain", (70, 120, 230), (20, 40, 130), "minus"), ("remove_buff", (150, 150, 156), (70, 70, 78),
                                                                    "cross"))
BUFFS = (("rallied", (200, 150, 60), (110, 70, 20), "star"), ("chilled", (120, 190, 240), (30, 80, 150), "flake"),
         ("festering", (110, 150, 50), (40, 70, 14), "bubbles"), ("bone_armour", (220, 214, 190), (120, 110, 90),
                                                                   "shield"),
         ("unholy_vigil", (110, 60, 150), (36, 14, 60), "hourglass"))


def frames():
    for name, face, shade, mark in DAMAGE_TYPES:
        yield "icon_dmg_" + name, 20, 20, disc_icon(face, shade, mark)
    for kind in ("more", "less", "immune"):
        yield kind + "_dmg_overlay", 20, 20, grade_overlay(kind)
    for name, face, shade, mark in EFFECTS:
        yield "icon_dmg_" + name, 20, 20, disc_icon(face, shade, mark)
    for name, face, shade, mark in BUFFS:
        yield "icon_buff_" + name, 16, 16, disc_icon(face, shade, mark)
    yield "grp_sel_abilitycounter", 16, 16, disc_icon(BRONZE, (90, 60, 20), "star", ink=(250, 236, 190))
    yield "crosshair_good", 64, 64, crosshair
    yield "worldmap_point_01", 14, 14, waypoint
    yield "worldmap_point_02", 8, 8, dot
    yield "UI_dialougebox_medium", 60, 40, dialogue_box
    # A speaker's portrait (80 points, cut round) ends under the ring's band.
    yield "dialouge_frame", 86, 86, portrait_ring
    yield "dialouge_continue", 14, 9, continue_marker
    # Mission rows: gold for mandatory, silver for optional; "1" done, "2" otherwise.
    for metal, rim, rim_dark in (("Gold", GOLD, BRONZE), ("Silver", SILVER, STEEL)):
        for state, face in (("1", (74, 70, 42)), ("2", SLATE)):
            yield "MissionFrame" + metal + "Top" + state, 200, 14, mission_frame(rim, rim_dark, face, "top")
            yield "MissionFrame" + metal + state, 200, 8, mission_frame(rim, rim_dark, face, "middle")
            yield "MissionFrame" + metal + "Bottom" + state, 200, 14, mission_frame(rim, rim_dark, face, "bottom")
    yield "MissionDone", 20, 20, disc_icon((90, 180, 60), (24, 80, 20), "star")
    yield "MissionFailed", 20, 20, disc_icon((200, 50, 40), (90, 14, 10), "cross")
    yield "MissionProgress", 20, 20, disc_icon((150, 150, 156), (70, 70, 78), "hourglass")

#!/usr/bin/env python3
"""Puts the pages of several built skeletons on one shared page, so that the game draws them
with one texture and the renderer keeps them in one draw call.

  share_page.py --built DIR --out RESOURCES --page gfx/units/units.png BASE...

Each BASE (e.g. gfx/units/greymarch/knight/knight) names a skeleton built into DIR as BASE.json,
BASE.atlas and BASE.png. Its page is copied whole, pixel for pixel, into the shared page RESOURCES/
PAGE (cut to the part its regions use, borders kept); RESOURCES/BASE.atlas names the shared page
relative to its own folder with the regions moved by the same offset, and BASE.json is copied.
The pictures drawn stay the same: every region keeps its pixels and the transparent border round
them."""

import argparse
import os
import re
import shutil
import sys

from PIL import Image

GAP = 2          # transparent pixels between two skeletons' blocks
MAX_SIDE = 4096  # what every GL ES device we ship on can hold


class PageError(Exception):
    pass


def read_atlas(path):
    """The atlas's lines, the index of its page name line and its regions' "xy" line indices."""
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    names = [i for i, line in enumerate(lines) if line.strip() and ":" not in line
             and (i == 0 or not lines[i - 1].strip())]
    if len(names) != 1:
        raise PageError(f"{path}: expected one page, found {len(names)}")
    xys = [i for i, line in enumerate(lines) if line.strip().startswith("xy:")]
    if any(line.strip().startswith("rotate:") and line.split(":", 1)[1].strip() not in ("false", "0")
           for line in lines):
        # A turned region spans its size the other way round; not needed by our skeletons.
        raise PageError(f"{path}: turned regions are not supported")
    return lines, names[0], xys


def region_extent(lines, xys):
    """The right and bottom edge of what the regions use."""
    right = bottom = 0
    for i in xys:
        x, y = (int(v) for v in lines[i].split(":", 1)[1].split(","))
        size = next((lines[j] for j in range(i + 1, min(i + 4, len(lines)))
                     if lines[j].strip().startswith("size:")), None)
        if size is None:
            raise PageError(f"region at line {i + 1} has no size")
        w, h = (int(v) for v in size.split(":", 1)[1].split(","))
        right, bottom = max(right, x + w), max(bottom, y + h)
    return right, bottom


def shelf_pack(sizes, width):
    """Places blocks tallest first, each on the first row with room for it (a new row below when
    none has); their top left corners and the height used, or None when one is too wide."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    places = [None] * len(sizes)
    rows = []  # [top, height, next free x]
    for i in order:
        w, h = sizes[i]
        if w > width:
            return None, 0
        row = next((r for r in rows if r[2] + w <= width), None)
        if row is None:
            top = rows[-1][0] + rows[-1][1] + GAP if rows else 0
            row = [top, h, 0]
            rows.append(row)
        places[i] = (row[2], row[0])
        row[2] += w + GAP
    return places, (rows[-1][0] + rows[-1][1]) if rows else 0


def power_of_two(n):
    side = 1
    while side < n:
        side *= 2
    return side


def layout(sizes):
    """The smallest power-of-two page (by area, then squarer) that holds every block."""
    best = None
    side = 64
    while side <= MAX_SIDE:
        places, used = shelf_pack(sizes, side)
        if places is not None and power_of_two(used) <= MAX_SIDE:
            height = power_of_two(max(used, 1))
            key = (side * height, abs(side - height))
            if best is None or key < best[0]:
                best = (key, side, height, places)
        side *= 2
    if best is None:
        raise PageError(f"the skeletons do not fit on a {MAX_SIDE} × {MAX_SIDE} page")
    return best[1], best[2], best[3]


def share(built, out, page, bases):
    skeletons = []
    for base in bases:
        lines, name_line, xys = read_atlas(os.path.join(built, base + ".atlas"))
        picture = Image.open(os.path.join(built, base + ".png")).convert("RGBA")
        right, bottom = region_extent(lines, xys)
        # The block keeps the border past the last region, as the page had it.
        block = picture.crop((0, 0, min(picture.width, right + GAP), min(picture.height, bottom + GAP)))
        skeletons.append((base, lines, name_line, xys, block))
    width, height, places = layout([s[4].size for s in skeletons])
    shared = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for (base, lines, name_line, xys, block), (px, py) in zip(skeletons, places):
        shared.paste(block, (px, py))
        lines = list(lines)
        lines[name_line] = os.path.relpath(page, os.path.dirname(base)).replace(os.sep, "/")
        for i in range(name_line + 1, len(lines)):
            if ":" not in lines[i]:
                break
            if lines[i].strip().startswith("size:"):
                lines[i] = f"size: {width},{height}"
        for i in xys:
            indent = lines[i][:len(lines[i]) - len(lines[i].lstrip())]
            x, y = (int(v) for v in lines[i].split(":", 1)[1].split(","))
            lines[i] = f"{indent}xy: {x + px}, {y + py}"
        target = os.path.join(out, base)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target + ".atlas", "w", encoding="utf-8") as handle:
            handle.write("\n".join(lines))
        shutil.copyfile(os.path.join(built, base + ".json"), target + ".json")
    os.makedirs(os.path.dirname(os.path.join(out, page)), exist_ok=True)
    shared.save(os.path.join(out, page), optimize=True)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--built", required=True, help="where the skeletons were built")
    parser.add_argument("--out", required=True, help="the resource folder")
    parser.add_argument("--page", required=True, help="the shared page, relative to the resource folder")
    parser.add_argument("bases", nargs="+", help="the skeletons, relative and without an ending")
    args = parser.parse_args(argv)
    if not re.fullmatch(r"[\w./-]+\.png", args.page) or ".." in args.page.split("/"):
        parser.error("the page must be a .png path inside the resource folder")
    try:
        share(args.built, args.out, args.page, args.bases)
    except (PageError, OSError, ValueError) as error:
        print(f"share_page.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

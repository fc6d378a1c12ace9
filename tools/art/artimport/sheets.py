"""Sprite sheets: frames packed into one page image with a text atlas that names them."""
import os

import numpy as np

from . import ArtError, pictures

GAP = 2


def pack(frames, limit=4096):
    """Places (name, picture) frames in rows, tallest first, into the smallest page with sides
    powers of two. Returns the page and {name: (x, y, w, h)}."""
    order = sorted(frames, key=lambda f: (-f[1].shape[0], -f[1].shape[1], f[0]))
    area = sum((p.shape[0] + GAP) * (p.shape[1] + GAP) for _, p in frames)
    widest = max(p.shape[1] for _, p in frames) + GAP
    width = 64
    while width < widest or width * width < area:
        width *= 2
    while width <= limit:
        places, height = _rows(order, width)
        if height <= limit:
            page_height = 64
            while page_height < height:
                page_height *= 2
            page = pictures.blank(width, page_height)
            for name, picture in order:
                x, y = places[name][:2]
                page[y:y + picture.shape[0], x:x + picture.shape[1]] = picture
            return page, places
        width *= 2
    raise ArtError(f"the frames do not fit a {limit} x {limit} page")


def _rows(order, width):
    places = {}
    x = y = row_height = 0
    for name, picture in order:
        h, w = picture.shape[:2]
        if x + w > width:
            x, y, row_height = 0, y + row_height + GAP, 0
        places[name] = (x, y, w, h)
        x += w + GAP
        row_height = max(row_height, h)
    return places, y + row_height


def atlas_text(page_name, page, places, order):
    """The atlas in the text format the game's sheet loader reads; frames in `order`."""
    lines = ["", page_name, f"size: {page.shape[1]},{page.shape[0]}", "format: RGBA8888",
             "filter: Linear,Linear", "repeat: none"]
    for name in order:
        x, y, w, h = places[name]
        lines += [name, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}",
                  f"  orig: {w}, {h}", "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def write(frames, base):
    """Writes <base>.png and <base>.atlas; frame names must be unique."""
    names = [name for name, _ in frames]
    doubles = sorted({n for n in names if names.count(n) > 1})
    if doubles:
        raise ArtError(f"frames named twice: {', '.join(doubles)}")
    page, places = pack(frames)
    os.makedirs(os.path.dirname(base) or ".", exist_ok=True)
    pictures.save(page, base + ".png")
    with open(base + ".atlas", "w", encoding="utf-8") as handle:
        handle.write(atlas_text(os.path.basename(base) + ".png", page, places, names))

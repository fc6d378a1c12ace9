#!/usr/bin/env python3
"""Draws what the import made, for a look by eye:

  contact_sheet.py frames SHEET_BASE OUT.png      every frame of a sheet with its name
  contact_sheet.py map RESOURCES OUT.png          a small battle map: ground tiles in the map's
                                                  geometry (staggered rows 40.5 apart) with features
"""
import os
import random
import sys

from PIL import Image, ImageDraw

ROW_HEIGHT = 40.5
TILE_WIDTH = 72


def read_atlas(base):
    page = Image.open(base + ".png").convert("RGBA")
    frames, name = {}, None
    with open(base + ".atlas", encoding="utf-8") as handle:
        for line in handle:
            line = line.rstrip("\n")
            if line and not line.startswith(" ") and ":" not in line and not line.endswith(".png"):
                name = line
            elif name and line.strip().startswith("xy:"):
                x, y = (int(v) for v in line.split(":")[1].split(","))
            elif name and line.strip().startswith("size:"):
                w, h = (int(v) for v in line.split(":")[1].split(","))
                frames[name] = page.crop((x, y, x + w, y + h))
    return frames


def frames_sheet(base, out):
    frames = read_atlas(base)
    cell = max(max(f.width for f in frames.values()), 90) + 8
    rows = max(f.height for f in frames.values()) + 22
    columns = 10
    sheet = Image.new("RGBA", (cell * columns, rows * ((len(frames) + columns - 1) // columns)), (70, 74, 80, 255))
    draw = ImageDraw.Draw(sheet)
    for i, (name, frame) in enumerate(frames.items()):
        x, y = (i % columns) * cell, (i // columns) * rows
        sheet.alpha_composite(frame, (x + (cell - frame.width) // 2, y + rows - 14 - frame.height))
        draw.text((x + 2, y + rows - 12), name, fill=(255, 255, 255, 255))
    sheet.save(out)


def map_sheet(resources, out, columns=12, rows=9, seed=3):
    ground = read_atlas(os.path.join(resources, "gfx/terrain/ground"))
    features = read_atlas(os.path.join(resources, "gfx/terrain/features"))
    rng = random.Random(seed)
    # Pixels per map point: a ground frame is its tile plus 4 points of feather on each side.
    density = max(1, round(next(iter(ground.values())).width / (TILE_WIDTH + 8)))
    tile_width, row_height = TILE_WIDTH * density, ROW_HEIGHT * density
    width, height = int((columns + 1) * tile_width), int((rows + 1) * row_height + 60 * density)
    image = Image.new("RGBA", (width, height), (20, 20, 24, 255))

    def kind(x, y):
        if 4 <= x <= 5 and 2 <= y <= 5:
            return "water"
        if x <= 2 and y >= 5:
            return "forest"
        if x >= 9 and y <= 2:
            return "mountain"
        if 7 <= x <= 8 and 5 <= y <= 6:
            return "hills"
        if x == 10 and y == 6:
            return "keep"
        return "grass"

    grounds = {"water": "water_00", "forest": "leaves_0", "mountain": "rock_floor_0", "hills": "hills_0",
               "keep": "keep_floor_00", "grass": "grass_0"}
    tops = {"forest": "pines_0", "mountain": "mountain_0", "keep": "keep_00"}

    def centre(x, y):
        # Rows grow upwards in the game; draw row 0 at the bottom.
        return (tile_width / 2 + x * tile_width + (y & 1) * tile_width / 2, height - 40 * density - y * row_height)

    def place(frame, x, y):
        cx, cy = centre(x, y)
        image.alpha_composite(frame, (int(cx - frame.width / 2), int(cy - frame.height / 2)))

    def pick(frames, prefix):
        names = sorted(n for n in frames if n.startswith(prefix))
        return frames[rng.choice(names)]

    for x in range(columns):
        for y in range(rows):
            place(pick(ground, grounds[kind(x, y)]), x, y)
    for y in reversed(range(rows)):
        for x in range(columns):
            if kind(x, y) in tops:
                place(pick(features, tops[kind(x, y)]), x, y)
    image.save(out)


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("frames", "map"):
        sys.exit(__doc__)
    (frames_sheet if sys.argv[1] == "frames" else map_sheet)(sys.argv[2], sys.argv[3])

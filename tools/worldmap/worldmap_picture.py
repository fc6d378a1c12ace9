"""Paints the world-map picture from its terrain grid with the package's ground and scenery art:
ground textures laid as the package's own hex lattice and blended across cell borders, roads
and rivers drawn as strokes from cell to cell, and scenery (trees, peaks, houses, reeds) stood
on the cells, lowest last. Deterministic: the same grid paints the same picture."""
import random

import numpy as np
from PIL import Image, ImageDraw

from artimport import pictures

# Terrain kinds of the grid.
NOT_ACCESSIBLE, FOREST, CITY, TOWN, MOUNTAIN, STREET, SWAMP, NORMAL, CORRUPTED, RIVER, ANGEL, SNOW = range(1, 13)

TERRAIN = "data/core/images/terrain/"
IMAGES = "data/core/images/"

# Ground per kind: package hexes laid side by side (variants drawn at random), with a colour
# change. Streets and rivers lie on grass: their strokes come later.
GROUNDS = {
    NOT_ACCESSIBLE: (["water/ocean-tile.png"], None),
    FOREST: (["grass/leaf-litter.png"] + [f"grass/leaf-litter{i}.png" for i in range(2, 7)], None),
    CITY: (["flat/stone-path.png", "flat/stone-path2.png"], None),
    TOWN: (["grass/semi-dry.png"] + [f"grass/semi-dry{i}.png" for i in range(2, 7)], None),
    MOUNTAIN: (["mountains/basic-tile.png", "mountains/dry-tile.png"], None),
    SWAMP: (["swamp/water.png", "swamp/water2.png", "swamp/water3.png"], None),
    NORMAL: (["grass/green.png"] + [f"grass/green{i}.png" for i in range(2, 9)], None),
    CORRUPTED: (["flat/dirt-dark.png"] + [f"flat/dirt-dark{i}.png" for i in range(2, 8)], ("#5a3a66", 0.45)),
    ANGEL: (["grass/semi-dry.png"] + [f"grass/semi-dry{i}.png" for i in range(2, 7)], ("#fff2b0", 0.4)),
    SNOW: (["frozen/snow.png", "frozen/snow2.png", "frozen/snow3.png"], None),
}
GROUND_OF = {STREET: NORMAL, RIVER: NORMAL}

# Scenery per kind: (pictures, share of cells that get one, size as a share of its trimmed
# width against a cell, extra tint).
SCENERY = {
    FOREST: ([f"forest/pine{s}.png" for s in ("", "2", "3", "4")] +
             [f"forest/deciduous-summer{s}.png" for s in ("", "2", "3", "4")], 1.0, 1.45, None),
    CITY: ([f"village/human-city{s}.png" for s in ("", "2", "3", "4")], 1.0, 1.1, None),
    TOWN: ([f"village/human{s}.png" for s in ("", "2", "3", "4")], 1.0, 0.95, None),
    MOUNTAIN: (["mountains/basic.png", "mountains/basic2.png", "mountains/basic3.png", "mountains/peak.png",
                "mountains/peak2.png"], 1.0, 1.35, None),
    SWAMP: (["swamp/reed.png", "swamp/reed2.png", "swamp/reed3.png", "swamp/reed4.png"], 0.8, 1.0, None),
    CORRUPTED: (["forest/great-tree-dead.png", "forest/great-tree-dead2.png", "forest/great-oak-tree-dead.png"],
                0.35, 0.8, ("#6a4a78", 0.3)),
    SNOW: ([f"forest/snow-forest-sparse{s}.png" for s in ("", "2", "3", "4")], 0.3, 1.2, None),
    ANGEL: ([f"../items/flower{i}.png" for i in range(1, 5)], 0.6, 0.5, None),
}

ROAD = ["flat/road.png", "flat/road2.png", "flat/road3.png"]
WATER = ["water/coast-tile.png"]
HEX = 72
LATTICE_SCALE = 0.5


def _rgba(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5)) + (255,)


def _paste(canvas, sprite, x, y):
    """Draws an RGBA sprite over an RGBA canvas in place, top-left corner at (x, y)."""
    h, w = sprite.shape[:2]
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(canvas.shape[1], x + w), min(canvas.shape[0], y + h)
    if x0 >= x1 or y0 >= y1:
        return
    src = sprite[y0 - y:y1 - y, x0 - x:x1 - x]
    dst = canvas[y0:y1, x0:x1]
    a_src = src[..., 3:4] / 255.0
    a_dst = dst[..., 3:4] / 255.0
    a_out = a_src + a_dst * (1.0 - a_src)
    dst[..., :3] = np.where(a_out > 0, (src[..., :3] * a_src + dst[..., :3] * a_dst * (1.0 - a_src)) /
                            np.maximum(a_out, 1e-6), 0)
    dst[..., 3:4] = a_out * 255.0


def _hex_texture(pictures_list, size, seed, tint):
    """A ground texture covering the picture: the package's flat-topped hexes on their lattice
    (every other column half a hex lower), at half their size."""
    width, height = size
    rng = random.Random(seed)
    hexes = [pictures.scale(p, LATTICE_SCALE) for p in pictures_list]
    side = hexes[0].shape[1]
    step_x = side * 3 // 4
    texture = pictures.blank(width, height)
    for column in range(-1, width // step_x + 2):
        offset = (side // 2) if column % 2 else 0
        for row in range(-1, height // side + 2):
            _paste(texture, rng.choice(hexes), column * step_x - side // 4, row * side + offset - side // 2)
    if tint:
        texture = pictures.tint(texture, _rgba(tint[0]), tint[1])
    return texture[..., :3]


def _box_blur(field, radius):
    """A separable box blur of a 2D field, edges held."""
    padded = np.pad(field, radius, mode="edge")
    kernel = 2 * radius + 1
    summed = np.cumsum(np.pad(padded, ((1, 0), (0, 0))), axis=0)
    field = (summed[kernel:] - summed[:-kernel]) / kernel
    summed = np.cumsum(np.pad(field, ((0, 0), (1, 0))), axis=1)
    return (summed[:, kernel:] - summed[:, :-kernel]) / kernel


def _noise(size, cell, seed):
    """A smooth random field in -1..1: random values a cell apart, interpolated."""
    width, height = size
    rng = np.random.default_rng(seed)
    coarse = rng.uniform(-1.0, 1.0, (height // cell + 2, width // cell + 2)).astype(np.float32)
    image = Image.fromarray(coarse, "F").resize((width + 2 * cell, height + 2 * cell), Image.BICUBIC)
    return np.asarray(image, dtype=np.float32)[cell // 2:cell // 2 + height, cell // 2:cell // 2 + width]


def _cell_kinds(grid, size):
    """The ground kind under every pixel. Cell borders wander (by less than half a cell, so
    every cell's centre keeps its own kind) for coasts and edges that look grown."""
    width, height = size
    cells = np.array([[GROUND_OF.get(k, k) for k in row] for row in grid], np.int32)
    cell_w, cell_h = width // cells.shape[1], height // cells.shape[0]
    ys, xs = np.mgrid[0:height, 0:width].astype(np.float32)
    reach = 0.42
    dx = _noise(size, max(4, cell_w // 2), 11) * cell_w * reach
    dy = _noise(size, max(4, cell_h // 2), 12) * cell_h * reach
    column = np.clip(((xs + dx) // cell_w).astype(np.int32), 0, cells.shape[1] - 1)
    row = np.clip(((ys + dy) // cell_h).astype(np.int32), 0, cells.shape[0] - 1)
    return cells[row, column]


def _cell_masks(grid, size, kinds):
    """Per ground kind, its share of every pixel, softened over a few pixels at the borders."""
    under = _cell_kinds(grid, size)
    width, height = size
    radius = max(1, min(width // len(grid[0]), height // len(grid)) // 10)
    masks = {kind: _box_blur((under == kind).astype(np.float32), radius) for kind in kinds}
    total = sum(masks.values())
    return {kind: mask / np.maximum(total, 1e-6) for kind, mask in masks.items()}


def _linked_cells(grid, members):
    """Pairs of neighbouring member cells to join by a stroke: side neighbours, and corner
    neighbours that share no member side neighbour."""
    height, width = len(grid), len(grid[0])

    def member(x, y):
        return 0 <= x < width and 0 <= y < height and members(x, y)

    links = []
    for y in range(height):
        for x in range(width):
            if not member(x, y):
                continue
            for dx, dy in ((1, 0), (0, 1)):
                if member(x + dx, y + dy):
                    links.append(((x, y), (x + dx, y + dy)))
            for dx in (-1, 1):
                if member(x + dx, y + 1) and not member(x + dx, y) and not member(x, y + 1):
                    links.append(((x, y), (x + dx, y + 1)))
    return links


def _stroke_mask(grid, size, links, lone, width_share):
    """A soft mask of strokes between cell centres (and a dot on each lone cell)."""
    width, height = size
    cell_w, cell_h = width // len(grid[0]), height // len(grid)
    stroke = max(2, int(min(cell_w, cell_h) * width_share))
    image = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(image)

    def centre(cell):
        return (cell[0] * cell_w + cell_w // 2, cell[1] * cell_h + cell_h // 2)

    for a, b in links:
        draw.line([centre(a), centre(b)], fill=255, width=stroke)
    for cell in lone:
        x, y = centre(cell)
        draw.ellipse([x - stroke // 2, y - stroke // 2, x + stroke // 2, y + stroke // 2], fill=255)
    # Round the joints, then soften the edge.
    for cell in {c for link in links for c in link}:
        x, y = centre(cell)
        draw.ellipse([x - stroke // 2, y - stroke // 2, x + stroke // 2, y + stroke // 2], fill=255)
    mask = np.asarray(image, dtype=np.float32) / 255.0
    return _box_blur(mask, max(1, stroke // 5))


def _blend(base, texture, mask):
    return base * (1.0 - mask[..., None]) + texture * mask[..., None]


def _scenery(grid, size, load):
    """The scenery pictures and where they stand (bottom centre), in drawing order."""
    width, height = size
    cell_w, cell_h = width // len(grid[0]), height // len(grid)
    rng = random.Random(7)
    cache = {}
    placed = []
    for y, row in enumerate(grid):
        for x, kind in enumerate(row):
            if kind not in SCENERY:
                continue
            names, share, size_share, tint = SCENERY[kind]
            if rng.random() >= share:
                continue
            name = rng.choice(names)
            key = (name, kind)
            if key not in cache:
                picture = pictures.trim(load(name))
                factor = cell_w * size_share / picture.shape[1]
                picture = pictures.scale(picture, factor)
                if tint:
                    picture = pictures.tint(picture, _rgba(tint[0]), tint[1])
                cache[key] = picture
            picture = cache[key]
            foot_x = x * cell_w + cell_w // 2 + rng.randint(-cell_w // 8, cell_w // 8)
            foot_y = y * cell_h + cell_h * 3 // 4 + rng.randint(-cell_h // 8, cell_h // 8)
            placed.append((foot_y, foot_x, picture))
    placed.sort(key=lambda item: (item[0], item[1]))
    return placed


def paint(grid, size, package):
    """The picture (an RGBA array) for the grid of terrain kinds, rows top first."""

    def load(name):
        return pictures.load(package.use(_Statement(name), TERRAIN + name))

    width, height = size
    used = {GROUND_OF.get(k, k) for row in grid for k in row}
    masks = _cell_masks(grid, size, sorted(used))
    picture = np.zeros((height, width, 3), np.float32)
    for kind in sorted(used):
        names, tint = GROUNDS[kind]
        picture += _hex_texture([load(n) for n in names], size, kind, tint) * masks[kind][..., None]

    def kinds(*wanted):
        return lambda x, y: grid[y][x] in wanted

    # A river cell between two road cells is a ford or a bridge: the road goes over it.
    def road(x, y):
        if grid[y][x] in (STREET, CITY, TOWN):
            return True
        if grid[y][x] != RIVER:
            return False
        roads = [(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                 if 0 <= x + dx < len(grid[0]) and 0 <= y + dy < len(grid) and grid[y + dy][x + dx] in (STREET, CITY, TOWN)]
        return len(roads) >= 2

    river_links = _linked_cells(grid, kinds(RIVER))
    river_lone = [(x, y) for y, row in enumerate(grid) for x, k in enumerate(row)
                  if k == RIVER and not any((x, y) in link for link in river_links)]
    river = _stroke_mask(grid, size, river_links, river_lone, 0.55)
    picture = _blend(picture, _hex_texture([load(n) for n in WATER], size, 101, None), river)
    road_links = [link for link in _linked_cells(grid, road) if any(grid[y][x] != RIVER for x, y in link)]
    street_lone = [(x, y) for y, row in enumerate(grid) for x, k in enumerate(row)
                   if k == STREET and not any((x, y) in link for link in road_links)]
    roads = _stroke_mask(grid, size, road_links, street_lone, 0.28)
    picture = _blend(picture, _hex_texture([load(n) for n in ROAD], size, 102, None), roads)

    result = np.concatenate([picture, np.full((height, width, 1), 255.0, np.float32)], axis=2)
    for foot_y, foot_x, sprite in _scenery(grid, size, load):
        h, w = sprite.shape[:2]
        _paste(result, sprite, foot_x - w // 2, foot_y - h)
    result[..., 3] = 255.0
    return result


def save(picture, path):
    pictures.save(picture, path)


class _Statement:
    """Names the package file in an error, as a description's statement would."""

    def __init__(self, name):
        self.name = name

    def fail(self, reason):
        from artimport import ArtError
        raise ArtError(f"world map picture, {self.name}: {reason}")

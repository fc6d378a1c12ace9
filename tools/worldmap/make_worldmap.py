#!/usr/bin/env python3
"""Builds the world map from its Tiled source (content/worldmap/worldmap.tmx):

  make_worldmap.py SOURCE --icons ICON_TABLE --sheet SHEET --out RESOURCES [--depfile FILE]

It checks the source and writes, below the resource folder,
- data/worldmap.tmx: the map as the game reads it, the terrain layer as one <tile gid> element
  per cell (the game decodes no CSV or base64), the picture's source relative to the file;
- images-hd/<picture>: the map picture named by the tileset "map_gfx" (the part of its image
  source after "images-hd/"), as large as that tileset's one tile, painted from the terrain grid
  with the ground and scenery art of the free data package named in content/art/licences.txt.
  It carries no names: what it shows is what the path finder costs.

The icon table (one frame name per line, '#' lines skipped) gives the icons of the tileset
"locations_..." by tile number; each must be a frame of the icon sheet's description, and a
tile's image, when the tileset has one, must be the package picture of that frame. Errors name
the source file and what is wrong, and nothing is written.
"""
import argparse
import os
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))
sys.path.insert(0, HERE)

from artimport import ArtError, manifest  # noqa: E402
from artimport.sources import Package  # noqa: E402
import worldmap_picture  # noqa: E402

LICENCES = os.path.normpath(os.path.join(HERE, "..", "..", "content", "art", "licences.txt"))
TERRAIN_KINDS = 12
PICTURE_FOLDER = "images-hd/"
FLIP_FLAGS = 0xE0000000
STATES = ("normal", "locked", "invisible")


class MapError(Exception):
    pass


class WorldMap:
    """What the source holds, checked."""

    def __init__(self):
        self.width = self.height = 0
        self.properties = {}
        self.grid = []              # rows of terrain kinds, top row first
        self.picture = ""           # below images-hd/
        self.picture_size = (0, 0)
        self.icon_tileset = None    # (name, first gid, tile count, tile width, tile height)
        self.tile_images = {}       # icon tile id -> image source
        self.locations = []         # dicts: name, gid, x, y, width, height, properties


def fail(source, reason):
    raise MapError(f"{source}: {reason}")


def number(source, element, name, default=None):
    text = element.get(name)
    if text is None:
        if default is not None:
            return default
        fail(source, f"<{element.tag}> has no '{name}'")
    try:
        return int(float(text)) if "." in text else int(text)
    except ValueError:
        fail(source, f"<{element.tag}> '{name}' is '{text}', not a number")


def read_properties(element):
    found = {}
    holder = element.find("properties")
    if holder is not None:
        for prop in holder.findall("property"):
            found[prop.get("name", "")] = prop.get("value", prop.text or "")
    return found


def read_layer(source, layer, width, height):
    if number(source, layer, "width") != width or number(source, layer, "height") != height:
        fail(source, f"the layer '{layer.get('name')}' is not {width} x {height} cells like the map")
    data = layer.find("data")
    if data is None:
        fail(source, "the terrain layer has no <data>")
    encoding = data.get("encoding")
    if data.get("compression") or encoding == "base64":
        fail(source, "the terrain layer is compressed or base64: save it with the layer format CSV")
    if encoding == "csv":
        words = [w for w in (data.text or "").replace("\n", ",").split(",") if w.strip()]
        try:
            gids = [int(w) for w in words]
        except ValueError:
            fail(source, "the terrain layer's CSV holds something other than numbers")
    elif encoding is None:
        gids = [number(source, tile, "gid", 0) for tile in data.findall("tile")]
    else:
        fail(source, f"the terrain layer's encoding '{encoding}' is not read: save it as CSV")
    if len(gids) != width * height:
        fail(source, f"the terrain layer holds {len(gids)} cells, not {width} x {height}")
    grid = []
    for y in range(height):
        row = []
        for x in range(width):
            gid = gids[x + y * width]
            if gid & FLIP_FLAGS:
                fail(source, f"the terrain cell ({x}, {y}) is flipped or turned; terrain tiles are not")
            if not 1 <= gid <= TERRAIN_KINDS:
                fail(source, f"the terrain cell ({x}, {y}) holds tile {gid}, not a terrain kind 1 to "
                             f"{TERRAIN_KINDS} of the first tileset")
            row.append(gid)
        grid.append(row)
    return grid


def read_source(source):
    try:
        root = ElementTree.parse(source).getroot()
    except (OSError, ElementTree.ParseError) as error:
        fail(source, f"cannot be read as XML: {error}")
    if root.tag != "map" or root.get("orientation", "orthogonal") != "orthogonal":
        fail(source, "is no orthogonal Tiled map")
    world = WorldMap()
    world.width = number(source, root, "width")
    world.height = number(source, root, "height")
    if world.width < 1 or world.height < 1:
        fail(source, "the map has no cells")
    world.properties = read_properties(root)

    for tileset in root.findall("tileset"):
        name = tileset.get("name", "")
        if name == "map_gfx":
            image = tileset.find("image")
            if image is None or PICTURE_FOLDER not in image.get("source", ""):
                fail(source, f"the tileset map_gfx needs an image whose source lies in '{PICTURE_FOLDER}'")
            world.picture = image.get("source").split(PICTURE_FOLDER, 1)[1]
            world.picture_size = (number(source, tileset, "tilewidth"), number(source, tileset, "tileheight"))
        elif name.startswith("locations_"):
            if world.icon_tileset:
                fail(source, "there is more than one 'locations_' tileset; the icons are one list")
            world.icon_tileset = (name, number(source, tileset, "firstgid"), number(source, tileset, "tilecount"),
                                  number(source, tileset, "tilewidth"), number(source, tileset, "tileheight"))
            for tile in tileset.findall("tile"):
                image = tile.find("image")
                if image is not None:
                    world.tile_images[number(source, tile, "id")] = image.get("source", "")
    if not world.picture:
        fail(source, "there is no tileset 'map_gfx' holding the map picture")
    if world.picture_size[0] < world.width or world.picture_size[1] < world.height:
        fail(source, f"the picture {world.picture_size[0]} x {world.picture_size[1]} has less than a pixel per cell")
    if not world.icon_tileset:
        fail(source, "there is no tileset named 'locations_...' for the location icons")

    layers = root.findall("layer")
    if len(layers) != 1:
        fail(source, f"the map has {len(layers)} tile layers; the terrain is one")
    world.grid = read_layer(source, layers[0], world.width, world.height)

    groups = [g for g in root.findall("objectgroup") if g.get("name") == "locations"]
    if len(groups) != 1:
        fail(source, "the map needs one object layer named 'locations'")
    _, first, count, _, _ = world.icon_tileset
    for obj in groups[0].findall("object"):
        name = obj.get("name", "")
        if not name:
            fail(source, f"the location object {obj.get('id')} has no name")
        if any(other["name"] == name for other in world.locations):
            fail(source, f"two locations are named '{name}'")
        gid = number(source, obj, "gid", 0) & ~FLIP_FLAGS
        if not first <= gid < first + count:
            fail(source, f"the location '{name}' shows no tile of the icon tileset")
        properties = read_properties(obj)
        if properties.get("STATE", "normal") not in STATES:
            fail(source, f"the location '{name}' has STATE '{properties['STATE']}', not one of {', '.join(STATES)}")
        world.locations.append({"name": name, "gid": gid, "x": number(source, obj, "x"), "y": number(source, obj, "y"),
                                "width": number(source, obj, "width", 0), "height": number(source, obj, "height", 0),
                                "properties": properties})
    starts = [loc["name"] for loc in world.locations if loc["properties"].get("start") == "true"]
    if len(starts) != 1:
        fail(source, f"one location has the property start = true, not {len(starts)}")
    for axis, size in (("startX", world.width), ("startY", world.height)):
        if axis not in world.properties:
            fail(source, f"the map has no property {axis}")
        value = int(world.properties[axis])
        if not 0 <= value < size:
            fail(source, f"{axis} {value} lies outside the grid")
    return world


def read_icons(icon_table, sheet, source, world):
    """The icon table's entries, checked against the sheet description and the icon tileset."""
    with open(icon_table, encoding="utf-8") as handle:
        icons = [line for line in handle.read().split("\n") if line and not line.startswith("#")]
    frames = {}
    folder = ""
    for statement in manifest.read(sheet, os.path.basename(sheet)):
        if statement.keyword == "from":
            folder = statement.words[0]
        elif statement.keyword == "frame":
            frames[statement.words[0]] = os.path.join(folder, statement.words[1])
    for icon in icons:
        if icon not in frames:
            fail(icon_table, f"the icon '{icon}' is no frame of {os.path.basename(sheet)}")
    name, _, count, _, _ = world.icon_tileset
    if count != len(icons):
        fail(source, f"the tileset {name} has {count} tiles but the icon table {len(icons)} icons")
    for tile, image in sorted(world.tile_images.items()):
        if tile >= len(icons) or not image.replace("\\", "/").endswith("/" + frames[icons[tile]]):
            wanted = frames[icons[tile]] if tile < len(icons) else "no tile"
            fail(source, f"tile {tile} of {name} shows {image}, but its icon {icons[tile] if tile < len(icons) else ''} "
                         f"is {wanted}")
    return icons


def game_tmx(world):
    """The map as the game's reader takes it."""
    name, first, count, tile_width, tile_height = world.icon_tileset
    width, height = world.picture_size
    picture = "../" + PICTURE_FOLDER + world.picture
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{world.width}" '
             f'height="{world.height}" tilewidth="{width // world.width}" tileheight="{height // world.height}">',
             " <properties>",
             f'  <property name="startX" type="int" value="{int(world.properties["startX"])}"/>',
             f'  <property name="startY" type="int" value="{int(world.properties["startY"])}"/>',
             " </properties>",
             f' <tileset firstgid="1" name="terrain" tilewidth="{width // world.width}" '
             f'tileheight="{height // world.height}" tilecount="{TERRAIN_KINDS}"/>',
             f' <tileset firstgid="{TERRAIN_KINDS + 1}" name="map_gfx" tilewidth="{width}" tileheight="{height}" '
             f'tilecount="1">',
             f'  <image source="{picture}" width="{width}" height="{height}"/>',
             " </tileset>",
             f' <tileset firstgid="{first}" name="{name}" tilewidth="{tile_width}" tileheight="{tile_height}" '
             f'tilecount="{count}"/>',
             f' <layer name="terrain" width="{world.width}" height="{world.height}">',
             "  <data>"]
    for row in world.grid:
        lines.append("   " + "".join(f'<tile gid="{gid}"/>' for gid in row))
    lines += ["  </data>", " </layer>", ' <objectgroup name="locations">']
    for number_, loc in enumerate(world.locations, 1):
        attributes = (f'id="{number_}" name="{escape(loc["name"])}" gid="{loc["gid"]}" x="{loc["x"]}" y="{loc["y"]}" '
                      f'width="{loc["width"]}" height="{loc["height"]}"')
        properties = loc["properties"]
        if not properties:
            lines.append(f"  <object {attributes}/>")
            continue
        lines.append(f"  <object {attributes}>")
        lines.append("   <properties>")
        for key, value in properties.items():
            lines.append(f'    <property name="{escape(key)}" value="{escape(value)}"/>')
        lines += ["   </properties>", "  </object>"]
    lines += [" </objectgroup>", "</map>", ""]
    return "\n".join(lines)


def escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))


def write_depfile(depfile, first_output, inputs):
    os.makedirs(os.path.dirname(os.path.abspath(depfile)), exist_ok=True)
    with open(depfile, "w", encoding="utf-8") as handle:
        handle.write(first_output.replace(" ", "\\ ") + ": " +
                     " \\\n  ".join(path.replace(" ", "\\ ") for path in inputs) + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("source")
    parser.add_argument("--icons", required=True, help="the icon table")
    parser.add_argument("--sheet", required=True, help="the icon sheet's art description")
    parser.add_argument("--out", required=True, help="the resource folder to write into")
    parser.add_argument("--depfile", help="a make-style list of the files the build read")
    parser.add_argument("--licences", default=LICENCES)
    args = parser.parse_args(argv)
    try:
        world = read_source(args.source)
        read_icons(args.icons, args.sheet, args.source, world)
        package = Package(args.licences)
        package.check_installed()
        picture = worldmap_picture.paint(world.grid, world.picture_size, package)
    except (MapError, ArtError) as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    tmx_path = os.path.join(args.out, "data", "worldmap.tmx")
    picture_path = os.path.join(args.out, PICTURE_FOLDER, world.picture)
    os.makedirs(os.path.dirname(tmx_path), exist_ok=True)
    os.makedirs(os.path.dirname(picture_path), exist_ok=True)
    with open(tmx_path, "w", encoding="utf-8") as handle:
        handle.write(game_tmx(world))
    worldmap_picture.save(picture, picture_path)
    if args.depfile:
        inputs = [os.path.abspath(p) for p in (args.source, args.icons, args.sheet, args.licences)]
        inputs += [os.path.join(package.root, p) for p in package.used]
        write_depfile(args.depfile, os.path.abspath(tmx_path), inputs)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

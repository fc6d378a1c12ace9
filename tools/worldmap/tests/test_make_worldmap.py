"""Tests of the world map's build step: sources written by the tests, checked and turned into the
game's map file (the picture's painting needs the package and is checked by the game's tests)."""
import os
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import make_worldmap

SHEET = """density 2
from data/core/images
frame icon_event scenery/fire1.png trim
frame icon_town terrain/village/human.png trim
"""
TILESET = """<tileset firstgid="14" name="locations_icons" tilewidth="72" tileheight="96" tilecount="2" columns="0">
  <tile id="0"><image source="/usr/share/games/wesnoth/1.16/data/core/images/scenery/fire1.png"/></tile>
  <tile id="1"><image source="/usr/share/games/wesnoth/1.16/data/core/images/terrain/village/human.png"/></tile>
 </tileset>"""
LAYER = '<layer id="1" name="terrain" width="3" height="2"><data encoding="csv">\n8,2,12,\n1,10,8\n</data></layer>'
OBJECTS = """<objectgroup id="2" name="locations">
  <object id="1" name="town" gid="15" x="-29" y="109" width="122" height="122">
   <properties><property name="STATE" value="locked"/><property name="start" value="true"/></properties>
  </object>
  <object id="2" name="camp" gid="14" x="35" y="109" width="122" height="122"/>
 </objectgroup>"""


def source(tileset=TILESET, layer=LAYER, objects=OBJECTS, properties=None, picture="images-hd/worldmap/w.png"):
    properties = properties if properties is not None else \
        '<property name="startX" type="int" value="0"/><property name="startY" type="int" value="1"/>'
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="3" height="2" tilewidth="32" tileheight="32">
 <properties>{properties}</properties>
 <tileset firstgid="1" source="world_terrain.tsx"/>
 <tileset firstgid="13" name="map_gfx" tilewidth="96" tileheight="64" tilecount="1" columns="1">
  <image source="../../build/{picture}" width="96" height="64"/>
 </tileset>
 {tileset}
 {layer}
 {objects}
</map>
"""


class WorldMapSourceTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = self.scratch.name
        self.icons = self.write("icon_table.csv", "# icons\nicon_event\nicon_town\n")
        self.sheet = self.write("icons.sheet", SHEET)

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text)
        return path

    def read(self, text):
        path = self.write("worldmap.tmx", text)
        world = make_worldmap.read_source(path)
        make_worldmap.read_icons(self.icons, self.sheet, path, world)
        return world

    def test_the_game_file_holds_one_tile_element_per_cell(self):
        world = self.read(source())
        self.assertEqual(world.grid, [[8, 2, 12], [1, 10, 8]])
        self.assertEqual(world.picture, "worldmap/w.png")
        root = ElementTree.fromstring(make_worldmap.game_tmx(world))
        self.assertEqual([int(t.get("gid")) for t in root.iter("tile")], [8, 2, 12, 1, 10, 8])
        self.assertIsNone(root.find("layer/data").get("encoding"))
        gfx = [t for t in root.findall("tileset") if t.get("name") == "map_gfx"][0]
        self.assertEqual(gfx.find("image").get("source"), "../images-hd/worldmap/w.png")
        self.assertEqual((gfx.get("tilewidth"), gfx.get("tileheight")), ("96", "64"))
        icons = [t for t in root.findall("tileset") if t.get("name") == "locations_icons"][0]
        self.assertEqual(icons.get("firstgid"), "14")
        objects = root.findall("objectgroup/object")
        self.assertEqual([(o.get("name"), o.get("gid"), o.get("x"), o.get("y")) for o in objects],
                         [("town", "15", "-29", "109"), ("camp", "14", "35", "109")])
        states = {p.get("name"): p.get("value") for p in objects[0].iter("property")}
        self.assertEqual(states, {"STATE": "locked", "start": "true"})
        starts = {p.get("name"): p.get("value") for p in root.find("properties")}
        self.assertEqual(starts, {"startX": "0", "startY": "1"})

    def test_a_layer_of_tile_elements_reads_as_well(self):
        layer = ('<layer name="terrain" width="3" height="2"><data>' +
                 "".join(f'<tile gid="{g}"/>' for g in (3, 4, 5, 6, 7, 9)) + "</data></layer>")
        self.assertEqual(self.read(source(layer=layer)).grid, [[3, 4, 5], [6, 7, 9]])

    def test_broken_sources_are_refused_with_the_reason(self):
        cases = [
            ("base64", source(layer=LAYER.replace('encoding="csv"', 'encoding="base64"')), "CSV"),
            ("a cell outside the kinds", source(layer=LAYER.replace("8,2,12", "8,13,12")), "(1, 0) holds tile 13"),
            ("a flipped cell", source(layer=LAYER.replace("8,2,12", f"8,{2 | 0x80000000},12")), "flipped"),
            ("too few cells", source(layer=LAYER.replace("1,10,8", "1,10")), "holds 5 cells"),
            ("two layers", source(layer=LAYER + LAYER), "2 tile layers"),
            ("no picture folder", source(picture="art/w.png"), "images-hd/"),
            ("no icon tileset", source(tileset=""), "locations_"),
            ("an icon outside the tileset", source(objects=OBJECTS.replace('gid="14"', 'gid="16"')), "camp"),
            ("a state of other case", source(objects=OBJECTS.replace("locked", "Locked")), "STATE 'Locked'"),
            ("two names alike", source(objects=OBJECTS.replace('"camp"', '"town"')), "two locations"),
            ("no start", source(objects=OBJECTS.replace('"true"', '"True"')), "start = true"),
            ("no startY", source(properties='<property name="startX" value="0"/>'), "startY"),
            ("a start off the grid", source(properties='<property name="startX" value="3"/>'
                                            '<property name="startY" value="0"/>'), "outside"),
            ("a tile showing another picture", source(tileset=TILESET.replace("fire1", "fire2")), "tile 0"),
            ("tiles and icons in different numbers", source(tileset=TILESET.replace('tilecount="2"', 'tilecount="3"')),
             "3 tiles"),
        ]
        for name, text, reason in cases:
            with self.subTest(name):
                with self.assertRaises(make_worldmap.MapError) as raised:
                    self.read(text)
                self.assertIn(reason, str(raised.exception))
                self.assertIn("worldmap.tmx", str(raised.exception))

    def test_an_icon_the_sheet_lacks_is_refused(self):
        self.icons = self.write("icon_table.csv", "icon_event\nicon_gone\n")
        with self.assertRaises(make_worldmap.MapError) as raised:
            self.read(source())
        self.assertIn("icon_gone", str(raised.exception))


if __name__ == "__main__":
    unittest.main()

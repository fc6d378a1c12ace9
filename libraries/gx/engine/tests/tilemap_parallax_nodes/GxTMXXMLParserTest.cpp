/*
 * Feeds small TMX documents to GxTMXMapInfo and checks the records that come back: map settings,
 * tilesets, layers, object groups and properties. Helper functions wrap an XML fragment in a map
 * or layer element, parse runs it through formatWithXML, and further helpers turn tiles and
 * dictionary entries into plain values to compare. Cases about bad input also capture standard
 * output, because the parser reports such problems in its log and mostly still returns a map info.
 * Loading by file name and external tilesets are tested with files written to a temporary
 * directory, and rectForGID is tested on tilesets built by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxEncodingSupport.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "tilemap_parallax_nodes/GxTMXObjectGroup.h"
#include "tilemap_parallax_nodes/GxTMXXMLParser.h"

using gx::GxArray;
using gx::GxDictionary;
using gx::GxTMXLayerInfo;
using gx::GxTMXMapInfo;
using gx::GxTMXObjectGroup;
using gx::GxTMXTilesetInfo;

namespace {

// Adds nothing to its base class; it gives the cases in this file a suite name of their own. The
// tests never release the objects they get from the parser.
class GxTMXXMLParserTest : public gxtest::GxPoolTest {};

// The body goes in verbatim, so it must already be well-formed XML. Object tests depend on the
// fixed size: 10 rows of 32 pixels make the map 320 pixels high, the figure from which object y
// values are turned over.
std::string mapXmlTMXXMLParser(const std::string& body, const std::string& mapAttributes = "") {
  return "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"3\" height=\"10\" "
         "tilewidth=\"32\" tileheight=\"32\"" +
         mapAttributes + ">\n" + body + "</map>\n";
}

// One size serves as both width and height, so the default "2" needs four tiles of data. The
// attribute strings are pasted straight after other text and have to begin with a space. The data
// is surrounded by line breaks and blanks, so the parser must cope with whitespace around the
// base64 text.
std::string layerXmlTMXXMLParser(const std::string& data, const std::string& dataAttributes, const std::string& size = "2",
                     const std::string& extra = "") {
  return "<layer name=\"ground\" width=\"" + size + "\" height=\"" + size + "\"" + extra + ">\n<data" + dataAttributes +
         ">\n   " + data + "\n  </data>\n</layer>\n";
}

// The second argument is the resource directory, which is why image paths from these documents are
// expected to start with "res/".
GxTMXMapInfo* parse(const std::string& xml) { return GxTMXMapInfo::formatWithXML(xml.c_str(), "res"); }

// The cast is unchecked, so the index must name an existing layer.
GxTMXLayerInfo* layerAt(GxTMXMapInfo* info, unsigned int index) {
  return static_cast<GxTMXLayerInfo*>(info->getLayers()->objectAtIndex(index));
}

// Returns a marker for a missing key or a value that is not a string, since dynamic_cast gives
// null for both. That keeps an absent entry distinct from one that is present but empty, a
// difference the object test relies on.
std::string value(GxDictionary* dict, const char* key) {
  auto* text = dynamic_cast<gx::GxString*>(dict->objectForKey(std::string(key)));
  return text ? text->m_string : "<absent>";
}

// A layer without a tile array gives an empty vector. Otherwise the number of elements read comes
// from the layer size alone, so this is right only while the array holds width times height
// entries.
std::vector<uint32_t> tilesOf(GxTMXLayerInfo* layer) {
  if (!layer->m_tiles) return {};
  const auto count = static_cast<size_t>(layer->m_layerSize.width * layer->m_layerSize.height);
  return std::vector<uint32_t>(layer->m_tiles, layer->m_tiles + count);
}

// Covers a map with two tilesets that differ in which optional attributes they give, plus
// properties on the map and on a single tile.
TEST_F(GxTMXXMLParserTest, ReadsMapTilesetsAndPropertiesIntoRecords) {
  const std::string xml = mapXmlTMXXMLParser(
      "<properties><property name=\"music\" value=\"calm\"/></properties>\n"
      "<tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"32\" tileheight=\"32\" spacing=\"2\" margin=\"1\">\n"
      "  <image source=\"terrain.png\" width=\"136\" height=\"136\"/>\n"
      "</tileset>\n"
      "<tileset firstgid=\"50\" name=\"items\" tilewidth=\"16\" tileheight=\"16\">\n"
      "  <image source=\"items.png\"/>\n"
      "  <tile id=\"3\"><properties><property name=\"kind\" value=\"chest\"/></properties></tile>\n"
      "</tileset>\n");
  GxTMXMapInfo* info = parse(xml);
  // ASSERT is used for pointers and counts that later lines depend on, so a failed parse ends the
  // test instead of crashing it; plain values use EXPECT, so one run can report several
  // mismatches.
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getOrientation(), gx::GxTMXOrientationOrtho);
  EXPECT_EQ(info->getMapSize().width, 3);
  EXPECT_EQ(info->getMapSize().height, 10);
  EXPECT_EQ(info->getTileSize().width, 32);
  EXPECT_EQ(value(info->getProperties(), "music"), "calm");

  ASSERT_EQ(info->getTilesets()->count(), 2u);
  auto* terrain = static_cast<GxTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
  EXPECT_EQ(terrain->m_name, "terrain");
  EXPECT_EQ(terrain->m_firstGid, 1u);
  EXPECT_EQ(terrain->m_spacing, 2u);
  EXPECT_EQ(terrain->m_margin, 1u);
  EXPECT_EQ(terrain->m_sourceImage, "res/terrain.png");
  auto* items = static_cast<GxTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(1));
  EXPECT_EQ(items->m_firstGid, 50u);
  EXPECT_EQ(items->m_tileSize.width, 16);

  // Tile properties are keyed by global id, the tileset's firstgid plus the tile's local id: 50 +
  // 3 = 53.
  auto* tileProperties = dynamic_cast<GxDictionary*>(info->getTileProperties()->objectForKey(intptr_t(53)));
  ASSERT_NE(tileProperties, nullptr);
  EXPECT_EQ(value(tileProperties, "kind"), "chest");
}

TEST_F(GxTMXXMLParserTest, LayerDataDecodesInEveryEncoding) {
  // Four ids fill the default 2 x 2 layer. The third has its top bit set, which shows that
  // decoding keeps all 32 bits, flip flags included, and the last is an empty tile.
  const std::vector<uint32_t> gids = {1, 2, 0x80000005u, 0};
  const std::string raw = gxtest::gidBytes(gids);
  // The number given to deflateBytes follows zlib's window bits convention: 15 writes a zlib
  // header, and 31, which is 15 + 16, writes a gzip one.
  struct Row {
    const char* name;
    std::string data;
    std::string attributes;
  } rows[] = {
      {"plain base64", gxtest::base64Encode(raw), " encoding=\"base64\""},
      {"zlib", gxtest::base64Encode(gxtest::deflateBytes(raw, 15)), " encoding=\"base64\" compression=\"zlib\""},
      {"gzip", gxtest::base64Encode(gxtest::deflateBytes(raw, 31)), " encoding=\"base64\" compression=\"gzip\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxTMXMapInfo* info = parse(mapXmlTMXXMLParser(layerXmlTMXXMLParser(row.data, row.attributes)));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 1u);
    EXPECT_EQ(tilesOf(layerAt(info, 0)), gids);
  }
}

// The first layer sets the optional attributes and the second leaves out opacity and offset, so
// explicit values and defaults are checked together.
TEST_F(GxTMXXMLParserTest, LayerAttributes) {
  const std::string data = gxtest::base64Encode(gxtest::gidBytes({0, 0, 0, 0}));
  const std::string xml =
      mapXmlTMXXMLParser(layerXmlTMXXMLParser(data, " encoding=\"base64\"", "2", " opacity=\"0.5\" visible=\"false\" x=\"1\" y=\"2\"") +
             "<layer name=\"b\" width=\"2\" height=\"2\" visible=\"0\"><properties>"
             "<property name=\"gx_vertexz\" value=\"-1\"/></properties><data encoding=\"base64\">" +
             data + "</data></layer>\n");
  GxTMXMapInfo* info = parse(xml);
  ASSERT_NE(info, nullptr);
  GxTMXLayerInfo* first = layerAt(info, 0);
  EXPECT_EQ(first->m_name, "ground");
  // Opacity is scaled to 0..255 and cut, not rounded: 0.5 * 255 = 127.5 gives 127. A layer without
  // the attribute gets 255.
  EXPECT_EQ(first->m_opacity, 127);
  // The text "false" leaves a layer visible; the second layer, with "0", is hidden.
  EXPECT_TRUE(first->m_visible);
  EXPECT_EQ(first->m_offset.x, 1);
  EXPECT_EQ(first->m_offset.y, 2);
  GxTMXLayerInfo* second = layerAt(info, 1);
  EXPECT_EQ(second->m_opacity, 255);
  EXPECT_FALSE(second->m_visible);
  EXPECT_EQ(value(second->getProperties(), "gx_vertexz"), "-1");
}

// TMX measures y downwards from the top of the map, while the parsed objects measure it upwards
// from the bottom. Group offsets are given in tiles and must be turned into pixels before they are
// added to an object's position.
TEST_F(GxTMXXMLParserTest, ObjectsTurnTheirYUpAndTakeTheGroupOffset) {
  const std::string xml = mapXmlTMXXMLParser(
      "<objectgroup name=\"spawns\" x=\"2\" y=\"1\">\n"
      "  <properties><property name=\"team\" value=\"red\"/></properties>\n"
      "  <object name=\"chest\" type=\"loot\" y=\"32\" height=\"16\">\n"
      "    <properties><property name=\"gold\" value=\"5\"/></properties>\n"
      "  </object>\n"
      "  <object name=\"wall\" x=\"4\" y=\"0\"><polygon points=\"0,0 10,5 -3,8\"/></object>\n"
      "</objectgroup>\n"
      "<objectgroup name=\"plain\"><object y=\"32\" height=\"16\"/></objectgroup>\n");
  GxTMXMapInfo* info = parse(xml);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->getObjectGroups()->count(), 2u);
  auto* spawns = static_cast<GxTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
  EXPECT_EQ(spawns->getGroupName(), "spawns");
  // The group's x="2" y="1" times the 32 pixel tile gives (64, 32).
  EXPECT_EQ(spawns->getPositionOffset().x, 64);
  EXPECT_EQ(spawns->getPositionOffset().y, 32);
  EXPECT_EQ(spawns->propertyNamed("team")->m_string, "red");

  GxDictionary* chest = spawns->objectNamed("chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(value(chest, "type"), "loot");
  // Attributes missing from the object element are stored as empty strings, not left out, so the
  // helper returns "" here and not its absent marker.
  EXPECT_EQ(value(chest, "width"), "");
  EXPECT_EQ(value(chest, "gid"), "");
  EXPECT_EQ(value(chest, "x"), "64");  // no x attribute: the group's offset
  // The object's y of 32 plus the group's 32 is taken from the map height of 320, and then the
  // object's height of 16 as well, which leaves 240 as the bottom edge.
  EXPECT_EQ(value(chest, "y"), std::to_string(320 - (32 + 32) - 16));
  EXPECT_EQ(value(chest, "gold"), "5");

  GxDictionary* wall = spawns->objectNamed("wall");
  ASSERT_NE(wall, nullptr);
  auto* points = dynamic_cast<GxArray*>(wall->objectForKey(std::string("points")));
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(points->count(), 3u);
  // Polygon points get the group offset of (64, 32) but neither the object's own x="4" nor the y
  // flip: "10,5" becomes 74,37 and "-3,8" becomes 61,40.
  const char* expected[][2] = {{"64", "32"}, {"74", "37"}, {"61", "40"}};
  for (unsigned int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* point = static_cast<GxDictionary*>(points->objectAtIndex(i));
    EXPECT_EQ(value(point, "x"), expected[i][0]);
    EXPECT_EQ(value(point, "y"), expected[i][1]);
  }

  auto* plain = static_cast<GxTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(1));
  auto* object = static_cast<GxDictionary*>(plain->getObjects()->objectAtIndex(0));
  // Without a group offset only the flip applies: 320 - 32 - 16 = 272.
  EXPECT_EQ(value(object, "y"), "272");
  EXPECT_EQ(spawns->objectNamed("nobody"), nullptr);
}

TEST_F(GxTMXXMLParserTest, StateCarriesAcrossElementsAsTheFormatHasIt) {
  // A property directly in a tileset goes to the current parent: the map before any tile,
  // the last tile after one. Compression flags of an earlier layer stay in force.
  const std::string zlibData = gxtest::base64Encode(gxtest::deflateBytes(gxtest::gidBytes({4, 4, 4, 4}), 15));
  const std::string xml = mapXmlTMXXMLParser(
      "<tileset firstgid=\"1\" name=\"t\"><property name=\"early\" value=\"map\"/>"
      "<tile id=\"0\"/><property name=\"late\" value=\"tile\"/></tileset>\n" +
      layerXmlTMXXMLParser(zlibData, " encoding=\"base64\" compression=\"zlib\"") + layerXmlTMXXMLParser(zlibData, " encoding=\"base64\""));
  GxTMXMapInfo* info = parse(xml);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(value(info->getProperties(), "early"), "map");
  EXPECT_EQ(value(info->getProperties(), "late"), "<absent>");
  // Tile 0 of a tileset with firstgid 1 has global id 1, and the late property is expected in its
  // dictionary.
  auto* tile = dynamic_cast<GxDictionary*>(info->getTileProperties()->objectForKey(intptr_t(1)));
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(value(tile, "late"), "tile");
  // The second layer names no compression, yet its data is zlib. It decodes only because the flag
  // set by the first layer is still there.
  EXPECT_EQ(tilesOf(layerAt(info, 1)), std::vector<uint32_t>({4, 4, 4, 4}));
  EXPECT_EQ(info->getLayerAttribs(), gx::TMXLayerAttribNone | gx::TMXLayerAttribBase64 | gx::TMXLayerAttribZlib);
}

// Two map elements stand side by side so that the second can be seen to overwrite or keep what the
// first set. Its height of 5 replaces 1, while its unknown orientation leaves the isometric one in
// place.
TEST_F(GxTMXXMLParserTest, UnsupportedVersionAndOrientationAreLoggedAndParsingGoesOn) {
  GxTMXMapInfo* info = nullptr;
  const std::string out = gxtest::captureStdout([&] {
    info = parse(
        "<map version=\"1.0\" orientation=\"isometric\" width=\"1\" height=\"1\"/>"
        "<map version=\"0.9\" orientation=\"staggered\" width=\"4\" height=\"5\"/>");
  });
  ASSERT_NE(info, nullptr);
  // These are exact text searches, so the two prefixes must stay spelled just as the parser prints
  // them, though they differ from each other.
  EXPECT_NE(out.find("gx: TMXFormat: Unsupported TMX version: 0.9"), std::string::npos);
  EXPECT_NE(out.find("gx: TMXFomat: Unsupported orientation: 2"), std::string::npos);
  EXPECT_EQ(info->getOrientation(), gx::GxTMXOrientationIso);
  EXPECT_EQ(info->getMapSize().height, 5);
}

// A row of the 136 pixel image holds (136 - 2 * 1 + 2) / (32 + 2) = 4 tiles, counting the margin
// on both sides and no spacing after the last tile.
TEST_F(GxTMXXMLParserTest, RectForGIDFollowsSpacingMarginAndIgnoresFlags) {
  gx::GxTMXTilesetInfo tileset;
  tileset.m_firstGid = 1;
  tileset.m_tileSize = gx::GxSize(32, 32);
  tileset.m_spacing = 2;
  tileset.m_margin = 1;
  tileset.m_imageSize = gx::GxSize(136, 136);
  // The same id is tried with and without the flip flags; they have to be masked off before the id
  // is used as an index.
  for (uint32_t gid : {6u, 6u | gx::kGxFlipedAll}) {
    SCOPED_TRACE(gid);
    const gx::GxRect rect = tileset.rectForGID(gid);
    // Id 6 is index 5, so column 1 and row 1 with four tiles in a row: 1 * (32 + 2) + 1 = 35 on
    // both axes.
    EXPECT_EQ(rect.origin.x, 35);
    EXPECT_EQ(rect.origin.y, 35);
    EXPECT_EQ(rect.size.width, 32);
  }
  EXPECT_EQ(tileset.rectForGID(4).origin.x, 103);  // fourth tile of the first row
  EXPECT_EQ(tileset.rectForGID(5).origin.x, 1);    // first tile of the second row
}

TEST_F(GxTMXXMLParserTest, RectForGIDOfATilesetWithoutSizesDoesNotDivideByZero) {
  // The rows reach a zero divisor in different ways. A tile width and spacing of 0 make the step
  // zero, while an image of width 0, or of 20 with 32 pixel tiles, gives zero tiles per row. Id 3
  // is index 2, so one tile per row puts it at y = 2 * 32 = 64.
  struct Row {
    float tileWidth;
    unsigned int spacing;
    float imageWidth;
  } rows[] = {{0, 0, 136}, {32, 0, 0}, {0, 0, 0}, {32, 0, 20}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tileWidth);
    gx::GxTMXTilesetInfo tileset;
    tileset.m_firstGid = 1;
    tileset.m_tileSize = gx::GxSize(row.tileWidth, 32);
    tileset.m_spacing = row.spacing;
    tileset.m_imageSize = gx::GxSize(row.imageWidth, 64);
    const gx::GxRect rect = tileset.rectForGID(3);  // one tile per row: the third row
    EXPECT_EQ(rect.origin.x, 0);
    EXPECT_EQ(rect.origin.y, 64);
  }
}

// The layer is 2 x 2 in each row, so four tiles are needed. Three or one are filled up with zeros,
// six are cut to the first four, and no tiles at all leave the layer without an array.
TEST_F(GxTMXXMLParserTest, ShortTileDataIsPaddedWithEmptyTilesAndLongDataCut) {
  // Compressed and uncompressed data are both covered, as too little or too much has to be handled
  // whichever way the bytes arrive.
  struct Row {
    const char* name;
    std::vector<uint32_t> gids;
    std::string compression;
    std::vector<uint32_t> expected;
    const char* log;
  } rows[] = {
      {"short plain", {7, 8, 9}, "", {7, 8, 9, 0}, "holds 3 tiles where 4 are needed"},
      {"short zlib", {7}, " compression=\"zlib\"", {7, 0, 0, 0}, "holds 1 tiles where 4 are needed"},
      {"long gzip", {1, 2, 3, 4, 5, 6}, " compression=\"gzip\"", {1, 2, 3, 4}, "the extra ones are ignored"},
      {"empty", {}, "", {}, "holds 0 tiles where 4 are needed; it gets none"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string raw = gxtest::gidBytes(row.gids);
    if (!row.compression.empty()) raw = gxtest::deflateBytes(raw, row.compression.find("gzip") ? 31 : 15);
    // A trailing odd byte must not be read as a tile.
    if (row.compression.empty() && !row.gids.empty()) raw += "\x01\x02";
    GxTMXMapInfo* info = nullptr;
    const std::string out = gxtest::captureStdout(
        [&] { info = parse(mapXmlTMXXMLParser(layerXmlTMXXMLParser(gxtest::base64Encode(raw), " encoding=\"base64\"" + row.compression))); });
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tilesOf(layerAt(info, 0)), row.expected);
    EXPECT_NE(out.find(row.log), std::string::npos) << out;
  }
}

// Found by fuzzing: a 2.7 KB map of forty 4096 x 4096 layers without data made the parser
// allocate and zero 2.5 GB of empty tiles.
TEST_F(GxTMXXMLParserTest, LayersWithoutDataAllocateNoTiles) {
  // The layers rotate through three ways of having no tiles: no data element, a data element with
  // only whitespace, and a zlib stream that unpacks to nothing. The last shows that emptiness must
  // be judged after unpacking, since the stream itself has bytes.
  std::string body;
  for (int i = 0; i < 40; ++i) {
    switch (i % 3) {
      case 0:
        body += "<layer name=\"none\" width=\"4096\" height=\"4096\"/>\n";
        break;
      case 1:
        body += layerXmlTMXXMLParser("", " encoding=\"base64\"", "4096");
        break;
      default:
        body += layerXmlTMXXMLParser(gxtest::base64Encode(gxtest::deflateBytes("", 15)),
                         " encoding=\"base64\" compression=\"zlib\"", "4096");
        break;
    }
  }
  GxTMXMapInfo* info = nullptr;
  gxtest::captureStdout([&] { info = parse(mapXmlTMXXMLParser(body)); });
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->getLayers()->count(), 40u);
  for (unsigned int i = 0; i < 40; ++i) {
    // The declared size is kept although there is no array, so code that walks a layer must test
    // m_tiles and not rely on the size.
    EXPECT_EQ(layerAt(info, i)->m_layerSize.width, 4096) << i;
    EXPECT_EQ(layerAt(info, i)->m_tiles, nullptr) << i;
  }
}

TEST_F(GxTMXXMLParserTest, TheLayersOfAMapShareOneTileBudget) {
  // A 2048 x 2048 layer takes the whole budget, even with a single tile of data (the rest are
  // empty tiles), so the next layer's tiles no longer fit.
  const std::string data = gxtest::base64Encode(gxtest::gidBytes({5}));
  GxTMXMapInfo* info = nullptr;
  const std::string out = gxtest::captureStdout([&] {
    // 2048 * 2048 = 4194304, exactly the limit, so the first layer is still accepted and the four
    // tiles of the second go past it. Both layers are called "ground"; the tile count in the
    // message tells which one was refused.
    info = parse(mapXmlTMXXMLParser(layerXmlTMXXMLParser(data, " encoding=\"base64\"", "2048") + layerXmlTMXXMLParser(data, " encoding=\"base64\"")));
  });
  ASSERT_NE(info, nullptr);
  ASSERT_NE(layerAt(info, 0)->m_tiles, nullptr);
  EXPECT_EQ(layerAt(info, 0)->m_tiles[0], 5u);
  EXPECT_EQ(layerAt(info, 1)->m_tiles, nullptr);
  EXPECT_NE(out.find("layer 'ground' of 4 tiles would take the map past 4194304 tiles, its tiles are refused"),
            std::string::npos)
      << out;
}

// The helper uses the size for both sides, and -3 * -3 is 9, so a test of the product alone would
// let the negative layer through. Here the layer's size is set to zero along with the refusal,
// unlike layers that merely lack data.
TEST_F(GxTMXXMLParserTest, OversizedOrNegativeLayersGetNoTiles) {
  for (const char* size : {"5000", "-3"}) {
    SCOPED_TRACE(size);
    GxTMXMapInfo* info = nullptr;
    const std::string out = gxtest::captureStdout(
        [&] { info = parse(mapXmlTMXXMLParser(layerXmlTMXXMLParser(gxtest::base64Encode("abcd"), " encoding=\"base64\"", size))); });
    ASSERT_NE(info, nullptr);
    GxTMXLayerInfo* layer = layerAt(info, 0);
    EXPECT_EQ(layer->m_layerSize.width, 0);
    EXPECT_TRUE(tilesOf(layer).empty());
    EXPECT_NE(out.find("its tiles are refused"), std::string::npos);
  }
}

// Both sides must be cut before they are multiplied: 3 * 3 = 9 matches the nine ids, whereas 3.5 *
// 3.5 = 12.25 would ask for more tiles than the layer has.
TEST_F(GxTMXXMLParserTest, FractionalLayerSizesAreCutToWholeTiles) {
  GxTMXMapInfo* info = parse(mapXmlTMXXMLParser(
      layerXmlTMXXMLParser(gxtest::base64Encode(gxtest::gidBytes({1, 2, 3, 4, 5, 6, 7, 8, 9})), " encoding=\"base64\"", "3.5")));
  ASSERT_NE(info, nullptr);
  GxTMXLayerInfo* layer = layerAt(info, 0);
  EXPECT_EQ(layer->m_layerSize.width, 3);
  EXPECT_EQ(layer->m_layerSize.height, 3);
  EXPECT_EQ(tilesOf(layer), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Three stages can fail: the encoding is not supported, the base64 text cannot be decoded, or the
// decoded bytes cannot be inflated. The layer record survives each of them, and a null tile array
// marks the failure.
TEST_F(GxTMXXMLParserTest, DataFailuresLeaveTheLayerWithoutTiles) {
  // The malformed text ends in a group of one character and three pads, which is not a valid
  // base64 group. The "Assert failed" text is only a log line here, as parsing carries on and
  // returns a map info.
  struct Row {
    const char* name;
    std::string data;
    std::string attributes;
    const char* log;
  } rows[] = {
      {"not base64", "1,2,3,4", " encoding=\"csv\"", "Assert failed: TMX tile map: Only base64 and/or gzip/zlib"},
      {"bad zlib", gxtest::base64Encode("not compressed at all"), " encoding=\"base64\" compression=\"zlib\"",
       "gx: TiledMap: inflate data error"},
      {"malformed base64", "QUJD Q===", " encoding=\"base64\"", "gx: TiledMap: decode data error"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxTMXMapInfo* info = nullptr;
    const std::string out = gxtest::captureStdout([&] { info = parse(mapXmlTMXXMLParser(layerXmlTMXXMLParser(row.data, row.attributes))); });
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(layerAt(info, 0)->m_tiles, nullptr);
    EXPECT_NE(out.find(row.log), std::string::npos) << out;
  }
}

// An unknown compression name is logged and the decoded bytes are taken as they are. The data here
// really is uncompressed, so the tiles come out intact.
TEST_F(GxTMXXMLParserTest, UnsupportedCompressionIsReadAsUncompressed) {
  GxTMXMapInfo* info = nullptr;
  const std::string out = gxtest::captureStdout([&] {
    info = parse(mapXmlTMXXMLParser(
        layerXmlTMXXMLParser(gxtest::base64Encode(gxtest::gidBytes({3, 3, 3, 3})), " encoding=\"base64\" compression=\"lzma\"")));
  });
  ASSERT_NE(info, nullptr);
  EXPECT_NE(out.find("Assert failed: TMX: unsupported compression method"), std::string::npos);
  EXPECT_EQ(tilesOf(layerAt(info, 0)), std::vector<uint32_t>({3, 3, 3, 3}));
}

TEST_F(GxTMXXMLParserTest, ElementsOutOfOrderAreIgnoredWithALogLine) {
  // Each element lacks the parent it needs. The property stands after the closing map tag, because
  // inside the map it would have been accepted as a map property.
  const std::string xml =
      "<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"2\">"
      "<tile id=\"1\"/><image source=\"lost.png\"/>"
      "<object name=\"stray\"/><polygon points=\"1,1\"/>"
      "<data encoding=\"base64\">AAAAAA==</data>"
      "</map><property name=\"orphan\" value=\"1\"/>";
  GxTMXMapInfo* info = nullptr;
  const std::string out = gxtest::captureStdout([&] { info = parse(xml); });
  ASSERT_NE(info, nullptr);
  for (const char* line :
       {"tile element outside a tileset", "image element outside a tileset", "object element outside an object group",
        "polygon element outside an object", "data element outside a layer",
        "TMX tile map: Parent element is unsupported. Cannot add property named 'orphan' with value '1'"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
  // The stray tile and image must not create records as a side effect, so both collections have to
  // stay empty.
  EXPECT_EQ(info->getTilesets()->count(), 0u);
  EXPECT_EQ(info->getTileProperties()->count(), 0u);
}

// With no document to read at all the result is null, whereas faulty content in a document still
// yields a map info. Callers therefore have to check the pointer before using it.
TEST_F(GxTMXXMLParserTest, NullEmptyOrMissingInputGivesNoMapInfo) {
  EXPECT_EQ(GxTMXMapInfo::formatWithXML(nullptr, ""), nullptr);
  EXPECT_EQ(GxTMXMapInfo::formatWithXML("", ""), nullptr);
  gxtest::TempDir dir;
  EXPECT_EQ(GxTMXMapInfo::formatWithTMXFile((dir.path() + "absent.tmx").c_str()), nullptr);
  const std::string empty = dir.write("empty.tmx", "");
  EXPECT_EQ(GxTMXMapInfo::formatWithTMXFile(empty.c_str()), nullptr);
  EXPECT_EQ(GxTMXMapInfo::formatWithTMXFile(nullptr), nullptr);
}

// The external file carries its own firstgid of 3, but the map decides where a tileset's ids
// begin, so 17 must win.
TEST_F(GxTMXXMLParserTest, ExternalTilesetTakesTheReferencesFirstGidAndTheMapsDirectory) {
  gxtest::TempDir dir;
  dir.write("maps/tiles.tsx",
            "<tileset name=\"ext\" firstgid=\"3\" tilewidth=\"8\" tileheight=\"8\"><image source=\"ext.png\"/>"
            "<tile id=\"2\"><properties><property name=\"solid\" value=\"1\"/></properties></tile></tileset>");
  const std::string map = dir.write("maps/level.tmx", mapXmlTMXXMLParser("<tileset firstgid=\"17\" source=\"tiles.tsx\"/>"));
  GxTMXMapInfo* info = GxTMXMapInfo::formatWithTMXFile(map.c_str());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getTMXFileName(), map);
  ASSERT_EQ(info->getTilesets()->count(), 1u);
  auto* tileset = static_cast<GxTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
  EXPECT_EQ(tileset->m_name, "ext");
  EXPECT_EQ(tileset->m_firstGid, 17u);
  // The image path is built from the directory of the loaded files, not from the working
  // directory.
  EXPECT_EQ(tileset->m_sourceImage, dir.path() + "maps/ext.png");
  // The tile's local id 2 is added to the map's firstgid, 17 + 2 = 19; with the external file's
  // own value the key would have been 5.
  EXPECT_NE(info->getTileProperties()->objectForKey(intptr_t(19)), nullptr);
}

// The file names itself as its source, so without a depth limit loading would never end. A tileset
// element that only refers to another file adds no record, which is why the list is still empty
// once the limit is reached.
TEST_F(GxTMXXMLParserTest, ExternalTilesetsThatReferToThemselvesStopAfterAFewLevels) {
  gxtest::TempDir dir;
  dir.write("loop.tsx", "<tileset firstgid=\"1\" source=\"loop.tsx\"/>");
  const std::string map = dir.write("level.tmx", mapXmlTMXXMLParser("<tileset firstgid=\"1\" source=\"loop.tsx\"/>"));
  GxTMXMapInfo* info = nullptr;
  const std::string out = gxtest::captureStdout([&] { info = GxTMXMapInfo::formatWithTMXFile(map.c_str()); });
  ASSERT_NE(info, nullptr);
  EXPECT_NE(out.find("external tileset 'loop.tsx' nested deeper than 4 files, ignored"), std::string::npos);
  EXPECT_EQ(info->getTilesets()->count(), 0u);
}

}  // namespace

/*
 * Checks tile maps from their XML to drawn pixels. Helpers build a map file around a four-colour
 * tileset, the fixture writes both to a temporary folder and loads the map, and the tests ask its
 * layers for positions, sprites, GIDs and quads. Three views of a layer have to agree: the array
 * of GIDs, the atlas quads with their list of cell indices, and the sprites made by tileAt.
 * Further tests cover bad positions, ownership of the tile array, hidden, empty and huge layers,
 * broken files and transparent colours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "GxEncodingSupport.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxPNGWriter.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTextureAtlas.h"
#include "tilemap_parallax_nodes/GxTMXLayer.h"
#include "tilemap_parallax_nodes/GxTMXObjectGroup.h"
#include "tilemap_parallax_nodes/GxTMXTiledMap.h"
#include "tilemap_parallax_nodes/GxTMXXMLParser.h"

namespace gx {
// Geometry comparisons for the expectations below.
inline bool operator==(const GxPoint& a, const GxPoint& b) { return a.equals(b); }
// These operators stand in namespace gx so that argument-dependent lookup finds them from inside
// the test library's templates; the unnamed namespace below would not do.
inline bool operator==(const GxSize& a, const GxSize& b) { return a.equals(b); }
inline bool operator==(const GxRect& a, const GxRect& b) { return a.equals(b); }
// With these a failed comparison prints coordinates; without them the test library falls back to
// raw bytes.
inline std::ostream& operator<<(std::ostream& out, const GxPoint& p) { return out << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& out, const GxSize& s) { return out << s.width << " x " << s.height; }
inline std::ostream& operator<<(std::ostream& out, const GxRect& r) { return out << r.origin << " " << r.size; }
}  // namespace gx

using gx::GxPoint;
using gx::GxSize;
using gx::GxTMXLayer;
using gx::GxTMXTiledMap;

namespace {

// A 64 × 64 tileset of four 32 × 32 tiles: red, green (top row), blue, white (bottom row).
void writeTileset(const std::string& path) {
  std::vector<uint8_t> rgba(64 * 64 * 4);
  const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Tiles are numbered along the rows from the top: x = 40, y = 10 gives 0 * 2 + 1 = 1, green.
      // The tileset's first GID is 1, so green is GID 2.
      const int tile = (y / 32) * 2 + x / 32;
      uint8_t* p = &rgba[(y * 64 + x) * 4];
      p[0] = colours[tile][0];
      p[1] = colours[tile][1];
      p[2] = colours[tile][2];
      p[3] = 255;
    }
  }
  ASSERT_TRUE(gx::gxWritePNG(path, rgba.data(), 64, 64));
}

std::string layerXml(const std::string& name, int w, int h, const std::vector<uint32_t>& gids,
                     const std::string& extra = "", const std::string& properties = "") {
  // extra lands inside the opening tag, so it must bring its own leading space. gids is not
  // checked against w * h, which lets a test declare a layer larger than its data.
  return "<layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"" +
         extra + ">" + properties + "<data encoding=\"base64\">" + gxtest::base64Encode(gxtest::gidBytes(gids)) +
         "</data></layer>\n";
}

std::string mapXml(const std::string& orientation, int w, int h, int tw, int th, const std::string& body) {
  // tw and th are the map's tile size only; the tileset keeps tiles of 32 x 32 in a 64 x 64 image.
  // GIDs 1 to 4 are red, green, blue and white, and 0 is an empty cell.
  return "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"" + orientation + "\" width=\"" +
         std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" + std::to_string(tw) +
         "\" tileheight=\"" + std::to_string(th) +
         "\">\n<properties><property name=\"music\" value=\"calm\"/></properties>\n"
         "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
         "<image source=\"tiles.png\" width=\"64\" height=\"64\"/></tileset>\n" +
         body + "</map>\n";
}

// The parentheses matter: braces would ask for a list of two values instead of count copies of
// gid.
std::vector<uint32_t> filled(int count, uint32_t gid) { return std::vector<uint32_t>(size_t(count), gid); }

class GxTMXTiledMapTest : public gxtest::GxSpriteTest {
 protected:
  void SetUp() override {
    GxSpriteTest::SetUp();
    writeTileset(dir.path() + "tiles.png");
  }
  // The scale factor belongs to the director and not to the map, so a test that changes it could
  // affect later ones.
  void TearDown() override {
    director->setContentScaleFactor(1);
    GxSpriteTest::TearDown();
  }
  // The file sits beside tiles.png because the map names its image by a bare file name. Each call
  // overwrites the file of the call before.
  GxTMXTiledMap* load(const std::string& xml) {
    const std::string file = dir.write("map.tmx", xml);
    return GxTMXTiledMap::create(file.c_str());
  }
  gxtest::TempDir dir;
};

// At scale factor 2 a tile of 32 pixels is 16 units. Row 0 is the top one, so it lies at (10 - 0 -
// 1) * 16 = 144 and row 9 at 0. The layer size stays in tiles and the map tile size in pixels.
TEST_F(GxTMXTiledMapTest, OrthogonalPositionsAndSizesFollowTheContentScaleFactor) {
  director->setContentScaleFactor(2);
  GxTMXTiledMap* map = load(mapXml("orthogonal", 10, 10, 32, 32, layerXml("ground", 10, 10, filled(100, 1))));
  ASSERT_NE(map, nullptr);
  GxTMXLayer* layer = map->layerNamed("ground");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->positionAt(GxPoint(0, 0)), GxPoint(0, 144));
  EXPECT_EQ(layer->positionAt(GxPoint(0, 9)), GxPoint(0, 0));
  EXPECT_EQ(layer->positionAt(GxPoint(3, 9)), GxPoint(48, 0));
  EXPECT_EQ(layer->getContentSize(), GxSize(160, 160));
  EXPECT_EQ(map->getContentSize(), GxSize(160, 160));
  EXPECT_EQ(layer->getLayerSize(), GxSize(10, 10));
  EXPECT_EQ(layer->getMapTileSize(), GxSize(32, 32));
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 100u);
  EXPECT_EQ(layer->getAtlasIndexArray().size(), 100u);
}

// Tile (0, 0) is the top of the diamond: 32 * (4 - 1) = 96 across and 16 * (2 * 4 - 2) = 96 up.
// Automatic vertex Z starts at -(4 + 4) = -8 and rises with x + y, so (3, 3) gets -8 + 6 = -2 and
// lies nearer to the viewer.
TEST_F(GxTMXTiledMapTest, IsometricPositionsAndAutomaticVertexZ) {
  const std::string props = "<properties><property name=\"gx_vertexz\" value=\"automatic\"/></properties>";
  GxTMXTiledMap* map = load(mapXml("isometric", 4, 4, 64, 32, layerXml("iso", 4, 4, filled(16, 2), "", props)));
  ASSERT_NE(map, nullptr);
  GxTMXLayer* layer = map->layerNamed("iso");
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->usesAutomaticVertexZ());
  EXPECT_EQ(layer->positionAt(GxPoint(0, 0)), GxPoint(96, 96));
  gx::GxSprite* first = layer->tileAt(GxPoint(0, 0));
  gx::GxSprite* last = layer->tileAt(GxPoint(3, 3));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(first->getVertexZ(), -8);
  EXPECT_EQ(last->getVertexZ(), -2);
  EXPECT_EQ(layer->getContentSize(), GxSize(256, 128));
}

// Columns are three quarters of a tile apart, 24 of 32, and an odd column sits half a tile lower:
// 96 - 16 = 80. A number in gx_vertexz sets one depth for the layer, whatever the tile's place.
TEST_F(GxTMXTiledMapTest, HexagonalPositionsShiftOddColumnsDown) {
  const std::string props = "<properties><property name=\"gx_vertexz\" value=\"-3\"/></properties>";
  GxTMXTiledMap* map = load(mapXml("hexagonal", 4, 4, 32, 32, layerXml("hex", 4, 4, filled(16, 1), "", props)));
  ASSERT_NE(map, nullptr);
  GxTMXLayer* layer = map->layerNamed("hex");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->positionAt(GxPoint(0, 0)), GxPoint(0, 96));
  EXPECT_EQ(layer->positionAt(GxPoint(1, 0)), GxPoint(24, 80));
  EXPECT_EQ(layer->positionAt(GxPoint(2, 3)), GxPoint(48, 0));
  EXPECT_EQ(layer->getVertexZValue(), -3);
  EXPECT_EQ(layer->tileAt(GxPoint(1, 1))->getVertexZ(), -3);
}

TEST_F(GxTMXTiledMapTest, TileSpritesShowTheRectangleOfTheirGID) {
  GxTMXTiledMap* map = load(mapXml("orthogonal", 2, 2, 32, 32, layerXml("g", 2, 2, {1, 2, 3, 4})));
  ASSERT_NE(map, nullptr);
  GxTMXLayer* layer = map->layerNamed("g");
  const struct {
    GxPoint pos;
    gx::GxRect rect;
  } rows[] = {{GxPoint(0, 0), gx::GxRect(0, 0, 32, 32)},
              {GxPoint(1, 0), gx::GxRect(32, 0, 32, 32)},
              {GxPoint(0, 1), gx::GxRect(0, 32, 32, 32)},
              {GxPoint(1, 1), gx::GxRect(32, 32, 32, 32)}};
  // A GID counts from 1 along the sheet's rows: GID 3 is index 2, so column 0 and row 1, at (0,
  // 32). The tag is the cell's index x + y * width, and the atlas index equals it here because no
  // cell is empty.
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.pos.x << "," << row.pos.y);
    gx::GxSprite* tile = layer->tileAt(row.pos);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTextureRect(), row.rect);
    EXPECT_EQ(tile->getTag(), int(row.pos.x + row.pos.y * 2));
    EXPECT_EQ(tile->getAtlasIndex(), unsigned(row.pos.x + row.pos.y * 2));
  }
  // A second tileAt returns the sprite made by the first, so the layer has four children and not
  // more.
  EXPECT_EQ(layer->tileAt(GxPoint(1, 1)), layer->tileAt(GxPoint(1, 1)));
  EXPECT_EQ(layer->getChildrenCount(), 4u);

  const std::string xml =
      "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"1\" "
      "tilewidth=\"100\" tileheight=\"32\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"100\" tileheight=\"32\">"
      "<image source=\"tiles.png\"/></tileset>" +
      layerXml("wide", 2, 1, {1, 3}) + "</map>";
  GxTMXTiledMap* wideMap = load(xml);
  ASSERT_NE(wideMap, nullptr);
  GxTMXLayer* wide = wideMap->layerNamed("wide");
  ASSERT_NE(wide, nullptr);
  // Tiles wider than their sheet: one tile per row (GID 3 is the third), no division by zero.
  EXPECT_EQ(wide->tileAt(GxPoint(1, 0))->getTextureRect(), gx::GxRect(0, 64, 100, 32));
  EXPECT_EQ(wide->getTextureAtlas()->getTotalQuads(), 2u);
}

TEST_F(GxTMXTiledMapTest, FlagsRotateAndFlipTileSprites) {
  using gx::kGxTMXTileDiagonalFlag;
  using gx::kGxTMXTileHorizontalFlag;
  using gx::kGxTMXTileVerticalFlag;
  // The diagonal flag comes out as a turn: with horizontal it is 90 degrees, with vertical 270,
  // and alone or with both it needs a horizontal flip as well. A turned sprite is anchored at its
  // centre so that it turns within its cell; plain flips keep the anchor at (0, 0).
  const struct {
    unsigned int flags;
    float rotation;
    bool flipX, flipY;
    GxPoint anchor;
  } rows[] = {
      {kGxTMXTileDiagonalFlag | kGxTMXTileHorizontalFlag, 90, false, false, GxPoint(0.5f, 0.5f)},
      {kGxTMXTileDiagonalFlag | kGxTMXTileVerticalFlag, 270, false, false, GxPoint(0.5f, 0.5f)},
      {kGxTMXTileDiagonalFlag | kGxTMXTileHorizontalFlag | kGxTMXTileVerticalFlag, 90, true, false,
       GxPoint(0.5f, 0.5f)},
      {kGxTMXTileDiagonalFlag, 270, true, false, GxPoint(0.5f, 0.5f)},
      {kGxTMXTileHorizontalFlag, 0, true, false, GxPoint(0, 0)},
      {kGxTMXTileVerticalFlag, 0, false, true, GxPoint(0, 0)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.flags);
    GxTMXTiledMap* map = load(mapXml("orthogonal", 2, 2, 32, 32, layerXml("g", 2, 2, {1, 1, 1, 1})));
    GxTMXLayer* layer = map->layerNamed("g");
    // The sprite is fetched first so that setTileGID has one to update in place; the checks below
    // use this same pointer.
    gx::GxSprite* tile = layer->tileAt(GxPoint(1, 0));
    layer->setTileGID(2, GxPoint(1, 0), row.flags);
    EXPECT_EQ(tile->getRotation(), row.rotation);
    EXPECT_EQ(tile->isFlipX(), row.flipX);
    EXPECT_EQ(tile->isFlipY(), row.flipY);
    EXPECT_EQ(tile->getAnchorPoint(), row.anchor);
    unsigned int flags = 0;
    EXPECT_EQ(layer->tileGIDAt(GxPoint(1, 0), &flags), 2u);
    EXPECT_EQ(flags, row.flags);
    EXPECT_EQ(tile->getTextureRect(), gx::GxRect(32, 0, 32, 32));
  }
}

TEST_F(GxTMXTiledMapTest, StoredFlagsAreSplitFromTheGID) {
  GxTMXTiledMap* map =
      load(mapXml("orthogonal", 2, 1, 32, 32, layerXml("g", 2, 1, {3, 3 | gx::kGxTMXTileHorizontalFlag})));
  GxTMXLayer* layer = map->layerNamed("g");
  // Starts at 7 to show that the call overwrites the argument and does not add bits to it. The
  // second lookup likewise has to clear the flag left by the first.
  unsigned int flags = 7;
  EXPECT_EQ(layer->tileGIDAt(GxPoint(1, 0), &flags), 3u);
  EXPECT_EQ(flags, gx::kGxTMXTileHorizontalFlag);
  EXPECT_EQ(layer->tileGIDAt(GxPoint(0, 0), &flags), 3u);
  EXPECT_EQ(flags, 0u);
}

TEST_F(GxTMXTiledMapTest, SettingAndRemovingTilesKeepsQuadsAndSpritesInStep) {
  // The empty middle cell takes no quad, so cell 2 is quad 1. The atlas index array lists the
  // cells that have quads, in quad order; inserting or removing one shifts those after it, and the
  // atlas indices of their sprites have to follow.
  GxTMXTiledMap* map = load(mapXml("orthogonal", 3, 1, 32, 32, layerXml("g", 3, 1, {1, 0, 2})));
  GxTMXLayer* layer = map->layerNamed("g");
  gx::GxTextureAtlas* atlas = layer->getTextureAtlas();
  ASSERT_EQ(atlas->getTotalQuads(), 2u);
  gx::GxSprite* last = layer->tileAt(GxPoint(2, 0));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->getAtlasIndex(), 1u);

  layer->setTileGID(0, GxPoint(1, 0));  // empty stays empty
  EXPECT_EQ(atlas->getTotalQuads(), 2u);

  layer->setTileGID(4, GxPoint(1, 0));  // inserted before the sprite's quad
  EXPECT_EQ(atlas->getTotalQuads(), 3u);
  EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(last->getAtlasIndex(), 2u);
  EXPECT_EQ(layer->tileGIDAt(GxPoint(1, 0)), 4u);

  layer->setTileGID(3, GxPoint(0, 0));  // no sprite: the quad is rewritten in place
  EXPECT_EQ(atlas->getTotalQuads(), 3u);
  EXPECT_EQ(layer->tileGIDAt(GxPoint(0, 0)), 3u);

  layer->setTileGID(0, GxPoint(2, 0));  // removes the sprite and its quad
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  EXPECT_EQ(atlas->getTotalQuads(), 2u);
  EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<int>{0, 1}));

  gx::GxSprite* middle = layer->tileAt(GxPoint(1, 0));
  layer->removeTileAt(GxPoint(0, 0));  // quad removal moves the later sprite down
  EXPECT_EQ(middle->getAtlasIndex(), 0u);
  EXPECT_EQ(atlas->getTotalQuads(), 1u);
  // Removing the sprite as a child has to clear the tile too: the cell's GID becomes 0 and its
  // quad goes.
  layer->removeChild(middle, true);
  EXPECT_EQ(layer->tileGIDAt(GxPoint(1, 0)), 0u);
  EXPECT_EQ(atlas->getTotalQuads(), 0u);
  EXPECT_TRUE(layer->getAtlasIndexArray().empty());
}

TEST_F(GxTMXTiledMapTest, BadPositionsAndReleasedMapsReturnAfterTheAssertion) {
  GxTMXTiledMap* map = load(mapXml("orthogonal", 2, 2, 32, 32, layerXml("g", 2, 2, {1, 1, 1, 1})));
  GxTMXLayer* layer = map->layerNamed("g");
  // These assertions log and return, so each call has to leave the layer as it was. The cases are
  // one past the right edge, one past the bottom, a negative x and a pair far outside; the quad
  // count after the loop must still be 4.
  const GxPoint outside[] = {GxPoint(2, 0), GxPoint(0, 2), GxPoint(-1, 0), GxPoint(100000, 100000)};
  for (const GxPoint& pos : outside) {
    SCOPED_TRACE(testing::Message() << pos.x << "," << pos.y);
    const std::string out = gxtest::captureStdout([&] {
      EXPECT_EQ(layer->tileAt(pos), nullptr);
      layer->setTileGID(2, pos);
      layer->removeTileAt(pos);
      EXPECT_EQ(layer->tileGIDAt(pos), 0u);
    });
    EXPECT_NE(out.find("TMXLayer: invalid position"), std::string::npos);
  }
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 4u);

  layer->setTileGID(0x10000000u, GxPoint(0, 0));  // a GID beyond the sheet still gets a finite rect
  EXPECT_EQ(layer->tileGIDAt(GxPoint(0, 0)), 0x10000000u);

  // releaseMap gives up the GID array but not the quads. The calls below, which need the array,
  // log and return, and the count stays 4.
  layer->releaseMap();
  const std::string out = gxtest::captureStdout([&] {
    EXPECT_EQ(layer->tileAt(GxPoint(0, 0)), nullptr);
    layer->setTileGID(2, GxPoint(0, 0));
    layer->removeTileAt(GxPoint(1, 1));
  });
  EXPECT_NE(out.find("TMXLayer: the tiles map has been released"), std::string::npos);
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 4u);
}

TEST_F(GxTMXTiledMapTest, FractionalPositionsMeanTheTileTheyLieIn) {
  // Row by row: GID 1 2 3 / 4 1 2 / 3 4 1.
  GxTMXTiledMap* map = load(mapXml("orthogonal", 3, 3, 32, 32, layerXml("g", 3, 3, {1, 2, 3, 4, 1, 2, 3, 4, 1})));
  GxTMXLayer* layer = map->layerNamed("g");
  ASSERT_NE(layer, nullptr);
  struct Row {
    GxPoint pos;
    unsigned int gid;
  };
  const Row rows[] = {{GxPoint(2.9f, 2.9f), 1},
                      {GxPoint(2.9f, 0.5f), 3},
                      {GxPoint(0.5f, 2.9f), 3},
                      {GxPoint(1.99f, 1.01f), 1},
                      {GxPoint(0.1f, 1.9f), 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.pos.x << "," << row.pos.y);
    EXPECT_EQ(layer->tileGIDAt(row.pos), row.gid);
    gx::GxSprite* tile = layer->tileAt(row.pos);
    ASSERT_NE(tile, nullptr);
    // Each coordinate is cut to a whole number before the multiplication. Cutting afterwards would
    // give int(2.9 + 2.9 * 3) = 11 for the first row, past the nine cells, where 2 + 2 * 3 = 8 is
    // meant.
    EXPECT_EQ(tile->getTag(), int(row.pos.x) + int(row.pos.y) * 3);
  }
  layer->setTileGID(2, GxPoint(2.9f, 2.9f));  // a sprite exists there: updated in place
  EXPECT_EQ(layer->tileGIDAt(GxPoint(2, 2)), 2u);
  layer->removeTileAt(GxPoint(2.5f, 1.5f));
  EXPECT_EQ(layer->tileGIDAt(GxPoint(2, 1)), 0u);
  // Cell 5 lost its quad and gets a new one between those of cells 4 and 6, so the array runs in
  // order from 0 to 8 again.
  layer->setTileGID(4, GxPoint(2.9f, 1.9f));  // inserted again
  EXPECT_EQ(layer->tileGIDAt(GxPoint(2, 1)), 4u);
  EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const std::string out = gxtest::captureStdout([&] { EXPECT_EQ(layer->tileGIDAt(GxPoint(3.01f, 0)), 0u); });
  EXPECT_NE(out.find("TMXLayer: invalid position"), std::string::npos);
}

TEST_F(GxTMXTiledMapTest, ALayerBuiltFromLayerInfoFreesTheTilesOnce) {
  auto* tileset = new gx::GxTMXTilesetInfo();
  tileset->m_firstGid = 1;
  tileset->m_tileSize = GxSize(32, 32);
  tileset->m_sourceImage = dir.path() + "tiles.png";
  auto* info = new gx::GxTMXLayerInfo();
  info->m_layerSize = GxSize(2, 1);
  // setTiles takes over an array made with new[], and creating the layer passes it on. Releasing
  // info must then not free it, which the second GID lookup checks.
  info->setTiles(new uint32_t[2]{1, 2});
  auto* mapInfo = new gx::GxTMXMapInfo();
  mapInfo->setTileSize(GxSize(32, 32));
  GxTMXLayer* layer = GxTMXLayer::create(tileset, info, mapInfo);
  ASSERT_NE(layer, nullptr);
  // No GxTMXTiledMap is involved here, so the test itself has the GIDs turned into quads.
  layer->setupTiles();
  EXPECT_EQ(layer->tileGIDAt(GxPoint(1, 0)), 2u);
  info->release();  // the layer, freed when the pool drains, owns the tiles now
  EXPECT_EQ(layer->tileGIDAt(GxPoint(1, 0)), 2u);
  mapInfo->release();
  tileset->release();
}

TEST_F(GxTMXTiledMapTest, ChildrenOnlyComeFromTiles) {
  GxTMXTiledMap* map = load(mapXml("orthogonal", 1, 1, 32, 32, layerXml("g", 1, 1, {1})));
  GxTMXLayer* layer = map->layerNamed("g");
  gx::GxSprite* stranger = gx::GxSprite::create();
  const std::string out = gxtest::captureStdout([&] {
    // The stranger is refused as a child, so its removal is refused as well. For null the call
    // only has to return.
    layer->addChild(stranger, 0, 5);
    layer->removeChild(stranger, true);
    layer->removeChild(nullptr, true);
  });
  EXPECT_NE(out.find("addChild: is not supported on GxTMXLayer. Instead use setTileGID:at:/tileAt:"),
            std::string::npos);
  EXPECT_NE(out.find("Tile does not belong to TMXLayer"), std::string::npos);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(GxTMXTiledMapTest, VisibleLayersTakeTagsInOrderAndEmptyOnesAreKept) {
  const std::string body = layerXml("first", 2, 2, filled(4, 1)) +
                           layerXml("hidden", 2, 2, filled(4, 1), " visible=\"0\"") +
                           layerXml("empty", 2, 2, filled(4, 0)) + layerXml("third", 3, 3, filled(9, 2)) +
                           "<objectgroup name=\"spawns\"><object name=\"hero\" x=\"32\" y=\"64\"/></objectgroup>\n";
  // Tags count the layers that become children: first is 0, empty 1 and third 2. The hidden one is
  // no child and uses up no tag.
  GxTMXTiledMap* map = nullptr;
  const std::string out = gxtest::captureStdout([&] { map = load(mapXml("orthogonal", 3, 3, 32, 32, body)); });
  ASSERT_NE(map, nullptr);
  EXPECT_NE(out.find("gx: Warning: TMX Layer 'empty' has no tiles"), std::string::npos);
  EXPECT_EQ(out.find("skipped"), std::string::npos);
  EXPECT_EQ(map->getChildrenCount(), 3u);
  EXPECT_EQ(map->getChildByTag(0), map->layerNamed("first"));
  EXPECT_EQ(map->getChildByTag(2), map->layerNamed("third"));
  EXPECT_EQ(map->layerNamed("hidden"), nullptr);
  GxTMXLayer* empty = map->layerNamed("empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(map->getChildByTag(1), empty);
  EXPECT_EQ(empty->getLayerSize(), GxSize(2, 2));
  EXPECT_EQ(empty->getContentSize(), GxSize(64, 64));
  // With no tile in the layer there is no GID to find a tileset by, so callers must expect null
  // here.
  EXPECT_EQ(empty->getTileSet(), nullptr);
  EXPECT_EQ(empty->tileGIDAt(GxPoint(1, 1)), 0u);
  EXPECT_EQ(empty->tileAt(GxPoint(1, 1)), nullptr);
  map->visit();  // an empty layer draws nothing
  EXPECT_EQ(map->getContentSize(), GxSize(96, 96));
  EXPECT_EQ(map->getMapSize(), GxSize(3, 3));
  EXPECT_EQ(map->getTileSize(), GxSize(32, 32));
  ASSERT_NE(map->propertyNamed("music"), nullptr);
  EXPECT_EQ(map->propertyNamed("music")->m_string, "calm");
  EXPECT_EQ(map->propertyNamed("none"), nullptr);

  gx::GxTMXObjectGroup* group = map->objectGroupNamed("spawns");
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->objectNamed("hero"), nullptr);
  EXPECT_EQ(map->objectGroupNamed("other"), nullptr);
  const std::string names = gxtest::captureStdout([&] {
    EXPECT_EQ(map->objectGroupNamed(""), nullptr);
    EXPECT_EQ(map->layerNamed(nullptr), nullptr);
  });
  EXPECT_NE(names.find("Invalid group name!"), std::string::npos);
  EXPECT_NE(names.find("Invalid layer name!"), std::string::npos);
}

TEST_F(GxTMXTiledMapTest, ALayerSetsAsideRoomForTheTilesItHoldsNotForItsSize) {
  // 1000 x 1000 tiles declared, one given: room for a third of the layer would be 33 MB.
  GxTMXTiledMap* map = nullptr;
  gxtest::captureStdout(
      [&] { map = load(mapXml("orthogonal", 1000, 1000, 32, 32, layerXml("vast", 1000, 1000, {3}))); });
  ASSERT_NE(map, nullptr);
  GxTMXLayer* layer = map->layerNamed("vast");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 1u);
  EXPECT_LE(layer->getTextureAtlas()->getCapacity(), 2u);
  // The content size follows the declared size, 1000 * 32, although the atlas has room for two
  // quads at most.
  EXPECT_EQ(layer->getContentSize(), GxSize(32000, 32000));
  EXPECT_EQ(layer->tileGIDAt(GxPoint(0, 0)), 3u);
}

TEST_F(GxTMXTiledMapTest, MissingFilesGiveNoMap) {
  const std::string out = gxtest::captureStdout([&] {
    EXPECT_EQ(GxTMXTiledMap::create(""), nullptr);
    EXPECT_EQ(GxTMXTiledMap::create((dir.path() + "absent.tmx").c_str()), nullptr);
  });
  EXPECT_NE(out.find("TMXTiledMap: tmx file should not bi NULL"), std::string::npos);
}

TEST_F(GxTMXTiledMapTest, ACutMapFileGivesNoMapAndNamesTheFile) {
  // Half the text ends before the closing map tag, so the parser refuses it and create returns
  // null; the log has to name the file.
  const std::string whole = mapXml("orthogonal", 2, 2, 32, 32, layerXml("g", 2, 2, {1, 2, 3, 0}));
  const std::string file = dir.write("cut.tmx", whole.substr(0, whole.size() / 2));
  GxTMXTiledMap* map = nullptr;
  const std::string out = gxtest::captureStdout([&] { map = GxTMXTiledMap::create(file.c_str()); });
  EXPECT_EQ(map, nullptr);
  EXPECT_NE(out.find("cut.tmx is not well-formed"), std::string::npos) << out;
}

TEST_F(GxTMXTiledMapTest, DrawsTheTilesOfASmallOrthogonalMap) {
  // Tiles of 32 pixels are 32 design units, 64 window pixels.
  GxTMXTiledMap* map = load(mapXml("orthogonal", 2, 2, 32, 32, layerXml("g", 2, 2, {1, 2, 3, 0})));
  ASSERT_NE(map, nullptr);
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(map);
  director->runWithScene(scene);
  runFrames(2);
  // Pixel rows count from the bottom, so (32, 96) is the centre of the upper left tile, which
  // covers 0 to 64 across and 64 to 128 up. The last cell has GID 0 and shows the black
  // background; its alpha is not checked.
  const auto topLeft = pixelAt(32, 96);
  const auto topRight = pixelAt(96, 96);
  const auto bottomLeft = pixelAt(32, 32);
  const auto bottomRight = pixelAt(96, 32);
  EXPECT_EQ(topLeft, (std::array<unsigned char, 4>{255, 0, 0, 255}));
  EXPECT_EQ(topRight, (std::array<unsigned char, 4>{0, 255, 0, 255}));
  EXPECT_EQ(bottomLeft, (std::array<unsigned char, 4>{0, 0, 255, 255}));
  EXPECT_EQ(bottomRight[0], 0);
  EXPECT_EQ(bottomRight[1], 0);
  EXPECT_EQ(bottomRight[2], 0);
}

TEST_F(GxTMXTiledMapTest, ATilesetsTransparentColourIsNotDrawn) {
  // Two maps share the tileset image; only the one that names green as transparent loses it.
  std::string xml = mapXml("orthogonal", 2, 2, 32, 32, layerXml("g", 2, 2, {1, 2, 3, 2}));
  const std::string image = "<image source=\"tiles.png\"";
  xml.replace(xml.find(image), image.size(), image + " trans=\"#00FF00\"");
  GxTMXTiledMap* keyed = load(xml);
  ASSERT_NE(keyed, nullptr);
  GxTMXTiledMap* plain = GxTMXTiledMap::create(dir.write("plain.tmx", mapXml("orthogonal", 1, 1, 32, 32,
                                                                            layerXml("g", 1, 1, {2}))).c_str());
  ASSERT_NE(plain, nullptr);
  // 96 design units are 192 window pixels, clear of the keyed map, which ends at 128. This map's
  // tile covers 192 to 256 across, so its centre is read at (224, 32).
  plain->setPosition(GxPoint(96, 0));
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(keyed);
  scene->addChild(plain);
  director->runWithScene(scene);
  runFrames(2);
  EXPECT_EQ(pixelAt(32, 96), (std::array<unsigned char, 4>{255, 0, 0, 255})) << "red stays";
  // No green means that the background shows through; both cells of the right column hold GID 2,
  // hence the same check at (96, 32).
  EXPECT_EQ(pixelAt(96, 96)[1], 0) << "green is transparent";
  EXPECT_EQ(pixelAt(96, 32)[1], 0);
  EXPECT_EQ(pixelAt(32, 32), (std::array<unsigned char, 4>{0, 0, 255, 255}));
  EXPECT_EQ(pixelAt(224, 32), (std::array<unsigned char, 4>{0, 255, 0, 255})) << "the other map keeps green";
}

}  // namespace

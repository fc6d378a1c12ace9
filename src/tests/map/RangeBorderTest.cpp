/*
 * Covers the outline drawn around a group of tiles, from its geometry to its life on the map.
 * findLoops takes the sides that face away from the group and chains them into closed loops;
 * create turns each loop into three vertex strips, a solid band with a fade on either side;
 * opacity and theme colours then act on the vertices of those strips. Directions number a tile's
 * sides clockwise from 0, the left one, and the strips store pairs, with the point on the outline
 * at the even index and the shifted point after it.
 */
#include <gtest/gtest.h>

#include "MapOverlayTestSupport.h"
#include "map/RangeBorder.h"
#include "map/RangeBorderBackground.h"
#include "map/RangeOverlayMakers.h"

namespace vorrak::test {
namespace {

class RangeBorderTest : public MapTest {
 protected:
  static std::vector<int> directions(const std::vector<RangeBorder::Edge>& edges) {
    std::vector<int> out;
    for (const RangeBorder::Edge& edge : edges) out.push_back(edge.direction);
    return out;
  }
  static bool colourIs(const gx::gxColor4B& c, int r, int g, int b, int a) {
    return c.r == r && c.g == g && c.b == b && c.a == a;
  }
};

TEST_F(RangeBorderTest, LoopsRunClockwiseFromALeftEdge) {
  makeMap(9, 9);
  struct Case {
    const char* what;
    std::vector<Coordinate> tiles;
    std::vector<size_t> loopSizes;
  };
  // The ring surrounds (4, 3), an odd row.
  const std::vector<Coordinate> ring{{3, 3}, {4, 4}, {5, 4}, {5, 3}, {5, 2}, {4, 2}};
  // A loop has one edge for each side facing outward: 6 per tile less 2 for each side that two
  // tiles share, so a pair has 12 - 2 = 10. The ring has 36 - 12 = 24, split into 18 outside and 6
  // around the hole. Sides at the map's rim count as facing outward too, and a tile listed twice
  // counts once.
  const Case cases[] = {
      {"one tile", {{4, 4}}, {6}},
      {"two tiles side by side", {{4, 4}, {5, 4}}, {10}},
      {"a ring around a hole: outside, then the hole", ring, {18, 6}},
      {"two groups, in the order of their tiles", {{7, 7}, {1, 1}, {2, 1}}, {6, 10}},
      {"at the map's corner", {{0, 0}, {1, 0}}, {10}},
      {"a tile listed twice", {{4, 4}, {4, 4}}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<HexTile*> tiles;
    for (const Coordinate& position : c.tiles) tiles.push_back(map->getTile(position));
    const auto loops = RangeBorder::findLoops(map, tiles);
    ASSERT_EQ(loops.size(), c.loopSizes.size());
    for (size_t i = 0; i < loops.size(); ++i) {
      EXPECT_EQ(loops[i].size(), c.loopSizes[i]);
      EXPECT_EQ(loops[i].front().direction, 0);
    }
  }
  const auto single = RangeBorder::findLoops(map, {map->getTile(4, 4)});
  EXPECT_EQ(directions(single[0]), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  const auto pair = RangeBorder::findLoops(map, {map->getTile(4, 4), map->getTile(5, 4)});
  // The left tile gives 0, 1, 2, the right one 1 to 5, and the walk returns to the left tile for
  // 4, 5. The shared sides, 3 of the left and 0 of the right, do not appear.
  EXPECT_EQ(directions(pair[0]), (std::vector<int>{0, 1, 2, 1, 2, 3, 4, 5, 4, 5}));
  // Around the hole the loop turns the other way: the tile east of the hole, then round it.
  std::vector<HexTile*> ringTiles;
  for (const Coordinate& position : ring) ringTiles.push_back(map->getTile(position));
  const auto holed = RangeBorder::findLoops(map, ringTiles);
  EXPECT_EQ(holed[1].front().tile, map->getTile(5, 3));
  EXPECT_EQ(directions(holed[1]), (std::vector<int>{0, 5, 4, 3, 2, 1}));
}

TEST_F(RangeBorderTest, StripsHaveAPairPerCornerAndCloseOnTheirStart) {
  makeMap(6, 6);
  RangeBorder* border = RangeBorder::create(tilesAt(map, {{2, 2}}), 0x800000ffu);
  ASSERT_NE(border, nullptr);
  ASSERT_EQ(border->getLoops().size(), 1u);
  const RangeBorder::Loop& loop = border->getLoops()[0];
  // Six corners and the first one again make 7 pairs, 14 vertices; without the repeat the strip
  // would stay open between the last corner and the first.
  ASSERT_EQ(loop.solid.size(), 14u);
  EXPECT_EQ(loop.innerFade.size(), 14u);
  EXPECT_EQ(loop.outerFade.size(), 14u);
  // The start corner is the tile's lower left, from the corner of its bounding box: the tile
  // at (2, 2) stands at (124, 30), 62 wide, 20 high, rows 15 apart.
  EXPECT_TRUE(near(loop.solid[0].x, loop.solid[0].y, 124, 35));
  // Convex: the band moves 5 % of the way to the centre (155, 40), the fades to 20 % inside and
  // 10 % outside.
  EXPECT_TRUE(near(loop.solid[1].x, loop.solid[1].y, 124 + 0.05f * 31, 35 + 0.05f * 5));
  EXPECT_TRUE(near(loop.innerFade[1].x, loop.innerFade[1].y, 124 + 0.2f * 31, 35 + 0.2f * 5));
  EXPECT_TRUE(near(loop.outerFade[1].x, loop.outerFade[1].y, 124 - 0.1f * 31, 35 - 0.1f * 5));
  EXPECT_TRUE(near(loop.solid[12].x, loop.solid[12].y, loop.solid[0].x, loop.solid[0].y));
  EXPECT_TRUE(near(loop.outerFade[13].x, loop.outerFade[13].y, loop.outerFade[1].x, loop.outerFade[1].y));
  // Content size of one tile, centred: the outline lands around the tile's centre.
  EXPECT_FLOAT_EQ(border->getContentSize().width, 62);
  // Nothing to outline gives null, whether the list is empty or absent.
  EXPECT_EQ(RangeBorder::create(gx::GxArray::create(), 0), nullptr);
  EXPECT_EQ(RangeBorder::create(nullptr, 0), nullptr);
}

TEST_F(RangeBorderTest, ConcaveCornersMoveAwayFromTheOutsideTile) {
  makeMap(4, 4);
  RangeBorder* border = RangeBorder::create(tilesAt(map, {{0, 0}, {1, 0}}), 0xffffffffu);
  ASSERT_NE(border, nullptr);
  const RangeBorder::Loop& loop = border->getLoops()[0];
  ASSERT_EQ(loop.edges.size(), 10u);
  // Pair 3 is the top corner between the tiles (62, 15); the outside tile there is (0, 1),
  // centred at (62, 25) in the same frame: the band moves down.
  EXPECT_TRUE(near(loop.solid[6].x, loop.solid[6].y, 62, 15));
  // The outside centre is 10 above the corner, so the band goes 0.05 * 10 = 0.5 down, the inner
  // fade 2 down and the outer fade 1 up, towards that centre.
  EXPECT_TRUE(near(loop.solid[7].x, loop.solid[7].y, 62, 14.5f));
  EXPECT_TRUE(near(loop.innerFade[7].x, loop.innerFade[7].y, 62, 13));
  EXPECT_TRUE(near(loop.outerFade[7].x, loop.outerFade[7].y, 62, 16));
  // Pair 8 is the bottom corner (62, 5); its outside tile (0, -1) lies beyond the map.
  EXPECT_TRUE(near(loop.solid[16].x, loop.solid[16].y, 62, 5));
  EXPECT_TRUE(near(loop.solid[17].x, loop.solid[17].y, 62, 5.5f));
}

TEST_F(RangeBorderTest, OpaqueVerticesArePremultipliedAndOnlyTheyFade) {
  makeMap(6, 6);
  // Alpha 128, colour (255, 0, 0).
  RangeBorder* border = RangeBorder::create(tilesAt(map, {{2, 2}, {3, 2}}), 0x800000ffu);
  ASSERT_NE(border, nullptr);
  for (const RangeBorder::Loop& loop : border->getLoops()) {
    // Ten edges give 22 vertices, so this is 20, the start of the pair that repeats the first.
    // That pair must match pair 0 in colour as well as in place.
    const size_t last = loop.solid.size() - 2;
    for (const RangeBorder::Vertex& vertex : loop.solid) EXPECT_TRUE(colourIs(vertex.colour, 128, 0, 0, 128));
    for (const std::vector<RangeBorder::Vertex>* fade : {&loop.innerFade, &loop.outerFade}) {
      for (size_t i = 0; i < fade->size(); i += 2) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(colourIs((*fade)[i].colour, 128, 0, 0, 128));
        const bool start = i == 0 || i == last;
        EXPECT_TRUE(start ? colourIs((*fade)[i + 1].colour, 255, 0, 0, 0) : colourIs((*fade)[i + 1].colour, 128, 0, 0, 0));
      }
    }
  }
  border->setOpacity(0);
  const RangeBorder::Loop& loop = border->getLoops()[0];
  EXPECT_EQ(border->getCurrentAlpha(), 0);
  EXPECT_TRUE(colourIs(loop.solid[4].colour, 0, 0, 0, 0));
  EXPECT_TRUE(colourIs(loop.innerFade[4].colour, 0, 0, 0, 0));
  EXPECT_TRUE(colourIs(loop.innerFade[5].colour, 128, 0, 0, 0));
  // At half opacity, half the base alpha.
  border->setOpacity(128);
  // 128 * 128 / 255 is 64.25, cut to 64.
  EXPECT_EQ(border->getCurrentAlpha(), 64);
}

TEST_F(RangeBorderTest, FadeOutRemovesTheOverlayFromTheMap) {
  makeMap(6, 6);
  RangeBorder* border = RangeBorder::create(tilesAt(map, {{2, 2}}), 0xff00ff00u);
  map->addMapObjectAt(0, 0, border);
  // Removal from the map gives up the map's reference; this one keeps the border alive for the
  // checks after it.
  border->retain();
  border->fadeOutAndRemove(0.5f);
  frame(0.1);
  frame(0.2);
  EXPECT_NE(border->getParent(), nullptr);
  EXPECT_LT(border->getOpacity(), 255);
  for (int i = 0; i < 3; ++i) frame(0.2);
  EXPECT_EQ(border->getParent(), nullptr);
  EXPECT_FALSE(map->getDrawList().contains(border));
  border->release();
  RangeBorderBackground* background = RangeBorderBackground::create(tilesAt(map, {{2, 2}}), nullptr, 0xff00ff00u, 1);
  map->addMapObjectAt(0, 0, background);
  background->retain();
  // A duration of 0 removes the background within the call, so no frame is run before the checks.
  background->fadeOutAndRemove(0);
  EXPECT_EQ(background->getParent(), nullptr);
  EXPECT_EQ(background->getOpacity(), 0);
  background->release();
}

TEST_F(RangeBorderTest, TheMapsRangesUseThemeColours) {
  makeMap(6, 6);
  ThemeData theme;
  theme.colours[4] = {10, 20, 30, 200};
  map->setTheme(&theme);
  // The bytes run alpha, blue, green, red: 200 is c8, 30 is 1e, 20 is 14 and 10 is 0a.
  EXPECT_EQ(themeRangeColour(map, 4), 0xc81e140au);
  EXPECT_EQ(themeRangeColour(map, 9), 0xffffffffu);
  installRangeOverlayMakers();
  gx::GxArray* group = tilesAt(map, {{1, 1}, {2, 1}});
  // The outer array lists groups, here a single one, hence one border and one background below.
  map->showRangeBorders(gx::GxArray::create(group, nullptr));
  size_t borders = 0;
  size_t backgrounds = 0;
  for (MapObject* object : map->getDrawList().getObjects()) {
    if (auto* border = dynamic_cast<RangeBorder*>(object)) {
      ++borders;
      EXPECT_EQ(border->getBaseAlpha(), 200);
    }
    if (auto* background = dynamic_cast<RangeBorderBackground*>(object)) {
      ++backgrounds;
      EXPECT_EQ(background->getMode(), RangeBorderBackground::kModeSprites);
    }
  }
  EXPECT_EQ(borders, 1u);
  EXPECT_EQ(backgrounds, 1u);
  // Once faded in, both show the theme's alpha itself, not the alpha applied twice.
  for (int i = 0; i < 4; ++i) frame(0.2);
  for (MapObject* object : map->getDrawList().getObjects()) {
    if (auto* border = dynamic_cast<RangeBorder*>(object)) EXPECT_EQ(border->getCurrentAlpha(), 200);
    if (auto* background = dynamic_cast<RangeBorderBackground*>(object)) EXPECT_EQ(background->getCurrentAlpha(), 200);
  }
  map->clearRangeBorders(true);
  // The map was given the address of a local, so it must let go of the theme before this function
  // ends.
  map->setTheme(nullptr);
}

}  // namespace
}  // namespace vorrak::test

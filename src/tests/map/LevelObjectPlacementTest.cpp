/*
 * Checks the way from level objects to what is drawn: createLevelObjectPlacement makes a
 * placement, drawsEarlier orders placements, and batchLevelObjects merges sprites that share a
 * texture. Merging moves a later sprite back to the place of an earlier one, so the tests mostly
 * ask what may stand between the two. Bounds, depths and occluder rectangles are all compared in
 * one upright space, a turn of the map by 8 degrees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "LevelContentSupport.h"
#include "MapTestSupport.h"
#include "animation/GxAnimationCache.h"
#include "core/RandomGenerator.h"
#include "framework/core/PolygonBatchNode.h"
#include "map/LevelObjectPlacement.h"

namespace vorrak::test {
namespace {

using gx::GxPoint;
using gx::GxRect;
using gx::GxSize;

// With kDY this is the map's upright direction, (-sin 8°, cos 8°). A map point has the depth x *
// kDX + y * kDY and the sideways position x * kDY - y * kDX, which the expectations below use
// throughout.
constexpr float kDX = -0.1391731f;

/// The log lines that name the object.
std::string linesAbout(const std::string& log, const std::string& name) {
  std::string kept;
  size_t start = 0;
  while (start < log.size()) {
    const size_t end = log.find('\n', start);
    // The line keeps its newline, so the result can be compared with whole log lines; a last line
    // without one is taken to the end of the text.
    const std::string line = log.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    // The blanks on both sides make the name match only as a word of its own, not as a part of a
    // longer one.
    if (line.find(" " + name + " ") != std::string::npos) kept += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return kept;
}
constexpr float kDY = 0.99026805f;

class LevelObjectPlacementTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    makeMap(8, 6);
  }
  void TearDown() override {
    // Placements hold references to sprite frames, so they go before the content forgets its
    // frames and textures, and before the base fixture takes down the map.
    placements.clear();
    content.clear();
    MapTest::TearDown();
  }
  /// A placement of a sprite at the map point with the given bounds and depth.
  LevelObjectPlacement& sprite(gx::GxSpriteFrame* frame, const GxRect& bounds, float depth, int z = 0) {
    // The placement only points to its level object; `objects` owns it. That list is not emptied
    // between rows or rounds, and its growth moves the owning pointers but not the objects, so the
    // addresses stay valid until the fixture ends.
    auto placement = std::make_unique<LevelObjectPlacement>();
    objects.push_back(levelObject(0, "sprite", 0, 0));
    placement->object = objects.back().get();
    placement->frame = gx::gxShared(frame);
    placement->bounds = bounds;
    placement->depth = depth;
    placement->layerZ = z;
    placements.push_back(std::move(placement));
    return *placements.back();
  }
  // Gives null for a placement that is still a single sprite, which is how the tests tell merged
  // placements from untouched ones.
  zqutil::PolygonBatchNode* batchOf(size_t index) {
    return dynamic_cast<zqutil::PolygonBatchNode*>(placements[index]->node.get());
  }

  LevelContent content;
  std::vector<std::unique_ptr<LevelObject>> objects;
  LevelObjectPlacements placements;
};

TEST_F(LevelObjectPlacementTest, ASpriteStandsOnItsBoxWithItsBoundsInTheUprightSpace) {
  content.frame("rock", content.texture(), GxSize(20, 16));
  auto rock = levelObject(0, "rock", 100, 50, 40, 30, 10);
  auto layer = spriteLayer(-1);
  const std::unique_ptr<LevelObjectPlacement> placement = createLevelObjectPlacement(map, layer.get(), rock.get());
  ASSERT_NE(placement, nullptr);
  // The position lies 8 points, half the frame's height of 16, below the map point along the
  // upright direction: about (101.11, 42.08) instead of (100, 50).
  const float x = 100 - kDX * 8;
  const float y = 50 - kDY * 8;
  EXPECT_NEAR(placement->x, x, 1e-4);
  EXPECT_NEAR(placement->y, y, 1e-4);
  // Half of the box, 40 by 30, with the height counted downwards.
  EXPECT_FLOAT_EQ(placement->anchorX, 20);
  EXPECT_FLOAT_EQ(placement->anchorY, -15);
  EXPECT_FLOAT_EQ(placement->elevation, 10);
  EXPECT_EQ(placement->layerZ, -1);
  EXPECT_NEAR(placement->depth, x * kDX + y * kDY, 1e-4);
  // The 10 is the anchor of 20 less half the frame's width of 20; the rest is the sideways
  // position of the placement.
  EXPECT_NEAR(placement->bounds.origin.x, 10 + (x * kDY - y * kDX), 1e-3);
  EXPECT_NEAR(placement->bounds.origin.y, -15 + (x * kDX + y * kDY) + 5, 1e-3);
  EXPECT_TRUE(placement->bounds.size.equals(GxSize(20, 16)));
  EXPECT_EQ(placement->animation, nullptr);
}

TEST_F(LevelObjectPlacementTest, MissingContentAndOtherKindsMakeNoPlacement) {
  content.frame("mill_0", content.texture(), GxSize(10, 10));
  content.animation("mill", {"mill_0"});
  // This record exists but names a frame that is not in the cache. It is the only difference from
  // "mill", and it decides that no placement is made.
  content.animation("ghost", {"nowhere"});
  auto layer = spriteLayer(0);
  struct Row {
    int kind;
    const char* name;
    bool placed;
    const char* log;
  };
  // The animation cache holds neither animation, so both log the miss. "mill" is still placed,
  // because its database record leads to a frame that exists. Kinds 3 and 4 are turned down
  // without a log line.
  const Row rows[] = {
      {0, "nothing", false, "Gx: sprite nothing was not found\n"},
      {1, "mill", true,
       "Gx: animation mill was not found\nGx: Assert failed: mill not found. Spritesheet missing???\n"},
      {1, "ghost", false,
       "Gx: animation ghost was not found\nGx: Assert failed: ghost not found. Spritesheet missing???\n"},
      {3, "chest", false, ""},
      {4, "odd", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto object = levelObject(row.kind, row.name, 0, 0);
    testing::internal::CaptureStdout();
    const bool placed = createLevelObjectPlacement(map, layer.get(), object.get()) != nullptr;
    EXPECT_EQ(linesAbout(testing::internal::GetCapturedStdout(), row.name), row.log);
    EXPECT_EQ(placed, row.placed);
  }
}

// The layer decides first, the lower z being drawn earlier. Within a layer the greater depth is
// farther back and is drawn earlier, so 50 comes before 10.
TEST_F(LevelObjectPlacementTest, PlacementsDrawByLayerThenFromTheBackAndPassableCellsOcclude) {
  LevelObjectPlacement low, high, back, front;
  low.layerZ = -1;
  high.layerZ = 0;
  back.depth = 50;
  front.depth = 10;
  EXPECT_TRUE(drawsEarlier(low, high));
  EXPECT_FALSE(drawsEarlier(high, low));
  EXPECT_TRUE(drawsEarlier(back, front));
  EXPECT_FALSE(drawsEarlier(front, back));

  // Column 1 of the 8 x 6 map is a river: no unit stands there.
  std::vector<int32_t> types(48, 0);
  // The types are stored column by column with six rows each, so column 1 covers the indices 6 to
  // 11. Without these six cells 42 of the 48 are left.
  for (int y = 0; y < 6; ++y) types[static_cast<size_t>(6 + y)] = 2;
  makeMap(8, 6, types);
  const std::vector<OccluderRect> occluders = collectOccluderRects(map);
  ASSERT_EQ(occluders.size(), 42u);
  // The rectangles keep the column order of the map: after the six cells of column 0 the next one
  // is already (2, 0), as column 1 is left out.
  EXPECT_EQ(occluders[6].column, 2);
  EXPECT_EQ(occluders[6].row, 0);
  const OccluderRect& cell = occluders[7];  // (2, 1): 62 × 2 + 31, 15
  const GxPoint p(155, 15);
  EXPECT_NEAR(cell.rect.origin.x, p.x * kDY - p.y * kDX - 37.5f, 1e-3);
  EXPECT_NEAR(cell.rect.origin.y, p.x * kDX + p.y * kDY - 25, 1e-3);
  EXPECT_TRUE(cell.rect.size.equals(GxSize(75, 125)));
  EXPECT_NEAR(cell.depth, p.x * kDX + p.y * kDY, 1e-4);
}

TEST_F(LevelObjectPlacementTest, SpritesOfATextureMergeUnlessSomethingBetweenCoversTheLaterOne) {
  gx::GxTexture2D* sheet = content.texture();
  gx::GxTexture2D* other = content.texture();
  gx::GxSpriteFrame* stone = content.frame("stone", sheet, GxSize(10, 10));
  gx::GxSpriteFrame* bush = content.frame("bush", other, GxSize(10, 10));
  struct Row {
    const char* name;
    bool blockerOverlaps;
    bool occluderOverlaps;
    int otherZ;
    size_t expected;
  };
  // Two stones share a texture and a bush on another texture lies between them in depth. A merge
  // leaves two placements, otherwise all three stay.
  const Row rows[] = {
      {"nothing between", false, false, 0, 2},
      {"a sprite between covers the later one", true, false, 0, 3},
      {"a unit may stand between them over the later one", false, true, 0, 3},
      {"another layer never merges", false, false, 1, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    placements.clear();
    sprite(stone, GxRect(0, 0, 10, 10), 30);
    sprite(bush, row.blockerOverlaps ? GxRect(100, 5, 10, 10) : GxRect(300, 0, 10, 10), 20);
    // This stone would move from depth 10 back to depth 30, where the first one is drawn. The bush
    // at depth 20 forbids that only if it touches this rectangle: at (100, 5) it does, at (300, 0)
    // it does not.
    sprite(stone, GxRect(100, 0, 10, 10), 10, row.otherZ);
    std::vector<OccluderRect> occluders;
    // Depth 15 lies between the stones at 30 and 10, so a unit in this cell is drawn over the
    // first and under the second. Merging would put the second stone under that unit too.
    if (row.occluderOverlaps) occluders.push_back({0, 0, GxRect(95, -10, 20, 20), 15});
    occluders.push_back({0, 0, GxRect(95, -10, 20, 20), 5});  // in front of both: no matter
    batchLevelObjects(map, occluders, placements);
    ASSERT_EQ(placements.size(), row.expected);
    if (row.expected != 2) continue;
    zqutil::PolygonBatchNode* batch = batchOf(0);
    ASSERT_NE(batch, nullptr);
    // A merged placement stands for several sprites and so has no level object. It takes the depth
    // of its first sprite, 30, and the union of both bounds, from x 0 to 110.
    EXPECT_EQ(placements[0]->object, nullptr);
    EXPECT_EQ(placements[0]->depth, 30);
    EXPECT_TRUE(placements[0]->bounds.equals(GxRect(0, 0, 110, 10)));
    EXPECT_EQ(batch->getIndices().size(), 12u) << "two quads";
    EXPECT_EQ(batch->getTexture(), sheet);
  }
}

/// Random scenery on two textures: whatever is merged, any two sprites that overlap are drawn
/// in the same order as before.
TEST_F(LevelObjectPlacementTest, BatchingNeverChangesWhatIsDrawnOverWhat) {
  gx::GxTexture2D* textures[] = {content.texture(), content.texture()};
  // A fixed seed gives the same scenery on each run, so a failing round can be repeated.
  RandomGenerator random(20240611);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    placements.clear();
    // Each sprite has a frame of a width of its own, so a batch's quads name their sprites.
    std::map<int, int> idOfWidth;
    for (int id = 0; id < 60; ++id) {
      const int width = 8 + id;
      const std::string name = "s" + std::to_string(round) + "_" + std::to_string(id);
      gx::GxSpriteFrame* frame = content.frame(name, textures[random.nextInt(2)], GxSize(width, 12));
      const GxRect bounds(random.nextFloat() * 300, random.nextFloat() * 200, static_cast<float>(width), 12);
      LevelObjectPlacement& placement = sprite(frame, bounds, random.nextFloat() * 100, random.nextInt(3) == 0 ? 1 : 0);
      placement.x = bounds.origin.x;  // unrotated positions keep the quads' order readable
      idOfWidth[width] = id;
    }
    std::vector<std::pair<GxRect, int>> before;
    // Puts the sprites in drawing order before batching, and `before` records that order as the
    // reference. The sort is stable, so sprites of equal rank keep the order in which they were
    // made.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const auto& a, const auto& b) { return drawsEarlier(*a, *b); });
    std::map<const LevelObjectPlacement*, int> idOf;
    for (const auto& placement : placements) {
      const int id = idOfWidth[static_cast<int>(placement->bounds.size.width)];
      // Sprites that are not merged must keep their placement object, since they are found again
      // by its address; `at` throws for an address that is not known.
      idOf[placement.get()] = id;
      before.emplace_back(placement->bounds, id);
    }
    batchLevelObjects(map, {}, placements);
    // Without at least one merge the order checks below would pass and prove nothing.
    ASSERT_LT(placements.size(), before.size()) << "something merged";

    std::map<int, size_t> drawnAt;
    size_t order = 0;
    for (const auto& placement : placements) {
      zqutil::PolygonBatchNode* batch = batchOf(static_cast<size_t>(&placement - &placements[0]));
      if (!batch) {
        drawnAt[idOf.at(placement.get())] = order++;
        continue;
      }
      const auto& vertices = batch->getVertices();
      // Each sprite of a batch is a run of four vertices, and the runs are drawn in the order in
      // which they are stored, so each gets the next place in the drawing order.
      for (size_t quad = 0; quad + 3 < vertices.size(); quad += 4) {
        float minX = vertices[quad].vertices.x;
        float maxX = minX;
        for (size_t v = quad; v < quad + 4; ++v) {
          minX = std::min(minX, vertices[v].vertices.x);
          maxX = std::max(maxX, vertices[v].vertices.x);
        }
        // The quad's extent in x gives back the sprite's width, and rounding takes away the float
        // error: an extent of 19.9999 is width 20, which is id 12.
        drawnAt[idOfWidth.at(static_cast<int>(std::lround(maxX - minX)))] = order++;
      }
    }
    // Had batching lost a sprite, its id would be missing here.
    ASSERT_EQ(drawnAt.size(), before.size());
    for (size_t a = 0; a < before.size(); ++a) {
      for (size_t b = a + 1; b < before.size(); ++b) {
        // Sprites that do not overlap may change places freely, as nobody can see the difference.
        if (!before[a].first.intersectsRect(before[b].first)) continue;
        EXPECT_LT(drawnAt[before[a].second], drawnAt[before[b].second])
            << "sprite " << before[a].second << " must stay under " << before[b].second;
      }
    }
  }
}

}  // namespace
}  // namespace vorrak::test

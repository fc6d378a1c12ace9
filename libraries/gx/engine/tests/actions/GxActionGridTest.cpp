/*
 * Drives mesh and tile effects directly on a node, without a scene or an action manager. Each test
 * starts an effect with startWithTarget, which puts a grid on the node, then calls update with a
 * progress from 0 to 1 and reads back single vertices or tiles. The grid belongs to the node
 * rather than to the effect, so effects started one after another on the same node meet each
 * other's grid; several tests rely on this to check replacement, reuse and skipped frames.
 * Expected coordinates follow from the 480 × 320 area divided by the grid size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "GxHeadlessTest.h"
#include "GxTestSupport.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionGrid3D.h"
#include "actions/GxActionPageTurn3D.h"
#include "actions/GxActionTiledGrid.h"
#include "nodes/GxNode.h"

namespace {

// Grid actions on a plain node of the headless engine (480 × 320 points).
class GxActionGridTest : public gxtest::GxHeadlessTest {
 protected:
  // The base set-up runs first and its tear-down last, so the node lives entirely within the
  // engine's lifetime. The node comes from new and is not in an autorelease pool; the release in
  // TearDown gives up that reference.
  void SetUp() override {
    GxHeadlessTest::SetUp();
    node = new gx::GxNode();
    node->init();
  }
  void TearDown() override {
    node->release();
    GxHeadlessTest::TearDown();
  }
  // The casts give null both when the node has no grid and when its grid is of the other kind, so
  // a non-null result also proves the kind.
  gx::GxGrid3D* mesh() { return dynamic_cast<gx::GxGrid3D*>(node->getGrid()); }
  gx::GxTiledGrid3D* tiles() { return dynamic_cast<gx::GxTiledGrid3D*>(node->getGrid()); }
  // A tile counts as off when its corners have collapsed to the origin. The bottom left corner
  // alone would not do: for tile (0, 0) it lies at the origin even when the tile is whole, so the
  // top right corner has to be zero too.
  static bool isOff(const gx::gxQuad3& q) {
    return q.bl.x == 0 && q.bl.y == 0 && q.tr.x == 0 && q.tr.y == 0 && q.br.x == 0 && q.tl.y == 0;
  }

  gx::GxNode* node = nullptr;
};

TEST_F(GxActionGridTest, StartInstallsAnActiveGridOfTheActionsKind) {
  auto* waves = gx::GxWaves3D::create(1, gx::GxSize(4, 3), 2, 10);
  waves->startWithTarget(node);
  ASSERT_NE(mesh(), nullptr);
  EXPECT_TRUE(mesh()->isActive());
  EXPECT_TRUE(mesh()->getGridSize().equals(gx::GxSize(4, 3)));

  gx::GxGridBase* first = node->getGrid();
  auto* shaky = gx::GxShakyTiles3D::create(1, gx::GxSize(2, 2), 3, false);
  shaky->startWithTarget(node);
  ASSERT_NE(tiles(), nullptr);
  // The tile effect differs from the mesh in both kind and size, so the node must get a new grid.
  EXPECT_NE(node->getGrid(), first);

  // Stopping switches the grid off but leaves it on the node, which is why it can still be queried
  // here.
  gx::GxStopGrid::create()->startWithTarget(node);
  EXPECT_FALSE(node->getGrid()->isActive());
}

TEST_F(GxActionGridTest, ReuseCarriesTheDistortionToTheNextEffect) {
  auto* jump = gx::GxJumpTiles3D::create(1, gx::GxSize(2, 2), 1, 10);
  jump->startWithTarget(node);
  // A quarter of the way through one jump the sine is at its peak, so tile (0, 0) stands at the
  // full amplitude of 10. That is the distortion the next effect has to inherit.
  jump->update(0.25f);
  gx::GxGridBase* grid = node->getGrid();
  gx::GxReuseGrid::create(1)->startWithTarget(node);
  EXPECT_EQ(grid->getReuseGrid(), 1);

  auto* next = gx::GxJumpTiles3D::create(1, gx::GxSize(2, 2), 1, 10);
  next->startWithTarget(node);
  // The same grid object stays, the pending count drops from 1 to 0, and the raised tile has
  // become the original shape: its depth is 10 where a fresh grid would have 0.
  EXPECT_EQ(node->getGrid(), grid);
  EXPECT_EQ(grid->getReuseGrid(), 0);
  EXPECT_FLOAT_EQ(tiles()->originalTile(gx::GxPoint(0, 0)).bl.z, 10);

  // A pending reuse on a grid of another size keeps the grid; the effect then writes nothing
  // outside it.
  grid->setReuseGrid(1);
  auto* bigger = gx::GxJumpTiles3D::create(1, gx::GxSize(3, 3), 1, 10);
  gxtest::captureStdout([&] {
    bigger->startWithTarget(node);
    bigger->update(0.5f);
  });
  EXPECT_EQ(node->getGrid(), grid);
}

TEST_F(GxActionGridTest, TurnOffTilesFollowsOneOrderPerSeed) {
  // Finds the order in which tiles vanish by sampling. With 6 tiles, each step of 1/6 should
  // switch off one more; after each update the scan appends the tiles that are off and not yet
  // listed. Index n stands for column n / 2 and row n % 2, so n = 5 is tile (2, 1).
  auto orderOf = [&](gx::GxTurnOffTiles* action) {
    action->startWithTarget(node);
    std::vector<int> order;
    for (int k = 1; k <= 6; ++k) {
      action->update(k / 6.0f);
      for (int n = 0; n < 6; ++n) {
        const gx::GxPoint pos(static_cast<float>(n / 2), static_cast<float>(n % 2));
        if (isOff(tiles()->tile(pos)) && std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
      }
    }
    return order;
  };
  const std::vector<int> first = orderOf(gx::GxTurnOffTiles::create(1, gx::GxSize(3, 2)));
  EXPECT_EQ(first.size(), 6u);
  // Neither action is given a seed, so two separately created ones must agree on the order.
  EXPECT_EQ(orderOf(gx::GxTurnOffTiles::create(1, gx::GxSize(3, 2))), first);

  auto* action = gx::GxTurnOffTiles::create(1, gx::GxSize(3, 2));
  action->startWithTarget(node);
  action->update(0);
  for (int n = 0; n < 6; ++n) EXPECT_FALSE(isOff(tiles()->tile(gx::GxPoint(n / 2, n % 2))));
  action->update(1);
  for (int n = 0; n < 6; ++n) EXPECT_TRUE(isOff(tiles()->tile(gx::GxPoint(n / 2, n % 2))));
}

TEST_F(GxActionGridTest, FadeOutTilesFromWholeToShrunk) {
  auto* fade = gx::GxFadeOutTRTiles::create(1, gx::GxSize(3, 2));
  fade->startWithTarget(node);
  fade->update(0);
  for (int n = 0; n < 6; ++n) {
    const gx::GxPoint pos(n / 2, n % 2);
    const gx::gxQuad3 q = tiles()->tile(pos);
    const gx::gxQuad3 o = tiles()->originalTile(pos);
    // At progress 0 the tiles must match bit for bit, not just nearly.
    EXPECT_EQ(std::memcmp(&q, &o, sizeof(q)), 0);
  }
  fade->update(1);
  EXPECT_TRUE(isOff(tiles()->tile(gx::GxPoint(0, 0))));
  // The far tile: d = ((W + H - 2) / (W + H))^6, shrunk by step / 2 · (1 - d) on each side.
  const float d = std::pow(3.0f / 5.0f, 6.0f);
  const gx::gxQuad3 q = tiles()->tile(gx::GxPoint(2, 1));
  // On a 3 × 2 grid each tile is 160 points square, so half a step is 80. Here d is about 0.0467,
  // which moves each side in by about 76.27: the left edge goes from 320 to 396.27 and the top
  // edge from 320 to 243.73.
  EXPECT_NEAR(q.bl.x, 320 + 80 * (1 - d), 1e-3);
  EXPECT_NEAR(q.tr.y, 320 - 80 * (1 - d), 1e-3);
}

TEST_F(GxActionGridTest, EffectsSkipFramesWithoutTheirKindOfGrid) {
  auto* waves = gx::GxWaves3D::create(1, gx::GxSize(2, 2), 1, 10);
  waves->startWithTarget(node);
  auto* up = gx::GxFadeOutUpTiles::create(1, gx::GxSize(2, 2));
  up->startWithTarget(node);  // replaces the mesh with tiles
  // The wave effect now finds tiles where it needs a mesh. It has to leave them alone, so tile (1,
  // 1) stays identical to its original.
  waves->update(0.25f);
  const gx::gxQuad3 q = tiles()->tile(gx::GxPoint(1, 1)), o = tiles()->originalTile(gx::GxPoint(1, 1));
  EXPECT_EQ(std::memcmp(&q, &o, sizeof(q)), 0);

  // Called from outside, the shrink still takes the subclass's shape: height only.
  up->transformTile(gx::GxPoint(1, 1), 0.5f);
  const gx::gxQuad3 shrunk = tiles()->tile(gx::GxPoint(1, 1));
  EXPECT_FLOAT_EQ(shrunk.bl.x, o.bl.x);
  // Tiles of a 2 × 2 grid are 160 high. At factor 0.5 the bottom edge rises by 160 / 2 · (1 - 0.5)
  // = 40.
  EXPECT_FLOAT_EQ(shrunk.bl.y, o.bl.y + 40);

  // With no grid at all, both updates must return without touching anything or creating a grid.
  node->setGrid(nullptr);
  up->update(0.5f);
  waves->update(0.5f);
  EXPECT_EQ(node->getGrid(), nullptr);
}

TEST_F(GxActionGridTest, JumpTilesMoveNeighboursInOppositePhase) {
  auto* jump = gx::GxJumpTiles3D::create(1, gx::GxSize(2, 2), 1, 10);
  jump->startWithTarget(node);
  jump->update(0.25f);
  // The sign follows the parity of column plus row: (0, 0) and (1, 1) are even and rise to 10,
  // while (1, 0) is odd and sinks to -10.
  EXPECT_NEAR(tiles()->tile(gx::GxPoint(0, 0)).tr.z, 10, 1e-4);
  EXPECT_NEAR(tiles()->tile(gx::GxPoint(1, 1)).bl.z, 10, 1e-4);
  EXPECT_NEAR(tiles()->tile(gx::GxPoint(1, 0)).bl.z, -10, 1e-4);
}

TEST_F(GxActionGridTest, ZeroShakeRangeLeavesEveryPointInPlace) {
  auto* shaky = gx::GxShaky3D::create(1, gx::GxSize(3, 3), 0, true);
  shaky->startWithTarget(node);
  shaky->update(0.5f);
  auto* tilesShake = gx::GxShakyTiles3D::create(1, gx::GxSize(3, 3), 0, true);
  // The tile effect gets a node of its own, because starting it on the first one would replace the
  // mesh that the loop below compares.
  gx::GxNode* other = gx::GxNode::create();
  tilesShake->startWithTarget(other);
  tilesShake->update(0.5f);
  auto* otherTiles = dynamic_cast<gx::GxTiledGrid3D*>(other->getGrid());
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const gx::GxPoint pos(i, j);
      const gx::gxVertex3F v = mesh()->vertex(pos), o = mesh()->originalVertex(pos);
      EXPECT_EQ(std::memcmp(&v, &o, sizeof(v)), 0);
      const gx::gxQuad3 q = otherTiles->tile(pos), oq = otherTiles->originalTile(pos);
      EXPECT_EQ(std::memcmp(&q, &oq, sizeof(q)), 0);
    }
  }
  // Without shakeZ the depth stays untouched whatever the range.
  auto* flat = gx::GxShaky3D::create(1, gx::GxSize(3, 3), 5, false);
  flat->startWithTarget(node);
  flat->update(0.5f);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(mesh()->vertex(gx::GxPoint(i, 1)).z, 0);
}

TEST_F(GxActionGridTest, LiquidMovesOnlyInteriorPoints) {
  // A 1 × 1 mesh has four points, all on its border, so there is no interior point to move. The
  // vertex is set to a marker value first: had the effect written it, the x of 7 would be lost.
  auto* liquid = gx::GxLiquid::create(1, gx::GxSize(1, 1), 2, 20);
  liquid->startWithTarget(node);
  mesh()->setVertex(gx::GxPoint(1, 1), gx::gxVertex3F{7, 7, 7});
  liquid->update(0.3f);
  EXPECT_FLOAT_EQ(mesh()->vertex(gx::GxPoint(1, 1)).x, 7);
}

TEST_F(GxActionGridTest, PageTurnStartsFlatAndEndsWithoutNaN) {
  // 16 × 12 cells have 17 × 13 points, hence the inclusive loop bounds.
  auto* turn = gx::GxPageTurn3D::create(1, gx::GxSize(16, 12));
  turn->startWithTarget(node);
  turn->update(0);
  for (int i = 0; i <= 16; ++i) {
    for (int j = 0; j <= 12; ++j) {
      const gx::GxPoint pos(i, j);
      const gx::gxVertex3F v = mesh()->vertex(pos), o = mesh()->originalVertex(pos);
      EXPECT_NEAR(v.x, o.x, 1e-2);
      EXPECT_NEAR(v.y, o.y, 1e-2);
      // The flat page does not lie at depth 0: it is expected at exactly 0.5.
      EXPECT_FLOAT_EQ(v.z, 0.5f);
    }
  }
  turn->update(1);
  for (int i = 0; i <= 16; ++i) {
    for (int j = 0; j <= 12; ++j) {
      const gx::gxVertex3F v = mesh()->vertex(gx::GxPoint(i, j));
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i << ", " << j;
    }
  }
}

TEST_F(GxActionGridTest, CopiesAndReversesKeepTheirKind) {
  auto* turn = gx::GxPageTurn3D::create(2, gx::GxSize(4, 3));
  // The copy comes with a reference owned by the caller. The deleter releases it, even when the
  // ASSERT below leaves the test early.
  std::unique_ptr<gx::GxObject, void (*)(gx::GxObject*)> copy(turn->copy(), [](gx::GxObject* o) { o->release(); });
  auto* copied = dynamic_cast<gx::GxPageTurn3D*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->getDuration(), 2);
  EXPECT_TRUE(copied->getGridSize().equals(gx::GxSize(4, 3)));
  // Reversing a page turn gives a wrapper that plays it backwards, not another page turn.
  EXPECT_NE(dynamic_cast<gx::GxReverseTime*>(turn->reverse()), nullptr);
}

TEST_F(GxActionGridTest, AmplitudeWrappersShapeTheRate) {
  auto* waves = gx::GxWaves3D::create(1, gx::GxSize(2, 2), 1, 10);
  auto* accelDeccel = gx::GxAccelDeccelAmplitude::create(waves, 1);
  // Progress is folded around the middle and then raised to the rate. At 0.5 the fold gives 1, and
  // 1³ = 1. At 0.75 it gives 0.5 on the way down, and 0.5³ = 0.125.
  accelDeccel->setRate(3);
  accelDeccel->startWithTarget(node);
  accelDeccel->update(0.5f);
  EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), 1);
  accelDeccel->update(0.75f);
  EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), 0.125f);

  auto* accel = gx::GxAccelAmplitude::create(waves, 1);
  // No folding here: 0.5² = 0.25.
  accel->setRate(2);
  accel->startWithTarget(node);
  accel->update(0.5f);
  EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), 0.25f);

  // The rate is left as created. The expected 0.75 is 1 - 0.25, so the default exponent has to be
  // 1.
  auto* deccel = gx::GxDeccelAmplitude::create(waves, 1);
  deccel->startWithTarget(node);
  deccel->update(0.25f);
  EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), 0.75f);
}

TEST_F(GxActionGridTest, FlipNeedsASingleCell) {
  EXPECT_NE(gx::GxFlipX3D::create(1), nullptr);
  auto* flip = new gx::GxFlipY3D();
  const std::string out = gxtest::captureStdout([&] { EXPECT_FALSE(flip->initWithSize(gx::GxSize(2, 1), 1)); });
  EXPECT_NE(out.find("Grid size must be (1,1)"), std::string::npos);
  // A failed init does not free the object, so the test still has to release it.
  flip->release();
}

}  // namespace

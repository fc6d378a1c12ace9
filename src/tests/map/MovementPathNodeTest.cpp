#include <gtest/gtest.h>

#include "MapOverlayTestSupport.h"
#include "battle/GameMessages.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "framework/core/PolygonBatchIndexNode.h"
#include "map/MovementPathNode.h"

namespace vorrak::test {
namespace {

/// A world map whose tiles are 10 points apart and whose routes the test sets.
class TestRoutes : public IWorldRouteSource {
 public:
  std::vector<RouteStep> getRouteSteps(worldmap::Path*) override { return steps; }
  gx::GxPoint getTileCenter(int column, int row) override { return gx::GxPoint(column * 10.0f, row * 10.0f); }
  std::vector<RouteStep> steps;
};

class MovementPathNodeTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    addTestFrames({"worldmap_point_02"});
    node = MovementPathNode::create(&routes);
    GX_SAFE_RETAIN(node);
    node->onEnter();
  }
  void TearDown() override {
    node->onExit();
    node->cleanup();  // the dots' flashes go with it, as when the world map cleans up
    GX_SAFE_RELEASE_NULL(node);
    MapTest::TearDown();
  }
  void sendRoute(const Coordinate& position) {
    const CustomValuesMessage<worldmap::Path*, Coordinate> message(kMsgPathTileVisited, nullptr, position);
    bus->dispatch(&message);
  }

  TestRoutes routes;
  MovementPathNode* node = nullptr;
};

TEST_F(MovementPathNodeTest, PointsSmoothToTheMidpointsOfTheirNeighbours) {
  using Points = std::vector<gx::GxPoint>;
  struct Case {
    Points in, out;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 10}}, {{0, 0}, {10, 10}}},
      {{{0, 0}, {10, 10}, {20, 0}}, {{0, 0}, {10, 0}, {20, 0}}},
      {{{0, 0}, {10, 10}, {20, 0}, {30, 10}}, {{0, 0}, {10, 0}, {20, 5}, {30, 10}}},
  };
  for (const Case& c : cases) {
    Points points = c.in;
    MovementPathNode::smoothPoints(points);
    ASSERT_EQ(points.size(), c.out.size());
    for (size_t i = 0; i < points.size(); ++i) EXPECT_TRUE(near(points[i].x, points[i].y, c.out[i].x, c.out[i].y)) << i;
  }
}

TEST_F(MovementPathNodeTest, StepsBeforeThePartyAreHiddenAndTheNextOneFlashes) {
  routes.steps = {{0, 0}, {1, 0}, {2, 0}, {3, 0, true}, {4, 0}};
  sendRoute({2, 0});
  EXPECT_EQ(node->getPassedCount(), 2);
  ASSERT_EQ(node->getDotCount(), 5u);
  const std::vector<bool> visible{false, false, true, false, true};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(node->getPointNode(i)->isVisible(), visible[i]) << i;
    EXPECT_EQ(node->getPointNode(i)->getOpacity(), 0);
  }
  // The party moves on; the message's coordinate is not read.
  const Message next(kMsgWorldMapCoordinate);
  bus->dispatch(&next);
  EXPECT_EQ(node->getPassedCount(), 3);
  zqutil::PolygonBatchIndexNode* dot = node->getPointNode(2);
  frame(0.1);
  frame(0.25);
  EXPECT_GT(dot->getOpacity(), 0);
  // Paused, the flash holds; resumed, it goes on.
  const CustomValueMessage<bool> pause(kMsgWorldMapMovesEnabled, false);
  bus->dispatch(&pause);
  const int held = dot->getOpacity();
  frame(0.1);
  EXPECT_EQ(dot->getOpacity(), held);
  const CustomValueMessage<bool> resume(kMsgWorldMapMovesEnabled, true);
  bus->dispatch(&resume);
  frame(0.1);
  EXPECT_GT(dot->getOpacity(), held);

  // A shorter route hides the dots it does not use; a position off the route hides them all.
  routes.steps = {{0, 0}, {1, 0}};
  sendRoute({9, 9});
  EXPECT_EQ(node->getPassedCount(), 2);
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(node->getPointNode(i)->isVisible()) << i;
}

}  // namespace
}  // namespace vorrak::test

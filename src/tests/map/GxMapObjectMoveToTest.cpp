/*
 * Drives a GxMapObjectMoveTo by hand: it is started on a target and given its progress directly,
 * from 0 to 1. On a MapObject the position, the map position and the draw list's pending sort must
 * change together; a plain node only has its position moved.
 */
#include "map/GxMapObjectMoveTo.h"

#include <gtest/gtest.h>

#include "tests/gxextensions/GxExtensionsTestSupport.h"

#include "core/MapObject.h"
#include "tests/map/MapTestSupport.h"

namespace {

using vorrak::test::isColor;
using vorrak::test::isPoint;
using vorrak::test::isSize;

using vorrak::GxMapObjectMoveTo;
using vorrak::MapObject;

class GxMapObjectMoveToTest : public vorrak::test::MapTest {};

TEST_F(GxMapObjectMoveToTest, AMapObjectsMapPositionMovesWithItAndTheMapResorts) {
  makeMap(3, 3);
  map->visit();  // nothing left to sort
  auto* object = gx::gxAutorelease(new MapObject());
  object->init(nullptr);
  map->addMapObject(object, 10, 20, 0);
  map->visit();
  ASSERT_FALSE(map->getDrawList().isResortPending());

  // From (10, 20) to (50, 100) a quarter of the way is 10 + 0.25 * 40 = 20 and 20 + 0.25 * 80 =
  // 40.
  GxMapObjectMoveTo* move = GxMapObjectMoveTo::create(gx::GxPoint(50, 100), 1);
  move->startWithTarget(object);
  move->update(0.25f);
  EXPECT_TRUE(isPoint(object->getPosition(), 20, 40));
  EXPECT_TRUE(isPoint(object->getMapPosition(), 20, 40));
  EXPECT_TRUE(map->getDrawList().isResortPending());
  move->update(1);
  EXPECT_TRUE(isPoint(object->getMapPosition(), 50, 100));
  EXPECT_TRUE(isPoint(object->getPosition(), 50, 100));
}

TEST_F(GxMapObjectMoveToTest, OtherNodesOnlyMoveAndCopiesStayMapMoves) {
  gx::GxNode* node = gx::GxNode::create();
  GxMapObjectMoveTo* move = GxMapObjectMoveTo::create(gx::GxPoint(10, 0), 0);
  EXPECT_GT(move->getDuration(), 0) << "a zero duration becomes the smallest one";
  move->startWithTarget(node);
  move->update(1);
  EXPECT_TRUE(isPoint(node->getPosition(), 10, 0));
  // The copy must keep the derived type, or a copied move would no longer update map positions.
  auto* copy = gx::gxAutorelease(move->copy());
  EXPECT_NE(dynamic_cast<GxMapObjectMoveTo*>(copy), nullptr);
}

}  // namespace

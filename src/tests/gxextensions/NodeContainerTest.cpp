/*
 * Checks that a container draws its children in the place of the node it follows, while the map
 * sorts it by the layer given to the container.
 */
#include "gxextensions/NodeContainer.h"

#include <gtest/gtest.h>

#include "tests/gxextensions/GxExtensionsTestSupport.h"

#include "map/HexMap.h"
#include "tests/map/MapTestSupport.h"

namespace {

using vorrak::test::isColor;
using vorrak::test::isPoint;
using vorrak::test::isSize;

using vorrak::NodeContainer;

class NodeContainerTest : public vorrak::test::MapTest {};

TEST_F(NodeContainerTest, ItDrawsItsChildrenWhereTheFollowedNodeIsAndSortsByItsOwnLayer) {
  // Without a node to follow there is no container.
  EXPECT_EQ(NodeContainer::create(nullptr, 11), nullptr);
  makeMap(3, 3);
  gx::GxNode* figure = gx::GxNode::create();
  figure->setPosition(gx::GxPoint(30, 40));
  figure->setScale(2);
  map->addChild(figure);
  NodeContainer* container = NodeContainer::create(figure, 11);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->getMapLayer(), 11);
  EXPECT_EQ(container->getNode(), figure);
  gx::GxNode* bar = gx::GxNode::create();
  bar->setPosition(gx::GxPoint(5, 0));
  container->addChild(bar);
  map->addMapObject(container, 0, 0, 0);
  map->visit();
  // The bar's offset is scaled by the figure before its position is added: 30 + 5 × 2 = 40 across
  // and 40 + 0 × 2 = 40 up. It is measured after the visit.
  const gx::GxPoint onMap = map->convertToNodeSpace(bar->convertToWorldSpace(gx::GxPoint(0, 0)));
  EXPECT_FLOAT_EQ(onMap.x, 40);
  EXPECT_FLOAT_EQ(onMap.y, 40);
  // Tiles draw on layer 6: the container on 11 comes after every one of them.
  EXPECT_EQ(map->getDrawList().getObjects().back(), container);
}

}  // namespace

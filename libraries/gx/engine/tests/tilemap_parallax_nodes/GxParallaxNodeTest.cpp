/*
 * Checks how a parallax node places its children. Each entry pairs a child with a ratio and an
 * offset, and a visit moves the child when the node's absolute position differs from that of the
 * last visit. The tests set positions, call visit directly and compare coordinates worked out by
 * hand; others cover how entries and children are added, refused and removed.
 */
#include <gtest/gtest.h>

#include <string>

#include "GxEngineTest.h"
#include "base/GxArray.h"
#include "nodes/GxNode.h"
#include "tilemap_parallax_nodes/GxParallaxNode.h"

using gx::GxNode;
using gx::GxParallaxNode;
using gx::GxPoint;

namespace {

class GxParallaxNodeTest : public gxtest::GxEngineTest {};

void expectAt(GxNode* node, float x, float y) {
  EXPECT_FLOAT_EQ(node->getPosition().x, x);
  EXPECT_FLOAT_EQ(node->getPosition().y, y);
}

// addChild places the child at once, without waiting for a visit: 10 * 0.5 + 1 = 6 and 4 * 2 + 1 =
// 9.
TEST_F(GxParallaxNodeTest, ChildStartsFromTheNodesOwnPosition) {
  GxParallaxNode* parallax = GxParallaxNode::create();
  parallax->setPosition(10, 4);
  GxNode* child = GxNode::create();
  child->setTag(7);
  parallax->addChild(child, 3, GxPoint(0.5f, 2), GxPoint(1, 1));
  expectAt(child, 6, 9);
  EXPECT_EQ(child->getZOrder(), 3);
  EXPECT_EQ(child->getTag(), 7);
  EXPECT_EQ(parallax->getParallaxArray()->num, 1u);
}

TEST_F(GxParallaxNodeTest, VisitRepositionsFromTheAbsolutePosition) {
  GxNode* parent = GxNode::create();
  parent->setPosition(90, 0);
  parent->setScale(3);  // ancestors' scale is not applied
  GxParallaxNode* parallax = GxParallaxNode::create();
  parallax->setPosition(10, 0);
  parent->addChild(parallax);
  GxNode* half = GxNode::create();
  GxNode* still = GxNode::create();
  GxNode* along = GxNode::create();
  parallax->addChild(half, 0, GxPoint(0.5f, 1), GxPoint(0, 20));
  parallax->addChild(still, 0, GxPoint(0, 0), GxPoint(5, 5));
  parallax->addChild(along, 0, GxPoint(1, 1), GxPoint(0, 0));

  // The absolute position is 90 + 10 = 100, and a child goes to -100 + 100 * ratio + offset. So
  // half lands on -100 + 50 + 0 = -50 and still on -95, while along, with ratio 1, stays at 0 and
  // moves with the node.
  parallax->visit();
  expectAt(half, -50, 20);
  expectAt(still, -95, 5);
  expectAt(along, 0, 0);

  // Nothing moved: a child moved by hand stays where it was put.
  half->setPosition(1, 1);
  parallax->visit();
  expectAt(half, 1, 1);

  parent->setPosition(190, 0);
  parallax->visit();
  expectAt(half, -100, 20);
  expectAt(still, -195, 5);
}

TEST_F(GxParallaxNodeTest, FirstVisitAtTheInitialLastPositionLeavesChildrenAlone) {
  GxParallaxNode* parallax = GxParallaxNode::create();
  // The node starts with (-100, -100) as its last position, so the first visit sees no change. One
  // step to -99 is a change, and with ratio 0 the child goes to (99, 100).
  parallax->setPosition(-100, -100);
  GxNode* child = GxNode::create();
  parallax->addChild(child, 0, GxPoint(0, 0), GxPoint(0, 0));
  child->setPosition(42, 42);
  parallax->visit();
  expectAt(child, 42, 42);
  parallax->setPosition(-99, -100);
  parallax->visit();
  expectAt(child, 99, 100);
}

TEST_F(GxParallaxNodeTest, RemovingAChildRemovesOnlyItsFirstEntry) {
  GxParallaxNode* parallax = GxParallaxNode::create();
  GxNode* child = GxNode::create();
  GxNode* other = GxNode::create();
  parallax->addChild(child, 0, GxPoint(1, 1), GxPoint(0, 0));
  parallax->addChild(other, 0, GxPoint(1, 1), GxPoint(0, 0));
  // The node refuses a child that already has a parent; the entry is still made.
  parallax->addChild(child, 0, GxPoint(2, 2), GxPoint(0, 0));
  ASSERT_EQ(parallax->getParallaxArray()->num, 3u);
  // The array goes from child, other, child to other, child, so the entry left at index 1 is the
  // one with ratio 2.
  parallax->removeChild(child, true);
  ASSERT_EQ(parallax->getParallaxArray()->num, 2u);
  auto* remaining = static_cast<gx::GxPointObject*>(parallax->getParallaxArray()->arr[1]);
  EXPECT_EQ(remaining->getChild(), child);
  EXPECT_EQ(remaining->getRatio().x, 2);
  parallax->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(parallax->getParallaxArray()->num, 0u);
  EXPECT_EQ(parallax->getChildrenCount(), 0u);
}

TEST_F(GxParallaxNodeTest, RefusedFormsAddNothing) {
  GxParallaxNode* parallax = GxParallaxNode::create();
  GxNode* child = GxNode::create();
  const std::string out = gxtest::captureStdout([&] {
    // The unsigned 1u picks the refused overload; the plain 1 further down picks the inherited
    // form.
    parallax->addChild(child, 1u, 5);
    parallax->addChild(nullptr, 0, GxPoint(1, 1), GxPoint(0, 0));
  });
  EXPECT_NE(out.find("Assert failed: ParallaxNode: use addChild:z:parallaxRatio:positionOffset instead"),
            std::string::npos);
  EXPECT_NE(out.find("Assert failed: Argument must be non-nil"), std::string::npos);
  EXPECT_EQ(parallax->getChildrenCount(), 0u);
  EXPECT_EQ(parallax->getParallaxArray()->num, 0u);
  // The inherited form adds a plain child that nothing moves.
  parallax->addChild(child, 1, 5);
  parallax->setPosition(30, 30);
  parallax->visit();
  expectAt(child, 0, 0);
}

}  // namespace

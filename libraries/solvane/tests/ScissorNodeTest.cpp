#include "solvane/gx/ScissorNode.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "SolvaneTestSupport.h"
#include "layers/GxLayerColor.h"

namespace {

using solvane::ScissorNode;
using solvanetest::Rgba;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

class ScissorNodeTest : public solvanetest::SolvaneHeadlessTest {
 protected:
  /// A layer as large as the window, so only a clip limits it.
  static gx::GxLayerColor* fullLayer(gx::gxColor4B color) { return gx::GxLayerColor::create(color, 960, 640); }
};

TEST_F(ScissorNodeTest, ClipsItsChildrenToItsRectangle) {
  ScissorNode* list = ScissorNode::create(gx::GxSize(50, 40));
  ASSERT_NE(list, nullptr);
  list->setPosition(gx::GxPoint(100, 100));
  gx::GxLayerColor* content = fullLayer({0, 255, 0, 255});
  content->setPosition(gx::GxPoint(-100, -100));
  list->addChild(content);
  scene->addChild(list);

  const gxtest::CapturedImage image = capture();
  EXPECT_EQ(at(image, 101, 101), kGreen);
  EXPECT_EQ(at(image, 149, 139), kGreen);
  EXPECT_EQ(at(image, 99, 120), kBlack);
  EXPECT_EQ(at(image, 151, 120), kBlack);
  EXPECT_EQ(at(image, 120, 141), kBlack);
  EXPECT_EQ(ScissorNode::activeClipCount(), 0u);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

  // Hidden: nothing of it draws.
  list->setVisible(false);
  EXPECT_EQ(at(capture(), 120, 120), kBlack);
}

TEST_F(ScissorNodeTest, NestedClipsIntersectAndTheOuterClipComesBack) {
  ScissorNode* outer = ScissorNode::create(gx::GxSize(100, 100));
  outer->setPosition(gx::GxPoint(20, 20));
  ScissorNode* inner = ScissorNode::create(gx::GxSize(50, 50));
  inner->setPosition(gx::GxPoint(150, 0));  // right of the outer clip: nothing in common
  inner->addChild(fullLayer({255, 0, 0, 255}));
  outer->addChild(inner, 0);
  gx::GxLayerColor* after = fullLayer({0, 255, 0, 255});
  after->setPosition(gx::GxPoint(-20, -20));
  outer->addChild(after, 1);  // drawn after the inner node, under the outer clip again
  scene->addChild(outer);

  const gxtest::CapturedImage image = capture();
  EXPECT_EQ(at(image, 30, 30), kGreen);
  EXPECT_EQ(at(image, 118, 118), kGreen);
  EXPECT_EQ(at(image, 180, 40), kBlack);  // the inner node's own area shows nothing
  EXPECT_EQ(at(image, 125, 60), kBlack);

  // Overlapping: the inner clip is the intersection.
  inner->setPosition(gx::GxPoint(80, 80));
  after->setVisible(false);
  const gxtest::CapturedImage overlap = capture();
  EXPECT_EQ(at(overlap, 105, 105), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(overlap, 125, 105), kBlack);
  EXPECT_EQ(at(overlap, 105, 125), kBlack);
}

TEST_F(ScissorNodeTest, ParentScaleShrinksTheClip) {
  gx::GxNode* parent = gx::GxNode::create();
  parent->setScale(0.5f);
  ScissorNode* clip = ScissorNode::create(gx::GxSize(100, 100));
  clip->setPosition(gx::GxPoint(100, 100));
  clip->addChild(fullLayer({0, 255, 0, 255}));
  parent->addChild(clip);
  scene->addChild(parent);

  // On screen the node starts at (50, 50) and is 50 × 50.
  const gxtest::CapturedImage image = capture();
  EXPECT_EQ(at(image, 52, 52), kGreen);
  EXPECT_EQ(at(image, 98, 98), kGreen);
  EXPECT_EQ(at(image, 102, 60), kBlack);
  EXPECT_EQ(at(image, 60, 102), kBlack);
}

}  // namespace

/*
 * Builds small UI nodes through their factories and checks the sizes, positions and texts that
 * come out. Nodes that draw pictures look their frames up by name, so a test registers frames of
 * known size first and derives the expected numbers from them. The shine and the fade run as timed
 * effects on the scene, advanced with stepFor, while the ticker is driven by calling its update
 * directly.
 */
#include <gtest/gtest.h>

#include "base/GxArray.h"
#include "data/Localization.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ActionLabelNumberTicker.h"
#include "ui/DoubleLabel.h"
#include "ui/NewBadge.h"
#include "ui/ShelfNode.h"
#include "ui/ShineNode.h"
#include "ui/UiFunctions.h"

namespace {

using vorrak::test::registerFrame;

class SmallNodesTest : public vorrak::test::UiTest {};

TEST_F(SmallNodesTest, ADoubleLabelMeetsAtItsAnchorAndLaysOutAgainOnlyWhenAsked) {
  vorrak::DoubleLabel* pair = vorrak::DoubleLabel::create("Gold:", "12", "", 14);
  ASSERT_NE(pair, nullptr);
  // The node that holds the left label sits where the two texts meet, so its x equals the width of
  // the left text and the total width is the sum of both.
  const float leftWidth = pair->getLeftLabel()->getContentSize().width;
  const float width = pair->getContentSize().width;
  EXPECT_FLOAT_EQ(width, leftWidth + pair->getRightLabel()->getContentSize().width);
  EXPECT_FLOAT_EQ(pair->getLeftLabel()->getParent()->getPositionX(), leftWidth);

  // New texts alone leave the old width in place; a caller that changes them has to call
  // updateLayout before it reads the size.
  pair->setTexts("Gold collected:", "12");
  EXPECT_FLOAT_EQ(pair->getContentSize().width, width);
  pair->updateLayout();
  EXPECT_GT(pair->getContentSize().width, width);
  EXPECT_FLOAT_EQ(pair->getLeftLabel()->getParent()->getPositionX(), pair->getLeftLabel()->getContentSize().width);
}

TEST_F(SmallNodesTest, ABadgeTextTooWideForTheStickerIsScaledDownAndAShortOneIsNot) {
  registerFrame("new_gfx", gx::GxSize(100, 60));
  // The badge takes a text key, so the two texts are put into the shared table for the time of
  // creation. They are erased before the first ASSERT, which could leave the test early and let
  // them leak into others.
  vorrak::getTextTable()["T_SHORT_FOR_TEST"] = "!";
  vorrak::getTextTable()["T_LONG_FOR_TEST"] = "A very much longer text than any sticker holds";
  vorrak::NewBadge* shortBadge = vorrak::NewBadge::createNew("T_SHORT_FOR_TEST");
  vorrak::NewBadge* longBadge = vorrak::NewBadge::createNew("T_LONG_FOR_TEST");
  vorrak::getTextTable().erase("T_SHORT_FOR_TEST");
  vorrak::getTextTable().erase("T_LONG_FOR_TEST");
  ASSERT_NE(shortBadge, nullptr);
  ASSERT_NE(longBadge, nullptr);
  EXPECT_FLOAT_EQ(shortBadge->getLabel()->getScale(), 1.0f);
  // The label is centred at x 38.912135 on a sticker 100 wide, and the text may reach equally far
  // to both sides: 2 × 38.912135 = 77.82427. The long text is scaled to exactly that width, while
  // the short one keeps scale 1.
  const float available = 100 * 2 * 0.38912135f;
  EXPECT_NEAR(longBadge->getLabel()->getContentSize().width * longBadge->getLabel()->getScale(), available, 0.01);
  EXPECT_FLOAT_EQ(longBadge->getLabel()->getRotation(), 40);
  EXPECT_FLOAT_EQ(longBadge->getLabel()->getPositionX(), 38.912135f);
  EXPECT_EQ(longBadge->getContentSize().width, 100);
  EXPECT_EQ(vorrak::NewBadge::createUpgradeBanner("T_GAME_NEW"), nullptr);  // no such frame here
}

TEST_F(SmallNodesTest, AShelfHasTwoEndsAndASegmentBetweenEveryTwoItems) {
  registerFrame("end", gx::GxSize(10, 20));
  registerFrame("alt", gx::GxSize(12, 20));
  registerFrame("segment", gx::GxSize(30, 20));
  gx::GxNode* single = gx::GxNode::create();
  // One item needs no segment: two ends and the item make 3 children, and the width is 10 + 10 =
  // 20. The item sits at x 0, the middle of the shelf.
  vorrak::ShelfNode* one = vorrak::ShelfNode::create({single}, "end", "segment", "", 5);
  EXPECT_EQ(one->getChildrenCount(), 3u);
  EXPECT_EQ(one->getContentSize().width, 20);
  EXPECT_FLOAT_EQ(single->getPositionX(), 0);
  EXPECT_FLOAT_EQ(single->getPositionY(), 15);

  gx::GxNode* items[] = {gx::GxNode::create(), gx::GxNode::create(), gx::GxNode::create()};
  // With an alternate frame the left end is 12 wide and the right one stays 10; two segments of 30
  // fill the gaps between three items, which gives 82. The items stand one segment width apart
  // around the middle, so the outer two are at -30 and 30.
  vorrak::ShelfNode* three = vorrak::ShelfNode::create({items[0], items[1], items[2]}, "end", "segment", "alt", 5);
  EXPECT_EQ(three->getChildrenCount(), 2u + 2u + 3u);
  EXPECT_EQ(three->getContentSize().width, 12 + 10 + 30 + 30);
  EXPECT_FLOAT_EQ(items[0]->getPositionX(), -30);
  EXPECT_FLOAT_EQ(items[2]->getPositionX(), 30);
  int mirrored = 0;
  for (unsigned int i = 0; i < three->getChildrenCount(); ++i) {
    // The items are plain nodes, so the cast skips them and only ends and segments are counted.
    if (auto* piece = dynamic_cast<gx::GxSprite*>(three->getChildren()->objectAtIndex(i))) mirrored += piece->isFlipX();
  }
  EXPECT_EQ(mirrored, 2);  // the alternate left end and the right end

  // Set again with the same items: they stay, the shelf is rebuilt around them.
  three->setItems({items[0]});
  EXPECT_EQ(three->getChildrenCount(), 3u);
  EXPECT_EQ(items[0]->getParent(), three);
  // An empty list removes the ends as well, rather than leaving a bare shelf.
  three->setItems({});
  EXPECT_EQ(three->getChildrenCount(), 0u);
  EXPECT_EQ(three->getContentSize().width, 0);
}

TEST_F(SmallNodesTest, AShineSweepsOnceAcrossItsRectangle) {
  vorrak::ShineNode* shine = vorrak::ShineNode::create(gx::GxSize(100, 100), 20);
  ASSERT_NE(shine, nullptr);
  scene->addChild(shine);
  EXPECT_FLOAT_EQ(shine->getBand()->getRotation(), 45);
  EXPECT_FALSE(shine->getBand()->isVisible());
  shine->shine();
  EXPECT_TRUE(shine->getBand()->isVisible());
  // The band waits 20 to the left of the rectangle, the second argument of create, and finishes at
  // y 120, which is 20 beyond the height of 100. It is visible only during the sweep.
  EXPECT_FLOAT_EQ(shine->getBand()->getPositionX(), -20);
  stepFor(0.4);
  EXPECT_FALSE(shine->getBand()->isVisible());
  EXPECT_FLOAT_EQ(shine->getBand()->getPositionY(), 120);
}

TEST_F(SmallNodesTest, TheTickerCountsTheLabelWithTheCallersSeparator) {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create("0", "", 12);
  util::ActionLabelNumberTicker* ticker = util::ActionLabelNumberTicker::create(0, 1000, ",", 1.0f);
  ticker->startWithTarget(label);
  // The argument is the progress from 0 to 1, not a time step: 0.5 of the way from 0 to 1000 gives
  // 500. The separator appears only from four digits on.
  ticker->update(0.5f);
  EXPECT_STREQ(label->getString(), "500");
  ticker->update(1.0f);
  EXPECT_STREQ(label->getString(), "1,000");

  // Down from 2,000,000 to 0, and a target that is no label is left alone.
  util::ActionLabelNumberTicker* down = util::ActionLabelNumberTicker::create(2000000, 0, ".", 1.0f);
  down->startWithTarget(label);
  // A quarter of the way down from 2,000,000 leaves 1,500,000, here grouped with dots.
  down->update(0.25f);
  EXPECT_STREQ(label->getString(), "1.500.000");
  gx::GxNode* plain = gx::GxNode::create();
  // A plain node has no text to set. Nothing is asserted afterwards: the check is that update gets
  // through without touching it as a label.
  down->startWithTarget(plain);
  down->update(0.5f);
}

TEST_F(SmallNodesTest, FadeOutAndRemoveTakesHalfASecond) {
  gx::GxNodeRGBA* node = gx::GxNodeRGBA::create();
  scene->addChild(node);
  vorrak::fadeOutAndRemove(node);
  // At 0.4 s the node is still attached but already fading; at 0.6 s in total the half second is
  // over and it is gone. The last check reads only the scene, because the removal may have freed
  // the node.
  stepFor(0.4);
  EXPECT_EQ(node->getParent(), scene);
  EXPECT_LT(node->getOpacity(), 200);
  stepFor(0.2);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace

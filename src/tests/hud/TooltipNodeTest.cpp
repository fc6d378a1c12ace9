#include <gtest/gtest.h>

#include "data/Localization.h"
#include "hud/TooltipNode.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "quests/CustomTooltipInfo.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {
namespace {

/// A tooltip whose box has the size the test gives it.
class SizedTooltip : public TooltipNode {
 public:
  static SizedTooltip* create(const gx::GxSize& size) {
    auto* tooltip = new SizedTooltip();
    tooltip->m_box = size;
    tooltip->init();
    return gx::gxAutorelease(tooltip);
  }
  void buildContent() override {
    setSize(m_box);
    place();
  }

 private:
  gx::GxSize m_box;
};

/// A 480 × 320 screen; the arrow is 10 × 8 (a gap of 4 to the target).
class TooltipNodeTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    registerFrame("UI_tooltip_arrow", gx::GxSize(10, 8));
    registerFrame("questionmark_frame", gx::GxSize(24, 24));
  }
  /// A tooltip of the size pointing at the rectangle, placed.
  SizedTooltip* pointAt(const gx::GxRect& target, const gx::GxSize& size, bool arrow = true) {
    SizedTooltip* tooltip = SizedTooltip::create(size);
    tooltip->setFlag(TooltipNode::kNoArrow, !arrow);
    tooltip->setTargetRect(target);
    scene->addChild(tooltip);
    tooltip->buildContent();
    return tooltip;
  }
};

TEST_F(TooltipNodeTest, TheSideWithTheMostRoomWinsAndTiesGoBelowLeftRightAbove) {
  struct Case {
    const char* name;
    gx::GxRect target;
    gx::GxSize size;
    bool arrow;
    int side;
  } cases[] = {
      {"low on the screen: above", {230, 20, 20, 20}, {100, 50}, true, TooltipNode::kAbove},
      {"high on the screen: below", {230, 250, 20, 20}, {100, 50}, true, TooltipNode::kBelow},
      {"left and right alike: left", {190, 110, 100, 100}, {100, 100}, false, TooltipNode::kLeft},
      {"taller than the screen: never beside it", {200, -50, 40, 420}, {100, 50}, true, TooltipNode::kCentre},
      {"no room anywhere: the centre", {100, 50, 280, 220}, {150, 100}, true, TooltipNode::kCentre},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    SizedTooltip* tooltip = pointAt(row.target, row.size, row.arrow);
    EXPECT_EQ(tooltip->getDirection(), row.side);
  }
  // A target sticking out above and below refuses the sides even with room there.
  SizedTooltip* tall = pointAt({200, -50, 40, 420}, {100, 50});
  EXPECT_FALSE(tall->fitsOnSide(TooltipNode::kLeft, {10, 10}, nullptr));
  EXPECT_FALSE(tall->fitsOnSide(TooltipNode::kRight, {10, 10}, nullptr));
}

TEST_F(TooltipNodeTest, TheBoxStaysOnItsSideWhileItFitsAndItsArrowOnTheStraightEdge) {
  SizedTooltip* tooltip = pointAt({0, 20, 10, 20}, {100, 50});
  ASSERT_EQ(tooltip->getDirection(), TooltipNode::kAbove);
  // Pushed inside the screen: the box starts at the left edge; the arrow points as far left as
  // the box's straight edge allows (its centre one arrow width in from the corner).
  const gx::GxPoint centre = tooltip->getContent()->getPosition();
  EXPECT_FLOAT_EQ(centre.x, 50);
  EXPECT_FLOAT_EQ(centre.y, 40 + 4 + 25);
  EXPECT_FLOAT_EQ(tooltip->getArrow()->getPositionX(), 10 - 50);
  EXPECT_FLOAT_EQ(tooltip->getArrow()->getPositionY(), -25);
  EXPECT_EQ(tooltip->getArrow()->getRotation(), 0);
  EXPECT_TRUE(tooltip->getQuestionFrame()->getPosition().equals(gx::GxPoint(10, 44)));

  // Still fitting above, it stays there even where below would give more room.
  tooltip->setTargetRect({0, 200, 10, 20});
  tooltip->place();
  EXPECT_EQ(tooltip->getDirection(), TooltipNode::kAbove);
  tooltip->setTargetRect({0, 280, 10, 20});
  tooltip->place();
  EXPECT_EQ(tooltip->getDirection(), TooltipNode::kBelow);
  EXPECT_EQ(tooltip->getArrow()->getRotation(), 180);
}

TEST_F(TooltipNodeTest, AFoldedTooltipShowsItsBadgeAndUnfoldsOnceShown) {
  SizedTooltip* tooltip = pointAt({230, 20, 20, 20}, {100, 50});
  tooltip->show();
  stepFor(0.45);
  EXPECT_EQ(tooltip->getQuestionFrame()->getScale(), 1);
  EXPECT_EQ(tooltip->getContent()->getScale(), 0);
  EXPECT_FALSE(tooltip->isInteractive());
  stepFor(0.1);
  EXPECT_TRUE(tooltip->isInteractive());
  tooltip->setState(1);  // the badge shrinks, then the box grows
  stepFor(0.45);
  EXPECT_EQ(tooltip->getQuestionFrame()->getScale(), 0);
  EXPECT_FALSE(tooltip->getQuestionFrame()->isVisible());
  stepFor(0.45);
  EXPECT_EQ(tooltip->getContent()->getScale(), 1);
}

TEST_F(TooltipNodeTest, AQuestsRecordMakesAnUnfoldedTooltip) {
  getTextTable()["T_QUEST_HINT"] = "Look here";
  TooltipNode* tooltip = TooltipNode::createFromInfo(CustomTooltipInfo{7, "knight", "T_QUEST_HINT", 1});
  getTextTable().erase("T_QUEST_HINT");
  EXPECT_EQ(tooltip->getId(), 26);
  EXPECT_EQ(tooltip->getElement(), 7);
  EXPECT_EQ(tooltip->getText(), "Look here");
  EXPECT_EQ(tooltip->getState(), 1);
  EXPECT_TRUE(tooltip->hasFlag(TooltipNode::kNoCancel));
  EXPECT_EQ(tooltip->getOwnerKey(), "knight");
}

}  // namespace
}  // namespace vorrak::test

#include <gtest/gtest.h>

#include "GxDirector.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "hud/TooltipLayer.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "quests/HudElement.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/MenuButton.h"

namespace vorrak::test {
namespace {

// A box of a fixed size, so the placement can be worked out by hand.
class FixedTooltip : public TooltipNode {
 public:
  static FixedTooltip* create(const gx::GxSize& size) {
    auto* tooltip = new FixedTooltip(size);
    tooltip->setSize(size);
    return gx::gxCreated(tooltip, tooltip->init());
  }
  void buildContent() override {
    setSize(m_fixed);
    place();
  }

 private:
  explicit FixedTooltip(const gx::GxSize& size) : TooltipNode(5), m_fixed(size) {}
  gx::GxSize m_fixed;
};

class TooltipTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal", nullptr, false));
    registerFrame("UI_tooltip_arrow", gx::GxSize(16, 10));
    layer = TooltipLayer::create();
    scene->addChild(layer);
    layer->fadeIn(0);
  }

  /// A target node of the size at the point (its lower left corner), in the scene.
  gx::GxNode* target(float x, float y, float w, float h) {
    gx::GxNode* node = gx::GxNode::create();
    node->setContentSize(gx::GxSize(w, h));
    node->setPosition(gx::GxPoint(x, y));
    scene->addChild(node);
    return node;
  }

  FixedTooltip* aimed(gx::GxNode* at, const gx::GxSize& size = gx::GxSize(100, 40)) {
    FixedTooltip* tooltip = FixedTooltip::create(size);
    tooltip->setTarget(at);
    return tooltip;
  }

  void send(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

  TooltipLayer* layer = nullptr;
};

// The window is 480 × 320; the arrow's gap is 5.
TEST_F(TooltipTest, TheSideWithTheLargestRoomRatioWinsAndTiesKeepTheOrderBelowLeftRightAbove) {
  const struct {
    const char* name;
    gx::GxRect target;
    int side;
  } cases[] = {
      // Low on the screen: above has far more room than below.
      {"low", gx::GxRect(200, 20, 40, 20), TooltipNode::kAbove},
      // High: below wins.
      {"high", gx::GxRect(200, 270, 40, 20), TooltipNode::kBelow},
      // At the right edge, vertically centred: the left side's width ratio beats above and below.
      {"right edge", gx::GxRect(430, 140, 40, 40), TooltipNode::kLeft},
      {"left edge", gx::GxRect(10, 140, 40, 40), TooltipNode::kRight},
      // Below and above both offer 132.5 of height (ratio 3.3125): below comes first.
      {"tie", gx::GxRect(220, 137.5f, 40, 40), TooltipNode::kBelow},
      // A target taller than the screen but not wider: never left or right, so the centre.
      {"tall", gx::GxRect(20, -10, 40, 340), TooltipNode::kCentre},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixedTooltip* tooltip = aimed(target(c.target.origin.x, c.target.origin.y, c.target.size.width,
                                         c.target.size.height));
    tooltip->place();
    EXPECT_EQ(tooltip->getDirection(), c.side);
  }
}

TEST_F(TooltipTest, ArrowRotationsAndTheClampToTheStraightEdge) {
  const struct {
    gx::GxRect target;
    int side;
    float rotation;
  } cases[] = {{gx::GxRect(430, 140, 40, 40), TooltipNode::kLeft, 270},
               {gx::GxRect(10, 140, 40, 40), TooltipNode::kRight, 90},
               {gx::GxRect(200, 20, 40, 20), TooltipNode::kAbove, 0},
               {gx::GxRect(200, 270, 40, 20), TooltipNode::kBelow, 180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    FixedTooltip* tooltip =
        aimed(target(c.target.origin.x, c.target.origin.y, c.target.size.width, c.target.size.height));
    tooltip->place();
    ASSERT_EQ(tooltip->getDirection(), c.side);
    EXPECT_FLOAT_EQ(tooltip->getArrow()->getRotation(), c.rotation);
    EXPECT_TRUE(tooltip->getArrow()->isVisible());
    EXPECT_FLOAT_EQ(tooltip->getQuestionButton()->getRotation(), -c.rotation);
  }
  // A target in the bottom left corner: the box above keeps inside the screen, and the arrow
  // stops an arrow's width (16) from the box's left end instead of reaching the target's middle.
  FixedTooltip* corner = aimed(target(0, 0, 10, 10));
  corner->place();
  ASSERT_EQ(corner->getDirection(), TooltipNode::kAbove);
  const gx::GxPoint box = corner->getContent()->getPosition();
  EXPECT_FLOAT_EQ(box.x, 50);
  EXPECT_FLOAT_EQ(corner->getArrow()->getPositionX(), -50 + 16);
  EXPECT_FLOAT_EQ(corner->getArrow()->getPositionY(), -20);
  // The question-mark badge sits where the arrow is.
  EXPECT_FLOAT_EQ(corner->getQuestionFrame()->getPositionX(), box.x - 50 + 16);
}

TEST_F(TooltipTest, TheLastSideIsKeptWhileItFitsAndNoArrowMeansNoGap) {
  gx::GxNode* node = target(220, 140, 40, 40);
  FixedTooltip* tooltip = aimed(node);
  tooltip->place();
  ASSERT_EQ(tooltip->getDirection(), TooltipNode::kBelow);
  node->setPositionY(90);  // above now offers more, but below still fits
  tooltip->updateTargetRect();
  tooltip->place();
  EXPECT_EQ(tooltip->getDirection(), TooltipNode::kBelow);
  node->setPositionY(30);  // below no longer fits
  tooltip->updateTargetRect();
  tooltip->place();
  EXPECT_EQ(tooltip->getDirection(), TooltipNode::kAbove);
  EXPECT_FLOAT_EQ(tooltip->getContent()->getPositionY(), 30 + 40 + 5 + 20);

  FixedTooltip* bare = aimed(node);
  bare->setFlag(TooltipNode::kNoArrow, true);
  bare->place();
  EXPECT_FLOAT_EQ(bare->getContent()->getPositionY(), 30 + 40 + 20);
  EXPECT_FALSE(bare->getArrow()->isVisible());
  // A side outside the allowed ones is never taken.
  FixedTooltip* allowed = aimed(node);
  allowed->setAllowedDirections(TooltipNode::kLeft | TooltipNode::kRight);
  allowed->place();
  EXPECT_EQ(allowed->getDirection(), TooltipNode::kLeft);
}

TEST_F(TooltipTest, AFoldedTooltipUnfoldsAfterTheBadgeShrinksAndTheBoxGrows) {
  FixedTooltip* tooltip = aimed(target(220, 140, 40, 40));
  layer->addTooltip(tooltip);
  EXPECT_EQ(tooltip->getState(), TooltipNode::kFolded);
  stepFor(0.55);
  ASSERT_TRUE(tooltip->isInteractive());
  EXPECT_FLOAT_EQ(tooltip->getQuestionFrame()->getScale(), 1);
  EXPECT_FLOAT_EQ(tooltip->getContent()->getScale(), 0);
  // The badge's button unfolds it: the badge shrinks for 0.4 s, then the box grows for 0.4 s.
  const gx::GxPoint badge = centreOf(tooltip->getQuestionButton());
  tap(badge.x, badge.y);
  EXPECT_EQ(tooltip->getState(), TooltipNode::kUnfolded);
  EXPECT_FALSE(tooltip->isInteractive());
  stepFor(0.38);
  EXPECT_GT(tooltip->getQuestionFrame()->getScale(), 0);
  EXPECT_FLOAT_EQ(tooltip->getContent()->getScale(), 0);
  stepFor(0.05);
  EXPECT_FALSE(tooltip->getQuestionFrame()->isVisible());
  EXPECT_LT(tooltip->getContent()->getScale(), 0.5f);
  stepFor(0.4);
  EXPECT_FLOAT_EQ(tooltip->getContent()->getScale(), 1);
  EXPECT_FALSE(tooltip->isInteractive());
  stepFor(0.1);
  EXPECT_TRUE(tooltip->isInteractive());
}

TEST_F(TooltipTest, FlagsDecideWhetherTapsCloseAndWhetherTheTimeoutRemoves) {
  listen({kMsgTooltipClosed});
  FixedTooltip* closable = aimed(target(220, 140, 40, 40));
  closable->setState(TooltipNode::kUnfolded);
  FixedTooltip* fixed = aimed(target(20, 140, 40, 40));
  fixed->setState(TooltipNode::kUnfolded);
  fixed->setFlag(TooltipNode::kNoCancel, true);
  FixedTooltip* kept = aimed(target(420, 140, 40, 40));
  kept->setFlag(TooltipNode::kSurvivesTimeout, true);
  kept->setTimeout(0.5f);
  FixedTooltip* timed = aimed(target(220, 280, 20, 20));
  timed->setTimeout(0.5f);
  for (TooltipNode* tooltip : {static_cast<TooltipNode*>(closable), static_cast<TooltipNode*>(fixed),
                               static_cast<TooltipNode*>(kept), static_cast<TooltipNode*>(timed)}) {
    layer->addTooltip(tooltip);
  }
  stepFor(0.6);
  // The timed one has gone; the one that survives its timeout stays.
  EXPECT_EQ(layer->getTooltips().size(), 3u);
  EXPECT_EQ(log, (Log{"ui:202"}));
  tap(fixed->getContent()->getPositionX(), fixed->getContent()->getPositionY());
  step();
  EXPECT_EQ(layer->getTooltips().size(), 3u);
  const gx::GxPoint box = closable->getContent()->getPosition();
  closable->retain();
  tap(box.x, box.y);
  step();
  EXPECT_EQ(layer->getTooltips().size(), 2u);
  stepFor(0.6);
  EXPECT_EQ(closable->getParent(), nullptr);
  closable->release();
  // advanceTimeout reports the expiry once.
  FixedTooltip* probe = aimed(target(0, 0, 1, 1));
  probe->setTimeout(0.2f);
  EXPECT_FALSE(probe->advanceTimeout(0.1f));
  EXPECT_TRUE(probe->advanceTimeout(0.1f));
  EXPECT_FALSE(probe->advanceTimeout(0.1f));
}

TEST_F(TooltipTest, TheLayerShowsRemovesAndForgetsTooltipsByItsMessages) {
  FixedTooltip* byId = aimed(target(220, 140, 40, 40));
  send(TooltipDisplayMessage(kMsgShowTooltip, 0, byId));
  send(TooltipDisplayMessage(kMsgShowTooltip, 1, aimed(target(20, 20, 10, 10))));  // ignored
  ASSERT_EQ(layer->getTooltips().size(), 1u);
  EXPECT_EQ(byId->getParent(), layer);
  FixedTooltip* byElement = aimed(target(20, 140, 40, 40));
  byElement->setElement(kHudPotionMana);
  layer->addTooltip(byElement);
  FixedTooltip* selfClosing = aimed(target(420, 140, 40, 40));
  layer->addTooltip(selfClosing);
  send(Message(kMsgTurnEnded));
  EXPECT_EQ(layer->getTooltips().size(), 3u);

  send(Message(kMsgCloseTooltipKind, 4));  // no such id
  EXPECT_EQ(layer->getTooltips().size(), 3u);
  send(Message(kMsgCloseTooltipKind, 5));
  EXPECT_EQ(layer->getTooltips().size(), 2u);
  EXPECT_EQ(layer->getTooltips()[0], byElement);
  send(CustomValueMessage<HudElement>(kMsgHideCustomTooltip, kHudPotionMana));
  EXPECT_EQ(layer->getTooltips().size(), 1u);
  // A tooltip that closes itself is dropped without a second close.
  selfClosing->close();
  EXPECT_TRUE(layer->getTooltips().empty());
  stepFor(0.6);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(TooltipTest, AtLayerOpacityZeroTooltipsAreStillPlacedAndTimed) {
  layer->fadeOut(0);
  step();
  gx::GxNode* node = target(220, 140, 40, 40);
  FixedTooltip* tooltip = aimed(node);
  tooltip->setTimeout(1);
  layer->addTooltip(tooltip);
  stepFor(0.2);
  EXPECT_EQ(layer->getOpacity(), 0);
  node->setPositionY(30);
  step();
  EXPECT_EQ(tooltip->getDirection(), TooltipNode::kAbove);
  stepFor(0.9);
  EXPECT_TRUE(layer->getTooltips().empty());
}

}  // namespace
}  // namespace vorrak::test

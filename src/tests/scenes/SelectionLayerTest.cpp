/*
 * Checks the screen on which a card is chosen: its backdrop and corner buttons, its hold on the
 * shared input block, its ornaments, its touch priority and the dimming behind a detail page.
 * LoggingSelectionLayer turns clicks on the corner buttons into entries of a log the test owns.
 * The fixture registers sprite frames of known sizes, from which the expected scales are worked
 * out. Layers that only need looking at stay outside the scene and go with the frame's pool, while
 * those that take touches or run actions are added to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle/Utility.h"
#include "layers/GxLayerColor.h"
#include "nodes/GxScene.h"
#include "scenes/SelectionLayer.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/BlockTouchesLayer.h"
#include "ui/ItemSelection.h"
#include "ui/ItemSelectionItem.h"
#include "ui/KTZButton.h"
#include "ui/MenuButton.h"

namespace vorrak::test {
namespace selection_layer_test {

/// A choice screen that logs its corner buttons.
class LoggingSelectionLayer : public SelectionLayer {
 public:
  // The size is fixed at 480 × 320 and the top space at 40, and the positions and scales expected
  // below are worked out from these.
  static LoggingSelectionLayer* create(const std::vector<ItemSelectionItem*>& items, int touchPriority, Log* log) {
    auto* layer = new LoggingSelectionLayer(log);
    return gx::gxCreated(layer, layer->init(gx::GxSize(480, 320), items, 40, false, touchPriority));
  }
  void onPlayClicked() override { m_log->push_back("play"); }
  void onBackClicked() override { m_log->push_back("back"); }

 private:
  explicit LoggingSelectionLayer(Log* log) : m_log(log) {}
  // Not owned. It points to a local of the test, so no click may reach the layer once that log is
  // gone.
  Log* m_log;
};

class SelectionLayerTest : public UiTest {
 protected:
  // The frames are registered after the base set-up and before any layer is made, as the layer
  // builds its sprites from them.
  void SetUp() override {
    UiTest::SetUp();
    for (const char* frame : {"hud_button_play_out", "hud_button_play_in", "hud_button_back_out", "hud_button_back_in"})
      registerFrame(frame, {36, 36});
    registerFrame("hud_ingame_left_buttonholder", {60, 48});
    // A backdrop of 64 × 64 has to be stretched by 480 / 64 = 7.5 across and 320 / 64 = 5 up to
    // fill the screen.
    registerFrame("red_without_frame512x512", {64, 64});
    // The ornament's 100 × 20 are the divisors in each expected ornament scale below.
    registerFrame("hud_ingame_decor", {100, 20});
  }

  // Autoreleased, so a layer has to take the card before the next frame empties the pool.
  static ItemSelectionItem* card() {
    auto* item = new ItemSelectionItem();
    item->init();
    item->setContentSize({100, 140});
    return gx::gxAutorelease(item);
  }
};

TEST_F(SelectionLayerTest, WithoutCardsTheScreenStillHasItsBackdropAndBothCornerButtons) {
  Log log;
  LoggingSelectionLayer* layer = LoggingSelectionLayer::create({}, -1, &log);
  ASSERT_NE(layer, nullptr);
  EXPECT_FLOAT_EQ(layer->getBackground()->getScaleX(), 480.0f / 64);
  EXPECT_FLOAT_EQ(layer->getBackground()->getScaleY(), 320.0f / 64);
  // Each button is anchored in the corner it is placed in, so it lies inside the screen whatever
  // its size.
  EXPECT_TRUE(layer->getPlayButton()->getPosition().equals({480, 320}));
  EXPECT_TRUE(layer->getPlayButton()->getAnchorPoint().equals({1, 1}));
  EXPECT_TRUE(layer->getBackButton()->getPosition().equals({0, 320}));
  EXPECT_TRUE(layer->getBackButton()->getAnchorPoint().equals({0, 1}));
  ASSERT_NE(layer->getItemSelection(), nullptr);
  // Half of the width is 240, and the height left under the top space is centred at (320 - 40) / 2
  // = 140.
  EXPECT_TRUE(layer->getItemSelection()->getPosition().equals({240, 140})) << "centred below the top space";
  EXPECT_EQ(layer->getLeftDecoration(), nullptr) << "the ornaments come with layoutDecoration";
}

// The block is a count shared by all screens, while a layer adds at most one to it. In the second
// case the count goes from 1 to 2, stays at 2 on the repeated call and returns to 1, so input is
// still blocked. Had the layer counted both calls, one would be left over after the other screen's
// pop.
TEST_F(SelectionLayerTest, TheLayerHoldsAtMostOneInputBlockAndGivesItBack) {
  Log log;
  const struct {
    const char* name;
    bool outsideBlock;
    std::function<void(SelectionLayer*)> act;
    bool blockedAfter;
  } cases[] = {
      {"blocked twice, unblocked once", false,
       [](SelectionLayer* layer) {
         layer->blockInput();
         layer->blockInput();
         layer->unblockInput();
       },
       false},
      {"another screen's block stays", true,
       [](SelectionLayer* layer) {
         layer->blockInput();
         layer->blockInput();
         layer->unblockInput();
       },
       true},
      {"unblocked without a block", false, [](SelectionLayer* layer) { layer->unblockInput(); }, false},
      {"blocked and kept", false, [](SelectionLayer* layer) { layer->blockInput(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from a count of zero, whatever the case before left behind.
    Utility::resetInputBlock();
    if (c.outsideBlock) Utility::pushInputBlock();
    LoggingSelectionLayer* layer = LoggingSelectionLayer::create({}, -1, &log);
    ASSERT_NE(layer, nullptr);
    c.act(layer);
    EXPECT_EQ(Utility::isInputBlocked(), c.blockedAfter);
    if (c.outsideBlock) {
      Utility::popInputBlock();
      EXPECT_FALSE(Utility::isInputBlocked()) << "the layer gave its one count back";
    }
    step();  // the layer goes with the frame's pool
    // For the case that keeps its block, this shows that the layer gives it back when it is
    // destroyed.
    EXPECT_FALSE(Utility::isInputBlocked()) << "nothing is held once the layer is gone";
  }
}

// The scale is the smaller of width / 100 and height / 20, and the ornament shows only above 0.7.
// A box of 150 × 40 gives 1.5 and 2, so 1.5 is taken; 1000 × 14 gives 10 and 0.7, so it is hidden.
// Boxes without width or with a negative one yield zero or negative scales and are hidden by the
// same rule.
TEST_F(SelectionLayerTest, TheOrnamentIsHiddenWhenItWouldShrinkToSevenTenthsOrLess) {
  const struct {
    gx::GxSize box;
    float scale;
    bool visible;
  } cases[] = {
      {{70, 1000}, 0.7f, false}, {{71, 1000}, 0.71f, true},  {{1000, 14}, 0.7f, false},
      {{150, 40}, 1.5f, true},   {{-10, 100}, -0.1f, false}, {{0, 100}, 0.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.box.width) + " x " + std::to_string(c.box.height));
    gx::GxSprite* ornament = SelectionLayer::createDecoration(c.box);
    EXPECT_FLOAT_EQ(ornament->getScale(), c.scale);
    EXPECT_EQ(ornament->isVisible(), c.visible);
  }
}

TEST_F(SelectionLayerTest, TheOrnamentsStandMirroredOnThePanelsTopEdgeAndAWideGapHidesThem) {
  Log log;
  LoggingSelectionLayer* layer = LoggingSelectionLayer::create({card(), card(), card()}, -1, &log);
  ASSERT_NE(layer, nullptr);
  scene->addChild(layer);  // cleaned up with the scene, the list's scroll action with it
  ItemSelection* list = layer->getItemSelection();
  const float width = list->getContentSize().width;
  // The list is placed by its centre, so half its height is taken off to reach its lower edge, and
  // the frame's top is added from there.
  const float top = list->getPositionY() - 0.5f * list->getContentSize().height + list->getFrameTop().y;

  // The argument is the gap to keep free between the two ornaments, here 192 points.
  layer->layoutDecoration(0.4f * 480);
  gx::GxSprite* left = layer->getLeftDecoration();
  gx::GxSprite* right = layer->getRightDecoration();
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_TRUE(left->getAnchorPoint().equals({0, 0}));
  EXPECT_TRUE(right->getAnchorPoint().equals({1, 0}));
  EXPECT_TRUE(right->isFlipX());
  EXPECT_FALSE(left->isFlipX());
  EXPECT_FLOAT_EQ(left->getPositionX(), list->getFrameTop().x - 0.45f * width + 10);
  EXPECT_FLOAT_EQ(right->getPositionX(), list->getFrameTop().x + 0.45f * width - 10);
  EXPECT_FLOAT_EQ(left->getPositionY(), top);
  // Each ornament gets half of what 90 % of the list's width leaves beside the gap. With a width
  // of 400, for example, that is (360 - 192) / 2 = 84 points, a scale of 0.84, unless the room
  // above the panel allows less.
  const float expected = std::min((0.9f * width - 0.4f * 480) * 0.5f / 100, (320 - list->getFrameTop().y) / 20);
  EXPECT_FLOAT_EQ(left->getScale(), expected);

  // A gap as wide as the list leaves 0.9 - 1 = -0.1 of the width, so the scale turns negative and
  // both ornaments are hidden. `left` is still read after its removal, so no frame may be stepped
  // between the two layouts.
  layer->layoutDecoration(width);
  EXPECT_NE(layer->getLeftDecoration(), left) << "the old ornaments went";
  EXPECT_EQ(left->getParent(), nullptr);
  EXPECT_FALSE(layer->getLeftDecoration()->isVisible());
  EXPECT_FALSE(layer->getRightDecoration()->isVisible());
}

// The block is pushed from outside, as another screen would do it. With priority -1 both buttons
// still answer, while 0 and 5 leave the log empty.
TEST_F(SelectionLayerTest, OnlyANegativeTouchPriorityKeepsTheCornerButtonsUsableWhileInputIsBlocked) {
  const struct {
    int priority;
    Log expected;
  } cases[] = {{-1, {"play", "back"}}, {0, {}}, {5, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("priority " + std::to_string(c.priority));
    Log log;
    LoggingSelectionLayer* layer = LoggingSelectionLayer::create({}, c.priority, &log);
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    step();
    advanceUiClock(1);  // past the corner buttons' repeat limit
    Utility::pushInputBlock();
    const gx::GxPoint play = centreOf(layer->getPlayButton()->getButton());
    const gx::GxPoint back = centreOf(layer->getBackButton()->getButton());
    tap(play.x, play.y);
    tap(back.x, back.y);
    EXPECT_EQ(log, c.expected);
    Utility::popInputBlock();
    // The layer has to leave the scene before the next case, or it would take that case's taps and
    // write to a log that no longer exists.
    layer->removeFromParentAndCleanup(true);
    step();
  }
}

TEST_F(SelectionLayerTest, ADetailPageDimsTheScreenAndATapOnTheDimmedBackgroundClosesIt) {
  Log log;
  LoggingSelectionLayer* layer = LoggingSelectionLayer::create({card(), card()}, -1, &log);
  ASSERT_NE(layer, nullptr);
  scene->addChild(layer);
  step();
  EXPECT_FALSE(layer->getTouchBlocker()->isVisible());

  gx::GxNodeRGBA* page = gx::GxNodeRGBA::create();
  // Much smaller than the screen, so the tap at (20, 20) meets the dimmed background and not the
  // page.
  page->setContentSize({200, 150});
  layer->getItemSelection()->switchContent(page);
  stepFor(0.6);
  EXPECT_TRUE(layer->getTouchBlocker()->isVisible());
  EXPECT_TRUE(layer->getDimLayer()->isVisible());

  tap(20, 20);
  EXPECT_EQ(layer->getItemSelection()->getContent(), nullptr) << "the cards came back";
  // The blocker goes with the tap itself, whereas the dim layer is checked only after 1.1 seconds,
  // which leaves its fade time to end.
  EXPECT_FALSE(layer->getTouchBlocker()->isVisible());
  stepFor(1.1);
  EXPECT_FALSE(layer->getDimLayer()->isVisible());
  EXPECT_TRUE(log.empty()) << "the tap reached no button";
}

}  // namespace selection_layer_test
}  // namespace vorrak::test

/*
 * Drives scroll layers with simulated touches, set velocities and stepped time, and reads the
 * result from the position of the layer's container. A drag feeds a velocity, the velocity moves
 * the container on each frame, and damping and the end stops then bring it to rest. An overflowing
 * column starts at a negative y, with its first item at the top, and ends at 0; a row starts at 0
 * and ends at a negative x. The last test draws a clipped list and checks its pixels.
 */
#include "gxextensions/GxScrollLayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "actions/GxActionTransform.h"
#include "gxextensions/GxProgressSprite.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "tests/gxextensions/GxExtensionsTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/MenuButton.h"

namespace {

using vorrak::test::isColor;
using vorrak::test::isPoint;
using vorrak::test::isSize;

using vorrak::GxScrollLayer;
using vorrak::test::makeItems;

// Counts the frames on which the layer calls back.
class ScrollListener : public gx::GxObject {
 public:
  void scrolled(GxScrollLayer*) { ++calls; }
  int calls = 0;
};

class GxScrollLayerTest : public vorrak::test::UiTest {
 protected:
  // A column 100 × 200 at the window's lower left, holding `count` items of 100 × 50.
  GxScrollLayer* column(int count, bool overscroll = false) {
    // Four items fill the 200 points exactly: ten overflow by 300, three leave 50 free.
    GxScrollLayer* layer = GxScrollLayer::create(gx::GxSize(100, 200), GxScrollLayer::kVertical, false, 0,
                                                 makeItems(count, gx::GxSize(100, 50)), gx::GxPoint(),
                                                 gx::GxSize());
    place(layer);
    layer->setOverscrollEnabled(overscroll);
    return layer;
  }
  // A row 200 × 50 holding `count` items of 60 × 50.
  GxScrollLayer* row(int count) {
    GxScrollLayer* layer = GxScrollLayer::create(gx::GxSize(200, 50), GxScrollLayer::kHorizontal, false, 0,
                                                 makeItems(count, gx::GxSize(60, 50)), gx::GxPoint(), gx::GxSize());
    place(layer);
    return layer;
  }
  // With anchor and position at 0, points in the layer equal points in the window, so the tests
  // can give touch coordinates directly.
  void place(GxScrollLayer* layer) {
    layer->setAnchorPoint(gx::GxPoint(0, 0));
    layer->setPosition(gx::GxPoint(0, 0));
    // The cast turns a member of ScrollListener into the layer's callback type. It holds because
    // the object passed along is a ScrollListener.
    layer->setScrollCallback(&listener, static_cast<GxScrollLayer::ScrollCallback>(&ScrollListener::scrolled));
    scene->addChild(layer);
  }
  float contentY(GxScrollLayer* layer) { return layer->getContainer()->getPositionY(); }

  ScrollListener listener;
};

TEST_F(GxScrollLayerTest, ItemsAreLaidOutWithOffsetSpacingAndMargins) {
  gx::GxNode* a = gx::GxNode::create();
  a->setContentSize(gx::GxSize(40, 20));
  a->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  gx::GxNode* b = gx::GxNode::create();
  b->setContentSize(gx::GxSize(60, 30));
  GxScrollLayer* layer = GxScrollLayer::create(gx::GxSize(200, 50), GxScrollLayer::kHorizontal, false, 10, {a, b},
                                               gx::GxPoint(5, 3), gx::GxSize(7, 2));
  // 5 + 7 − 10, then 10 + 40 and 10 + 60; the height is the tallest item.
  EXPECT_FLOAT_EQ(layer->getContentLength().width, 122);
  EXPECT_FLOAT_EQ(layer->getContentLength().height, 30);
  // Positions allow for the anchor. The first item is centred, so it sits at 5 + 20 and 3 + 10;
  // the second starts at 5 + 40 + 10 = 55 with its corner at y = 3.
  EXPECT_TRUE(isPoint(a->getPosition(), 25, 13));
  EXPECT_TRUE(isPoint(b->getPosition(), 55, 3));
  EXPECT_TRUE(isSize(layer->getContentSize(), 200, 50));

  gx::GxNode* c = gx::GxNode::create();
  c->setContentSize(gx::GxSize(30, 20));
  c->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  gx::GxNode* d = gx::GxNode::create();
  d->setContentSize(gx::GxSize(50, 10));
  d->setAnchorPoint(gx::GxPoint(0, 1));
  GxScrollLayer* stack = GxScrollLayer::create(gx::GxSize(100, 80), GxScrollLayer::kVertical, false, 4, {c, d},
                                               gx::GxPoint(2, 6), gx::GxSize(1, 3));
  // 6 + 3 − 4 + 24 + 14 high; the first item's top edge 6 below the top.
  EXPECT_FLOAT_EQ(stack->getContentLength().height, 43);
  EXPECT_FLOAT_EQ(stack->getContentLength().width, 50);
  // Counted down from the content's top at 43: the first item's top is at 43 − 6 = 37 and its
  // centre 10 lower, at 27. Its bottom is at 17, so after a gap of 4 the second, anchored at its
  // top, sits at 13.
  EXPECT_TRUE(isPoint(c->getPosition(), 17, 27));
  EXPECT_TRUE(isPoint(d->getPosition(), 2, 13));
  // View less content, which keeps the first item at the top of the view; it is positive here
  // because the content is shorter.
  EXPECT_FLOAT_EQ(stack->getContainer()->getPositionY(), 80 - 43);
  EXPECT_EQ(stack->getItemList(), (std::vector<gx::GxNode*>{c, d}));

  // Without a view length the layer is as long as its content.
  GxScrollLayer* fitted = GxScrollLayer::create(gx::GxSize(0, 0), GxScrollLayer::kVertical, false, 0,
                                                makeItems(3, gx::GxSize(20, 10)), gx::GxPoint(), gx::GxSize());
  // As wide as the widest item and as high as 3 × 10.
  EXPECT_TRUE(isSize(fitted->getContentSize(), 20, 30));
}

TEST_F(GxScrollLayerTest, CoastingDampsEachFrameAndStopsExactlyAtTwoPointsPerFrame) {
  // Each component v becomes v × 1000 / (1000 + 3000 × dt); |v| ≤ 2 becomes exactly 0.
  struct Case {
    float velocity;
    double dt;
    float expected;
  };
  // At 1/60 s the divisor is 1.05, and 1.1 at 1/30 s. The small values lie on either side of the
  // limit: 2.1 / 1.05 = 2 stops, while 2.11 / 1.05 = 2.0095 goes on.
  for (const Case& c : {Case{100, 1.0 / 60, 100 * 1000.0f / 1050}, Case{-100, 1.0 / 30, -100 * 1000.0f / 1100},
                        Case{2.1f, 1.0 / 60, 0}, Case{-2.1f, 1.0 / 60, 0}, Case{2.11f, 1.0 / 60, 2.11f * 1000 / 1050}}) {
    SCOPED_TRACE(c.velocity);
    // Overscroll is on, so the ends of the content do not come into play.
    GxScrollLayer* layer = column(10, true);
    // Both components are set because the one across the scroll direction is damped too.
    layer->setVelocity(gx::GxPoint(c.velocity, c.velocity));
    step(c.dt);
    // The frame clock counts whole microseconds.
    EXPECT_NEAR(layer->getVelocity().x, c.expected, 1e-3);
    EXPECT_NEAR(layer->getVelocity().y, c.expected, 1e-3);
    layer->removeFromParentAndCleanup(true);
  }
}

TEST_F(GxScrollLayerTest, TheContentClampsAtBothEndsUnlessOverscrollIsOn) {
  GxScrollLayer* stack = column(10);  // 500 high in a 200 view: y from −300 (start) to 0 (end)
  EXPECT_FLOAT_EQ(contentY(stack), -300);
  // The fraction is the container's offset as a share of the overflow: −300 of −300 is 1 and 0 is
  // 0. A column therefore starts at 1, while a row reaches 1 at its end.
  EXPECT_FLOAT_EQ(stack->getScrollFraction(), 1);
  stack->setVelocity(gx::GxPoint(0, 1000));
  step();
  EXPECT_FLOAT_EQ(contentY(stack), 0);
  EXPECT_FLOAT_EQ(stack->getScrollFraction(), 0);
  // Far more than the 300 points there are, so the stop at the start has to catch it.
  stack->setVelocity(gx::GxPoint(0, -5000));
  step();
  EXPECT_FLOAT_EQ(contentY(stack), -300);

  GxScrollLayer* line = row(5);  // 300 wide in a 200 view: x from −100 to 0
  line->setVelocity(gx::GxPoint(-1000, 0));
  step();
  EXPECT_FLOAT_EQ(line->getContainer()->getPositionX(), -100);
  EXPECT_FLOAT_EQ(line->getScrollFraction(), 1);
  line->setVelocity(gx::GxPoint(1000, 0));
  step();
  EXPECT_FLOAT_EQ(line->getContainer()->getPositionX(), 0);

  GxScrollLayer* free = column(10, true);
  free->setVelocity(gx::GxPoint(0, 1000));
  step();
  // One frame moves the content by half its velocity, so 1000 gives 500 and the content ends 200
  // past its last stop. The column above was held at 0 by the same push.
  EXPECT_FLOAT_EQ(contentY(free), -300 + 500);
}

TEST_F(GxScrollLayerTest, ADragBecomesAScrollAtThirtyPointsAndTheButtonUnderneathLetsGo) {
  // One point below the limit and exactly on it: 29 stays a tap, 30 becomes a scroll.
  for (float distance : {29.0f, 30.0f}) {
    SCOPED_TRACE(distance);
    GxScrollLayer* stack = column(2);
    // A button taller than the drag, so the finger never slides off it.
    auto* button = gx::gxAutorelease(new vorrak::MenuButton());
    button->setContentSize(gx::GxSize(100, 300));
    int taps = 0;
    button->setCallback([&taps](vorrak::MenuButton*) { ++taps; });
    GxScrollLayer* tall = GxScrollLayer::create(gx::GxSize(100, 200), GxScrollLayer::kVertical, false, 0,
                                                {button}, gx::GxPoint(), gx::GxSize());
    stack->removeFromParentAndCleanup(true);
    place(tall);
    step();
    // The button starts at 200 − 300 = −100 and covers the window from −100 to 200, so a finger
    // going from 100 to 130 stays on it.
    const float start = contentY(tall);
    touchDown(50, 100);
    touchMove(50, 100 + distance);
    stepFor(0.1);
    touchUp(50, 100 + distance);
    stepFor(0.5);
    if (distance < 30) {
      EXPECT_EQ(taps, 1) << "the button kept its touch";
      EXPECT_FLOAT_EQ(contentY(tall), start);
      EXPECT_EQ(listener.calls, 0);
    } else {
      EXPECT_EQ(taps, 0) << "the button's touch was cancelled";
      EXPECT_GT(contentY(tall), start);
      EXPECT_GT(listener.calls, 0);
    }
    // Takes the layer out and clears the count, so the next distance starts without leftovers.
    tall->removeFromParentAndCleanup(true);
    listener.calls = 0;
  }
}

TEST_F(GxScrollLayerTest, TheContentFollowsTheFingerAndCoastsAfterRelease) {
  GxScrollLayer* stack = column(10);
  const float start = contentY(stack);
  touchDown(50, 50);
  touchMove(50, 90);
  // A move of 40 shifts the content by 20, then 10, then 5 and so on, which adds up to 40; after
  // half a second the rest is far below the tolerance.
  stepFor(0.5);  // the moves' velocity halves each frame: the content catches up with the finger
  EXPECT_NEAR(contentY(stack), start + 40, 0.01f);
  // Of this move of 60 one frame covers about 30, so velocity is left over at the release.
  touchMove(50, 150);
  step();
  touchUp(50, 150);
  const float released = contentY(stack);
  stepFor(0.5);
  // Halving would add no more than the 30 still owed to the finger. After the release the weaker
  // damping applies, 1000 / 1050 per frame, and carries the content further.
  EXPECT_GT(contentY(stack), released + 30) << "it coasts on after the finger left";
  stepFor(3);
  // Velocity becomes exactly 0 once it is 2 or less, so the layer does not creep on for ever.
  EXPECT_TRUE(isPoint(stack->getVelocity(), 0, 0));
}

TEST_F(GxScrollLayerTest, AListThatFitsIgnoresDragsUnlessOverscrollIsOn) {
  for (bool overscroll : {false, true}) {
    SCOPED_TRACE(overscroll);
    GxScrollLayer* stack = column(3, overscroll);  // 150 high in a 200 view
    const float start = contentY(stack);
    touchDown(50, 50);
    // 70 points are well past the drag limit, so only the fitting content can hold the list still.
    touchMove(50, 120);
    step();
    touchUp(50, 120);
    stepFor(0.5);
    EXPECT_EQ(listener.calls > 0, overscroll);
    EXPECT_EQ(contentY(stack) != start, overscroll);
    stack->removeFromParentAndCleanup(true);
    listener.calls = 0;
  }
}

TEST_F(GxScrollLayerTest, TouchesOutsideTheViewOrOnAHiddenLayerAreNotTaken) {
  GxScrollLayer* stack = column(10);
  const float start = contentY(stack);
  touchDown(150, 50);  // right of the view
  touchMove(150, 150);
  step();
  touchUp(150, 150);
  stack->setVisible(false);
  touchDown(50, 50);
  touchMove(50, 150);
  step();
  touchUp(50, 150);
  stepFor(0.5);
  // One check covers both attempts, as neither may move the content.
  EXPECT_FLOAT_EQ(contentY(stack), start);
  EXPECT_FALSE(stack->isTouching());
}

TEST_F(GxScrollLayerTest, StaggeredActionsStartFromTheEndWhenReversed) {
  GxScrollLayer* line = row(4);
  std::vector<gx::GxPoint> before;
  // Start positions are noted first because the actions move items relative to where they stand.
  for (gx::GxNode* item : line->getItemList()) before.push_back(item->getPosition());
  // In reverse, item i waits (3 − i) × 0.1 s and then moves for 0.05 s: the fourth at 0, the first
  // at 0.3. The checks at 0.1, 0.25 and 0.45 s fall after the fourth's move, within the first's
  // wait and after its move.
  line->runActionOnItemsStaggered(true, gx::GxMoveBy::create(0.05f, gx::GxPoint(0, 10)), 0.1f);
  stepFor(0.1);
  EXPECT_FLOAT_EQ(line->getItemList()[3]->getPositionY(), before[3].y + 10) << "the fourth starts at once";
  EXPECT_FLOAT_EQ(line->getItemList()[0]->getPositionY(), before[0].y);
  stepFor(0.15);
  EXPECT_FLOAT_EQ(line->getItemList()[0]->getPositionY(), before[0].y) << "the first waits 0.3 s";
  stepFor(0.2);
  EXPECT_FLOAT_EQ(line->getItemList()[0]->getPositionY(), before[0].y + 10);

  line->runActionOnItems(gx::GxMoveBy::create(0.05f, gx::GxPoint(0, 5)));
  stepFor(0.1);
  // The 10 from the staggered run and 5 from this one; without a stagger the four have moved
  // together by now.
  for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(line->getItemList()[i]->getPositionY(), before[i].y + 15);
  EXPECT_EQ(line->getContentChildCount(), 4u);
}

TEST_F(GxScrollLayerTest, ARowSlidesToItsEndAndBackInAQuarterSecond) {
  GxScrollLayer* line = row(5);
  line->scrollToEnd();
  stepFor(0.3);
  // 200 of view less 300 of content. The 0.3 s leave a little over the slide's quarter second.
  EXPECT_FLOAT_EQ(line->getContainer()->getPositionX(), -100);
  line->scrollToStart();
  stepFor(0.3);
  EXPECT_FLOAT_EQ(line->getContainer()->getPositionX(), 0);
}

TEST_F(GxScrollLayerTest, ACaptureOfAScrolledListOfBarsShowsTheRowsInTheViewFilledToTheirValues) {
  // The game's sheet at twice its size in points; rows of 300 × 40, each with a bar filled to
  // (i + 1) / 8, in a clipped 300 × 200 column at (20, 60).
  director->setContentScaleFactor(2);
  ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal_2", nullptr, false));
  // 8 × 40 = 320 points in a view of 200, so the container starts at −120 and the drag of 80
  // brings it to −40.
  std::vector<gx::GxNode*> rows = makeItems(8, gx::GxSize(300, 40));
  for (size_t i = 0; i < rows.size(); ++i) {
    vorrak::GxProgressSprite* bar = vorrak::GxProgressSprite::createWithFrame("progress_bar_fg");
    ASSERT_NE(bar, nullptr);
    bar->setAnchorPoint(gx::GxPoint(0, 0.5f));
    // Anchored at its left middle, the bar lies on the row's centre line and begins at 20 + 10 =
    // 30 in the window.
    bar->setPosition(gx::GxPoint(10, 20));
    bar->setProgress(static_cast<float>(i + 1) / 8);
    rows[i]->addChild(bar);
  }
  GxScrollLayer* list = GxScrollLayer::create(gx::GxSize(300, 200), GxScrollLayer::kVertical, true, 0, rows,
                                              gx::GxPoint(), gx::GxSize());
  list->setAnchorPoint(gx::GxPoint(0, 0));
  list->setPosition(gx::GxPoint(20, 60));
  scene->addChild(list);
  // Two rows up: rows 2 to 6 fill the view, row i centred at y = 320 − 40 i.
  touchDown(170, 100);
  touchMove(170, 180);
  stepFor(0.5);
  touchUp(170, 180);
  step();
  ASSERT_NEAR(list->getContainer()->getPositionY(), -40, 0.01f);

  const gxtest::CapturedImage image = captureFrames(1);
  // Reset ahead of the width assertion, which could end the test early.
  director->setContentScaleFactor(1);
  ASSERT_EQ(image.width, 960);
  // Turns window points into pixels: two per point, with y flipped because the image's rows run
  // from the top down.
  auto at = [&image](float x, float y) {
    return image.at(static_cast<int>(x * 2), image.height - 1 - static_cast<int>(y * 2));
  };
  // Wide limits instead of exact colours, so shading along the bar does not matter.
  auto isGold = [](const unsigned char* pixel) { return pixel[0] > 120 && pixel[0] > pixel[2] + 50; };
  auto isEmpty = [](const unsigned char* pixel) { return pixel[0] + pixel[1] + pixel[2] < 30; };
  for (int row = 2; row <= 6; ++row) {
    SCOPED_TRACE(row);
    const float y = 320.0f - 40 * static_cast<float>(row);
    // A full bar is 192 points long: row 2 ends at 30 + 192 × 3 / 8 = 102, so gold is expected at
    // 96 and nothing at 108.
    const float end = 30 + 192 * static_cast<float>(row + 1) / 8;
    EXPECT_TRUE(isGold(at(34, y)));
    EXPECT_TRUE(isGold(at(end - 6, y)));
    EXPECT_TRUE(isEmpty(at(end + 6, y))) << "the bar ends at its value";
  }
  // Row 1 is centred at 280, above the view's top edge at 260. Its bar would reach x = 78, so
  // without clipping gold would show at 40.
  EXPECT_TRUE(isEmpty(at(40, 280))) << "row 1, scrolled above the view, is clipped";
  // Row 7 has a full bar centred at 40, below the view's lower edge at 60.
  EXPECT_TRUE(isEmpty(at(40, 40))) << "row 7, below the view, is clipped";
}

}  // namespace

/*
 * Drives a scroll bar by touch, controller keys and stick, and checks its value, the place of its
 * knob and what it reports. The value is 1 with the knob at the top and 0 at the bottom. The bar's
 * listener and a rival touch handler write into one shared log, so a test can compare the order of
 * events across both. Keys and the stick act over time, so those tests step the clock and measure
 * how far the value has moved.
 */
#include "ui/ScrollBar.h"

#include <gtest/gtest.h>

#include <string>

#include "GxDirector.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDispatcher.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using vorrak::ScrollBar;
using vorrak::test::Log;

// Logs what the bar reports, with the value.
class BarListener : public vorrak::ScrollBarDelegate {
 public:
  explicit BarListener(Log* log) : m_log(log) {}
  // std::to_string writes six decimals, hence "0.500000" in the expected log.
  void onScrollBarMoved(ScrollBar* bar) override { m_log->push_back("moved " + std::to_string(bar->getValue())); }
  void onScrollBarReleased(ScrollBar*) override { m_log->push_back("released"); }

 private:
  Log* m_log;
};

// A handler asked before the bar that claims every touch without swallowing it, as a list does.
class EarlierClaim : public gx::GxObject, public gx::GxTargetedTouchDelegate {
 public:
  explicit EarlierClaim(Log* log) : m_log(log) {}
  // Claiming the touch is what makes this handler receive its moves, or a cancel once the bar
  // takes the touch over.
  bool gxTouchBegan(gx::GxTouch*, gx::GxEvent*) override { return true; }
  void gxTouchMoved(gx::GxTouch*, gx::GxEvent*) override { m_log->push_back("list moved"); }
  void gxTouchCancelled(gx::GxTouch*, gx::GxEvent*) override { m_log->push_back("list cancelled"); }

 private:
  Log* m_log;
};

// A bar 30 × 200 with its lower left corner at (400, 50); the knob is 20 high, so its centre
// travels from 10 to 190 and the value is (y − 10) / 180.
class ScrollBarTest : public vorrak::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The frames have to be registered before the bar is created from their names.
    vorrak::test::registerFrame("knob", gx::GxSize(30, 20));
    vorrak::test::registerFrame("track", gx::GxSize(30, 40));
    bar = ScrollBar::create("knob", "track", gx::GxSize(30, 200), 0);
    bar->setPosition(gx::GxPoint(400, 50));
    bar->setDelegate(&listener);
    scene->addChild(bar);
  }
  float knobY() const { return bar->getKnob()->getPositionY(); }
  void key(int code, bool pressed) { director->getKeypadDispatcher()->dispatchControllerKey(code, pressed); }
  // Writes the axis state directly. It holds until the next call, like a stick kept in place.
  void stick(float value) { director->getKeypadDispatcher()->getInputStates()->axis1.y = value; }

  ScrollBar* bar = nullptr;
  // The log belongs to the base class, so it already exists when the listener takes its address,
  // and it outlives the listener.
  BarListener listener{&log};
};

TEST_F(ScrollBarTest, TheKnobStartsAtTheTopAndValuesMapOntoTheTrack) {
  EXPECT_FLOAT_EQ(bar->getValue(), 1);
  EXPECT_FLOAT_EQ(knobY(), 190);
  // 10 + 0.5 × 180 = 100.
  bar->setValue(0.5f);
  EXPECT_FLOAT_EQ(knobY(), 100);
  // Values above 1 are clamped, so the knob can't leave the track.
  bar->setValue(2);
  EXPECT_FLOAT_EQ(knobY(), 190);
  EXPECT_FLOAT_EQ(bar->getValue(), 1);
  bar->setOpacity(100);
  EXPECT_EQ(bar->getOpacity(), 100);
  EXPECT_EQ(bar->getKnob()->getOpacity(), 100);
  EXPECT_EQ(bar->getColor().r, 255);
}

TEST_F(ScrollBarTest, ATouchTakesTheTouchFromAListUnderItAndDragsTheKnob) {
  auto* list = gx::gxAutorelease(new EarlierClaim(&log));
  // Registered without swallowing, so the touch still goes on to the bar after the list has
  // claimed it.
  director->getTouchDispatcher()->addTargetedDelegate(list, -49, false);
  // The finger is 100 above the bar's foot: (100 − 10) / 180 = 0.5. The move to 28 below gives 18
  // / 180 = 0.1.
  touchDown(415, 50 + 100);
  EXPECT_FLOAT_EQ(bar->getValue(), 0.5f) << "the knob jumps to the finger";
  EXPECT_TRUE(bar->isDragging());
  touchMove(415, 50 + 28);
  touchMove(415, 50 + 300);  // above the track: the knob stays where it was last inside
  touchUp(415, 50 + 300);
  EXPECT_FALSE(bar->isDragging());
  director->getTouchDispatcher()->removeDelegate(list);
  // The list is cancelled before the bar's first report and never sees a move. The move above the
  // track reports nothing.
  EXPECT_EQ(log, (Log{"list cancelled", "moved 0.500000", "moved 0.100000", "released"}));
  EXPECT_FLOAT_EQ(knobY(), 28);
}

TEST_F(ScrollBarTest, TouchesBesideTheBarOrOnAHiddenBarAreNotTaken) {
  touchDown(380, 150);
  touchUp(380, 150);
  bar->setVisible(false);
  // This point lies on the bar, so only its being hidden keeps the touch away.
  touchDown(415, 150);
  touchUp(415, 150);
  EXPECT_TRUE(log.empty());
}

TEST_F(ScrollBarTest, AKeyMovesOnceThenPausesThenSweepsWhileHeld) {
  // Setting the value from code reports nothing to the listener, as the empty log below shows.
  bar->setValue(0.5f);
  key(6, true);
  EXPECT_TRUE(log.empty()) << "without the focus keys do nothing";
  key(6, false);
  bar->setSelected(true);
  key(6, true);
  step();
  const float once = bar->getValue();
  // One frame of 1/60 s at half the range per second: 0.5 + 0.0083.
  EXPECT_NEAR(once, 0.5f + 0.5f / 60, 1e-4);
  stepFor(0.28);
  EXPECT_FLOAT_EQ(bar->getValue(), once) << "the 0.3 s pause";
  // Steps over the end of the pause, so that the 0.2 s measured further down lies wholly within
  // the sweep: 0.2 × 0.5 = 0.1.
  stepFor(0.05);
  stepFor(0.2);
  EXPECT_GT(bar->getValue(), once);
  const float held = bar->getValue();
  stepFor(0.2);
  EXPECT_NEAR(bar->getValue() - held, 0.1f, 1e-3) << "half the range per second";
  key(6, false);
  const float released = bar->getValue();
  stepFor(0.2);
  EXPECT_FLOAT_EQ(bar->getValue(), released);
  key(5, true);
  step();
  EXPECT_LT(bar->getValue(), released);
  // Key 5 is still held here; losing the focus alone stops the sweep.
  bar->setSelected(false);
  const float unfocused = bar->getValue();
  stepFor(0.5);
  EXPECT_FLOAT_EQ(bar->getValue(), unfocused);
}

TEST_F(ScrollBarTest, TheStickSweepsTheRangeInTwoSecondsOutsideItsDeadZone) {
  bar->setSelected(true);
  bar->setValue(0);
  stick(0.15f);
  stepFor(1);
  EXPECT_FLOAT_EQ(bar->getValue(), 0);
  stick(1);
  stepFor(1);
  EXPECT_NEAR(bar->getValue(), 0.5f, 1e-3);
  // Another 1.5 s would lead to 0.5 + 0.75 = 1.25, but the value stops at 1.
  stepFor(1.5);
  EXPECT_FLOAT_EQ(bar->getValue(), 1);
  // Speed follows the deflection: half a stick down for 1 s takes off 0.5 × 0.5 = 0.25.
  stick(-0.5f);
  stepFor(1);
  EXPECT_NEAR(bar->getValue(), 0.75f, 1e-3);
}

}  // namespace

/*
 * Drives touches through a scene to pin down when a button counts as hit, when a tap becomes an
 * activation and in what order its listeners hear of it. Components, callback and selector append
 * to one shared log, so comparing that log checks which calls came and in which order. The fixture
 * puts its buttons in the same place, where touch priority and visibility decide which one takes a
 * tap at (150, 120). Tests with several phases mostly clear the log in between; where one does
 * not, the expected list includes the earlier entries.
 */
#include "ui/MenuButton.h"

#include <gtest/gtest.h>

#include <string>

#include "actions/GxActionAppearance.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/LabelComponent.h"
#include "ui/ScaleComponent.h"
#include "battle/Utility.h"

namespace {

using vorrak::MenuButton;
using vorrak::test::Log;

// A component that logs every call with its name.
class LoggingComponent : public vorrak::ButtonComponent {
 public:
  // The log is borrowed, not owned, so it has to outlive the component. The order value goes to
  // the base class and decides on which side of the callback onActivated runs.
  LoggingComponent(Log* log, std::string name, int order) : ButtonComponent(order), m_log(log), m_name(std::move(name)) {}
  void onSelected() override { note("selected"); }
  // The flag separates a press that ended in an activation ("unselected tap") from one that was
  // cancelled or turned down ("unselected").
  void onUnselected(bool activated) override { note(activated ? "unselected tap" : "unselected"); }
  void onActivate() override { note("activate"); }
  void onActivated() override { note("activated"); }
  void onStateChanged(int state) override { note("state " + std::to_string(state)); }

 private:
  void note(const std::string& what) { m_log->push_back(m_name + " " + what); }
  Log* m_log;
  std::string m_name;
};

// A target whose member function a button calls.
class Target : public gx::GxObject {
 public:
  explicit Target(Log* log) : m_log(log) {}
  void pressed(MenuButton*) { m_log->push_back("selector"); }

 private:
  Log* m_log;
};

// Buttons of 100 × 40 points with their lower left corner at (100, 100).
class MenuButtonTest : public vorrak::test::UiTest {
 protected:
  // Returns a button that the scene keeps alive; callers hold a plain pointer that is valid while
  // the button stays in the scene. A lower priority value is asked first, so -10 takes a touch
  // before 0.
  MenuButton* button(int priority = 0) {
    auto* made = gx::gxAutorelease(new MenuButton());
    made->setContentSize(gx::GxSize(100, 40));
    made->setPosition(gx::GxPoint(100, 100));
    made->setTouchPriority(priority);
    // Tests that need to tell two buttons apart replace this callback with one that logs another
    // word.
    made->setCallback([this](MenuButton*) { log.push_back("callback"); });
    scene->addChild(made);
    return made;
  }
};

// The button covers x 100 to 200 and y 100 to 140, so a margin of 10 makes it 90 to 210 and 90 to
// 150. The edges themselves still hit, one point further misses, and the corner (90, 90) belongs
// to the area too.
TEST_F(MenuButtonTest, TheTouchMarginWidensTheHitRectangleOnEverySide) {
  MenuButton* wide = button();
  wide->setTouchMargin(10);
  struct Case {
    float x, y;
    bool hit;
  };
  const Case cases[] = {
      {90, 120, true},  {89, 120, false}, {210, 120, true}, {211, 120, false},
      {150, 90, true},  {150, 89, false}, {150, 150, true}, {150, 151, false},
      {150, 120, true}, {90, 90, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    log.clear();
    tap(c.x, c.y);
    EXPECT_EQ(log, c.hit ? Log{"callback"} : Log{});
  }
}

// The taps come at about 1.0, 1.3 and 1.6 s with an interval of 0.5 s. The second is 0.3 s after
// the first and is turned down. The third is 0.6 s after the first but only 0.3 s after the
// second, so it passes only because a refused tap does not restart the interval.
TEST_F(MenuButtonTest, ActivationsCloserThanTheMinimumIntervalShowThePressButReportNothing) {
  MenuButton* limited = button();
  limited->addComponent(new LoggingComponent(&log, "c", 0));
  limited->setMinimumInterval(std::chrono::milliseconds(500));
  advanceUiClock(1.0);  // well after the button was made
  tap(150, 120);
  log.clear();
  advanceUiClock(0.3);
  tap(150, 120);
  EXPECT_EQ(log, (Log{"c selected", "c unselected"}));
  log.clear();
  advanceUiClock(0.3);
  tap(150, 120);
  EXPECT_EQ(log, (Log{"c selected", "c activate", "c activated", "callback", "c unselected tap"}));
}

TEST_F(MenuButtonTest, ActivationRunsEarlyComponentsThenCallbackThenSelectorThenLateComponents) {
  MenuButton* ordered = button();
  Target target(&log);
  // The cast stores a member of Target as a member of the selector's base type, which works
  // because the object set as target really is a Target.
  ordered->setTarget(&target, static_cast<MenuButton::Selector>(&Target::pressed));
  // The late component is added first, so the order in which components were added cannot produce
  // the expected result by itself.
  ordered->addComponent(new LoggingComponent(&log, "late", 1));
  ordered->addComponent(new LoggingComponent(&log, "early", -1));
  tap(150, 120);
  // onActivate reaches everyone first, whatever the order value.
  const Log expected = {"early activate", "late activate", "early activated", "callback", "selector",
                        "late activated"};
  Log activation;
  for (const std::string& entry : log) {
    // The fragment "activat" matches both "activate" and "activated", while the entries for
    // selecting, unselecting and states are dropped.
    if (entry.find("activat") != std::string::npos || entry == "callback" || entry == "selector")
      activation.push_back(entry);
  }
  // The order of the two onActivate calls among themselves is left open. Sorting only these two
  // puts "early" before "late" and keeps the rest of the sequence under test.
  std::sort(activation.begin(), activation.begin() + 2);
  EXPECT_EQ(activation, expected);
}

// The move to y 200 leaves the button, whose top edge is at 140. Coming back neither selects it
// again nor lets the release inside it activate.
TEST_F(MenuButtonTest, SlidingOffCancelsThePressForGood) {
  MenuButton* slid = button();
  slid->addComponent(new LoggingComponent(&log, "c", 0));
  touchDown(150, 120);
  touchMove(150, 200);
  touchMove(150, 120);
  touchUp(150, 120);
  EXPECT_EQ(log, (Log{"c selected", "c unselected"}));
  EXPECT_FALSE(slid->isSelected());

  log.clear();
  touchDown(150, 120);
  touchCancel(150, 120);
  EXPECT_EQ(log, (Log{"c selected", "c unselected"}));
}

// The upper button is asked first because of its -10. It logs no selection itself, yet the lower
// button stays silent as well, so the touch was consumed.
TEST_F(MenuButtonTest, AButtonThatIsNotClickableStillSwallowsTheTouch) {
  MenuButton* below = button(0);
  below->setCallback([this](MenuButton*) { log.push_back("below"); });
  MenuButton* above = button(-10);
  above->addComponent(new LoggingComponent(&log, "above", 0));
  above->setClickable(false);
  tap(150, 120);
  EXPECT_EQ(log, Log{});

  // Invisible, it misses and the button below takes the touch.
  above->setVisible(false);
  tap(150, 120);
  EXPECT_EQ(log, Log{"below"});
}

TEST_F(MenuButtonTest, WhileInputIsBlockedOnlyButtonsEnabledWhileBlockedReact) {
  MenuButton* normal = button(0);
  MenuButton* always = button(-10);
  always->setCallback([this](MenuButton*) { log.push_back("always"); });
  // Hidden, this button cannot take the first tap, which therefore tests the normal button under
  // the block.
  always->setVisible(false);
  // The block lives outside the fixture, so each push needs its pop or later tests would run with
  // input blocked.
  vorrak::Utility::pushInputBlock();
  tap(150, 120);
  EXPECT_EQ(log, Log{});
  always->setVisible(true);
  always->setEnabledWhileBlocked(true);
  tap(150, 120);
  EXPECT_EQ(log, Log{"always"});
  vorrak::Utility::popInputBlock();
  // With the front button gone the last tap reaches the normal one, which shows that the pop
  // lifted the block. The log still holds the earlier "always".
  always->removeFromParent();
  tap(150, 120);
  EXPECT_EQ(log, (Log{"always", "callback"}));
  EXPECT_FALSE(normal->isSelected());
}

TEST_F(MenuButtonTest, StatesReachComponentsOnceAndADisabledButtonStillActivates) {
  MenuButton* stated = button();
  stated->addComponent(new LoggingComponent(&log, "c", 0));
  stated->setButtonState(MenuButton::Disabled);
  // Setting the state it already has is not passed on, so the log below holds one entry, not two.
  stated->setButtonState(MenuButton::Disabled);
  EXPECT_EQ(log, Log{"c state 1"});

  // A component added to a button that is not Normal hears the state at once.
  log.clear();
  stated->addComponent(new LoggingComponent(&log, "late", 0));
  EXPECT_EQ(log, Log{"late state 1"});

  log.clear();
  tap(150, 120);
  EXPECT_NE(std::find(log.begin(), log.end(), "callback"), log.end());
}

// A press zooms to 1.2 within 0.15 s. If a second press during the release zoom took the current
// scale, say 1.1, as its resting scale, it would end at 1.32.
TEST_F(MenuButtonTest, TheZoomNeverGrowsBeyondOnePointTwoTimesTheRestingScale) {
  MenuButton* zooming = button();
  zooming->addComponent(new vorrak::ScaleComponent(zooming, 0));
  touchDown(150, 120);
  stepFor(0.15);
  EXPECT_FLOAT_EQ(zooming->getScale(), 1.2f);
  touchUp(150, 120);
  step(0.05);
  // Pressed again while the release zoom runs: it starts from the remembered scale.
  touchDown(150, 120);
  stepFor(0.15);
  EXPECT_FLOAT_EQ(zooming->getScale(), 1.2f);
  touchUp(150, 120);
  stepFor(0.15);
  EXPECT_FLOAT_EQ(zooming->getScale(), 1.0f);
}

TEST_F(MenuButtonTest, ACallbackMayRemoveItsButton) {
  MenuButton* doomed = button();
  // The removal drops the last reference while the button is still handling the touch, so the
  // button has to survive its own callback.
  doomed->setCallback([](MenuButton* pressed) { pressed->removeFromParentAndCleanup(true); });
  step();  // the autorelease pool lets go: the scene holds the only reference
  tap(150, 120);
  step();
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuButtonTest, TheLabelComponentPulsesWhileHighlightedAndGreysNothingElse) {
  MenuButton* labelled = button();
  vorrak::LabelComponent* label = vorrak::LabelComponent::create(labelled, 0, "Go", "", 12);
  ASSERT_NE(label, nullptr);
  labelled->addComponent(label);
  EXPECT_EQ(label->getLabel()->getParent(), labelled);
  // The label sits in the middle of the 100 × 40 button, at (50, 20).
  EXPECT_FLOAT_EQ(label->getLabel()->getPosition().x, 50);
  EXPECT_FLOAT_EQ(label->getLabel()->getPosition().y, 20);

  labelled->setButtonState(MenuButton::Highlighted);
  // One second darkens red from 255 to about 164 and the next brings it back. The tolerance of 3
  // allows for the frame steps.
  stepFor(1.0 + 1.0 / 60);
  EXPECT_NEAR(label->getColor().r, 164, 3);
  stepFor(1.0);
  EXPECT_NEAR(label->getColor().r, 255, 3);

  // Leaving the state tints back to white and stops the pulse.
  stepFor(0.5);
  labelled->setButtonState(MenuButton::Normal);
  stepFor(1.1);
  EXPECT_EQ(label->getColor().r, 255);
  stepFor(1.0);
  EXPECT_EQ(label->getColor().r, 255);

  // Colour and opacity set on the component reach the label.
  label->setOpacity(100);
  EXPECT_EQ(static_cast<gx::GxLabelTTF*>(label->getLabel())->getOpacity(), 100);
}

}  // namespace

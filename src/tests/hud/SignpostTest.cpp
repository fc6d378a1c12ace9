/*
 * Covers the signpost that leads to a target on or off the screen, and the button that asks to
 * skip a replay. The signpost tests move one shared target node, create a signpost for it and run
 * a single update, after which position, rotation and visibility can be read. The button test
 * works with real taps and elapsed time, and counts the messages that reach the log.
 */
#include <gtest/gtest.h>

#include "hud/Signpost.h"
#include "hud/SkipReplayButton.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "quests/MapMarker.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/MenuButton.h"

namespace vorrak {
namespace {

class SignpostTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    test::registerFrame("HUD_ingame_quest_arrow", {20, 40});
    test::registerFrame("HUD_ingame_quest_icon", {10, 10});
    target = gx::GxNodeRGBA::create();
    scene->addChild(target);
  }
  // The target is moved before the signpost is created, and update(0) computes the placement
  // without letting time pass. Empty bounds stand for the whole screen.
  Signpost* signpostAt(const gx::GxPoint& point, MapMarker* marker = nullptr, const gx::GxRect& bounds = {}) {
    target->setPosition(point);
    Signpost* signpost = Signpost::create(target, marker, "", bounds, "");
    scene->addChild(signpost);
    signpost->update(0);
    return signpost;
  }

  gx::GxNodeRGBA* target = nullptr;
};

TEST_F(SignpostTest, TheArrowSitsWhereTheLineFromTheMiddleLeavesTheBoundsAndPointsBack) {
  // Angles are measured from the screen's middle (240, 160) and grow clockwise. The target at
  // (300, 200) is 60 right and 40 up, so the rotation is -atan(40 / 60) = -33.69 degrees.
  const struct {
    const char* name;
    gx::GxPoint target;
    gx::GxRect bounds;
    gx::GxPoint position;
    float rotation;
  } cases[] = {
      {"inside: on the target", {300, 200}, {}, {300, 200}, -33.69f},
      {"far right", {1000, 160}, {}, {480, 160}, 0},
      {"straight up", {240, 1000}, {}, {240, 320}, -90},
      {"left of given bounds", {-500, 160}, {20, 20, 440, 280}, {20, 160}, -180},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Signpost* signpost = signpostAt(row.target, nullptr, row.bounds);
    EXPECT_NEAR(signpost->getPositionX(), row.position.x, 0.01f);
    EXPECT_NEAR(signpost->getPositionY(), row.position.y, 0.01f);
    EXPECT_NEAR(signpost->getRotation(), row.rotation, 0.01f);
    // The icon stays upright: its turn undoes the signpost's and the arrow's.
    EXPECT_NEAR(signpost->getIcon()->getRotation(), 90 - row.rotation, 0.01f);
    // In the first row the three turns add up to -33.69 - 90 + 123.69 = 0.
    EXPECT_FLOAT_EQ(signpost->getArrow()->getRotation(), -90);
    EXPECT_TRUE(signpost->getContainer()->isVisible());
  }
}

TEST_F(SignpostTest, ItStepsAsideWhileTheMarkersOwnArrowIsInSightAndFollowsTheTargetsOpacity) {
  MapMarker* marker = MapMarker::create(gx::GxRect(0, 0, 480, 320));
  scene->addChild(marker);
  Signpost* signpost = signpostAt({1000, 160}, marker);
  EXPECT_FALSE(signpost->getContainer()->isVisible());
  marker->getContainer()->setVisible(false);
  target->setOpacity(80);
  // Visibility and opacity are taken over during update, so the changes to marker and target need
  // this call to show.
  signpost->update(0);
  EXPECT_TRUE(signpost->getContainer()->isVisible());
  EXPECT_EQ(signpost->getContainer()->getOpacity(), 80);
  EXPECT_FALSE(signpost->getIcon()->isVisible());
}

TEST_F(SignpostTest, TheSkipButtonAsksOnceInTwoSecondsAndNotWhileUnclickable) {
  test::registerFrame("hud_ingame_right_buttonholder", {60, 40});
  for (const char* frame : {"hud_button_fastforw_out", "hud_button_fastforw_in"}) test::registerFrame(frame, {30, 30});
  listen({4});
  SkipReplayButton* button = SkipReplayButton::create();
  button->setPosition({400, 260});
  scene->addChild(button);
  stepFor(2.1);  // the minimum interval also counts from the button's creation
  EXPECT_TRUE(button->getContentSize().equals(gx::GxSize(60, 40)));
  const gx::GxPoint at = centreOf(button->getButton());
  tap(at.x, at.y);
  stepFor(1.0);
  tap(at.x, at.y);
  EXPECT_EQ(log.size(), 1u);
  // This is 2.1 s after the accepted tap but only 1.1 s after the ignored one, so an ignored tap
  // must not restart the interval.
  stepFor(1.1);
  tap(at.x, at.y);
  EXPECT_EQ(log.size(), 2u);
  button->getButton()->setClickable(false);
  // The interval has run out again, which leaves the clickable flag as the only reason for the tap
  // to be ignored.
  stepFor(2.1);
  tap(at.x, at.y);
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace vorrak

/*
 * Tests how an airplane's look follows its unit: the figure's height, the shadow's opacity and the
 * propeller. The fixture registers the frames and the propeller animation, and addJet then builds
 * a jet with a fake figure and starts its map representation. Most tests send the unit a task,
 * step frames and read the resulting positions, opacities and running actions. With an animation
 * speed of 0, or while the unit is hidden, the new pose is expected without any frame in between.
 */
#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "GxTestSupport.h"
#include "AirplaneTestSupport.h"
#include "animation/GxAnimation.h"
#include "animation/GxAnimationCache.h"
#include "core/RandomGenerator.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/AirplaneAnimation.h"
#include "units/AirplaneShadowModifier.h"
#include "units/TaskTypes.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak::test {
namespace {

// The figure's size in points. The tests expect its centre at (20, 15) when landed and 16 points
// higher, at y = 31, when flying.
constexpr float kWidth = 40.0f;
constexpr float kHeight = 30.0f;

/// A jet with its figure (40 × 30), its rules and its look, on a running map representation.
class AirplaneAnimationTest : public AirplaneTest {
 protected:
  // Tile (1, 1) is an airfield served by the player's base at (5, 3), so a jet can land there; the
  // tests use (3, 1) for one in the air. The propeller frame has to be in the cache before the
  // animation looks it up by name.
  void SetUp() override {
    AirplaneTest::SetUp();
    makeAirfieldMap(6, 4, {{1, 1}});
    player = addPlayer("red", false);
    addBase(player, 5, 3, {{1, 1}});
    registerFrame("propellerStill jet", gx::GxSize(12, 4));
    registerFrame("propeller jet 1", gx::GxSize(12, 4));
    registerFrame("jet Shadow", gx::GxSize(20, 10));
    gx::GxAnimation* spin = gx::GxAnimation::create();
    spin->addSpriteFrame(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("propeller jet 1"));
    spin->setDelayPerUnit(0.05f);
    gx::GxAnimationCache::sharedAnimationCache()->addAnimation(spin, "Propeller-jet");
  }
  // The counterpart of the onEnter in addJet: representations still running are taken out before
  // the base class tears down. The shared caches go last, so the next test registers its own
  // frames and animation.
  void TearDown() override {
    for (Unit* unit : units) {
      if (unit->getMapRepresentation()->isRunning()) unit->getMapRepresentation()->onExit();
    }
    AirplaneTest::TearDown();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    gx::GxAnimationCache::purgeSharedAnimationCache();
  }

  /// The jet at (x, y), landed or flying, with its look; animations at `speed`.
  AirplaneAnimation* addJet(int x, int y, bool landed, float speed = 1.0f) {
    airplane = addPlane(player, x, y, landed);
    jet = airplane->getUnit();
    // Set before the look is created and posed, so that the speed already holds when the first
    // pose is taken.
    jet->getContext()->setFloat(kKeyAnimationSpeed, speed);
    visual = FakeVisual::attach(jet, &log);
    visual->getNode()->setContentSize(gx::GxSize(kWidth, kHeight));
    AirplaneAnimation* look = AirplaneAnimation::create(jet, "jet", 2, AirplaneAnimation::kName);
    jet->addComponent(look);
    // Poses the look directly, without a task: a flying jet has its shadow at opacity 100 before
    // the first frame.
    look->setLanded(landed);
    jet->getMapRepresentation()->onEnter();
    return look;
  }
  float figureY() const { return visual->getNode()->getPositionY(); }
  // A still propeller has no running action, so the count alone tells the two states apart.
  static bool spins(AirplaneAnimation* look) { return look->getPropeller()->numberOfRunningActions() > 0; }
  static bool showsStillFrame(AirplaneAnimation* look) {
    return look->getPropeller()->isFrameDisplayed(
        gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("propellerStill jet"));
  }

  Player* player = nullptr;
  AirplaneComponent* airplane = nullptr;
  Unit* jet = nullptr;
  FakeVisual* visual = nullptr;
  Log log;
};

TEST_F(AirplaneAnimationTest, TheShadowLiesUnderTheFigureAndThePropellerSitsOnIt) {
  AirplaneAnimation* look = addJet(1, 1, true);
  EXPECT_EQ(look->getShadow()->getParent(), jet->getMapRepresentation());
  EXPECT_EQ(look->getShadow()->getZOrder(), -1);
  EXPECT_TRUE(look->getShadow()->getPosition().equals(gx::GxPoint(10, 5)));
  // The propeller is a child of the figure and so moves with it, while the shadow belongs to the
  // map representation and stays behind when the figure rises.
  EXPECT_EQ(look->getPropeller()->getParent(), visual->getNode());
  EXPECT_TRUE(look->getPropeller()->getPosition().equals(gx::GxPoint(10, 5)));
  EXPECT_EQ(look->getShadow()->getOpacity(), 255);
  EXPECT_TRUE(showsStillFrame(look));
  EXPECT_EQ(jet->getComponent(AirplaneAnimation::kName), look);
}

TEST_F(AirplaneAnimationTest, TheShadowShowsTheProductOfItsTwoControls) {
  AirplaneAnimation* look = addJet(3, 1, false);
  AirplaneShadowModifier* visibility = look->getShadowVisibility();
  AirplaneShadowModifier* altitude = look->getShadowAltitude();
  // In the air the altitude control stands at 100 and the visibility at 255: 255 × 100 / 255 =
  // 100.
  EXPECT_EQ(look->getShadow()->getOpacity(), 100);
  altitude->stopAllActions();  // no flicker
  altitude->setOpacity(100);
  visibility->setOpacity(128);
  EXPECT_EQ(look->getShadow()->getOpacity(), 50);  // 128 × 100 / 255
  // The product goes to the shadow only; each control keeps the value it was given.
  EXPECT_EQ(visibility->getOpacity(), 128);
  EXPECT_EQ(altitude->getOpacity(), 100);
  visibility->setColor(gx::gxColor3B{10, 20, 30});
  EXPECT_EQ(look->getShadow()->getColor().g, 20);

  // A modifier without partner keeps its value to itself.
  AirplaneShadowModifier* lone = AirplaneShadowModifier::create(look->getShadow());
  lone->setOpacity(7);
  EXPECT_EQ(look->getShadow()->getOpacity(), 50);
}

TEST_F(AirplaneAnimationTest, WithoutAnimationSpeedPosesSwitchAtOnce) {
  AirplaneAnimation* look = addJet(1, 1, true, 0.0f);
  EXPECT_EQ(figureY(), kHeight / 2);
  jet->executeTask(TaskData(OBJECT_TASK_TAKE_OFF));
  EXPECT_FALSE(airplane->isLanded());
  // 15 + 16 = 31, reached without a single frame.
  EXPECT_EQ(figureY(), kHeight / 2 + 16);
  EXPECT_EQ(look->getShadow()->getOpacity(), 100);
  EXPECT_TRUE(spins(look));
  EXPECT_TRUE(visual->getNode()->numberOfRunningActions() > 0);  // the hover

  jet->executeTask(TaskData(OBJECT_TASK_LAND));
  EXPECT_TRUE(airplane->isLanded());
  EXPECT_TRUE(visual->getNode()->getPosition().equals(gx::GxPoint(kWidth / 2, kHeight / 2)));
  EXPECT_EQ(look->getShadow()->getOpacity(), 255);
  EXPECT_FALSE(spins(look));
  EXPECT_TRUE(showsStillFrame(look));
  // Landing has to end the hover as well, or the figure would go on bobbing on the ground.
  EXPECT_EQ(visual->getNode()->numberOfRunningActions(), 0u);
}

TEST_F(AirplaneAnimationTest, TakingOffRisesForASecondThenHoversWithAFlickeringShadow) {
  AirplaneAnimation* look = addJet(1, 1, true);
  jet->executeTask(TaskData(OBJECT_TASK_TAKE_OFF));
  EXPECT_TRUE(spins(look));
  // A frame of no time first, so that the new movements have begun when the timed frame comes.
  frame(0.0);
  frame(0.5);
  // Half way up is y = 23; the band from 19 to 27 leaves room for a rise that is not linear.
  EXPECT_GT(figureY(), kHeight / 2 + 4);
  EXPECT_LT(figureY(), kHeight / 2 + 12);
  // 1.01 s in all, just past the rise. The hover may already have begun, hence the tolerances
  // below.
  frame(0.51);
  EXPECT_NEAR(figureY(), kHeight / 2 + 16, 0.5);
  EXPECT_NEAR(look->getShadow()->getOpacity(), 100, 1);
  // Hovering: the figure bobs by 2 points, the shadow between 95 and 104.
  float lowest = 255;
  float highest = 0;
  // 80 frames of 0.05 s make 4 s, more than seven times the longest hover period of 0.54 s. The
  // period is random and the samples can miss the turning points, so the extremes are checked to
  // within one step of 95 and 104.
  for (int i = 0; i < 80; ++i) {
    frame(0.05);
    const float opacity = look->getShadow()->getOpacity();
    lowest = std::min(lowest, opacity);
    highest = std::max(highest, opacity);
    EXPECT_GE(figureY(), kHeight / 2 + 16 - 0.01);
    EXPECT_LE(figureY(), kHeight / 2 + 18 + 0.01);
  }
  EXPECT_LE(lowest, 96);
  EXPECT_GE(highest, 103);
  EXPECT_GE(lowest, 95);
  EXPECT_LE(highest, 104);

  jet->executeTask(TaskData(OBJECT_TASK_LAND));
  frame(0.0);
  frame(1.05);
  EXPECT_NEAR(figureY(), kHeight / 2, 0.01);
  EXPECT_EQ(look->getShadow()->getOpacity(), 255);
  EXPECT_FALSE(spins(look));
  EXPECT_TRUE(showsStillFrame(look));
}

TEST_F(AirplaneAnimationTest, AHiddenAirplaneChangesPoseAtOnce) {
  AirplaneAnimation* look = addJet(1, 1, true);
  jet->setHiddenByFog(true, 0.0f);
  ASSERT_TRUE(jet->isHidden());
  jet->executeTask(TaskData(OBJECT_TASK_TAKE_OFF));
  EXPECT_EQ(figureY(), kHeight / 2 + 16);
  // The altitude control is read by itself, since the shadow's own opacity also depends on the
  // visibility.
  EXPECT_EQ(look->getShadowAltitude()->getOpacity(), 100);
}

TEST_F(AirplaneAnimationTest, ShowingAndHidingFadeShadowAndPropeller) {
  AirplaneAnimation* look = addJet(1, 1, true);
  gx::GxSprite* propeller = look->getPropeller();
  // Without duration the shadow goes at once; the propeller's opacity too, but it stays visible
  // for the delay.
  jet->executeTask(TaskData(OBJECT_TASK_HIDDEN, TaskData::floatToValue(0.0f), TaskData::floatToValue(0.3f)));
  EXPECT_EQ(look->getShadow()->getOpacity(), 0);
  EXPECT_EQ(propeller->getOpacity(), 0);
  frame(0.0);
  frame(0.01);
  EXPECT_FALSE(look->getShadowVisibility()->isVisible());
  EXPECT_TRUE(propeller->isVisible());
  // 0.36 s in all, past the delay of 0.3 s.
  frame(0.35);
  EXPECT_FALSE(propeller->isVisible());

  jet->executeTask(TaskData(OBJECT_TASK_SHOWN, TaskData::floatToValue(0.0f), 0));
  EXPECT_EQ(look->getShadow()->getOpacity(), 255);
  EXPECT_EQ(propeller->getOpacity(), 255);
  EXPECT_TRUE(propeller->isVisible());
  EXPECT_TRUE(look->getShadowVisibility()->isVisible());

  // A half-faded shadow: the visibility control at half way, over the landed altitude.
  jet->executeTask(TaskData(OBJECT_TASK_HIDDEN, TaskData::floatToValue(1.0f), 0));
  frame(0.0);
  frame(0.5);
  // Half of 255 for the visibility, times the landed altitude of 255 / 255, gives about 127.
  EXPECT_NEAR(look->getShadow()->getOpacity(), 127, 2);
  EXPECT_NEAR(propeller->getOpacity(), 127, 2);
  jet->executeTask(TaskData(OBJECT_TASK_SHOWN, TaskData::floatToValue(0.5f), 0));  // stops the hiding
  frame(0.0);
  // By now 1.1 s have passed since the hiding began. Had it gone on running, it would have ended
  // after 1 s and left the propeller invisible.
  frame(0.6);
  EXPECT_EQ(look->getShadow()->getOpacity(), 255);
  EXPECT_TRUE(propeller->isVisible());
}

TEST_F(AirplaneAnimationTest, ADyingAirplaneSinksAndFadesAndItsPropellerStopsFollowing) {
  AirplaneAnimation* look = addJet(3, 1, false);
  jet->getContext()->setFloat(kKeyAnimationSpeed, 1.0f);
  // The start of the death sets the impact duration, and the unit's death then marks the look as
  // destroyed.
  jet->executeTask(TaskData(OBJECT_TASK_DEATH_STARTED));
  EXPECT_FLOAT_EQ(jet->getContext()->getFloat(kKeyImpactDuration), 1.35f);
  jet->executeTask(TaskData(OBJECT_TASK_UNIT_DIED));
  EXPECT_TRUE(look->isDestroyed());
  frame(0.0);
  frame(0.4);
  EXPECT_NEAR(figureY(), kHeight / 2, 0.01);
  // 1.05 s after the death; the figure was already down after 0.4 s, while the fade is only
  // checked here.
  frame(0.65);
  EXPECT_EQ(look->getShadow()->getOpacity(), 0);
  EXPECT_EQ(look->getPropeller()->getOpacity(), 0);
  // Landing afterwards shows no propeller again.
  look->setLanded(true);
  EXPECT_EQ(look->getPropeller()->getOpacity(), 0);
}

TEST_F(AirplaneAnimationTest, TheHoverPeriodIsDrawnFromTheGlobalGenerator) {
  RandomGenerator& global = RandomGenerator::getGlobal();
  // The reference makes this replace the global generator itself. It has to happen before addJet,
  // which draws the period.
  global = RandomGenerator(42);
  RandomGenerator expected(42);
  // Draws from 0 to 9 give periods from 0.45 to 0.54; a 3, for example, gives 0.48.
  const float period = 0.45f + static_cast<float>(expected.nextInt(10)) * 0.01f;
  AirplaneAnimation* look = addJet(1, 1, true);
  EXPECT_FLOAT_EQ(look->getHoverPeriod(), period);
  // Equal states also show that nothing else in addJet draws from the global generator.
  EXPECT_EQ(global.getState(), expected.getState());  // one draw
  EXPECT_GE(look->getHoverPeriod(), 0.45f);
  EXPECT_LE(look->getHoverPeriod(), 0.54f);
}

TEST_F(AirplaneAnimationTest, ARestoredAirplaneTakesThePoseOfItsSupplyRange) {
  AirplaneAnimation* look = addJet(3, 1, false, 0.0f);
  // The tile passed in decides the pose: (1, 1) is served by the player's base, (3, 1) is not.
  // With a speed of 0 the look follows at once.
  airplane->restore(2, {1, 1});
  EXPECT_TRUE(airplane->isLanded());
  EXPECT_EQ(figureY(), kHeight / 2);
  EXPECT_EQ(look->getShadow()->getOpacity(), 255);
  airplane->restore(2, {3, 1});
  EXPECT_EQ(figureY(), kHeight / 2 + 16);
  EXPECT_EQ(look->getShadow()->getOpacity(), 100);
}

// The figure's movements are made in advance: a change of pose stops the one that runs and
// leaves the others alone, so the engine never hears of an action that was not running.
TEST_F(AirplaneAnimationTest, AChangeOfPoseStopsOnlyTheMovementThatRuns) {
  AirplaneAnimation* look = nullptr;
  // The capture covers the creation too, and a setLanded(true) on a jet that has already landed,
  // where no movement runs that could be stopped.
  const std::string out = gxtest::captureStdout([&] {
    look = addJet(1, 1, true);
    look->setLanded(true);
    jet->executeTask(TaskData(OBJECT_TASK_TAKE_OFF));
    frame(0.0);
    frame(0.5);
    jet->executeTask(TaskData(OBJECT_TASK_LAND));  // halfway up
    frame(0.0);
    frame(1.05);
    // Both changes fall between two frames, so the hover just started has to be stopped again
    // before it has moved the figure.
    look->setLanded(false);
    look->setLanded(true);
  });
  EXPECT_EQ(out.find("Target not found"), std::string::npos) << out;
  EXPECT_NEAR(figureY(), kHeight / 2, 0.01) << "the take-off stopped where the landing began";
  EXPECT_EQ(visual->getNode()->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace vorrak::test

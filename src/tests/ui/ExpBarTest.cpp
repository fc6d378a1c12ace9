/*
 * Checks the fill calculation of the experience bar by itself, then the bar as built from a
 * profile. The bar reads level, experience and sprite frames while it is created, so all of them
 * are set up first and later changes do not reach it.
 */
#include "ui/ExpBar.h"

#include <gtest/gtest.h>

#include "battle/GameConfig.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "gxextensions/GxProgressSprite.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using vorrak::ExpBar;
using vorrak::GameConfig::computeXpForLevel;

TEST(ExpBarFillTest, TheFillMeasuresFromThisLevelsThresholdToTheNext) {
  // The cases below are worked out from these thresholds: at level 2, 525 gives (525 − 325) / (725
  // − 325) = 0.5.
  ASSERT_EQ(computeXpForLevel(2), 325u);
  ASSERT_EQ(computeXpForLevel(3), 725u);
  const uint64_t xp49 = computeXpForLevel(49);
  const uint64_t xp50 = computeXpForLevel(50);
  struct Case {
    uint64_t experience;
    int level;
    float fill;
  };
  // Experience below the level's threshold gives 0 instead of a negative fill, and reaching the
  // next threshold gives 1. Level 1 measures from zero, so 250 gives 250 / 325. Levels 50 and 61
  // are full even with no experience.
  for (const Case& c : {Case{525, 2, 0.5f}, Case{325, 2, 0}, Case{100, 2, 0}, Case{725, 2, 1},
                        Case{xp49 + (xp50 - xp49) / 4, 49, 0.25f}, Case{0, 50, 1}, Case{0, 61, 1}, Case{0, 1, 0},
                        Case{250, 1, 250.0f / 325}}) {
    SCOPED_TRACE(c.level);
    EXPECT_NEAR(ExpBar::fillFor(c.experience, c.level), c.fill, 1e-5);
  }
}

class ExpBarTest : public vorrak::test::UiProfileTest {};

TEST_F(ExpBarTest, ItShowsTheProfilesLevelAndProgressOnceWhenMade) {
  vorrak::test::registerFrame("playerrank_bg", gx::GxSize(120, 24));
  vorrak::test::registerFrame("playerrank_border", gx::GxSize(120, 24));
  vorrak::test::registerFrame("playerrank_bar", gx::GxSize(112, 16));
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  profile->setPlayerLevel(2);
  // The bar takes its experience from inventory slot 0; 525 at level 2 is the half-filled case
  // from above.
  profile->getInventory()->setCount(0, 525);
  ExpBar* bar = ExpBar::create();
  scene->addChild(bar);
  EXPECT_FLOAT_EQ(bar->getContentSize().width, 120);
  ASSERT_NE(bar->getBar(), nullptr);
  EXPECT_FLOAT_EQ(bar->getBar()->getProgress(), 0.5f);
  EXPECT_FLOAT_EQ(bar->getBar()->getCurrentValue(), 0.5f) << "shown at once";
  EXPECT_EQ(std::string(bar->getLabel()->getString()),
            std::string(vorrak::getLocalizedText("T_GAME_LEVELEND_REWARDSCREEN_LVL")) + " 2");
  EXPECT_EQ(bar->getLabel()->getColor().r, 0);
  EXPECT_EQ(bar->getBar()->getZOrder(), 2);
  EXPECT_EQ(bar->getLabel()->getZOrder(), 4);
  profile->getInventory()->setCount(0, 700);
  step();
  // A bar that followed the profile would now show (700 − 325) / 400 = 0.9375.
  EXPECT_FLOAT_EQ(bar->getBar()->getProgress(), 0.5f) << "built once, it does not follow";

  gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
  // With the frame cache emptied, create() still answers a node but getBar() is null, so callers
  // have to check it.
  ExpBar* bare = ExpBar::create();
  ASSERT_NE(bare, nullptr) << "missing frames leave their parts out";
  EXPECT_EQ(bare->getBar(), nullptr);
}

}  // namespace

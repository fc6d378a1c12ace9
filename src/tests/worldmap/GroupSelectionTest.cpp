/*
 * Drives the party selection scene through the director and checks what it reports to analytics,
 * when it heals the roster, and how the two scene creators it is given reach its layer. A test
 * makes the scene, hands it to replaceScene and steps once so that the change takes place. The
 * fixture moves the clock by hand, so the healing follows from the minutes a test lets pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxDirector.h"
#include "data/PlayerProfile.h"
#include "framework/core/audio/SoundEngine.h"
#include "party/Group.h"
#include "services/GameAnalytics.h"
#include "tests/worldmap/PartyCardTestSupport.h"
#include "ui/KTZButton.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/Location.h"

namespace group_selection_test {

using vorrak::GroupSelection;

class GroupSelectionTest : public vorrak::test::PartyCardTest {
 protected:
  void SetUp() override {
    PartyCardTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    hero->setUnlocked(true);
    scout->setUnlocked(true);
  }
  void TearDown() override {
    // The screen stack is kept outside the fixture; entering a root here replaces the name the
    // last selection left there.
    vorrak::GameAnalytics::enterRootScreen("");
    zqutil::SoundEngine::purgeInstance();  // the screen's music made it
    PartyCardTest::TearDown();
  }
  /// Moves the roster clock on; the roster heals 10 points a minute.
  static void passMinutes(int minutes) { s_clockNow += static_cast<int64_t>(minutes) * 60 * 1000000; }
};

TEST_F(GroupSelectionTest, TheScreenIsReportedByGameMode) {
  const struct {
    int mode;
    const char* screen;
  } rows[] = {{1, "GroupSelectionArena"}, {2, "GroupSelection"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.screen);
    vorrak::PlayerProfile::getInstance()->setGameMode(row.mode);
    GroupSelection* selection = GroupSelection::create([] { return gx::GxScene::create(); }, {});
    ASSERT_NE(selection, nullptr);
    director->replaceScene(selection);
    step();
    // The whole stack is compared, so the second mode's screen has to replace the first one and
    // not lie on top of it.
    EXPECT_EQ(vorrak::GameAnalytics::getScreenStack(), (std::vector<std::string>{row.screen}));
  }
}

TEST_F(GroupSelectionTest, AnEmptyBackCreatorHidesBackAndTheCreatorsReachTheLayer) {
  int backs = 0;
  GroupSelection* withBack = GroupSelection::create(
      [&backs] {
        ++backs;
        return gx::GxScene::create();
      },
      {});
  ASSERT_NE(withBack, nullptr);
  director->replaceScene(withBack);
  step();
  EXPECT_TRUE(withBack->getLayer()->getBackButton()->isVisible());
  withBack->getLayer()->back();
  // No step lies between the call and this count, so back() has to run the creator at once.
  EXPECT_EQ(backs, 1);
  stepFor(1.1);

  GroupSelection* withoutBack = GroupSelection::create({}, [] { return gx::GxScene::create(); });
  ASSERT_NE(withoutBack, nullptr);
  director->replaceScene(withoutBack);
  step();
  EXPECT_FALSE(withoutBack->getLayer()->getBackButton()->isVisible());
  withoutBack->getLayer()->back();
  // With no creator there is nowhere to go, so back() must not mark the layer as leaving.
  EXPECT_FALSE(withoutBack->getLayer()->isLeaving());
}

TEST_F(GroupSelectionTest, TheRosterHealsWhenTheSceneIsMadeAndAgainWhenItIsEntered) {
  hero->setMissingHealth(80);
  passMinutes(2);
  GroupSelection* selection = GroupSelection::create({}, {});
  ASSERT_NE(selection, nullptr);
  const float afterInit = hero->getMissingHealth();
  // Two minutes at 10 points take 20 off the 80 missing. The next two minutes take the 60 down to
  // 40, but not before the scene is entered.
  EXPECT_FLOAT_EQ(afterInit, 60.0f);
  passMinutes(2);
  // A frame without time: only entering heals, the layer's half-second refresh stays idle.
  director->replaceScene(selection);
  step(0);
  // Even a step of no time has to carry out the scene change, or the check below would not be
  // about entering.
  ASSERT_EQ(director->getRunningScene(), selection);
  EXPECT_FLOAT_EQ(hero->getMissingHealth(), 40.0f);
}

TEST_F(GroupSelectionTest, ALocationsStartLeadsHereUnlessTheGameSetsAnotherWay) {
  int battles = 0;
  const vorrak::Location::StartCreators& creators = vorrak::Location::getStartCreators();
  ASSERT_TRUE(creators.groupSelection);
  gx::GxScene* made = creators.groupSelection({}, [&battles] {
    ++battles;
    return gx::GxScene::create();
  });
  // The creator's return type is the plain scene, so the cast is what proves that the default way
  // leads to this screen.
  auto* selection = dynamic_cast<GroupSelection*>(made);
  ASSERT_NE(selection, nullptr);
  director->replaceScene(selection);
  step();
  EXPECT_FALSE(selection->getLayer()->getBackButton()->isVisible()) << "the world map gives no back creator";
  // The battle creator is merely handed on as the next step; making the selection must not run it.
  EXPECT_EQ(battles, 0);
}

}  // namespace group_selection_test

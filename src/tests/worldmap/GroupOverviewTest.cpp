/*
 * Makes overviews of the party and checks their slots: five in number, as wide as the stone
 * background, with the lock on the last one tied to a flag in the player's profile.
 */
#include <gtest/gtest.h>

#include "data/PlayerProfile.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/SelectionTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/UiFunctions.h"
#include "worldmap/GroupMemberPortrait.h"
#include "worldmap/GroupOverview.h"

namespace group_overview_test {

class GroupOverviewTest : public vorrak::test::UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    director->setContentScaleFactor(2);
    solvane::loadSpriteSheet("gfx/menu/menu", nullptr, false);
  }
  void TearDown() override {
    // The scale factor is put back before the base fixture goes, so that the 2 from SetUp does not
    // carry over into later tests.
    director->setContentScaleFactor(1);
    UiProfileTest::TearDown();
  }

  vorrak::test::RecordingSelectionHandler handler{&log};
};

TEST_F(GroupOverviewTest, FiveSlotsStandOnStoneWithTheFifthLockedUntilItsUnlockWasShown) {
  vorrak::GroupOverview* locked = vorrak::GroupOverview::create(&handler);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->getPortraitCount(), 5);
  EXPECT_FLOAT_EQ(locked->getContentSize().width, vorrak::spriteOrEmpty("stone_bg")->getContentSize().width);
  // Indices start at 0, so i == 4 is the fifth slot; slots 0 to 3 must be open.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(locked->getPortrait(i)->isLocked(), i == 4);
  vorrak::PlayerProfile::getInstance()->setFifthSlotUnlockShown(true);
  // A new overview is made after the flag is set, as the check is on what a slot reads when it is
  // made.
  EXPECT_FALSE(vorrak::GroupOverview::create(&handler)->getPortrait(4)->isLocked());
}

}  // namespace group_overview_test

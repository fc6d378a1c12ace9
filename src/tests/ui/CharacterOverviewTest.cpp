/*
 * Checks the row of character portraits in a running scene: where the slots stand, which of them
 * take a character, how focus and touches are passed on and how a lock disappears. The fixture
 * loads the menu sheets and builds five characters before a test makes its row, because sizes are
 * compared with sprites looked up by name. Calls to the selection handler land in the log at once,
 * while messages posted by portraits appear there after deliverPosted(). Time moves only by
 * explicit steps, so the checks of fades and long presses depend on the steps before them.
 */
#include "ui/CharacterOverview.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/GameEventDispatcher.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "nodes/GxScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/gxextensions/GxExtensionsTestSupport.h"
#include "tests/ui/SelectionTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/MenuButton.h"
#include "ui/UiFunctions.h"
#include "worldmap/GroupMemberPortrait.h"

namespace {

using vorrak::Character;
using vorrak::CharacterOverview;
using vorrak::GroupMemberPortrait;
using vorrak::test::isPoint;
using vorrak::test::Log;

// A row as a party screen makes it, with its portrait count.
class Row : public CharacterOverview {
 public:
  static Row* create(vorrak::ISelectionHandler* handler, int count) {
    auto* row = new Row(handler, count);
    return gx::gxCreated(row, row->init());
  }

 private:
  Row(vorrak::ISelectionHandler* handler, int count) : CharacterOverview(handler, count) {}
};

// Rows at (240, 100) with the game's round slots, 56 points wide, and five characters a to e.
class CharacterOverviewTest : public vorrak::test::UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    director->setContentScaleFactor(2);
    solvane::loadSpriteSheet("gfx/menu/menu", nullptr, false);
    solvane::loadSpriteSheet("gfx/menu/menu_universal", nullptr, false);
    // The vector gets its full size before a character is built from one of its elements, so the
    // definitions do not move afterwards. The characters vector does grow in the loop, so pointers
    // to its elements may be taken only after SetUp().
    definitions = std::vector<vorrak::UnitData>(5);
    for (size_t i = 0; i < definitions.size(); ++i) {
      definitions[i].id = std::string(1, static_cast<char>('a' + i));
      characters.emplace_back(definitions[i]);
    }
  }
  void TearDown() override {
    director->setContentScaleFactor(1);
    UiProfileTest::TearDown();
  }
  Row* row(int count) {
    Row* made = Row::create(&handler, count);
    made->setPosition(gx::GxPoint(240, 100));
    scene->addChild(made);
    step();
    return made;
  }
  // Delivers what the portraits posted.
  static void deliverPosted() {
    for (int i = 0; i < 3; ++i) vorrak::GameEventDispatcher::getInstance()->update(0);
  }

  std::vector<vorrak::UnitData> definitions;
  std::vector<Character> characters;
  vorrak::test::RecordingSelectionHandler handler{&log};
};

TEST_F(CharacterOverviewTest, FivePortraitsStandOnTheStoneWithTheFifthLockedUntilItsUnlockWasShown) {
  Row* locked = row(5);
  const float width = locked->getPortrait(0)->getContentSize().width;
  EXPECT_FLOAT_EQ(width, 56);
  EXPECT_FLOAT_EQ(locked->getContentSize().width, vorrak::spriteOrEmpty("stone_bg")->getContentSize().width);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // With width 56, slot 0 stands at 56 * -2 + 2.5 = -109.5 and slot 1 at 56 * -1 + 2 = -54,
    // measured from the middle of the row. The shrinking second term brings neighbours half a
    // point closer than their width, here 55.5 apart.
    EXPECT_TRUE(isPoint(locked->getPortrait(i)->getPosition(), width * (i + 0.5f - 2.5f) + (5 - i) / 2.0f, 0));
    EXPECT_EQ(locked->getPortrait(i)->isLocked(), i == 4);
  }
  EXPECT_FLOAT_EQ(locked->getPortrait(1)->getPositionX() - locked->getPortrait(0)->getPositionX(), width - 0.5f);
  EXPECT_EQ(locked->getPortrait(5), nullptr);
  EXPECT_EQ(locked->getPortrait(-1), nullptr);

  for (int i = 0; i < 4; ++i) EXPECT_EQ(locked->addCharacter(&characters[i]), locked->getPortrait(i));
  // Four slots are taken and the fifth is locked, so the character is refused with null, and the
  // list keeps a null in that position.
  EXPECT_FALSE(locked->canSelectCharacter(&characters[4]));
  EXPECT_EQ(locked->addCharacter(&characters[4]), nullptr);
  EXPECT_EQ(locked->getCharacters(),
            (std::vector<Character*>{&characters[0], &characters[1], &characters[2], &characters[3], nullptr}));

  vorrak::PlayerProfile::getInstance()->setFifthSlotUnlockShown(true);
  Row* open = row(5);
  EXPECT_FALSE(open->getPortrait(4)->isLocked());
  for (int i = 0; i < 4; ++i) open->addCharacter(&characters[i]);
  EXPECT_TRUE(open->canSelectCharacter(&characters[4]));
  EXPECT_EQ(open->addCharacter(&characters[4]), open->getPortrait(4));
}

TEST_F(CharacterOverviewTest, OnePortraitStandsBetweenTwoBorderPieces) {
  Row* single = row(1);
  const float border = vorrak::spriteOrEmpty("worldmap_travelmenu_einfassung_l")->getContentSize().width;
  ASSERT_GT(border, 0);
  EXPECT_FLOAT_EQ(single->getContentSize().width, 2 * border);
  // The formula of the row of five with one slot: 56 * (0.5 - 0.5) + 1 / 2 = 0.5.
  EXPECT_TRUE(isPoint(single->getPortrait(0)->getPosition(), 0.5f, 0));
  EXPECT_TRUE(isPoint(single->getPanel()->getPosition(), border, 0));
  EXPECT_FALSE(single->hasAnyCharacter());
}

TEST_F(CharacterOverviewTest, TheFocusedCharacterIsMarkedAsSoonAsItArrives) {
  Row* overview = row(5);
  // The focus is given while the row is still empty, so the row has to remember the character and
  // mark its portrait when addCharacter() places it.
  overview->setCharacterFocused(&characters[1], true);
  GroupMemberPortrait* other = overview->addCharacter(&characters[0]);
  GroupMemberPortrait* focused = overview->addCharacter(&characters[1]);
  EXPECT_FALSE(other->isSelected());
  EXPECT_TRUE(focused->isSelected());
  stepFor(0.2);
  EXPECT_EQ(focused->getHighlight()->getOpacity(), 255);
  EXPECT_EQ(other->getHighlight()->getOpacity(), 0);
  // The ring lives above the row but follows its portrait.
  EXPECT_TRUE(isPoint(focused->getHighlight()->getParent()->getPosition(), focused->getPositionX(), 0));

  // Removing a character that is not in the row gives null and moves nothing. Removing one that is
  // there gives back the portrait it left, unmarked and empty.
  EXPECT_EQ(overview->removeCharacter(&characters[3]), nullptr);
  EXPECT_EQ(overview->getCharacters()[1], &characters[1]);
  EXPECT_EQ(overview->removeCharacter(&characters[1]), focused);
  EXPECT_FALSE(focused->isSelected());
  EXPECT_FALSE(focused->hasCharacter());
  EXPECT_TRUE(overview->hasAnyCharacter());
}

TEST_F(CharacterOverviewTest, TapsAndLongPressesOfPortraitsReachTheScreen) {
  listen({73, 255});
  Row* overview = row(5);
  // The row fills from the left, so c lands in slot 0 and slot 1 stays empty.
  GroupMemberPortrait* filled = overview->addCharacter(&characters[2]);
  GroupMemberPortrait* empty = overview->getPortrait(1);
  GroupMemberPortrait* locked = overview->getPortrait(4);
  stepFor(0.6);

  gx::GxPoint at = centreOf(filled);
  touchDown(at.x, at.y);
  // A hold of 0.3 seconds still counts as a tap, which goes straight to the handler. The 0.55
  // seconds below count as a long press: message 73 is posted and no deselection follows.
  stepFor(0.3);
  touchUp(at.x, at.y);
  EXPECT_EQ(log, (Log{"deselect c"}));

  log.clear();
  touchDown(at.x, at.y);
  stepFor(0.55);
  touchUp(at.x, at.y);
  deliverPosted();
  EXPECT_EQ(log, (Log{"ui:73"}));

  log.clear();
  at = centreOf(empty);
  tap(at.x, at.y);
  EXPECT_EQ(log, (Log{"empty portrait"}));

  log.clear();
  at = centreOf(locked);
  tap(at.x, at.y);
  deliverPosted();
  EXPECT_EQ(log, (Log{"ui:255"}));
  EXPECT_TRUE(locked->isLocked());
}

TEST_F(CharacterOverviewTest, UnlockingFadesTheLockAwayInTwoSecondsAndVariantsRunOnAcrossRows) {
  Row* first = row(5);
  // The frame index cycles through 0, 1 and 2 and goes on from one row to the next: if the first
  // row ends on 1, the second runs 2, 0, 1, 2, 0.
  const int next = (first->getPortrait(4)->getFrameIndex() + 1) % 3;
  Row* second = row(5);
  EXPECT_EQ(second->getPortrait(0)->getFrameIndex(), next);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(second->getPortrait(i)->getFrameIndex(), (second->getPortrait(i - 1)->getFrameIndex() + 1) % 3);
  }

  GroupMemberPortrait* fifth = first->getPortrait(4);
  EXPECT_EQ(fifth->getTapTarget()->getOpacity(), 255);
  EXPECT_FALSE(fifth->getFrameOverlay()->isVisible());
  // Unlocking adds one child for the fade. It is still there after 1.9 seconds and gone after 2.1,
  // when the count is back at this value.
  const unsigned int parts = fifth->getChildrenCount();
  fifth->setLocked(false);
  EXPECT_EQ(fifth->getChildrenCount(), parts + 1);
  EXPECT_EQ(fifth->getTapTarget()->getOpacity(), 0);
  EXPECT_TRUE(fifth->getFrameOverlay()->isVisible());
  stepFor(1.9);
  EXPECT_EQ(fifth->getChildrenCount(), parts + 1);
  stepFor(0.2);
  EXPECT_EQ(fifth->getChildrenCount(), parts);
  // Locking shows the lock at once.
  fifth->setLocked(true);
  EXPECT_EQ(fifth->getChildrenCount(), parts);
  EXPECT_FALSE(fifth->getFrameOverlay()->isVisible());
}

}  // namespace

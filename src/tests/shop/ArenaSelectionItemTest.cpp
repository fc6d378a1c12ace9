/*
 * Builds single arena cards from small arena tables and checks how a card answers the player's
 * level, the arena's rules, selection, taps and its entry on stage. A test writes a table, sets
 * the player where that matters, and then asks the fixture for the card of the table's first row.
 * The card joins the running scene at once or stays off stage, where the fixture holds it until
 * tear-down. What the card tells its listener lands in one list of strings, so a single comparison
 * checks both the calls and their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ArenaLocationData.h"
#include "data/PlayerProfile.h"
#include "labels/GxLabelTTF.h"
#include "shop/ArenaSelectionItem.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/shop/ArenaTestSupport.h"
#include "ui/DoubleLabel.h"
#include "ui/MenuButton.h"
#include "ui/NewBadge.h"

namespace vorrak::test {
namespace arena_selection_item_test {

/// Records the cards' calls as "selected <id>", "clicked <id>" and "info <id>".
class RecordingArenaListener : public IArenaSelectionItemListener {
 public:
  void onItemSelected(ArenaSelectionItem* item) override { calls.push_back("selected " + item->getLocation()->getId()); }
  void onItemClicked(ArenaSelectionItem* item) override { calls.push_back("clicked " + item->getLocation()->getId()); }
  void onInfoRequested(ArenaSelectionItem* item) override { calls.push_back("info " + item->getLocation()->getId()); }

  std::vector<std::string> calls;
};

class ArenaSelectionItemTest : public ArenaTest {
 protected:
  void TearDown() override {
    // A card that never came on stage still runs its glow: the actions let go of it here.
    for (ArenaSelectionItem* item : m_offStage) {
      // A running card is one that a test added to the scene later, as the banner test does. It is
      // not cleaned up here and only gives back the fixture's reference.
      if (!item->isRunning()) item->cleanup();
      item->release();
    }
    // Comes last because it empties the arena table, which the cards were made from.
    ArenaTest::TearDown();
  }
  /// The card of the table's first arena, on stage unless `entered` is false (then the fixture
  /// keeps it until the end).
  ArenaSelectionItem* card(bool entered = true) {
    // Needs a loaded table with at least one row, so writeArenas() has to come first.
    ArenaSelectionItem* item = ArenaSelectionItem::create(ArenaLocationData::getAll().at(0));
    // EXPECT rather than ASSERT: a fatal gtest assertion returns without a value and cannot stand
    // in a function that returns a pointer.
    EXPECT_NE(item, nullptr);
    item->setListener(&listener);
    item->setPosition(gx::GxPoint(240, 160));
    if (entered) {
      scene->addChild(item);
    } else {
      // No parent holds an off-stage card, so the fixture takes its own reference, which
      // TearDown() releases.
      item->retain();
      m_offStage.push_back(item);
    }
    return item;
  }

  // A member of the fixture, so it is still there while TearDown() lets the cards go.
  RecordingArenaListener listener;

 private:
  std::vector<ArenaSelectionItem*> m_offStage;
};

TEST_F(ArenaSelectionItemTest, TheLockFollowsTheArenaModeTheTutorialRuleAndThePlayersLevel) {
  // The closed mode wins over everything: a level 10 player finds a level 3 arena locked, tutorial
  // or not. Once the mode is open, a tutorial arena ignores the level (player 1, arena 8), and
  // other arenas need the player's level to reach theirs: 5 against 5 opens, 4 against 5 does not.
  const struct {
    const char* name;
    bool arenaUnlocked;
    bool tutorial;
    int playerLevel;
    int arenaLevel;
    bool locked;
  } rows[] = {
      {"mode locked, normal arena", false, false, 10, 3, true},
      {"mode locked, tutorial arena", false, true, 10, 3, true},
      {"tutorial arena above the player", true, true, 1, 8, false},
      {"player at the arena's level", true, false, 5, 5, false},
      {"player one below", true, false, 4, 5, true},
      {"player above", true, false, 9, 5, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ArenaRow arena{"arena"};
    arena.level = row.arenaLevel;
    arena.rules = row.tutorial ? "IsTutorialArena = 1\n" : "";
    writeArenas({arena});
    setPlayer(row.arenaUnlocked, row.playerLevel);
    // Off stage is enough, as the lock and the picture's opacity are settled without a scene or a
    // step.
    ArenaSelectionItem* item = card(false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isLocked(), row.locked);
    EXPECT_EQ(item->getLockIcon()->isVisible(), row.locked);
    EXPECT_FALSE(item->getLockIcon()->isClickable());
    ASSERT_EQ(item->getPictures().size(), 1u);
    EXPECT_EQ(item->getPictures()[0]->getOpacity(), row.locked ? 170 : 255);
  }
}

TEST_F(ArenaSelectionItemTest, TutorialAndEndlessArenasShowNoLevelAndATintedCard) {
  const struct {
    const char* rules;
    bool levelShown;
  } rows[] = {{"", true}, {"IsTutorialArena = 1\n", false}, {"IsEndlessArena = 1\n", false}};
  setText("T_GAME_UI_ABILITY_LEVEL", "Level {LEVEL}");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.rules);
    ArenaRow arena{"arena"};
    arena.level = 7;
    arena.rules = row.rules;
    writeArenas({arena});
    // Level 1 is below the arena's 7, so the plain row gives a locked card, which shows its level
    // all the same.
    setPlayer(true, 1);
    ArenaSelectionItem* item = card(false);
    EXPECT_EQ(item->getLevelLabel()->isVisible(), row.levelShown);
    EXPECT_EQ(item->getLevelFrame()->isVisible(), row.levelShown);
    // The text is filled in even where the label is hidden: {LEVEL} becomes 7 in all three rows.
    EXPECT_STREQ(item->getLevelLabel()->getLeftLabel()->getString(), "Level 7");
    const gx::gxColor3B tint = item->getCardButton()->getColor();
    // Green alone tells the two looks apart: 255 with a level, 200 without one.
    EXPECT_EQ(tint.g, row.levelShown ? 255 : 200);
  }
}

TEST_F(ArenaSelectionItemTest, SelectingAnOpenCardSwapsItsFrameGrowsItAndTellsTheListener) {
  writeArenas({ArenaRow{"open"}});
  setPlayer(true, 5);
  ArenaSelectionItem* item = card();
  item->selectionStateChanged(true);
  // Long enough for the fades and the scaling to end, so the end values can be compared exactly.
  stepFor(0.4);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"selected open"}));
  EXPECT_FLOAT_EQ(item->getContainer()->getScale(), 1.0f);
  EXPECT_EQ(item->getSelectedCard()->getOpacity(), 255);
  EXPECT_EQ(item->getNormalFrame()->getOpacity(), 0);
  EXPECT_EQ(item->getGlow()->getOpacity(), 255);

  item->selectionStateChanged(false);
  stepFor(0.4);
  EXPECT_EQ(listener.calls.size(), 1u) << "only a selection is told";
  EXPECT_FLOAT_EQ(item->getContainer()->getScale(), 0.95f);
  EXPECT_EQ(item->getSelectedCard()->getOpacity(), 0);
  EXPECT_EQ(item->getNormalFrame()->getOpacity(), 255);
  EXPECT_EQ(item->getGlow()->getOpacity(), 0);
}

TEST_F(ArenaSelectionItemTest, ALockedCardKeepsItsNormalFrameWhenSelected) {
  ArenaRow arena{"high"};
  // Level 9 against the player's 2 locks the card.
  arena.level = 9;
  writeArenas({arena});
  setPlayer(true, 2);
  ArenaSelectionItem* item = card();
  item->selectionStateChanged(true);
  stepFor(0.4);
  EXPECT_EQ(item->getSelectedCard()->getOpacity(), 0);
  EXPECT_EQ(item->getNormalFrame()->getOpacity(), 255);
  // The glow follows the selection on a locked card too; only the swap of frames is held back.
  EXPECT_EQ(item->getGlow()->getOpacity(), 255);
  EXPECT_TRUE(item->getLockIcon()->isVisible());
}

TEST_F(ArenaSelectionItemTest, TheNewBannerStaysOnACardSelectedBeforeItEnteredUntilItIsTapped) {
  writeArenas({ArenaRow{"fresh"}});
  setPlayer(true, 5);  // puts the arena on the new list
  // The new flag belongs to the arena and the banner to the card. The two can change at different
  // times, so the test watches both.
  const ArenaLocationData::Handle arena = ArenaLocationData::getAll().at(0);
  ASSERT_TRUE(arena->isNew());
  ArenaSelectionItem* item = card(false);
  ASSERT_NE(item->getNewBanner(), nullptr);
  item->selectionStateChanged(true);
  EXPECT_NE(item->getNewBanner(), nullptr) << "selected before its enter transition ended";
  EXPECT_TRUE(arena->isNew());

  // The scene is already running, so adding the card enters it at once.
  scene->addChild(item);
  EXPECT_TRUE(item->isEntered());
  item->onCardClicked(nullptr);
  EXPECT_EQ(item->getNewBanner(), nullptr);
  EXPECT_FALSE(arena->isNew());
  EXPECT_EQ(listener.calls.back(), "clicked fresh");
}

TEST_F(ArenaSelectionItemTest, AnyFirstLookTakesTheArenaOffTheNewListButOnlyASelectedCardDropsItsBanner) {
  writeArenas({ArenaRow{"fresh"}});
  setPlayer(true, 5);
  const ArenaLocationData::Handle arena = ArenaLocationData::getAll().at(0);
  ArenaSelectionItem* item = card();
  item->onInfoClicked(nullptr);
  EXPECT_FALSE(arena->isNew());
  EXPECT_NE(item->getNewBanner(), nullptr) << "not the selected card";
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"info fresh"}));

  item->selectionStateChanged(true);  // entered and selected: seen at once
  EXPECT_EQ(item->getNewBanner(), nullptr);
}

TEST_F(ArenaSelectionItemTest, AnArenaThatIsNotNewHasNoBannerAndALongTitleShrinksToTheGlow) {
  writeArenas({ArenaRow{"old"}});
  setText("T_TITLE_old", std::string(200, 'W'));
  // setPlayer() is left out on purpose: it is the call that puts arenas on the new list.
  ArenaSelectionItem* item = card(false);
  EXPECT_EQ(item->getNewBanner(), nullptr);
  gx::GxLabelTTF* title = item->getTitleLabel();
  // The title may take 80 percent of the 140 wide glow, so 200 letters are scaled down to 0.8 *
  // 140 = 112, give or take half a point.
  EXPECT_NEAR(title->getContentSize().width * title->getScale(), 0.8f * 140, 0.5f);
}

TEST_F(ArenaSelectionItemTest, ACardWithoutPicturesShowsItsFramesOnly) {
  ArenaRow arena{"bare"};
  arena.picture = false;
  writeArenas({arena});
  ArenaSelectionItem* item = card(false);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->getPictures().empty());
  // This is the size registered for the glow frame, so the card's size does not depend on a
  // picture.
  EXPECT_TRUE(item->getContentSize().equals(gx::GxSize(140, 188)));
}

}  // namespace arena_selection_item_test
}  // namespace vorrak::test

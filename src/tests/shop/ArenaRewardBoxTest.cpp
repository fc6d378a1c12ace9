/*
 * Plays the arena's reward box as a player would, with taps and button presses in a scene, and
 * checks its states, its buttons, the profile's gold and unlocks, and the close callback. A test
 * writes a small reward table, opens the box through the level end double, waits for the cards,
 * turns one and then accepts or rerolls. The fixture replaces shared state (search paths, level
 * stores, the global random generator) and puts it back, so set-up and tear-down must stay in
 * step. Two tests need no box: one drives the payment popup, the other checks icon names.
 */
#include "shop/ArenaRewardBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "base/GxArray.h"
#include "battle/Utility.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/InventoryManager.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "party/Group.h"
#include "scenes/LevelEndUnlockEffect.h"
#include "shop/ArenaRewardBoxCard.h"
#include "shop/PopupConfirmRerollPayment.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "solvane/gx/StretchBox.h"
#include "tests/shop/ShopTestSupport.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/LongpressIndicator.h"
#include "ui/UiStack.h"

namespace vorrak::test {
namespace arena_reward_box_test {

/// What the level end does with the box: makes it for the arena's table, adds it below its popup
/// stack, and goes on when it has closed.
class LevelEndDouble {
 public:
  // Passes on a null from create() and then leaves the scene untouched. The callback captures this
  // double, which therefore has to outlive the box.
  ArenaRewardBox* open(gx::GxNode* scene, util::UiStack* stack, const std::string& table, bool endless, int waves) {
    box = ArenaRewardBox::create(table, endless, waves, stack, [this] { ++closed; });
    if (box) scene->addChild(box, -1);
    return box;
  }

  ArenaRewardBox* box = nullptr;
  int closed = 0;
};

// Reward tables in a folder searched first; the roster holds the starting "hero" and the locked
// "late"; the arena's sheets are loaded as the level end leaves them.
class ArenaRewardBoxTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    skipDrawingSteps();
    for (const char* sheet : {"gfx/menu/menu", "gfx/hud/hud", "gfx/reward_screen/effects"})
      solvane::loadSpriteSheet(sheet, nullptr, false);
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    m_oldSearchPaths = files->getSearchPaths();
    std::vector<std::string> paths{m_folder.path()};
    paths.insert(paths.end(), m_oldSearchPaths.begin(), m_oldSearchPaths.end());
    files->setSearchPaths(paths);
    // Lookups made before the change may be cached with their old location; without the purge they
    // would still point there.
    files->purgeCachedEntries();
    LevelStores& stores = levelStores();
    // The vector must not be resized once the units have taken addresses into it, as that would
    // leave their pointers dangling. For the same reason TearDown() clears the units first.
    stores.abilities = std::vector<AbilityData>(1);
    stores.abilities[0].id = "strike";
    stores.abilities[0].iconFrame = "icon_sword_strike";
    stores.units = std::vector<UnitData>(2);
    stores.units[0].id = "hero";
    stores.units[0].role = 1;
    stores.units[0].abilities = {&stores.abilities[0]};
    stores.units[1].id = "late";
    stores.units[1].role = 2;
    stores.units[1].abilities = {&stores.abilities[0]};
    m_oldRandom = RandomGenerator::getGlobal();
    RandomGenerator::getGlobal() = RandomGenerator(7);
  }
  void TearDown() override {
    RandomGenerator::getGlobal() = m_oldRandom;
    levelStores().units.clear();
    levelStores().abilities.clear();
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    files->setSearchPaths(m_oldSearchPaths);
    files->purgeCachedEntries();
    PopupTest::TearDown();
  }

  // The name is the one later given to open(). A row reads kind; text; weight; wave, so "Gold;
  // 750; 5; 0" is 750 gold with weight 5, offered from wave 0. The purge lets the box find a file
  // that an earlier lookup may have missed.
  void writeTable(const std::string& name, const std::string& text) {
    m_folder.write("data/arena/arena_rewards/arena_reward_data/" + name, text);
    gx::GxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }
  static void setGold(uint64_t gold) { PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, gold); }
  static uint64_t gold() { return PlayerProfile::getInstance()->getInventory()->getCount(kItemGold); }
  /// Taps the card's face.
  void tapCard(ArenaRewardBoxCard* card) {
    // Worked out at the moment of the tap, because the cards move while they fall, mix and spread.
    const gx::GxPoint at = onScreen(card, gx::GxPoint(0, 0));
    tap(at.x, at.y);
    step();
  }
  /// Falls in, mixes and spreads: the cards can be tapped.
  void untilCardsWait(ArenaRewardBox* box) {
    // The 400 steps bound the wait, so a box that gets stuck fails the check below and does not
    // hang the run. A failed ASSERT leaves just this helper, and the calling test goes on.
    for (int i = 0; i < 400 && box->getState() != ArenaRewardBox::kStateChooseCard; ++i) step();
    ASSERT_EQ(box->getState(), ArenaRewardBox::kStateChooseCard);
  }
  /// The unlock effect on the panel, or null.
  static LevelEndUnlockEffect* effectOf(ArenaRewardBox* box) {
    gx::GxArray* children = box->getPanel()->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
      if (auto* effect = dynamic_cast<LevelEndUnlockEffect*>(children->objectAtIndex(i))) return effect;
    }
    return nullptr;
  }
  /// The texts of every bitmap label below the node.
  static void collectLabels(gx::GxNode* node, std::vector<std::string>& labels) {
    // Walks depth first and takes the node itself too, so labels at any depth are found.
    if (auto* label = dynamic_cast<solvane::BitmapLabel*>(node)) labels.push_back(label->getString());
    gx::GxArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
      collectLabels(static_cast<gx::GxNode*>(children->objectAtIndex(i)), labels);
    }
  }
  // The active button and its inactive twin must be opposites: with accept true, the active one is
  // visible and clickable and the inactive one hidden. Checking clickability as well catches a
  // button that is drawn but dead, or hidden but still tappable.
  static bool showsActiveButtons(ArenaRewardBox* box, bool accept, bool reroll) {
    return box->getAcceptButton()->isVisible() == accept && box->getAcceptButton()->isClickable() == accept &&
           box->getAcceptButtonInactive()->isVisible() == !accept && box->getRerollButton()->isVisible() == reroll &&
           box->getRerollButton()->isClickable() == reroll && box->getRerollButtonInactive()->isVisible() == !reroll;
  }

  gxtest::TempDir m_folder;
  LevelEndDouble levelEnd;

 private:
  std::vector<std::string> m_oldSearchPaths;
  RandomGenerator m_oldRandom{1};
};

TEST_F(ArenaRewardBoxTest, AGoldRewardFromFallInToClose) {
  // With one drawable row the three cards must be alike, so the expected 750 holds whichever card
  // is tapped and whatever the seed.
  writeTable("pit", "Gold; 750; 5; 0\n");
  setGold(100);
  AnalyticsHits analytics;
  ArenaRewardBox* box = levelEnd.open(scene, stack, "pit", false, 0);
  ASSERT_NE(box, nullptr);
  step();
  // Before the draw: nothing can be tapped, both buttons show their inactive look.
  EXPECT_TRUE(showsActiveButtons(box, false, false));
  tapCard(box->getCards()[1]);
  EXPECT_FALSE(box->getCards()[1]->isFlipped());

  untilCardsWait(box);
  for (ArenaRewardBoxCard* card : box->getCards()) {
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->isClickable());
    EXPECT_EQ(card->getRewardType(), kArenaCardGold);
    EXPECT_EQ(card->getRewardId(), "750");
  }
  ArenaRewardBoxCard* chosen = box->getCards()[0];
  tapCard(chosen);
  EXPECT_TRUE(chosen->isFlipped());
  EXPECT_EQ(box->getState(), ArenaRewardBox::kStateChooseCard) << "until the card has turned";
  // One tap locks the three cards at once, while the state still says that a card is to be chosen;
  // a second card cannot be turned in that gap.
  for (ArenaRewardBoxCard* card : box->getCards()) EXPECT_FALSE(card->isClickable());
  stepFor(0.6);
  ASSERT_EQ(box->getState(), ArenaRewardBox::kStateCardChosen);
  EXPECT_TRUE(showsActiveButtons(box, true, true));
  // A face-up card does not turn again.
  tapCard(chosen);
  EXPECT_TRUE(chosen->isFlipped());
  EXPECT_EQ(box->getState(), ArenaRewardBox::kStateCardChosen);

  press(box->getAcceptButton());
  // 100 + 750: the gold is booked by the press itself and not at the end of the effect.
  EXPECT_EQ(gold(), 850u);
  EXPECT_EQ(box->getState(), ArenaRewardBox::kStateBusy);
  LevelEndUnlockEffect* effect = effectOf(box);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(std::string(effect->getLabel()->getString()),
            getLocalizedTextWithParams("T_GAME_HINT_UNLOCK_GOLD", "AMOUNT", "750", nullptr));
  // The close has to fall between 4.4 and 5.9 seconds after the press; the further second shows
  // that the callback does not come twice.
  stepFor(4.4);
  EXPECT_EQ(levelEnd.closed, 0) << "the effect still runs";
  stepFor(1.5);
  EXPECT_EQ(levelEnd.closed, 1);
  stepFor(1.0);
  EXPECT_EQ(levelEnd.closed, 1);
  const std::vector<std::string> hits = analytics.take();
  EXPECT_NE(std::find(hits.begin(), hits.end(), "ArenaRewardScreenEnd RerollUsedCount=0"), hits.end());
}

TEST_F(ArenaRewardBoxTest, RerollsCostEveryTimeAndAreCounted) {
  writeTable("pit", "Gold; 300; 5; 0\nGold; 400; 5; 0\nGold; 500; 5; 0\n");
  setGold(3100);
  AnalyticsHits analytics;
  ArenaRewardBox* box = levelEnd.open(scene, stack, "pit", false, 0);
  ASSERT_NE(box, nullptr);
  for (int reroll = 1; reroll <= 2; ++reroll) {
    SCOPED_TRACE(reroll);
    untilCardsWait(box);
    tapCard(box->getCards()[2]);
    stepFor(0.6);
    ASSERT_EQ(box->getState(), ArenaRewardBox::kStateCardChosen);

    // Closing the popup leaves the choice as it was.
    press(box->getRerollButton());
    auto* popup = dynamic_cast<PopupConfirmRerollPayment*>(stack->getTopState());
    ASSERT_NE(popup, nullptr);
    press(popup->getCloseButton());
    stepFor(0.5);
    EXPECT_EQ(box->getState(), ArenaRewardBox::kStateCardChosen);
    EXPECT_TRUE(showsActiveButtons(box, true, true));
    EXPECT_EQ(box->getRerollCount(), reroll - 1);

    press(box->getRerollButton());
    popup = dynamic_cast<PopupConfirmRerollPayment*>(stack->getTopState());
    ASSERT_NE(popup, nullptr);
    press(popup->getConfirmButton());
    // Paid at the confirmation, before the cards move: 1600 is left after the first pass and 100
    // after the second.
    EXPECT_EQ(gold(), 3100u - 1500u * static_cast<uint64_t>(reroll));
    // The mix starts once, 0.3 s after the confirmation.
    stepFor(0.2);
    EXPECT_EQ(box->getRerollCount(), reroll - 1);
    stepFor(0.2);
    EXPECT_EQ(box->getRerollCount(), reroll);
    EXPECT_EQ(box->getState(), ArenaRewardBox::kStateBusy);
    stepFor(0.6);
    EXPECT_FALSE(box->getCards()[2]->isFlipped());
    // Checked again a full second after the confirmation, when a second start of the mix would
    // have raised the count by one too many.
    EXPECT_EQ(box->getRerollCount(), reroll);
  }
  untilCardsWait(box);
  tapCard(box->getCards()[1]);
  stepFor(0.6);
  press(box->getAcceptButton());
  stepFor(6);
  EXPECT_EQ(levelEnd.closed, 1);
  const std::vector<std::string> hits = analytics.take();
  EXPECT_NE(std::find(hits.begin(), hits.end(), "ArenaRewardScreenEnd RerollUsedCount=2"), hits.end());
  int rerollSpends = 0;
  // The comparison adds 1 or 0. Four popups were opened and two cancelled, so two hits mean that a
  // cancelled one reports no spending.
  for (const std::string& hit : hits) rerollSpends += hit == "GoldSpent Reason=ArenaRewardReroll";
  EXPECT_EQ(rerollSpends, 2);
}

TEST_F(ArenaRewardBoxTest, TheRerollPriceNeedsTheGold) {
  for (const uint64_t funds : {1500u, 1499u}) {
    SCOPED_TRACE(funds);
    setGold(funds);
    PopupConfirmRerollPayment* popup = PopupConfirmRerollPayment::create();
    ASSERT_NE(popup, nullptr);
    int confirmed = 0;
    // The callback refers to a local of this pass, so the popup has to be gone before the pass
    // ends; the empty stack at the bottom confirms it.
    popup->setOnConfirmed([&confirmed] { ++confirmed; });
    stack->pushState(popup);
    step();
    const bool enough = funds >= 1500;
    EXPECT_EQ(popup->getConfirmButton()->isClickable(), enough);
    EXPECT_EQ(popup->getConfirmButton()->getButtonState(), enough ? MenuButton::Normal : MenuButton::Disabled);
    ASSERT_NE(popup->getPriceLabel(), nullptr);
    EXPECT_EQ(std::string(popup->getPriceLabel()->getString()), Utility::formatNumber(1500));
    EXPECT_EQ(popup->getPriceLabel()->getShaderProgram() == ResourceManager::getInstance()->getShaderProgram("grayscale"),
              !enough);
    if (enough) {
      press(popup->getConfirmButton());
      EXPECT_EQ(gold(), 0u);
      // The popup leaves; the call still comes, once.
      stepFor(1.0);
      EXPECT_EQ(confirmed, 1);
    } else {
      // Pressing the disabled button must neither take gold nor close the popup, which is why the
      // close button can still be pressed afterwards.
      press(popup->getConfirmButton());
      EXPECT_EQ(gold(), 1499u);
      EXPECT_EQ(confirmed, 0);
      press(popup->getCloseButton());
      stepFor(1.0);
      EXPECT_EQ(confirmed, 0);
    }
    EXPECT_EQ(stack->getTopState(), nullptr);
  }
}

TEST_F(ArenaRewardBoxTest, AForcedUnlockOffersNoReroll) {
  // The forced row wins over the gold row, although both have weight 1, and fills the three cards.
  writeTable("tutorial", "ForceUnlock; late; 1; 0\nGold; 5; 1; 0\n");
  ArenaRewardBox* box = levelEnd.open(scene, stack, "tutorial", false, 0);
  ASSERT_NE(box, nullptr);
  untilCardsWait(box);
  for (ArenaRewardBoxCard* card : box->getCards()) {
    EXPECT_EQ(card->getRewardType(), kArenaCardCharacter);
    EXPECT_EQ(card->getRewardId(), "late");
  }
  tapCard(box->getCards()[1]);
  stepFor(0.6);
  ASSERT_EQ(box->getState(), ArenaRewardBox::kStateCardChosen);
  // Another draw would give the same forced character, and the reroll button stays inactive.
  EXPECT_TRUE(showsActiveButtons(box, true, false));
  EXPECT_FALSE(Group::getInstance()->isCharacterUnlocked("late"));
  press(box->getAcceptButton());
  EXPECT_TRUE(Group::getInstance()->isCharacterUnlocked("late"));
  EXPECT_EQ(PlayerProfile::getInstance()->getArenaRewardCards(), 1);
  stepFor(6);
  EXPECT_EQ(levelEnd.closed, 1);
}

TEST_F(ArenaRewardBoxTest, LongPressesOpenPagesOnlyOnFaceUpCharactersAndAbilities) {
  writeTable("tutorial", "ForceUnlock; late; 1; 0\n");
  ArenaRewardBox* box = levelEnd.open(scene, stack, "tutorial", false, 0);
  ASSERT_NE(box, nullptr);
  untilCardsWait(box);
  ArenaRewardBoxCard* card = box->getCards()[1];
  const gx::GxPoint at = onScreen(card, gx::GxPoint(0, 0));
  // Face down: a long press starts nothing (and the release turns the card).
  touchDown(at.x, at.y);
  EXPECT_EQ(card->getLongpressIndicator(), nullptr);
  touchUp(at.x, at.y);
  stepFor(0.6);
  ASSERT_TRUE(card->isFlipped());

  touchDown(at.x, at.y);
  // 0.3 seconds is below the holding time and 0.6 seconds, used below, is above it, so the limit
  // lies between them.
  stepFor(0.3);
  touchUp(at.x, at.y);
  step();
  EXPECT_EQ(card->getUnitPage(), nullptr) << "a short press opens nothing";

  touchDown(at.x, at.y);
  stepFor(0.6);
  // The page opens while the finger is still down, and lifting it must not count as the tap that
  // closes the page.
  EXPECT_NE(card->getUnitPage(), nullptr);
  touchUp(at.x, at.y);
  step();
  EXPECT_NE(card->getUnitPage(), nullptr);
  tap(10, 10);
  stepFor(0.5);
  EXPECT_EQ(card->getUnitPage(), nullptr);

  // An ability card's page closes the same way.
  card->setRewardType(kArenaCardAbility);
  card->setRewardId("strike");
  touchDown(at.x, at.y);
  stepFor(0.6);
  touchUp(at.x, at.y);
  step();
  EXPECT_NE(card->getAbilityPage(), nullptr);
  tap(10, 10);
  stepFor(0.5);
  EXPECT_EQ(card->getAbilityPage(), nullptr);

  // The id still reads "strike", so it is the type alone that keeps a page from opening.
  card->setRewardType(kArenaCardGold);
  touchDown(at.x, at.y);
  stepFor(0.6);
  touchUp(at.x, at.y);
  step();
  EXPECT_EQ(card->getUnitPage(), nullptr);
  EXPECT_EQ(card->getAbilityPage(), nullptr);
}

TEST_F(ArenaRewardBoxTest, AnUpgradeCardShowsTheNextLevelAndRaisesItAfterTheEffect) {
  // The text is blank because the ability comes from the party's progress and not from the row.
  writeTable("pit", "AbilityUpgrade; ; 5; 0\n");
  ArenaRewardBox* box = levelEnd.open(scene, stack, "pit", false, 0);
  ASSERT_NE(box, nullptr);
  untilCardsWait(box);
  ArenaRewardBoxCard* card = box->getCards()[1];
  ASSERT_EQ(card->getRewardType(), kArenaCardAbilityUpgrade);
  AbilityProgress* upgrade = card->getAbilityUpgrade();
  ASSERT_NE(upgrade, nullptr);
  const int level = upgrade->getLevel();
  tapCard(card);
  stepFor(0.6);
  ASSERT_NE(card->getFaceNode(), nullptr);
  // The face shows the level that accepting gives.
  std::vector<std::string> labels;
  collectLabels(card->getFaceNode(), labels);
  EXPECT_NE(std::find(labels.begin(), labels.end(), std::to_string(level + 1)), labels.end());
  press(box->getAcceptButton());
  // The raise comes with the press; the six seconds after it let the effect play and the box
  // close.
  EXPECT_EQ(upgrade->getLevel(), level + 1);
  stepFor(6);
  EXPECT_EQ(levelEnd.closed, 1);
}

TEST_F(ArenaRewardBoxTest, ATableWithNothingToDrawShowsNoBox) {
  // The comment line is skipped and a weight of 0 cannot be drawn, so the table is readable yet
  // offers nothing.
  writeTable("empty", "# nothing\nGold; 10; 0; 0\n");
  ArenaRewardBox* box = nullptr;
  const std::string log = gxtest::captureStdout([&] { box = levelEnd.open(scene, stack, "empty", false, 0); });
  EXPECT_EQ(box, nullptr);
  EXPECT_EQ(gxtest::countOf(log, "offers nothing to draw"), 1) << log;
  // No box means no callback either: the caller has to go on by itself when create() returns null.
  EXPECT_EQ(levelEnd.closed, 0);
  EXPECT_EQ(ArenaRewardBox::create("missing", false, 0), nullptr);
}

TEST(ArenaRewardBoxCardTest, GoldIconsFollowTheAmount) {
  struct Case {
    int amount;
    const char* icon;
  };
  // Each limit is tested at its value and one below: 5000 still takes the xl icon and 4999 drops
  // to l. Amounts under 1000, zero included, share the s icon.
  for (const Case& test : {Case{10000, "icon_gold_xxl"}, Case{9999, "icon_gold_xl"}, Case{5000, "icon_gold_xl"},
                           Case{4999, "icon_gold_l"}, Case{2500, "icon_gold_l"}, Case{2499, "icon_gold_m"},
                           Case{1000, "icon_gold_m"}, Case{999, "icon_gold_s"}, Case{0, "icon_gold_s"}}) {
    SCOPED_TRACE(test.amount);
    EXPECT_EQ(ArenaRewardBoxCard::goldIconName(test.amount), test.icon);
  }
}

}  // namespace arena_reward_box_test
}  // namespace vorrak::test

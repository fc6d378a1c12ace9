/*
 * Drives a single ability card in a live scene and reads the outcome from its nodes, the hero's
 * roster entry, the gold count and the messages on the bus. As a rule a test first sets the
 * ability's level, the player level or the gold, then makes the card, which draws itself from
 * them, and then taps it or calls its handlers. The bus receiver and the selection handler write
 * into one shared log, so their entries stand in order of arrival. The text table outlives a card,
 * so tests that add names to it erase them again.
 */
#include "hud/AbilityItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "data/CurrencySpentReason.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "hud/AbilityInfoScreen.h"
#include "hud/AbilitySlotPortrait.h"
#include "hud/AbilitySlotView.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/hud/AbilityScreenTestSupport.h"
#include "tests/ui/SelectionTestSupport.h"
#include "ui/DoubleLabel.h"
#include "ui/ItemSelection.h"
#include "ui/MenuButtonCosts.h"
#include "ui/NewBadge.h"
#include "ui/ShineNode.h"

namespace {

using vorrak::AbilityItem;
using vorrak::AbilityProgress;
using vorrak::test::Log;

// Adds to the base world the frames a card needs and a receiver for messages 241 and 242, which
// stays registered from SetUp to TearDown.
class AbilityItemTest : public vorrak::test::AbilityScreenTest {
 protected:
  void SetUp() override {
    AbilityScreenTest::SetUp();
    // The price button's and the icons' pictures come with the battle's sheets.
    vorrak::test::registerFrame("long_button_out", gx::GxSize(84, 26));
    vorrak::test::registerFrame("long_button_in", gx::GxSize(84, 26));
    // These names repeat the iconFrame values the base fixture gives its five abilities, so the
    // two lists have to change together.
    for (const char* icon : {"icon_sword_strike", "icon_war_banner", "icon_frost_bolt", "icon_trample", "icon_mend_wounds"}) {
      vorrak::test::registerFrame(icon, gx::GxSize(48, 48));
    }
    m_receiver = std::make_unique<vorrak::test::RecordingReceiver>(&log, "bus");
    // Both message types come through here, so the cast picks out those that carry a spending
    // reason. For the others it gives null and reasons stays as it was.
    m_receiver->onEvent = [this](const vorrak::Message& message) {
      if (const auto* shop = dynamic_cast<const vorrak::CustomValueMessage<vorrak::CurrencySpentReason>*>(&message)) {
        reasons.push_back(shop->getValue());
      }
    };
    for (int type : {241, 242}) vorrak::GameEventDispatcher::getInstance()->addReceiver(m_receiver.get(), type, 0);
  }
  void TearDown() override {
    // The dispatcher was given a raw pointer and m_receiver dies with the fixture, so it has to be
    // taken off the dispatcher before that.
    vorrak::GameEventDispatcher::getInstance()->removeReceiver(m_receiver.get());
    AbilityScreenTest::TearDown();
  }
  // A card of the hero's roster entry, standing at (240, 160).
  AbilityItem* card(const std::string& id) {
    // The card is built from the roster entry as it stands now, so a test sets levels and name
    // texts before it calls this.
    AbilityItem* made = AbilityItem::create(progressOf(id), ability(id), character);
    made->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    made->setPosition(gx::GxPoint(240, 160));
    scene->addChild(made);
    step();
    return made;
  }
  // Links a slot row to the card through slotView, so that equipping can be checked in two places:
  // the character's stored strings and the row's own slots.
  vorrak::AbilitySlotView* slotsFor(AbilityItem* item) {
    vorrak::AbilitySlotView* slots = vorrak::AbilitySlotView::create(&handler);
    slots->setPosition(gx::GxPoint(240, 20));
    scene->addChild(slots);
    item->slotView = slots;
    return slots;
  }
  // "plain" stands for the engine's default sprite program; other names are looked up among the
  // game's own shaders. The name is wrapped in a string so that its text is compared, not its
  // address.
  static gx::GxGLProgram* program(const char* name) {
    return std::string(name) == "plain" ? gx::GxShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor")
                                        : vorrak::ResourceManager::getInstance()->getShaderProgram(name);
  }
  static std::string levelText(AbilityItem* item) { return item->getLevelLabel()->getLeftLabel()->getString(); }

  vorrak::test::RecordingSelectionHandler handler{&log};
  std::vector<vorrak::CurrencySpentReason> reasons;

 private:
  std::unique_ptr<vorrak::test::RecordingReceiver> m_receiver;
};

// A row sets both levels, builds a fresh card and compares the price button, the max label and the
// icon with what that state calls for.
TEST_F(AbilityItemTest, TheCardShowsItsPriceMaxOrSepiaByTheAbilitysState) {
  struct Case {
    const char* name;
    const char* id;
    int level;
    int playerLevel;
    bool clickable, visible, max;
    const char* priceProgram;
    const char* iconProgram;
    const char* levelText;
  };
  // Strike shows the level rules: its third entry asks for player level 5. At level 2 with player
  // level 1 the price is therefore visible but sepia and dead; with player level 5 it can be
  // clicked; at level 3 of 3 the max label replaces it. An unlearned ability has a sepia icon, or
  // a bluish one if it is passive.
  const Case cases[] = {
      {"not unlocked", "secret", 0, 1, false, false, false, "plain", "sepia", "Learn"},
      {"next level allowed", "strike", 1, 1, true, true, false, "plain", "plain", "Level 1"},
      {"next level not allowed", "strike", 2, 1, false, true, false, "sepia", "plain", "Level 2"},
      {"next level allowed again", "strike", 2, 5, true, true, false, "plain", "plain", "Level 2"},
      {"highest level", "strike", 3, 1, false, false, true, "plain", "plain", "Level 3"},
      {"not learned", "banner", 0, 1, true, true, false, "plain", "sepia", "Learn"},
      {"passive not learned", "ward", 0, 1, true, true, false, "plain", "bluish", "Learn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vorrak::PlayerProfile::getInstance()->setPlayerLevel(c.playerLevel);
    progressOf(c.id).setLevel(c.level);
    AbilityItem* item = card(c.id);
    vorrak::MenuButtonCosts* price = item->getPriceButton();
    EXPECT_EQ(price->isClickable(), c.clickable);
    EXPECT_EQ(price->isVisible(), c.visible);
    EXPECT_EQ(item->getMaxLabel()->isVisible(), c.max);
    EXPECT_EQ(price->getShaderProgram(), program(c.priceProgram));
    EXPECT_EQ(item->getIcon()->getShaderProgram(), program(c.iconProgram));
    EXPECT_EQ(levelText(item), c.levelText);
    // The price is looked up by the current level: strike at level 1 asks 200 gold, the second of
    // its three entries.
    if (c.visible) EXPECT_EQ(price->getPrice(), ability(c.id)->getNextUpgradePrice(c.level));
    item->removeFromParentAndCleanup(true);
  }
  // Two null programs would compare equal above, so these lines make sure that the two named
  // shaders really exist.
  EXPECT_NE(program("sepia"), nullptr);
  EXPECT_NE(program("bluish"), nullptr);
}

// Strike at level 1 costs 200 to upgrade. With 150 gold the tap posts a reason for the shop and
// changes nothing else; with 500 the same tap leaves 300 and raises the level to 2.
TEST_F(AbilityItemTest, ShortOfGoldTheShopIsAskedForAndNothingIsTaken) {
  setGold(150);
  AbilityItem* item = card("strike");
  const gx::GxPoint price = centreOf(item->getPriceButton());
  tap(price.x, price.y);
  EXPECT_EQ(reasons, (std::vector<vorrak::CurrencySpentReason>{vorrak::kSpentAbilityUpgrade}));
  EXPECT_EQ(gold(), 150u);
  EXPECT_EQ(progressOf("strike").getLevel(), 1);
  EXPECT_EQ(item->getAbilityProgress().getLevel(), 1);

  std::vector<const vorrak::AbilityData*> upgraded;
  item->setUpgradeCallback([&upgraded](const vorrak::AbilityData* bought) { upgraded.push_back(bought); });
  setGold(500);
  // Set by hand so that the purchase has a flag to clear.
  progressOf("strike").setFlag(0, true);
  // Counted before the purchase, because the effect is one extra child that has to be gone again
  // after 0.6 s.
  const unsigned int parts = item->getChildrenCount();
  advanceUiClock(1);
  tap(price.x, price.y);
  EXPECT_EQ(gold(), 300u);
  EXPECT_EQ(progressOf("strike").getLevel(), 2);
  EXPECT_FALSE(progressOf("strike").hasFlag(0));
  EXPECT_EQ(item->getAbilityProgress().getLevel(), 2);
  EXPECT_EQ(upgraded, (std::vector<const vorrak::AbilityData*>{ability("strike")}));
  EXPECT_EQ(levelText(item), "Level 2");
  // The level pops out of the card and the card shines.
  EXPECT_EQ(item->getChildrenCount(), parts + 1);
  stepFor(0.6);
  EXPECT_EQ(item->getChildrenCount(), parts);
  // Still the one request from the first tap: a purchase that can be paid does not ask for the
  // shop.
  EXPECT_EQ(reasons.size(), 1u);
}

// Going from level 0 to 1 also equips the ability, which later upgrades have no need to do. Banner
// has no prices of its own, so the default of 1000 is taken from the 5000 gold.
TEST_F(AbilityItemTest, LearningTheFirstLevelPutsTheAbilityIntoAFreeSlot) {
  setGold(5000);
  AbilityItem* item = card("banner");
  // The row has to be linked before the upgrade, since the upgrade itself fills the slot.
  vorrak::AbilitySlotView* slots = slotsFor(item);
  EXPECT_FALSE(item->canToggleEquipped());
  item->onUpgradeClicked(nullptr);
  EXPECT_EQ(gold(), 4000u);
  EXPECT_EQ(character->getStoredStrings()[0], "banner");
  EXPECT_EQ(slots->getSlot(0)->getAbilityId(), "banner");
  EXPECT_EQ(log, (Log{"bus:241"}));
  // The two papers swap by opacity over a short time; 0.1 s is enough for both to reach their end
  // values.
  stepFor(0.1);
  EXPECT_EQ(item->getSelectedPaper()->getOpacity(), 255);
  EXPECT_EQ(item->getPaper()->getOpacity(), 0);

  // A tap on the card takes it out again.
  log.clear();
  advanceUiClock(1);
  // The icon's centre lies on the card but on none of its buttons, so the tap counts for the card
  // itself.
  const gx::GxPoint body = centreOf(item->getIcon());
  tap(body.x, body.y);
  EXPECT_EQ(character->getStoredStrings()[0], "");
  EXPECT_FALSE(slots->getSlot(0)->hasAbility());
  EXPECT_EQ(log, (Log{"bus:241"}));
  stepFor(0.1);
  EXPECT_EQ(item->getSelectedPaper()->getOpacity(), 0);
  EXPECT_EQ(item->getPaper()->getOpacity(), 255);
}

TEST_F(AbilityItemTest, ThreeTakenSlotsRefuseAFourthAndPassiveAbilitiesNeverGoIn) {
  // An ability at level 0 cannot be equipped, so secret gets a level too; its refusal below then
  // comes from the full slots.
  for (const char* id : {"banner", "extra", "secret"}) progressOf(id).setLevel(1);
  character->getStoredStrings() = {"strike", "banner", "extra"};
  AbilityItem* secret = card("secret");
  // The card was made while secret was still locked, so it has to read the state again after the
  // unlock.
  vorrak::Group::getInstance()->unlockAbility("secret");
  secret->refreshContent(true);
  EXPECT_FALSE(secret->canToggleEquipped());
  secret->onCardClicked(nullptr);
  EXPECT_FALSE(character->hasAbilityInSlot("secret"));
  // Strike already sits in a slot, so its card may still be toggled, to take it out, although the
  // row is full.
  AbilityItem* strike = card("strike");
  EXPECT_TRUE(strike->canToggleEquipped());

  progressOf("ward").setLevel(1);
  AbilityItem* ward = card("ward");
  EXPECT_TRUE(ward->isPassive());
  // Emptied so that ward is turned away for being passive and not for lack of room.
  character->getStoredStrings() = {"", "", ""};
  ward->onCardClicked(nullptr);
  EXPECT_FALSE(character->hasAbilityInSlot("ward"));
  EXPECT_TRUE(ward->getPassivePaper()->isVisible());
  EXPECT_FALSE(ward->getPaper()->isVisible());
  EXPECT_FALSE(ward->getSelectedPaper()->isVisible());
  // Neither refused click may reach the bus or the handler.
  EXPECT_TRUE(log.empty());
}

// Names of up to 12 bytes keep the full size; a longer single word is scaled by 12 divided by its
// length, so 24 letters get half and 18 get two thirds.
TEST_F(AbilityItemTest, ANameIsShrunkByItsBytesUnlessItHasASpace) {
  struct Case {
    const char* name;
    float share;
  };
  const float full = static_cast<float>(vorrak::getFontSize(27));
  for (const Case& c : {Case{"Strike", 1}, Case{"Twelvelength", 1}, Case{"Twentyfourletterslongone", 0.5f},
                        Case{"Eighteenlettersxyz", 12.0f / 18}, Case{"", 1}, Case{"Two words", 1}}) {
    SCOPED_TRACE(c.name);
    vorrak::getTextTable()["T_TEST_strike"] = c.name;
    AbilityItem* item = card("strike");
    // The size is cut to a whole number, not rounded: a full size of 27 at half share would give
    // 13.
    EXPECT_FLOAT_EQ(item->getNameLabel()->getFontSize(), static_cast<float>(static_cast<int>(full * c.share)));
    EXPECT_EQ(std::string(item->getNameLabel()->getString()), c.name);
    item->removeFromParentAndCleanup(true);
  }
  vorrak::getTextTable().erase("T_TEST_strike");
}

// Follows one flip along its time line: the old name has to stay while the card narrows, and the
// new one may appear only once it is narrow enough to hide the change.
TEST_F(AbilityItemTest, AFlipWaitsItsDelayThenTurnsTheCardInTwoHalves) {
  vorrak::getTextTable()["T_TEST_banner"] = "Banner";
  AbilityItem* item = card("strike");
  const std::string before = item->getNameLabel()->getString();
  item->switchAbilityAnimated(character, ability("banner"), progressOf("banner"), AbilityItem::kFlip, 0.3f);
  // Just short of the 0.3 s delay: the content rests at 0.95 and has not begun to turn.
  stepFor(0.28);
  EXPECT_FLOAT_EQ(item->getContent()->getScaleX(), 0.95f);
  EXPECT_EQ(std::string(item->getNameLabel()->getString()), before);
  stepFor(0.1);
  EXPECT_LT(item->getContent()->getScaleX(), 0.6f);
  EXPECT_EQ(std::string(item->getNameLabel()->getString()), before);
  // Now 0.48 s in. The name changed somewhere after 0.38 s, and the card is widening again; at
  // 0.63 s it is back at full width.
  stepFor(0.1);
  EXPECT_EQ(std::string(item->getNameLabel()->getString()), "Banner");
  EXPECT_LT(item->getContent()->getScaleX(), 1.0f);
  stepFor(0.15);
  EXPECT_FLOAT_EQ(item->getContent()->getScaleX(), 1.0f);
  EXPECT_EQ(item->getAbilityData(), ability("banner"));

  // The immediate mode ignores the delay of 1: the new ability is in place without a single frame.
  item->switchAbilityAnimated(character, ability("strike"), progressOf("strike"), AbilityItem::kImmediate, 1);
  EXPECT_EQ(item->getAbilityData(), ability("strike"));
  EXPECT_EQ(levelText(item), "Level 1");
  vorrak::getTextTable().erase("T_TEST_banner");
}

TEST_F(AbilityItemTest, TheInfoButtonClearsTheNewFlagAndShowsThePageUntilItIsTapped) {
  progressOf("strike").setFlag(0, true);
  // Made without card(), because the list takes the item as its entry and places it itself.
  AbilityItem* item = AbilityItem::create(progressOf("strike"), ability("strike"), character);
  // A card may have no badge node at all; if it has one, it must be visible while the flag is set.
  EXPECT_TRUE(item->getNewBadge() == nullptr || item->getNewBadge()->isVisible());
  vorrak::ItemSelection* list = vorrak::ItemSelection::create(gx::GxSize(480, 300), {item}, false);
  scene->addChild(list);
  stepFor(0.5);
  const gx::GxPoint info = centreOf(item->getInfoButton());
  tap(info.x, info.y);
  EXPECT_FALSE(progressOf("strike").hasFlag(0));
  EXPECT_FALSE(item->getAbilityProgress().hasFlag(0));
  // The page opens as the list's content, so a null content at the end means that it has closed.
  auto* page = dynamic_cast<vorrak::AbilityInfoScreen*>(list->getContent());
  ASSERT_NE(page, nullptr);
  stepFor(0.4);
  // A point near the page's lower left corner, given in the page's own coordinates and turned into
  // screen ones for the tap.
  const gx::GxPoint paper = onScreen(page, gx::GxPoint(page->getContentSize().width * 0.1f, 20));
  tap(paper.x, paper.y);
  EXPECT_EQ(list->getContent(), nullptr);
}

}  // namespace

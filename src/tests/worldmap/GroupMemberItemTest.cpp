/*
 * Checks the plain party card and the one for sale: layout, locked look, selection, focus, healing
 * display and purchase. A test sets up a Character, lets card() or buyable() create the card, add
 * it to the scene and step once, and then calls the card's handlers directly. Results are read
 * from the card's nodes, from the character the card writes back to, and from the log of requests
 * made to the screen. Game mode and missing health have to be set before the card is created.
 * Purchase messages reach CardMessages once deliverPosted() has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CustomValueMessage.h"
#include "core/IGameEventReceiver.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "gxextensions/GxProgressSprite.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "skeletal/Animator.h"
#include "skeletal/Clip.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/ScissorNode.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/gxextensions/GxExtensionsTestSupport.h"
#include "tests/worldmap/PartyCardTestSupport.h"
#include "ui/MenuButton.h"
#include "ui/NewBadge.h"
#include "ui/ShineNode.h"
#include "ui/UiFunctions.h"
#include "units/AnimatedSpineNode.h"
#include "units/Unit.h"
#include "worldmap/GroupMemberItem.h"
#include "worldmap/UpgradeIndicator.h"

namespace group_member_item_test {

using vorrak::Character;
using vorrak::GroupMemberItem;
using vorrak::GroupMemberItemBuyable;
using vorrak::test::Log;

// Keeps the cards' messages 242 and 277 with their values.
class CardMessages : public vorrak::IGameEventReceiver {
 public:
  CardMessages() {
    vorrak::GameEventDispatcher::getInstance()->addReceiver(this, vorrak::kMsgCurrencyChanged, 0);
    vorrak::GameEventDispatcher::getInstance()->addReceiver(this, vorrak::kMsgCharacterCardBought, 0);
  }
  // The dispatcher was given a plain pointer to this object, so it has to be signed off before the
  // object goes.
  ~CardMessages() override { vorrak::GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const vorrak::Message& message) override {
    // A purchase is recognised by its message id, a shortage by the class of the message. A
    // currency message that carries no CurrencySpentReason matches neither branch and is not
    // stored.
    if (const auto* bought = vorrak::messageAs(message, vorrak::kMsgCharacterCardBought)) {
      boughtCards.push_back(bought->getValue());
    } else if (const auto* short_ =
                   dynamic_cast<const vorrak::CustomValueMessage<vorrak::CurrencySpentReason>*>(&message)) {
      shortReasons.push_back(short_->getValue());
    }
  }
  std::vector<GroupMemberItemBuyable*> boughtCards;
  std::vector<int> shortReasons;
};

class GroupMemberItemTest : public vorrak::test::PartyCardTest {
 protected:
  void SetUp() override {
    PartyCardTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
  }
  // A template, so that buyable() gets back its own card type and not the base class.
  template <typename Card>
  Card* show(Card* card) {
    EXPECT_NE(card, nullptr);
    card->setPosition(gx::GxPoint(100, 60));
    scene->addChild(card);
    step();
    return card;
  }
  GroupMemberItem* card(Character* character) { return show(GroupMemberItem::create(character, &handler)); }
  GroupMemberItemBuyable* buyable(Character* character) {
    return show(GroupMemberItemBuyable::create(character, &handler));
  }
  static std::string animationOf(GroupMemberItem* item) {
    // An empty track gives nullptr, which becomes "none" so that tests can compare plain strings.
    skeletal::Animator::Entry* entry = item->getPreview()->getSkeletonNode()->getCurrent(0);
    return entry ? entry->clip().name() : std::string("none");
  }
  // Where a part sits, in card points.
  static gx::GxPoint cardPointOf(GroupMemberItem* item, gx::GxNode* part) {
    // Dividing by the glow's size keeps the expected numbers independent of the artwork's pixels.
    // With a glow 200 wide, x = 70 gives 0.35, the value expected for the upgrade button. Zero is
    // the centre of the card.
    const gx::GxSize& glow = item->getGlow()->getContentSize();
    return gx::GxPoint(part->getPositionX() / glow.width, part->getPositionY() / glow.height);
  }
};

TEST_F(GroupMemberItemTest, EveryPartSitsAtItsCardPointAndALongNameShrinksToTheGlow) {
  vorrak::getTextTable()["T_TEST_NAME_hero"] = "A remarkably long name for one small card to carry";
  // A locked card has neither level plate nor upgrade button, and the ASSERT in the loop would
  // stop the test.
  hero->setUnlocked(true);
  GroupMemberItem* item = card(hero);
  const gx::GxSize glow = item->getGlow()->getContentSize();
  ASSERT_GT(glow.width, 0);
  EXPECT_FLOAT_EQ(item->getContentSize().width, glow.width);
  EXPECT_FLOAT_EQ(item->getContainer()->getScale(), 0.95f);
  EXPECT_TRUE(vorrak::test::isPoint(item->getContainer()->getPosition(), glow.width / 2, glow.height / 2));

  struct Part {
    const char* name;
    gx::GxNode* node;
    float x, y;
    int z;
  };
  // Both frames share one point and layer 3; opacity decides which of them shows.
  const std::vector<Part> parts = {
      {"glow", item->getGlow(), 0, 0, 1},
      {"card button", item->getCardButton(), 0, 0, 2},
      {"normal frame", item->getNormalFrame(), 0, 0, 3},
      {"selected frame", item->getSelectedFrame(), 0, 0, 3},
      {"name", item->getNameLabel(), 0, 0.365f, 7},
      {"level plate", item->getLevelFrame(), 0, -0.37f, 4},
      {"ability counter", item->getAbilityCounter(), -0.22f, -0.37f, 4},
      {"upgrade button", item->getUpgradeButton(), 0.35f, -0.37f, 6},
      {"info button", item->getInfoButton(), 0.31f, 0.22f, 6},
      {"countdown", item->getCountdownLabel(), 0, 0.2f, 7},
      {"health bar", item->getHealthBarHolder(), 0, 0.26f, 4},
      {"shine", item->getShine(), 0, 0, 9},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    ASSERT_NE(part.node, nullptr);
    EXPECT_TRUE(vorrak::test::isPoint(cardPointOf(item, part.node), part.x, part.y));
    EXPECT_EQ(part.node->getZOrder(), part.z);
  }
  gx::GxNode* window = item->getPreviewWindow();
  // The window's position is its lower left corner, so half its size is added before the centre is
  // compared.
  const gx::GxPoint windowCentre(window->getPositionX() + window->getContentSize().width / 2,
                                 window->getPositionY() + window->getContentSize().height / 2);
  EXPECT_TRUE(vorrak::test::isPoint(gx::GxPoint(windowCentre.x / glow.width, windowCentre.y / glow.height), 0, -0.06f));
  EXPECT_NEAR(window->getContentSize().width, glow.width * 0.72f, 0.01f);
  EXPECT_EQ(item->getSelectedFrame()->getOpacity(), 0);
  EXPECT_EQ(item->getGlow()->getOpacity(), 0);
  EXPECT_STREQ(item->getLevelLabel()->getString(), "1");
  ASSERT_NE(item->getUpgradeIndicator(), nullptr);
  EXPECT_EQ(item->getUpgradeIndicator()->getCount(), hero->countAvailableUpgrades());
  EXPECT_TRUE(item->getHealthBarHolder()->isVisible());
  // The content size is the unscaled width, so it is multiplied by the scale to get the visible
  // one, which has to be 80 percent of the glow.
  EXPECT_NEAR(item->getNameLabel()->getContentSize().width * item->getNameLabel()->getScale(), glow.width * 0.8f, 0.5f);
}

TEST_F(GroupMemberItemTest, ALockedCardIsADarkStillSilhouetteWithoutNameLevelOrTaps) {
  GroupMemberItem* item = card(scout);
  EXPECT_STREQ(item->getNameLabel()->getString(), "?");
  EXPECT_TRUE(vorrak::test::isPoint(cardPointOf(item, item->getNameLabel()), 0, 0.335f));
  EXPECT_EQ(item->getLevelFrame(), nullptr);
  EXPECT_EQ(item->getLevelLabel(), nullptr);
  EXPECT_EQ(item->getUpgradeButton(), nullptr);
  EXPECT_FALSE(item->getHealthBarHolder()->isVisible());
  ASSERT_NE(item->getPreview(), nullptr);
  const gx::gxColor3B colour = item->getPreview()->getColor();
  EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b}), (std::vector<int>{87, 57, 32}));
  stepFor(0.05);
  EXPECT_EQ(animationOf(item), "none");

  item->onCardClicked(nullptr);
  // The tap must not reach the handler at all; even a refusal for lack of room would leave a log
  // entry.
  EXPECT_TRUE(log.empty());
}

TEST_F(GroupMemberItemTest, ABuyableCardShowsItsPriceWithSeparatorsAndMovesItsPlates) {
  struct Case {
    Character* character;
    const char* price;
  };
  for (const Case& entry : {Case{gryph, "25,001"}, Case{dear, "35,000"}}) {
    SCOPED_TRACE(entry.price);
    GroupMemberItemBuyable* item = buyable(entry.character);
    EXPECT_EQ(item->getCardFrameName(), "grp_sel_card_gold");
    ASSERT_NE(item->getPriceLabel(), nullptr);
    EXPECT_STREQ(item->getPriceLabel()->getString(), entry.price);
    EXPECT_EQ(item->getPriceLabel()->getParent(), item->getBuyButton());
    EXPECT_TRUE(vorrak::test::isPoint(cardPointOf(item, item->getBuyButton()), 0, -0.37f));
    // The buy button takes the place at y = -0.37 where a plain card has its level plate and
    // ability counter, so those two move up to 0.23.
    EXPECT_TRUE(vorrak::test::isPoint(cardPointOf(item, item->getLevelFrame()), 0, 0.23f));
    EXPECT_TRUE(vorrak::test::isPoint(cardPointOf(item, item->getAbilityCounter()), -0.22f, 0.23f));
    EXPECT_TRUE(vorrak::test::isPoint(cardPointOf(item, item->getInfoButton()), 0.31f, 0.23f));
    EXPECT_EQ(item->getUpgradeButton(), nullptr);
    EXPECT_STREQ(item->getNameLabel()->getString(),
                 entry.character == gryph ? "Name gryph" : ("Name " + std::string(kDearId)).c_str());
    // A buyable card ignores taps on itself; only its buttons act.
    item->onCardClicked(nullptr);
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(GroupMemberItemTest, SelectingAttacksClearsTheNewFlagAndSpeaksOnlyAfterTheScreenWasBuilt) {
  vorrak::test::VocalsRecorder vocals;
  hero->setUnlocked(true);
  ASSERT_TRUE(hero->isNew());
  GroupMemberItem* item = card(hero);
  ASSERT_NE(item->getNewBadge(), nullptr);
  item->setSelected(true);
  EXPECT_EQ(item->getSelectedFrame()->getOpacity(), 255);
  EXPECT_EQ(item->getNormalFrame()->getOpacity(), 0);
  EXPECT_EQ(animationOf(item), "stand_attack");
  EXPECT_FALSE(hero->isNew());
  EXPECT_EQ(item->getNewBadge(), nullptr);
  // The first selection stays silent because the card is still muted, as it is while a screen is
  // being built.
  EXPECT_TRUE(vocals.playing().empty());
  const float attack = item->getPreview()->getAnimationDuration("stand_attack", nullptr);
  // The clip's own length plus a margin, so that the single attack is over and the idle animation
  // has followed. The mute must be gone by then too, or the second selection could not speak.
  stepFor(attack + 0.1);
  EXPECT_EQ(animationOf(item), "stand_idle");

  item->setSelected(false);
  EXPECT_EQ(item->getNormalFrame()->getOpacity(), 255);
  EXPECT_EQ(item->getSelectedFrame()->getOpacity(), 0);
  ASSERT_FALSE(item->isVocalsMuted());
  item->setSelected(true);
  EXPECT_EQ(vocals.playing(), (std::vector<std::string>{std::string("vocals:") + kHeroVocal}));
}

TEST_F(GroupMemberItemTest, TheNewUpgradesBadgeGoesOnceNoAbilityIsFlaggedAnyMore) {
  hero->setUnlocked(true);
  // hero starts out as new, which would bring up the other badge.
  hero->setNew(false);
  hero->getAbilityProgressList().front().setFlag(0, true);
  GroupMemberItem* item = card(hero);
  EXPECT_EQ(item->getNewBadge(), nullptr);
  ASSERT_NE(item->getNewUpgradesBadge(), nullptr);
  // Going back into the scene makes the card look at the flags again. The first round, with the
  // flag still set, shows that the badge survives the move; the second, with the flag cleared,
  // shows that it goes.
  item->removeFromParentAndCleanup(false);
  scene->addChild(item);
  EXPECT_NE(item->getNewUpgradesBadge(), nullptr);
  hero->getAbilityProgressList().front().setFlag(0, false);
  item->removeFromParentAndCleanup(false);
  scene->addChild(item);
  EXPECT_EQ(item->getNewUpgradesBadge(), nullptr);
}

TEST_F(GroupMemberItemTest, TapsAskTheScreenToTakeOrDropTheCharacter) {
  hero->setUnlocked(true);
  GroupMemberItem* item = card(hero);
  // A tap just asks the screen; the card's own state changes through setSelected(). The second tap
  // therefore asks to take the character again and meets the full party.
  item->onCardClicked(nullptr);
  handler.room = false;
  item->onCardClicked(nullptr);
  item->setSelected(true);
  // On a selected card the lack of room no longer matters, since the tap now drops the character.
  item->onCardClicked(nullptr);
  item->onInfoButton(nullptr);
  item->onUpgradeButton(nullptr);
  EXPECT_EQ(log, (Log{"select hero", "no free slot", "deselect hero", "info hero", "upgrade hero"}));

  log.clear();
  item->selectionStateChanged(true);
  EXPECT_EQ(log, (Log{"focus hero"}));
  stepFor(0.35);
  EXPECT_FLOAT_EQ(item->getContainer()->getScale(), 1.0f);
  EXPECT_EQ(item->getGlow()->getOpacity(), 255);
  item->selectionStateChanged(false);
  step();
  item->selectionStateChanged(true);
  // Brings the card to its focused look at once: scale and glow are at their final values without
  // another step.
  item->applyFocusedState();
  EXPECT_FLOAT_EQ(item->getContainer()->getScale(), 1.0f);
  EXPECT_EQ(item->getGlow()->getOpacity(), 255);
}

TEST_F(GroupMemberItemTest, TheCampaignCapsTheLossAtNinetyPercentAndEndsAKnockOutOnce) {
  hero->setUnlocked(true);
  // Of 100 health the campaign lets at most 90 be missing, so 95 becomes 90, and the cap is
  // written back to the character. That leaves 10 health, a bar at 0.1, and 20 - 5 = 15 mana as
  // resource 2.
  hero->setMissingHealth(95);
  hero->setMissingMana(5);
  GroupMemberItem* item = card(hero);
  EXPECT_FLOAT_EQ(hero->getMissingHealth(), 90);
  EXPECT_EQ(item->getDisplayUnit()->getResource(0), 10);
  EXPECT_EQ(item->getDisplayUnit()->getResource(2), 15);
  EXPECT_FLOAT_EQ(item->getHealthBar()->getProgress(), 0.1f);
  EXPECT_EQ(item->getReviveEffect(), nullptr);

  scout->setUnlocked(true);
  // Showing the card uses up this flag: the effect and fade_in appear, and the flag is false
  // afterwards.
  scout->setKnockedOut(true);
  scout->setMissingHealth(100);
  GroupMemberItem* knockedOut = card(scout);
  ASSERT_NE(knockedOut->getReviveEffect(), nullptr);
  EXPECT_EQ(knockedOut->getReviveEffect()->getParent(), knockedOut->getPreviewWindow());
  EXPECT_EQ(animationOf(knockedOut), "fade_in");
  EXPECT_FALSE(scout->isKnockedOut());
  EXPECT_LE(scout->getMissingHealth(), 90);
  // The next visit shows no effect.
  EXPECT_EQ(card(scout)->getReviveEffect(), nullptr);
}

TEST_F(GroupMemberItemTest, TheArenaShowsFullHealthWithoutCountdownOrCap) {
  // The arena ignores the loss without changing it: the character keeps its 95, neither capped nor
  // reset, while the display unit is filled to 100.
  vorrak::PlayerProfile::getInstance()->setGameMode(1);
  hero->setUnlocked(true);
  hero->setMissingHealth(95);
  GroupMemberItem* item = card(hero);
  step();
  EXPECT_FLOAT_EQ(hero->getMissingHealth(), 95);
  EXPECT_EQ(item->getDisplayUnit()->getResource(0), 100);
  EXPECT_FLOAT_EQ(item->getHealthBar()->getProgress(), 1.0f);
  EXPECT_FALSE(item->getCountdownLabel()->isVisible());
}

TEST_F(GroupMemberItemTest, TheCountdownReadsHoursMinutesAndSecondsEachModuloSixty) {
  // Six seconds heal a point of health.
  struct Case {
    const char* formula;
    float missing;
    const char* text;
  };
  // 1851.5 points take 11109 s, which is 3 h, 5 min and 9 s. 36600 points take 219600 s or 61 h,
  // and 61 modulo 60 reads as 01. Both losses stay below 90 percent of their maxima, 2700 and
  // 45000, so the cap does not cut them.
  for (const Case& entry : {Case{"3000", 1851.5f, "03:05:09"}, Case{"50000", 36600, "01:00:00"}}) {
    SCOPED_TRACE(entry.text);
    vorrak::levelStores().units[0].statFormulas[0] = vorrak::AbilityFormula(entry.formula);
    hero->setUnlocked(true);
    hero->setMissingHealth(entry.missing);
    GroupMemberItem* item = card(hero);
    step();
    EXPECT_TRUE(item->getCountdownLabel()->isVisible());
    EXPECT_STREQ(item->getCountdownLabel()->getString(), entry.text);
  }
}

TEST_F(GroupMemberItemTest, HealingNewsRefreshTheBarAndTheEndTime) {
  hero->setUnlocked(true);
  hero->setMissingHealth(50);
  GroupMemberItem* item = card(hero);
  EXPECT_FLOAT_EQ(item->getHealthBar()->getProgress(), 0.5f);
  const int64_t before = item->getHealEndTime();
  hero->setMissingHealth(20);
  const vorrak::Message healed(vorrak::kMsgPartyHealingUpdated);
  vorrak::GameEventDispatcher::getInstance()->dispatch(&healed);
  EXPECT_FLOAT_EQ(item->getHealthBar()->getProgress(), 0.8f);
  // The 30 healed points bring the end forward by 6 s each, counted in microseconds. No step()
  // lies between the two readings, so the difference comes from the healing alone.
  EXPECT_EQ(before - item->getHealEndTime(), 30 * 6 * 1000000LL);
  hero->setMissingHealth(0);
  vorrak::GameEventDispatcher::getInstance()->dispatch(&healed);
  step();
  EXPECT_FALSE(item->getCountdownLabel()->isVisible());
}

TEST_F(GroupMemberItemTest, BuyingSpendsGoldAndUnlocksOrAsksForTheShop) {
  CardMessages messages;
  GroupMemberItemBuyable* item = buyable(gryph);
  // One short of the price of 25001: nothing may be spent or unlocked, and a message with the
  // reason goes out instead.
  setGold(25000);
  item->buy(nullptr);
  // The card's messages are queued, so the lists can be checked only after this call.
  deliverPosted();
  EXPECT_EQ(gold(), 25000u);
  EXPECT_FALSE(gryph->isUnlocked());
  EXPECT_EQ(messages.shortReasons, (std::vector<int>{vorrak::kSpentAdditionalCharacter}));
  EXPECT_TRUE(messages.boughtCards.empty());

  setGold(30000);
  item->buy(nullptr);
  deliverPosted();
  EXPECT_EQ(gold(), 30000u - 25001u);
  EXPECT_TRUE(gryph->isUnlocked());
  EXPECT_EQ(messages.boughtCards, (std::vector<GroupMemberItemBuyable*>{item}));

  item->disable();
  EXPECT_FALSE(item->getBuyButton()->isClickable());
  EXPECT_FALSE(item->getInfoButton()->isClickable());
}

TEST_F(GroupMemberItemTest, ABuyableCardLosesItsNewBadgeWhenFirstCentred) {
  GroupMemberItemBuyable* item = buyable(dear);
  ASSERT_NE(item->getNewBadge(), nullptr);
  EXPECT_FLOAT_EQ(item->getNewBadge()->getScale(), 0.8f);
  // Coming into focus is enough for a card on sale to count as seen, whereas the plain card's test
  // above clears the flag by selecting it.
  item->selectionStateChanged(true);
  EXPECT_EQ(item->getNewBadge(), nullptr);
  EXPECT_FALSE(dear->isNew());
}

}  // namespace group_member_item_test

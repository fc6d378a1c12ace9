/*
 * Drives the party selection screen through its public calls and messages and checks what it
 * shows, stores and hands on. The fixture replaces the creator of the ability screen with one that
 * records its arguments, so leaving by play or by an upgrade button can be inspected without the
 * real screen. Tests set unlocks, wounds, gold and the stored party first and then call open(),
 * because the layer takes its starting state from them. Roster, profile, text table and the
 * director's scene stack are shared state, so loops over cases restore what they depend on. Scene
 * changes need a frame to start and 1.1 seconds to outlast their one-second fade.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "framework/core/audio/SoundEngine.h"
#include "data/ResourceManager.h"
#include "hud/TooltipNode.h"
#include "hud/UiBlockState.h"
#include "hud/UnitDescriptionTooltip.h"
#include "nodes/GxScene.h"
#include "party/Group.h"
#include "shaders/GxGLProgram.h"
#include "shop/ShopItemCustom.h"
#include "shop/ShopPopup.h"
#include "tests/worldmap/PartyCardTestSupport.h"
#include "transitions/GxTransitionFade.h"
#include "transitions/GxTransitionScene.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/ItemSelection.h"
#include "ui/KTZButton.h"
#include "ui/MenuButtonSprite.h"
#include "units/AnimatedSpineNode.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupMemberItem.h"
#include "worldmap/GroupMemberPortrait.h"
#include "worldmap/GroupOverview.h"

namespace group_layer_test {

using vorrak::Character;
using vorrak::GroupLayer;
using vorrak::GroupMemberItem;
using vorrak::PlayerProfile;
using vorrak::SceneCreator;

/// What play or a card's upgrade button handed to the ability screen.
struct AbilityScreenCall {
  // The recorder fills this struct by position, so the field order must match its initializer.
  // Play passes the first party member here, an upgrade button the character of its card.
  Character* first = nullptr;
  // From play this has five entries, one per portrait, with null for the empty ones; from an
  // upgrade button it holds just the one character.
  std::vector<Character*> party;
  SceneCreator back;
  // Empty when the screen was opened from an upgrade button, since there is no way onward from
  // there.
  SceneCreator next;
  gx::GxScene* scene = nullptr;
};

class GroupLayerTest : public vorrak::test::PartyCardTest {
 protected:
  void SetUp() override {
    PartyCardTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    // The lambda captures the fixture and outlives SetUp, so TearDown has to take it out again
    // before the fixture is destroyed.
    GroupLayer::setUpgradeScreenCreator([this](Character* first, const std::vector<Character*>& party,
                                               SceneCreator back, SceneCreator next) -> gx::GxScene* {
      AbilityScreenCall call{first, party, std::move(back), std::move(next), gx::GxScene::create()};
      // The record is a copy, so the scene returned below is the same one a test later finds in
      // calls.
      calls.push_back(call);
      return call.scene;
    });
    // The layer replaces {COUNT} with the minimum party size, so the tests can expect the exact
    // text "At least 2" whatever the language table says.
    vorrak::getTextTable()["T_GAME_GROUPSELECTION_MIN_CHARS"] = "At least {COUNT}";
  }
  void TearDown() override {
    vorrak::getTextTable().erase("T_GAME_GROUPSELECTION_MIN_CHARS");
    GroupLayer::setUpgradeScreenCreator({});
    calls.clear();
    zqutil::SoundEngine::purgeInstance();  // the screen's music made it
    PartyCardTest::TearDown();
  }

  /// Only these roster characters are unlocked.
  void unlockOnly(std::initializer_list<Character*> unlocked) {
    // Everyone is locked first, so that earlier unlocks don't count; an empty list leaves the
    // whole roster locked.
    for (Character* character : vorrak::Group::getInstance()->getCharacters()) character->setUnlocked(false);
    for (Character* character : unlocked) character->setUnlocked(true);
  }
  /// The layer on the test's scene, past its enter transition.
  GroupLayer* open(
      SceneCreator back = [] { return gx::GxScene::create(); }, SceneCreator next = {}) {
    // The default back creator returns a scene, so the back button shows; the default next creator
    // is empty.
    GroupLayer* layer = GroupLayer::create(director->getWinSize(), std::move(back), std::move(next));
    EXPECT_NE(layer, nullptr);
    scene->addChild(layer);
    step();
    return layer;
  }
  // Answers "none" without a bubble, so a comparison fails with a readable text instead of reading
  // through a null tooltip.
  static std::string bubbleText(GroupLayer* layer) {
    return layer->getMessageTooltip() ? layer->getMessageTooltip()->getText() : std::string("none");
  }
  /// Buy effects on the layer.
  static int countEffects(GroupLayer* layer) {
    // Buy effects are recognised as direct children that are spine nodes at z order 100, so a
    // change of that order in the layer has to be repeated here.
    int effects = 0;
    gx::GxArray* children = layer->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
      auto* child = dynamic_cast<vorrak::AnimatedSpineNode*>(children->objectAtIndex(i));
      effects += child && child->getZOrder() == 100;
    }
    return effects;
  }
  // Takes effect before it returns, unlike posted messages, which wait for deliverPosted().
  static void dispatch(const vorrak::Message& message) {
    vorrak::GameEventDispatcher::getInstance()->dispatch(&message);
  }

  std::vector<AbilityScreenCall> calls;
};

// A party may go on when it holds at least two characters or everyone who is unlocked. With three
// unlocked, two chosen get one warning and pass on the second tap, while one chosen is refused on
// each tap; with one unlocked, that one is enough.
TEST_F(GroupLayerTest, PlayGoesOnOnlyWithinThePartyRules) {
  const std::string moreText = vorrak::getLocalizedText("T_GAME_GROUPSELECTION_MORE_CHARACTERS_TO_SELECT");
  const struct {
    const char* name;
    std::vector<const char*> unlocked;
    std::vector<const char*> party;
    std::vector<std::string> bubbles;  ///< after each tap; "go" when the tap went on
  } rows[] = {
      {"one unlocked is a full party", {"hero"}, {"hero"}, {"go"}},
      {"room left warns once", {"hero", "scout", "seer"}, {"hero", "scout"}, {moreText, "go"}},
      {"one of several is too few", {"hero", "scout", "seer"}, {"hero"}, {"At least 2", "At least 2"}},
      {"three of three is full", {"hero", "scout", "seer"}, {"seer", "hero", "scout"}, {"go"}},
  };
  vorrak::Group* roster = vorrak::Group::getInstance();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The roster is shared by the rows, so the unlocks of the row before must be undone.
    for (Character* character : roster->getCharacters()) character->setUnlocked(false);
    for (const char* id : row.unlocked) roster->getCharacter(id)->setUnlocked(true);
    std::vector<Character*> party;
    for (const char* id : row.party) party.push_back(roster->getCharacter(id));
    // Must come before open(): the layer picks up the stored party when it is made, which the
    // selected count and the marked cards confirm.
    roster->setSelectedCharacters(party);
    calls.clear();

    GroupLayer* layer = open();
    EXPECT_EQ(layer->getSelectedCount(), static_cast<int>(party.size()));
    for (Character* character : party) EXPECT_TRUE(layer->findCard(character)->isMemberSelected());
    for (const std::string& expected : row.bubbles) {
      layer->next();
      // A recorded call means the tap went on; only without one is the bubble's text compared.
      EXPECT_EQ(calls.empty() ? bubbleText(layer) : "go", expected);
    }
    if (!calls.empty()) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].first, party[0]);
      ASSERT_EQ(calls[0].party.size(), 5u) << "one entry per portrait";
      // The order of selection is kept and the rest is padded: seer, hero, scout gives these three
      // and then two nulls.
      for (size_t i = 0; i < 5; ++i) EXPECT_EQ(calls[0].party[i], i < party.size() ? party[i] : nullptr);
      EXPECT_EQ(vorrak::Group::getInstance()->getSelectedCharacters(), party);
      EXPECT_TRUE(layer->isLeaving());
      // The pushed scene becomes the running one with the next frame, so the fade can't be seen
      // before this step.
      step();
      auto* fade = dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
      ASSERT_NE(fade, nullptr) << "pushed with a fade";
      EXPECT_EQ(fade->getInScene(), calls[0].scene);
      EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
      // A second tap during the fade must not open a second ability screen.
      layer->next();
      EXPECT_EQ(calls.size(), 1u) << "leaving";
      // Lets the one-second fade end before the ability screen is popped, so the next row starts
      // on the test's own scene again.
      stepFor(1.1);
      director->popScene();
      step();
    }
    layer->removeFromParent();
  }
}

TEST_F(GroupLayerTest, TheTooFewBubbleGoesWithTheSecondCharacterAndNeverReplacesAFixedOne) {
  unlockOnly({hero, scout, seer});
  vorrak::Group::getInstance()->setSelectedCharacters({hero});
  GroupLayer* layer = open();
  layer->next();
  ASSERT_EQ(bubbleText(layer), "At least 2");
  EXPECT_TRUE(layer->isMessageTooltipDismissable());
  // The second character meets the minimum of two, so the bubble has lost its reason and goes.
  layer->onCharacterSelected(scout);
  EXPECT_EQ(layer->getMessageTooltip(), nullptr);

  layer->onCharacterDeselected(scout);
  // False makes the bubble fixed: the refused tap below would show "At least 2", but must leave
  // this text standing.
  layer->showTooltip("A fixed warning", false);
  layer->next();
  EXPECT_EQ(bubbleText(layer), "A fixed warning");
  EXPECT_TRUE(calls.empty());
}

TEST_F(GroupLayerTest, PlayWithoutAnyUnlockedCharacterStaysWithOneLogLine) {
  unlockOnly({});
  vorrak::Group::getInstance()->setSelectedCharacters({});
  GroupLayer* layer = open();
  const std::string log = gxtest::captureStdout([layer] { layer->next(); });
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(layer->isLeaving());
  // Counting line breaks proves a single log line, where a search for the text alone would miss
  // further output.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("nobody in the party"), std::string::npos) << log;
}

TEST_F(GroupLayerTest, CardsAndPortraitsFillTheParty) {
  unlockOnly({hero, scout});
  vorrak::Group::getInstance()->setSelectedCharacters({});
  GroupLayer* layer = open();
  // Unlocked first, then the locked ones; both characters for gold have a buy card from level 0.
  std::vector<std::string> order;
  for (vorrak::ItemSelectionItem* item : layer->getItemSelection()->getItems()) {
    auto* card = dynamic_cast<GroupMemberItem*>(item);
    // A buy card is also a GroupMemberItem, so the cast to the derived type tells them apart; "$"
    // marks it in the expected order.
    order.push_back(card->getCharacter()->getId() + (dynamic_cast<vorrak::GroupMemberItemBuyable*>(card) ? "$" : ""));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"hero", "scout", "seer", "gryph$", std::string(kDearId) + "$"}));

  // A tap on an empty portrait takes the centred card's character.
  layer->getItemSelection()->scrollToItem(1);
  // Scrolling takes time; only after it is the card at index 1, scout's, the centred one.
  stepFor(1);
  // The tapped portrait is filled, not the first free one: portraits 0 and 1 stay empty here.
  layer->onEmptySlotTouched(layer->getOverview()->getPortrait(2));
  EXPECT_EQ(layer->getOverview()->getPortrait(2)->getCharacter(), scout);
  EXPECT_TRUE(layer->findCard(scout)->isMemberSelected());
  // Scout is still centred and already chosen, so this tap must not place the same character
  // twice.
  layer->onEmptySlotTouched(layer->getOverview()->getPortrait(3));
  EXPECT_FALSE(layer->getOverview()->getPortrait(3)->hasCharacter()) << "already in the party";
  layer->onCharacterSelected(hero);
  // Hero and scout are all who are unlocked, so the party is full and play is highlighted; taking
  // hero out ends that.
  EXPECT_EQ(layer->getPlayButton()->getButton()->getButtonState(), vorrak::MenuButton::Highlighted);
  layer->onCharacterDeselected(hero);
  EXPECT_FALSE(layer->findCard(hero)->isMemberSelected());
  EXPECT_EQ(layer->getPlayButton()->getButton()->getButtonState(), vorrak::MenuButton::Normal);
}

TEST_F(GroupLayerTest, HealAllIsFreeOnceAndThenCostsTheRostersPrice) {
  unlockOnly({hero, scout});
  hero->setMissingHealth(17);
  scout->setMissingHealth(20.5f);
  // Read before the loop knocks scout out; the purchase below still costs 220, so the knock-out
  // adds nothing to the price.
  const int price = vorrak::Group::getInstance()->getHealAllPrice();
  ASSERT_EQ(price, 220);
  for (const bool firstHealDone : {false, true}) {
    SCOPED_TRACE(firstHealDone);
    // The first pass heals both characters, so the wounds have to be set anew for the second.
    hero->setMissingHealth(17);
    scout->setMissingHealth(20.5f);
    scout->setKnockedOut(true);
    // One-time flag 0 records that the free heal is used. The first pass sets it by buying;
    // setting it here as well keeps the second case independent of that.
    if (firstHealDone) PlayerProfile::getInstance()->setOneTimeFlag(0);
    setGold(1000);
    GroupLayer* layer = open();
    ASSERT_TRUE(layer->getHealButton()->isClickable());
    layer->onHealAllClicked();
    auto* popup = dynamic_cast<vorrak::CustomShopItemPopup*>(layer->getTopState());
    ASSERT_NE(popup, nullptr);
    auto* offer = dynamic_cast<vorrak::ShopItemCustom*>(popup->getItem());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getPrice(), firstHealDone ? price : 0);
    EXPECT_EQ(offer->getGoldSpentReason(), 7);

    offer->onBuyPressed(nullptr);
    // The free heal leaves 1000 gold, the paid one 780.
    EXPECT_EQ(gold(), firstHealDone ? 1000u - 220u : 1000u);
    EXPECT_EQ(hero->getMissingHealth(), 0);
    EXPECT_EQ(scout->getMissingHealth(), 0);
    EXPECT_FALSE(scout->isKnockedOut());
    EXPECT_TRUE(PlayerProfile::getInstance()->isOneTimeFlagSet(0));
    EXPECT_FALSE(layer->getHealButton()->isClickable());
    EXPECT_TRUE(layer->getStates().empty()) << "every popup closed";
    EXPECT_EQ(layer->getHealHintTooltip(), nullptr);
    layer->removeFromParent();
  }
}

// The button is live in mode 2 when someone has missing health or is knocked out. The hint asks
// for more: missing health and an unused free heal, so a knock-out alone gives a live button
// without a hint.
TEST_F(GroupLayerTest, TheHealButtonAndItsHintFollowModeWoundsAndTheFreeHeal) {
  const struct {
    const char* name;
    int mode;
    float missing;
    bool knockedOut;
    bool freeHealUsed;
    bool live;
    bool hint;
  } rows[] = {
      {"campaign, wounded", 2, 10, false, false, true, true},
      {"campaign, wounded, free heal used", 2, 10, false, true, true, false},
      {"campaign, knocked out only", 2, 0, true, false, true, false},
      {"campaign, nobody hurt", 2, 0, false, false, false, false},
      {"arena, wounded", 1, 10, false, false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh sandbox per row keeps the used free heal of the second row from reaching the third.
    sandbox.reset();
    sandbox.emplace();
    // Has to be looked up again, as the pointer from before belongs to the earlier sandbox's
    // roster.
    hero = vorrak::Group::getInstance()->getCharacter("hero");
    unlockOnly({hero});
    PlayerProfile::getInstance()->setGameMode(row.mode);
    if (row.freeHealUsed) PlayerProfile::getInstance()->setOneTimeFlag(0);
    hero->setMissingHealth(row.missing);
    hero->setKnockedOut(row.knockedOut);
    GroupLayer* layer = open();
    EXPECT_EQ(layer->getHealButton()->isClickable(), row.live);
    gx::GxGLProgram* locked = vorrak::ResourceManager::getInstance()->getShaderProgram("locked_button");
    ASSERT_NE(locked, nullptr);
    // Checks both directions: the locked shader is on a dead button and not on a live one.
    EXPECT_EQ(layer->getHealButton()->getShaderProgram() == locked, !row.live);
    EXPECT_EQ(layer->getHealHintTooltip() != nullptr, row.hint);
    if (row.hint) {
      EXPECT_EQ(layer->getHealHintTooltip()->getTarget(), layer->getHealButton());
      // A warning bubble takes the hint's place.
      layer->showTooltip("T_GAME_GROUPSELECTION_MORE_CHARACTERS_TO_SELECT", true);
      EXPECT_EQ(layer->getHealHintTooltip(), nullptr);
    }
    layer->removeFromParent();
  }
}

TEST_F(GroupLayerTest, HealthValuesWithNobodyWoundedGreyTheHealButton) {
  unlockOnly({hero, scout});
  hero->setMissingHealth(10);
  GroupLayer* layer = open();
  ASSERT_TRUE(layer->getHealButton()->isClickable());
  // The message alone must not grey the button; the layer looks at the actual wounds when it
  // arrives.
  dispatch(vorrak::Message(vorrak::kMsgPartyHealingUpdated));
  EXPECT_TRUE(layer->getHealButton()->isClickable()) << "still wounded";
  hero->setMissingHealth(0);
  dispatch(vorrak::Message(vorrak::kMsgPartyHealingUpdated));
  EXPECT_FALSE(layer->getHealButton()->isClickable());
}

TEST_F(GroupLayerTest, ABoughtCharacterTakesItsCardsPlaceAndAFreePortrait) {
  unlockOnly({hero});
  vorrak::Group::getInstance()->setSelectedCharacters({hero});
  GroupLayer* layer = open();
  auto* forSale = dynamic_cast<vorrak::GroupMemberItemBuyable*>(layer->findCard(gryph));
  ASSERT_NE(forSale, nullptr);
  const std::vector<vorrak::ItemSelectionItem*>& items = layer->getItemSelection()->getItems();
  // Remembers the place in the row, since the bought card is replaced by a new object that must
  // stand at the same index.
  const size_t index = static_cast<size_t>(std::find(items.begin(), items.end(), forSale) - items.begin());
  ASSERT_LT(index, items.size());

  // Too little gold: the shop opens and the card stays.
  setGold(10);
  forSale->buy(nullptr);
  // The outcome of buying travels by posted messages, so nothing can be checked before they are
  // delivered.
  deliverPosted();
  EXPECT_NE(dynamic_cast<vorrak::ShopPopup*>(layer->getTopState()), nullptr);
  EXPECT_EQ(layer->findCard(gryph), forSale);
  EXPECT_FALSE(gryph->isUnlocked());
  layer->popAllStates();

  setGold(30000);
  // Centres the buy card first, so that its replacement can be checked for the full scale of a
  // centred card without further frames.
  layer->getItemSelection()->scrollToItem(static_cast<int>(index));
  stepFor(1);
  forSale->buy(nullptr);
  deliverPosted();
  GroupMemberItem* card = layer->findCard(gryph);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(dynamic_cast<vorrak::GroupMemberItemBuyable*>(card), nullptr);
  EXPECT_EQ(layer->getItemSelection()->getItems()[index], card);
  EXPECT_TRUE(gryph->isUnlocked());
  EXPECT_TRUE(card->isMemberSelected());
  // Hero holds portrait 0, so 1 is the first free one.
  EXPECT_EQ(layer->getOverview()->getPortrait(1)->getCharacter(), gryph);
  EXPECT_FLOAT_EQ(card->getContainer()->getScale(), 1.0f) << "centred look at once";
  EXPECT_EQ(countEffects(layer), 1);
  stepFor(3);
  EXPECT_EQ(countEffects(layer), 0) << "gone after its animation";
}

TEST_F(GroupLayerTest, TheLayerHearsItsMessagesOnlyOnStageAndPostsTheMenuMusic) {
  unlockOnly({hero, scout});
  listen({vorrak::kMsgMenuMusicStarts.value, vorrak::kMsgMenuMusicStops.value});
  GroupLayer* layer = open();
  deliverPosted();
  EXPECT_EQ(log, (vorrak::test::Log{"ui:237"}));
  log.clear();

  dispatch(vorrak::Message(vorrak::kMsgLockedPortraitTapped));
  auto* slotOffer = dynamic_cast<vorrak::CustomShopItemPopup*>(layer->getTopState());
  ASSERT_NE(slotOffer, nullptr);
  EXPECT_EQ(dynamic_cast<vorrak::ShopItemCustom*>(slotOffer->getItem())->getGoldSpentReason(), 11);
  layer->popAllStates();

  dispatch(vorrak::CustomValuesMessage<const Character*, gx::GxNode*>(vorrak::kMsgShowDescription, hero,
                                                                      layer->getOverview()->getPortrait(0)));
  ASSERT_NE(layer->getDescriptionTooltip(), nullptr);
  EXPECT_EQ(layer->getDescriptionTooltip()->getTarget(), layer->getOverview()->getPortrait(0));
  auto* block = dynamic_cast<vorrak::UiBlockState*>(layer->getTopState());
  ASSERT_NE(block, nullptr);
  // Closing the blocking state is what takes the description away, so the two must stay tied
  // together.
  block->close();
  EXPECT_EQ(layer->getDescriptionTooltip(), nullptr);

  // The cards cannot join: the fifth place is offered while it is not bought.
  layer->onNoFreeSlot();
  EXPECT_NE(dynamic_cast<vorrak::CustomShopItemPopup*>(layer->getTopState()), nullptr);
  layer->popAllStates();
  // With bonus 2 set the fifth place counts as bought, so there is nothing left to offer.
  PlayerProfile::getInstance()->setBonus(2);
  layer->onNoFreeSlot();
  EXPECT_TRUE(layer->getStates().empty());

  hero->setKnockedOut(true);
  // Replacing the scene drops its reference to the layer; this one keeps the layer alive for the
  // checks after it has left the stage and is given back at the end.
  layer->retain();
  director->replaceScene(gx::GxTransitionFade::create(0.1f, gx::GxScene::create()));
  stepFor(0.3);
  deliverPosted();
  EXPECT_FALSE(hero->isKnockedOut()) << "the knocked-out look shows on one visit only";
  EXPECT_EQ(log, (vorrak::test::Log{"ui:238"}));
  // Off stage the same message that opened an offer earlier must open nothing.
  dispatch(vorrak::Message(vorrak::kMsgLockedPortraitTapped));
  EXPECT_TRUE(layer->getStates().empty());
  layer->release();
}

TEST_F(GroupLayerTest, BackStoresThePartyAndLeavesWithAFadeUnlessItHasNowhereToGo) {
  unlockOnly({hero, scout});
  vorrak::Group::getInstance()->setSelectedCharacters({hero, scout});
  gx::GxScene* worldMap = nullptr;
  // The creator stores the scene it makes, so the fade's target can be compared with it.
  GroupLayer* layer = open([&worldMap] { return worldMap = gx::GxScene::create(); });
  EXPECT_TRUE(layer->getBackButton()->isVisible());
  layer->onCharacterDeselected(hero);
  layer->back();
  EXPECT_EQ(vorrak::Group::getInstance()->getSelectedCharacters(), (std::vector<Character*>{scout}));
  step();
  auto* fade = dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->getInScene(), worldMap);
  EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
  stepFor(1.1);

  // open() adds to the fixture's scene, so the member must point to the new running scene before a
  // second layer is opened.
  scene = gx::GxScene::create();
  director->replaceScene(scene);
  step();
  // Without a back creator the button is hidden, and a direct call of back() must not start
  // leaving either.
  GroupLayer* alone = open(SceneCreator());
  EXPECT_FALSE(alone->getBackButton()->isVisible());
  alone->back();
  EXPECT_FALSE(alone->isLeaving());
}

TEST_F(GroupLayerTest, TheAbilityScreensCreatorsLeadBackOrOnward) {
  unlockOnly({hero});
  vorrak::Group::getInstance()->setSelectedCharacters({hero});
  gx::GxScene* battle = nullptr;
  GroupLayer* layer = open([] { return gx::GxScene::create(); }, [&battle] { return battle = gx::GxScene::create(); });

  // A card's upgrade button: that character alone, no way onward.
  layer->onCharacterUpgrade(hero);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, hero);
  EXPECT_EQ(calls[0].party, (std::vector<Character*>{hero}));
  EXPECT_FALSE(calls[0].next);
  layer->onCharacterUpgrade(hero);
  EXPECT_EQ(calls.size(), 1u) << "leaving";
  stepFor(1.1);
  EXPECT_EQ(director->getRunningScene(), calls[0].scene);
  // Null tells the caller that there is no scene to switch to, because the creator has already
  // popped the ability screen.
  EXPECT_EQ(calls[0].back(), nullptr) << "back pops the stack itself";
  stepFor(1.1);
  EXPECT_EQ(director->getRunningScene(), scene);
  // Coming back on stage clears the leaving state; otherwise the tap on play below would be
  // ignored.
  EXPECT_FALSE(layer->isLeaving()) << "shown again";

  // Play: onward pops the ability screen and hands over the caller's scene.
  layer->next();
  ASSERT_EQ(calls.size(), 2u);
  stepFor(1.1);
  // Here the caller does get a scene, the one from the layer's own next creator, and has to put it
  // on stage itself.
  EXPECT_EQ(calls[1].next(), battle);
  ASSERT_NE(battle, nullptr);
  director->replaceScene(battle);
  stepFor(0.1);
  EXPECT_EQ(director->getRunningScene(), battle);
}

}  // namespace group_layer_test

/*
 * Sends game messages to a HUD built on a scene double and checks what they do to its state
 * number, its overlays and its stack of UI states. A second double covers the one of the base
 * fixture: a test sets the scene's answers on it before a message and afterwards reads what the
 * HUD asked for. The HUD is null until makeHud() has run, so that call opens each test. Fades and
 * timeouts advance with stepFor(), while posted messages wait for deliverPosted().
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "HudLayerTestSupport.h"
#include "core/FlagMessage.h"
#include "data/InventoryManager.h"
#include "data/InventoryMessage.h"
#include "hud/AbilityDescriptionPage.h"
#include "hud/MoneyBox.h"
#include "hud/TooltipLayer.h"
#include "hud/UiBlockState.h"
#include "hud/UnitBar.h"
#include "hud/UnitDescriptionTooltip.h"
#include "hud/UnitPortrait.h"
#include "layers/GxLayerColor.h"
#include "quests/Conversation.h"
#include "quests/MapMarker.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ConversationPopup.h"
#include "ui/DailyRewardPopup.h"
#include "ui/EndTurnButton.h"

namespace vorrak::test {
namespace {

/// Potion offers that hand their buy and close callbacks to the test.
class OfferingHudScene : public StubHudScene {
 public:
  // Keeps the type, the price and onBuy. The onClose callback is not stored, so a test can buy
  // through this double but not close the offer with it.
  gx::GxNode* createPotionOffer(int potionType, int price, std::function<void()> onBuy,
                                std::function<void()> onClose) override {
    offeredType = potionType;
    offeredPrice = price;
    buy = std::move(onBuy);
    gx::GxNode* offer = gx::GxNode::create();
    offer->setContentSize({80, 40});
    return offer;
  }
  int offeredType = 0;
  int offeredPrice = 0;
  // Empty until the HUD has made an offer; calling it earlier would throw std::bad_function_call.
  std::function<void()> buy;
};

class HudLayerEventsTest : public HudLayerTest {
 protected:
  // The base SetUp has to come first: it provides the scene that is copied into offers, and it
  // installs its own stub, which the scope opened here then covers.
  void SetUp() override {
    HudLayerTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    offersScope.emplace(&offers);
    offers.sceneNode = scene;
  }
  // The flag travels in the message; true keeps the turn banner away even in a round that would
  // show one.
  void turnStarts(bool flag) { send(PlayerMessageBool(kMsgTurnStarted, 1, 0, human, flag)); }

  OfferingHudScene offers;
  // Optional, because the scope must open during SetUp and not when the fixture is constructed.
  std::optional<ServiceScope<HudSceneServices>> offersScope;
};

// Follows one skip from request to the next turn. A pending skip swallows further unforced
// requests, a forced one starts another replay, and only the turn start ends the pending state and
// clears the cover.
TEST_F(HudLayerEventsTest, ASkippedReplayBlacksOutHalfASecondThenPlaysOnAndTheNextTurnLightsUp) {
  makeHud();
  gx::GxLayerColor* cover = hud->getCoverLayer();
  send(CustomValueMessage<bool>(kMsgSkipReplay, false));
  EXPECT_TRUE(hud->isReplaySkipPending());
  // After 0.25 s the cover is still fading in and the replay has not started. The next step brings
  // the total to 0.55 s, just past the half second, so the replay runs under a fully opaque cover.
  stepFor(0.25);
  EXPECT_EQ(offers.replays, 0);
  EXPECT_GT(cover->getOpacity(), 0);
  stepFor(0.3);
  EXPECT_EQ(offers.replays, 1);
  EXPECT_EQ(cover->getOpacity(), 255);
  send(CustomValueMessage<bool>(kMsgSkipReplay, false));  // already skipping
  stepFor(0.6);
  EXPECT_EQ(offers.replays, 1);
  // The value true gets past the pending check that stopped the request before it, so the count
  // goes from 1 to 2.
  send(CustomValueMessage<bool>(kMsgSkipReplay, true));  // forced
  stepFor(0.6);
  EXPECT_EQ(offers.replays, 2);

  turnStarts(false);
  EXPECT_FALSE(hud->isReplaySkipPending());
  stepFor(0.6);
  EXPECT_EQ(cover->getOpacity(), 0);
  // The cover is switched invisible as well as faded to 0.
  EXPECT_FALSE(cover->isVisible());
}

TEST_F(HudLayerEventsTest, TheTurnStartBannerNeedsARoundAndNoFlag) {
  makeHud();
  const struct {
    int round;
    bool flag;
    bool banner;
  } cases[] = {{1, false, true}, {3, false, true}, {1, true, false}, {0, false, false}};
  for (const auto& c : cases) {
    // Packs both inputs into one number for the failure text: round 3 without the flag reads 30,
    // round 1 with it reads 11.
    SCOPED_TRACE(c.round * 10 + c.flag);
    offers.round = c.round;
    turnStarts(c.flag);
    EXPECT_EQ(hud->getInfoOverlay() != nullptr, c.banner);
    // Holds in the cases without a banner too, where both are null.
    EXPECT_EQ(hud->getDismissableOverlay(), hud->getInfoOverlay());
    // Outlasts the banner, so that the next case starts without an overlay and cannot pass on a
    // leftover one.
    stepFor(2.5);
    EXPECT_EQ(hud->getInfoOverlay(), nullptr);
  }
  // In game mode 1 the banner is a sprite with a frame of its own, here with 1 of 10 waves
  // cleared.
  PlayerProfile::getInstance()->setGameMode(1);
  offers.arena.clearedWaves = 1;
  offers.arena.waveCount = 10;
  turnStarts(false);
  auto* banner = dynamic_cast<gx::GxSprite*>(hud->getInfoOverlay());
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->isFrameDisplayed(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("next_turn_gfx")));
  // The profile is a singleton and outlives this HUD, so the mode goes back to 0.
  PlayerProfile::getInstance()->setGameMode(0);
}

// Walks the state number through one chain of messages: 2 while a replay runs, 1 when it has
// finished, 0 after the turn ends and 4 for the level end. Every step starts from the state the
// previous one left, so the order matters.
TEST_F(HudLayerEventsTest, ReplayAndTurnMessagesMoveTheHudState) {
  makeHud();
  send(TwoPlayerMessage(kMsgReplayTurn, 0, 0, human, nullptr));
  EXPECT_EQ(hud->getHudState(), 2);
  EXPECT_EQ(hud->getInfoOverlay(), nullptr);  // nothing recorded, no enemy banner
  send(PlayerMessage(kMsgReplayFinished, 0, 0, human));
  EXPECT_EQ(hud->getHudState(), 1);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, human));
  EXPECT_EQ(hud->getHudState(), 0);
  send(Message(kMsgLevelEndSceneStarts));
  EXPECT_EQ(hud->getHudState(), 4);
  // Elsewhere this message leads to state 1, but it does not break into the level end; state 4
  // lasts until kMsgLevelEndShown.
  send(PlayerMessage(kMsgTurnStartComplete, 0, 0, human));
  EXPECT_EQ(hud->getHudState(), 4);
  send(Message(kMsgLevelEndShown));
  EXPECT_EQ(hud->getHudState(), 1);
  // The same replay message as at the start, now with records to play, does bring up an overlay.
  offers.records = true;
  send(TwoPlayerMessage(kMsgReplayTurn, 0, 0, human, nullptr));
  EXPECT_NE(hud->getInfoOverlay(), nullptr);
}

TEST_F(HudLayerEventsTest, ControlsGoingLiveSelectTheFirstUnitAndOfferTheDailyReward) {
  makeHud();
  // Starts from state 0, so that reaching 1 is the work of the message. No popup follows yet,
  // because the fixture has already claimed today's reward.
  hud->setHudState(0, true);
  send(PlayerMessage(kMsgTurnStartComplete, 0, 0, human));
  EXPECT_EQ(hud->getHudState(), 1);
  EXPECT_EQ(hud->getCurrentUnit(), first);
  EXPECT_TRUE(hud->getStates().empty());

  const int today = DailyRewards::getInstance()->getCurrentDay();
  // Moving the last claim to yesterday makes a reward due again.
  PlayerProfile::getInstance()->setDailyReward(today - 1, 1);
  send(PlayerMessage(kMsgTurnStartComplete, 0, 0, human));
  EXPECT_NE(dynamic_cast<DailyRewardPopup*>(hud->getTopState()), nullptr);
  // Claimed before the stack is emptied, so that no reward is due when the HUD is left without a
  // state.
  claimTodaysReward();
  hud->popAllStates();
  ASSERT_TRUE(hud->getStates().empty());
  PlayerProfile::getInstance()->setDailyReward(today - 1, 1);
  // Returning to the foreground is enough by itself, as the HUD is still in state 1.
  send(Message(kMsgAppForeground));
  EXPECT_NE(dynamic_cast<DailyRewardPopup*>(hud->getTopState()), nullptr);
}

// The reward waits for the player's controls: the end of the turn, the computer's turn and a
// replay do not bring it up over the battle.
TEST_F(HudLayerEventsTest, TheDailyRewardWaitsUntilThePlayerHasTheControls) {
  makeHud();
  PlayerProfile::getInstance()->setDailyReward(DailyRewards::getInstance()->getCurrentDay() - 1, 1);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, human));
  EXPECT_EQ(hud->getHudState(), 0);
  EXPECT_TRUE(hud->getStates().empty());
  // The message that opens the reward in state 1 does nothing in state 0.
  send(Message(kMsgAppForeground));
  EXPECT_TRUE(hud->getStates().empty());
  send(TwoPlayerMessage(kMsgReplayTurn, 0, 0, human, nullptr));
  EXPECT_EQ(hud->getHudState(), 2);
  EXPECT_TRUE(hud->getStates().empty());
  send(PlayerMessage(kMsgTurnStartComplete, 0, 0, human));
  EXPECT_EQ(hud->getHudState(), 1);
  EXPECT_NE(dynamic_cast<DailyRewardPopup*>(hud->getTopState()), nullptr);
  claimTodaysReward();
  hud->popAllStates();
}

// Traces two purchases from 1,500 gold: the first leaves 500 and one potion, the second cannot be
// paid, changes no count and opens the shop with reason 2.
TEST_F(HudLayerEventsTest, APotionIsOfferedForAThousandGold) {
  makeHud();
  // Without a parent inventory, the counts are this inventory's alone.
  auto inventory = std::make_shared<InventoryManager>(nullptr, nullptr);
  inventory->setCount(kItemGold, 1500);
  send(InventoryMessage(kMsgPotionOffer, inventory, kItemManaPotion, 0));
  ASSERT_NE(hud->getPotionOffer(), nullptr);
  EXPECT_EQ(offers.offeredType, 2);
  EXPECT_EQ(offers.offeredPrice, 1000);
  offers.buy();
  EXPECT_EQ(inventory->getCount(kItemGold), 500u);
  EXPECT_EQ(inventory->getCount(kItemManaPotion), 1u);
  // Recording starts after the first purchase, so the single message heard belongs to the one that
  // failed.
  record({kMsgCurrencyChanged});
  offers.buy();  // 500 gold left
  EXPECT_EQ(inventory->getCount(kItemGold), 500u);
  EXPECT_EQ(inventory->getCount(kItemManaPotion), 1u);
  EXPECT_EQ(heard(), std::vector<int>{kMsgCurrencyChanged});
  EXPECT_EQ(offers.shopReasons, std::vector<int>{2});
  stepFor(5.5);
  EXPECT_EQ(hud->getPotionOffer(), nullptr);  // gone after 5 s

  send(InventoryMessage(kMsgPotionOffer, inventory, 5, 0));
  EXPECT_EQ(hud->getPotionOffer(), nullptr);
  // Switches offers off for the level, so that even a potion gets none.
  map->getLevelProperties().loadFromString("PotionRebuyEnabled=false");
  send(InventoryMessage(kMsgPotionOffer, inventory, kItemHealthPotion, 0));
  EXPECT_EQ(hud->getPotionOffer(), nullptr);
}

TEST_F(HudLayerEventsTest, AJoiningCharacterCancelsTargetingAndGetsAPostedTooltip) {
  makeHud();
  Player* other = makePlayer();
  Unit* stranger = makeKnight(other);
  hud->setCurrentUnit(first);
  // A non-null ability makes the HUD believe that targeting is under way, which the arrival then
  // has to cancel.
  offers.targeted = ability(0);
  record({kMsgAbilityTargetingEnded, kMsgAbilityAbandoned});
  // Changing the owner is what triggers everything here. Both messages go out during this call,
  // abandoned before ended, while the tooltip is only posted and appears with deliverPosted().
  stranger->setPlayer(human, 1);
  EXPECT_EQ(heard(), (std::vector<int>{kMsgAbilityAbandoned, kMsgAbilityTargetingEnded}));
  EXPECT_TRUE(hud->getTooltipLayer()->getTooltips().empty());
  deliverPosted();
  ASSERT_EQ(hud->getTooltipLayer()->getTooltips().size(), 1u);
  EXPECT_EQ(hud->getTooltipLayer()->getTooltips().front()->getTimeout(), 30);
}

TEST_F(HudLayerEventsTest, RemovedAdsRelayTheHudOutForTheNewSize) {
  makeHud();
  const gx::GxSize full = hud->getContentSize();
  // Takes 50 off the height, so that the new layout has something to restore.
  hud->setContentSize({full.width, full.height - 50});
  send(Message(kMsgRemoveAdsPurchased));
  stepFor(0.3);
  EXPECT_TRUE(hud->getContentSize().equals(full));
  // The end turn button stands in the top right corner, so its position shows that the widgets
  // were placed for the restored size and not for the reduced one.
  EXPECT_TRUE(hud->getEndTurnButton()->getPosition().equals({full.width, full.height}));
  EXPECT_EQ(hud->getHudState(), 1);
}

TEST_F(HudLayerEventsTest, TheUnitTooltipClosesThroughTheBlockingState) {
  makeHud();
  send(CustomValuesMessage<Unit*, gx::GxRect>(kMsgShowDescription, first, gx::GxRect(100, 100, 40, 40)));
  ASSERT_NE(hud->getUnitTooltip(), nullptr);
  EXPECT_NE(dynamic_cast<UiBlockState*>(hud->getTopState()), nullptr);
  stepFor(0.5);
  // This point lies left of the described area, which spans 100 to 140 in x, so the tap does not
  // hit the unit's own rectangle.
  tap(5, 300);
  stepFor(0.5);
  EXPECT_EQ(hud->getUnitTooltip(), nullptr);
  EXPECT_TRUE(hud->getStates().empty());
}

// The card a long press on the face opens does not cost the portrait's arrows a tap: the first
// tap switches the character and the card goes with it.
TEST_F(HudLayerEventsTest, TheFirstTapOnAPortraitArrowSwitchesTheCharacterAndClosesTheCard) {
  makeHud();
  send(PlayerMessage(kMsgTurnStartComplete, 0, 0, human));
  stepFor(1.0);
  UnitPortrait* portrait = hud->getUnitBar()->getPortrait();
  // This form of the message carries a node instead of a rectangle, here the face the card belongs
  // to.
  send(CustomValuesMessage<Unit*, gx::GxNode*>(kMsgShowDescription, first, portrait->getFace()));
  ASSERT_NE(hud->getUnitTooltip(), nullptr);
  stepFor(0.5);
  record({kMsgSelectPreviousUnit, kMsgSelectNextUnit});
  const gx::GxPoint next = centreOf(portrait->getNextButton());
  tap(next.x, next.y);
  stepFor(0.5);
  // The next button sends kMsgSelectPreviousUnit. Both messages are recorded, so a swapped or
  // doubled one would show up.
  EXPECT_EQ(heard(), std::vector<int>{kMsgSelectPreviousUnit});
  EXPECT_EQ(hud->getUnitTooltip(), nullptr);
  EXPECT_TRUE(hud->getStates().empty());
}

// The conversation hides the HUD, which drops its tooltip while the blocking state stays on the
// stack below. When that state comes back on top it has no tooltip left to close, and a tap must
// still remove it.
TEST_F(HudLayerEventsTest, AConversationOverAUnitTooltipLeavesTheBlockingStateNothingToRelease) {
  makeHud();
  send(CustomValuesMessage<Unit*, gx::GxRect>(kMsgShowDescription, first, gx::GxRect(100, 100, 40, 40)));
  stepFor(0.5);
  Conversation talk("talk");
  talk.addStatement(Statement("knight_portrait", "T_HELLO", "left"));
  ConversationPopup* conversation = ConversationPopup::create(&talk, nullptr, hud);
  hud->pushState(conversation);
  EXPECT_EQ(hud->getUnitTooltip(), nullptr);  // the hidden HUD let it go
  stepFor(1);
  hud->popState(conversation);
  stepFor(0.5);
  ASSERT_NE(dynamic_cast<UiBlockState*>(hud->getTopState()), nullptr);
  tap(5, 300);
  stepFor(0.5);
  EXPECT_TRUE(hud->getStates().empty());
}

TEST_F(HudLayerEventsTest, TheAbilityPageClosesThroughTheBlockingState) {
  makeHud();
  hud->setCurrentUnit(first);
  record({kMsgAbilityPageClosed});
  send(AbilityMessage(kMsgAbilityLongPressed, ability(0), first));
  AbilityDescriptionPage* page = hud->getAbilityPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getParent(), hud);
  stepFor(0.5);
  EXPECT_EQ(page->getOpacity(), 255);
  tap(5, 300);
  // The page is gone and its message sent within 0.2 s of the tap; the stack is checked only after
  // another half second.
  stepFor(0.2);
  EXPECT_EQ(heard(), std::vector<int>{kMsgAbilityPageClosed});
  EXPECT_EQ(hud->getAbilityPage(), nullptr);
  stepFor(0.5);
  EXPECT_TRUE(hud->getStates().empty());
}

TEST_F(HudLayerEventsTest, FlagsCameraMovesAndSignpostsChangeTheHud) {
  makeHud();
  // Flag 9 hides the money box while it is set, and the box returns when the flag is cleared.
  send(FlagMessage(9, true, false));
  stepFor(0.3);
  EXPECT_FALSE(hud->getMoneyBox()->isVisible());
  send(FlagMessage(9, false, false));
  stepFor(0.3);
  EXPECT_TRUE(hud->getMoneyBox()->isVisible());

  send(CustomValueMessage<std::string>(kMsgCameraMoveStarts, ""));
  EXPECT_TRUE(hud->isHudHidden());
  send(CustomValueMessage<std::string>(kMsgCameraMoveReturned, ""));
  EXPECT_FALSE(hud->isHudHidden());

  MapMarker* marker = MapMarker::create();
  scene->addChild(marker);  // on the map, where its fades run
  send(CustomValueMessage<MapMarker*>(kMsgShowSignpost, marker));
  ASSERT_EQ(hud->getSignposts().size(), 1u);
  // A null marker matches no entry and must not empty the list.
  send(CustomValueMessage<MapMarker*>(kMsgRemoveSignpost, nullptr));  // no signpost of its own
  EXPECT_EQ(hud->getSignposts().size(), 1u);
  send(CustomValueMessage<MapMarker*>(kMsgRemoveSignpost, marker));
  EXPECT_TRUE(hud->getSignposts().empty());
  // The test put the marker on the scene itself, so it also takes it off.
  marker->removeFromParentAndCleanup(true);
}

}  // namespace
}  // namespace vorrak::test

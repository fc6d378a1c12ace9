/*
 * Turns the battle's messages into what the HUD shows: its state, banners, popups, signposts and
 * the selected unit. handleEvent is the way in; it checks the payload and acts at once or hands
 * over to a helper. The unit card and the ability page each push a UiBlockState whose closing
 * takes them down. A replay skip spans several messages: skipReplay fades the cover in and sets
 * m_replaySkipPending, and onTurnStarted later fades it out and clears the flag. Some helpers send
 * messages that handleEvent itself answers, such as the shop request after a potion that could not
 * be paid.
 */
#include <vector>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/FlagMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/InventoryMessage.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "hud/AbilityDescriptionPage.h"
#include "hud/FullscreenTooltip.h"
#include "hud/HudLayer.h"
#include "hud/HudSceneServices.h"
#include "hud/Signpost.h"
#include "hud/TooltipLayer.h"
#include "hud/TooltipMessages.h"
#include "hud/UiBlockState.h"
#include "hud/UnitBar.h"
#include "hud/UnitDescriptionTooltip.h"
#include "layers/GxLayerColor.h"
#include "map/HexMap.h"
#include "quests/MapMarker.h"
#include "solvane/gx/LambdaAction.h"
#include "ui/EndTurnButton.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitTaskData.h"

namespace vorrak {

namespace {

constexpr int kPotionPrice = 1000;
constexpr CurrencySpentReason kReasonPotionOffer = kSpentPotionOffer;
constexpr float kCoverFadeSeconds = 0.5f;
constexpr int kPopupZ = 2000;
// These constants pair a message type with one payload it may carry. kMsgShowDescription travels
// with three different payloads, so showUnitTooltip tries one constant after the other.
constexpr MessageType<PlayerMessageBool> kMsgTurnStartedWithFlag{kMsgTurnStarted};
constexpr MessageType<CustomValuesMessage<Unit*, gx::GxNode*>> kMsgDescriptionAtNode{kMsgShowDescription};
constexpr MessageType<CustomValuesMessage<Unit*, gx::GxRect>> kMsgDescriptionAtRect{kMsgShowDescription};
constexpr MessageType<UnitMessage> kMsgDescriptionOfUnit{kMsgShowDescription};
constexpr MessageType<CustomValueMessage<CurrencySpentReason>> kMsgCurrencyShort{kMsgCurrencyChanged};

void dispatch(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

// Selecting a unit means sending it a tap task, so the unit's own task handling does the work. A
// null unit is ignored, and b goes into the task unchanged.
void HudLayer::sendSelect(Unit* unit, int b) {
  if (unit) unit->executeTask(TaskData(OBJECT_TASK_TAP, 0, b));
}

// A message with the right type but another payload makes messageAs yield null. The branches that
// need the payload then do nothing, while a skip request without one counts as not forced.
void HudLayer::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgReplayTurn:
      setHudState(kHudReplay, false);
      // The state changes in any case; the records decide just whether the banner appears.
      if (HudSceneServices::get().hasRecordsFor(m_player)) showTurnBanner(1, false);
      break;
    case kMsgReplayFinished:
      // A player without units passes through the turn state straight into the level-ended state.
      // A null m_player takes the other branch.
      if (m_player && m_player->getUnitsCopy().empty()) {
        setHudState(kHudPlayersTurn, true);
        setHudState(kHudLevelEnded, true);
      } else {
        setHudState(kHudPlayersTurn, false);
      }
      break;
    case kMsgSkipReplay: {
      const auto* skip = messageAs(message, kMsgSkipReplay);
      const bool force = skip && skip->getValue();
      // An unforced skip is dropped while either fade runs or an earlier skip still waits for its
      // turn start, so repeated taps do not start the replay twice. A forced one goes through
      // regardless.
      if ((!m_coverFadeIn && !m_replaySkipPending && !m_coverFadeOut) || force) skipReplay();
      break;
    }
    case kMsgTurnStarted:
      onTurnStarted(message);
      break;
    case kMsgTurnEnded:
      setHudState(kHudOthersTurn, false);
      break;
    case kMsgLevelEndSceneStarts:
      setHudState(kHudLevelEnded, false);
      break;
    case kMsgUnitSelected:
      if (const auto* selected = messageAs(message, kMsgUnitSelected)) {
        // Selecting another player's unit leaves m_currentUnit alone, so it keeps pointing at a
        // unit the player controls.
        if (selected->getUnit() && selected->getUnit()->getPlayer() == m_player) m_currentUnit = selected->getUnit();
      }
      break;
    case kMsgUnitRevived:
      dispatch(Message(kMsgCloseTooltipKind, 25));
      break;
    case kMsgResourceChanged:
      updateEndTurnButton();
      break;
    case kMsgShowDescription:
      showUnitTooltip(message);
      break;
    case kMsgAppForeground:
      if (canShowDailyReward()) showDailyRewardIfAvailable();
      break;
    case kMsgAbilityLongPressed:
      showAbilityPage(message);
      break;
    case kMsgAbilityPageClosed:
      closeAbilityPage();
      break;
    case kMsgTurnStartComplete:
      if (const auto* live = messageAs(message, kMsgTurnStartComplete)) {
        // A null player in the message would equal a null m_player, so m_player is tested as well
        // before it is used. onControlsLive relies on this check and uses m_player without one of
        // its own.
        if (live->getPlayer() == m_player && m_player && m_player->isActivePlayer()) onControlsLive();
      }
      break;
    case kMsgShowSignpost:
      if (const auto* show = messageAs(message, kMsgShowSignpost)) addSignpost(show->getValue());
      break;
    case kMsgRemoveSignpost:
      if (const auto* remove = messageAs(message, kMsgRemoveSignpost)) removeSignpost(remove->getValue());
      break;
    case kMsgCameraMoveStarts:
      // The flag changes before the call, so the visibility update already runs with the new
      // value. The same order holds when the camera returns.
      m_hiddenByRequest = true;
      updateHudVisibility(false);
      break;
    case kMsgCameraMoveReturned:
      m_hiddenByRequest = false;
      updateHudVisibility(false);
      break;
    case kMsgSelectPreviousUnit:
    case kMsgSelectNextUnit:
      // The portrait's arrows come before the touch-blocking state of a card or page: the card
      // of the unit left behind goes with the tap.
      if (m_unitTooltip || m_abilityPage) {
        if (auto* blocker = dynamic_cast<UiBlockState*>(getTopState())) blocker->close();
      }
      // The previous unit is a step of 1 and the next one a step of -1. If the cycle comes back to
      // the current unit, the tap carries -1, otherwise 0.
      if (Unit* unit = cycleUnit(message.getType() == kMsgSelectPreviousUnit ? 1 : -1)) {
        sendSelect(unit, unit == m_currentUnit ? -1 : 0);
      }
      break;
    case kMsgShowTooltip:
      if (const auto* show = messageAs(message, kMsgShowTooltip)) {
        // Value 1 asks for a fullscreen tooltip, which becomes a UI state of its own. Other values
        // are not handled in this branch.
        if (show->getValue() == 1) {
          if (FullscreenTooltip* tooltip = FullscreenTooltip::create(show->getNode())) pushState(tooltip);
        }
      }
      break;
    case kMsgShowTooltipBelowHud:
      if (const auto* show = messageAs(message, kMsgShowTooltipBelowHud)) {
        // The tooltip layer's parent is switched for the length of one dispatch and then put back.
        // This needs a dispatch that delivers at once: a posted message would arrive after the
        // parent was restored. Without a lower layer the parent stays the tooltip layer itself.
        m_tooltipLayer->setTooltipParent(m_lowerLayer ? static_cast<gx::GxNode*>(m_lowerLayer.get()) : m_tooltipLayer);
        dispatch(TooltipDisplayMessage(kMsgShowTooltip, show->getValue(), show->getNode()));
        m_tooltipLayer->setTooltipParent(m_tooltipLayer);
      }
      break;
    case kMsgConversationStarts:
    case kMsgConversationEnded:
      if (m_currentUnit) {
        // The comparison becomes the task's number: 0 when the conversation starts and 1 when it
        // has ended, so the movement range follows the conversation.
        m_currentUnit->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, message.getType() == kMsgConversationEnded, 0));
      }
      break;
    case kMsgUnitOwnerChanged:
      onCharacterJoins(message);
      break;
    case kMsgLevelEndShown:
      // The other states are left as they are, so a late message cannot pull the HUD out of
      // another player's turn.
      if (m_hudState == kHudLevelEnded) setHudState(kHudPlayersTurn, false);
      break;
    case kMsgBattleBackKey:
      if (m_hudState == kHudPlayersTurn) {
        util::UiState* pause = HudSceneServices::get().createPausePopup(m_scene, this, !isRuleFlagSet(2));
        if (pause) pushState(pause);
      }
      break;
    case kMsgCurrencyChanged:
      // The same type also reports other currency changes; a payload with a spending reason marks
      // the request for the shop. It comes from offerPotion when the gold does not suffice, and
      // from the money box's plus button.
      if (const auto* shortOf = messageAs(message, kMsgCurrencyShort)) {
        gx::GxScene* scene = HudSceneServices::get().getSceneNode(m_scene);
        // A money box in another scene can send this too, so the shop opens here just when this
        // battle's scene is the running one and it is the player's turn.
        if (m_hudState == kHudPlayersTurn && scene && gx::GxDirector::sharedDirector()->getRunningScene() == scene) {
          if (util::UiState* shop = HudSceneServices::get().createShopPopup(shortOf->getValue())) pushState(shop);
        }
      }
      break;
    case kMsgPotionOffer:
      offerPotion(message);
      break;
    case kMsgRuleFlagChanged:
      if (const auto* flag = messageAs(message, kMsgRuleFlagChanged)) {
        if (flag->getFlag() == 1) {
          updateEndTurnButton();
        } else if (flag->getFlag() == 9) {
          // The flag hides the money box when set, so its value is the reverse of the box's
          // visibility.
          if (flag->getValue()) {
            hideMoneyBox(false);
          } else {
            showMoneyBox(false);
          }
        }
      }
      break;
    case kMsgRemoveAdsPurchased:
      onRemoveAdsBought();
      break;
    case kMsgArenaNextWave:
      showTurnBanner(3, false);
      break;
    default:
      break;
  }
}

// Fades the cover in and starts the replay once it is opaque. The cover stays up until
// onTurnStarted fades it out.
void HudLayer::skipReplay() {
  m_coverLayer->setVisible(true);
  // The closing lambda clears the pointer when the fade ends, so m_coverFadeIn being set means
  // that a fade is running.
  m_coverFadeIn = gx::GxSequence::createWithTwoActions(gx::GxFadeIn::create(kCoverFadeSeconds),
                                                       solvane::LambdaAction::create([this] { m_coverFadeIn = nullptr; }));
  m_coverLayer->runAction(m_coverFadeIn);
  // The start is timed by a separate action on the HUD layer with the same 0.5 seconds. Stopping
  // the fade on the cover therefore does not cancel the start of the replay.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kCoverFadeSeconds),
                                                 solvane::LambdaAction::create([] {
                                                   HudSceneServices::get().startReplay();
                                                 })));
  m_replaySkipPending = true;
}

// First undoes the cover for any player's turn, then goes on to the banner if the player is active
// and has a unit to play with.
void HudLayer::onTurnStarted(const Message& message) {
  const auto* started = messageAs(message, kMsgTurnStartedWithFlag);
  const bool flag = started && started->getFlag();
  if (m_coverFadeIn) {
    // Both fades drive the cover's opacity, so the running fade-in has to stop before the fade-out
    // begins.
    m_coverLayer->stopAction(m_coverFadeIn);
    m_coverFadeIn = nullptr;
  }
  // The cover is hidden after its opacity reaches 0, and the pointer is cleared last, which lets
  // handleEvent accept the next unforced skip.
  m_coverFadeOut = gx::GxSequence::create(gx::GxFadeTo::create(kCoverFadeSeconds, 0), gx::GxHide::create(),
                                          solvane::LambdaAction::create([this] { m_coverFadeOut = nullptr; }), nullptr);
  m_coverLayer->runAction(m_coverFadeOut);
  m_replaySkipPending = false;
  if (!m_player || !m_player->isActivePlayer()) return;
  const std::vector<Unit*> units = m_player->getUnitsCopy();
  // An empty list also ends here, because none_of is true for an empty range.
  if (std::none_of(units.begin(), units.end(), [](Unit* unit) { return unit->getLifeState() == 1; })) return;
  updateEndTurnButton();
  const ArenaStatus arena = HudSceneServices::get().getArenaStatus(m_scene);
  // The arena banner comes first and ignores the flag. In mode 1 with 2 cleared waves and 0
  // presses, banner 2 appears; after 1 press the round test decides. In round 0 that test shows no
  // banner, and from round 1 on it shows banner 0 unless the message's flag is set.
  if (PlayerProfile::getInstance()->getGameMode() == 1 && arena.endTurnPresses == 0 && arena.clearedWaves >= 1) {
    showTurnBanner(2, true);
  } else if (HudSceneServices::get().getRoundNumber(m_scene) >= 1 && !flag) {
    showTurnBanner(0, true);
  }
}

void HudLayer::showUnitTooltip(const Message& message) {
  // Earlier popups go before m_unitTooltip is overwritten, as the member holds a reference that
  // must be released first.
  closeTransientPopups();
  UnitDescriptionTooltip* tooltip = nullptr;
  if (const auto* of = messageAs(message, kMsgDescriptionOfUnit)) {
    tooltip = UnitDescriptionTooltip::create(m_player, of->getUnit(), nullptr);
  }
  if (const auto* at = messageAs(message, kMsgDescriptionAtNode)) {
    tooltip = UnitDescriptionTooltip::create(m_player, at->getValue1(), at->getValue2());
  }
  if (const auto* in = messageAs(message, kMsgDescriptionAtRect)) {
    tooltip = UnitDescriptionTooltip::create(m_player, in->getValue1(), nullptr);
    if (tooltip) {
      // A rect has no node to follow, so the target is cleared and the fixed rect set in its
      // place.
      tooltip->setTarget(nullptr);
      tooltip->setTargetRect(in->getValue2());
    }
  }
  if (!tooltip) return;
  m_unitTooltip = tooltip;
  // The member keeps its own reference besides the parent's, so the pointer stays valid until the
  // block state's callback releases and nulls it.
  m_unitTooltip->retain();
  m_unitTooltip->show();
  addChild(m_unitTooltip, kPopupZ);
  // The member, not a captured pointer: closeTransientPopups may have let the tooltip go first.
  pushState(UiBlockState::create([this] {
    if (!m_unitTooltip) return;
    m_unitTooltip->close();
    GX_SAFE_RELEASE_NULL(m_unitTooltip);
  }));
}

void HudLayer::showAbilityPage(const Message& message) {
  // This happens before the payload is checked, so a message without an ability still closes the
  // open popups.
  closeTransientPopups();
  const auto* pressed = messageAs(message, kMsgAbilityLongPressed);
  if (!pressed) return;
  const float barHeight = m_unitBar->getContentSize().height;
  gx::GxSize box = Utility::getVisibleRectWithoutBanner().size;
  // The page gets the visible height less the unit bar and 0.4 of the end turn button. With 700
  // visible, a bar of 100 and a button of 50, that leaves 700 - 100 - 20 = 580.
  box.height -= barHeight + 0.4f * m_endTurnButton->getContentSize().height;
  m_abilityPage = AbilityDescriptionPage::create(pressed->getAbility(), m_currentUnit, box);
  if (!m_abilityPage) return;
  m_abilityPage->retain();
  // Anchored at the middle of its lower edge, the page stands on top of the unit bar, centred in
  // the HUD.
  m_abilityPage->setAnchorPoint(gx::GxPoint(0.5f, 0));
  m_abilityPage->setPosition(gx::GxPoint(0.5f * getContentSize().width, barHeight));
  addChild(m_abilityPage, kPopupZ);
  fadeInNode(m_abilityPage);
  const AbilityData* ability = pressed->getAbility();
  // Closing the blocker sends kMsgAbilityPageClosed, and handleEvent then removes the page through
  // closeAbilityPage. The lambda captures the ability and not the HUD layer.
  pushState(UiBlockState::create([ability] { dispatch(AbilityMessage(kMsgAbilityPageClosed, ability, nullptr)); }));
}

void HudLayer::onControlsLive() {
  m_coverFadeIn = nullptr;
  // A HUD already in the turn or level-ended state is left there, so a finished level is not
  // turned back into a running turn.
  if (m_hudState != kHudPlayersTurn && m_hudState != kHudLevelEnded) setHudState(kHudPlayersTurn, false);
  updateEndTurnButton();
  const std::vector<Unit*> objects = m_player->getUnitsCopy();
  if (!m_currentUnit && !objects.empty()) {
    const std::vector<Unit*>& units = m_player->getUnitList();
    // The first entry of the unit list is preferred; the copied list serves as fallback when that
    // one is empty. An existing selection is kept.
    m_currentUnit = units.empty() ? objects.front() : units.front();
  }
  if (m_currentUnit) {
    sendSelect(m_currentUnit, -1);
    if (HexMap* map = HexMap::getCurrent()) map->setChaseTarget(m_currentUnit);
  }
  showDailyRewardIfAvailable();
}

void HudLayer::onCharacterJoins(const Message& message) {
  // Reacts to a unit that now belongs to the player: selects it and announces it with a tooltip. A
  // first value of 0, the unit already selected and units of other players are passed over.
  const auto* joined = messageAs(message, kMsgUnitOwnerChanged);
  if (!joined || joined->getFirstValue() == 0) return;
  Unit* unit = joined->getUnit();
  if (!unit || unit == m_currentUnit || unit->getPlayer() != m_player) return;
  const AbilityData* targeted = HudSceneServices::get().getTargetedAbility();
  if (targeted && m_currentUnit) {
    // Targeting is given up in the name of the old unit, so both messages go out before sendSelect
    // can change the selection.
    dispatch(AbilityMessage(kMsgAbilityAbandoned, targeted, m_currentUnit));
    dispatch(AbilityMessage(kMsgAbilityTargetingEnded, targeted, m_currentUnit));
  }
  sendSelect(unit, -1);
  TooltipNode* tooltip = TooltipNode::create(0);
  if (!tooltip) return;
  tooltip->setState(1);
  tooltip->setTimeout(30);
  tooltip->setTarget(unit->getMapRepresentation());
  // The localized name lives in a local string because the text call below reads it through
  // c_str().
  const std::string name = getLocalizedText(unit->getName().c_str());
  tooltip->setText(getLocalizedTextWithParams("T_GAME_TOOLTIP_CHAR_JOINED", "CHARACTER", name.c_str(), nullptr));
  GameEventDispatcher::getInstance()->post(new TooltipDisplayMessage(kMsgShowTooltip, 0, tooltip));
}

void HudLayer::offerPotion(const Message& message) {
  const auto* empty = messageAs(message, kMsgPotionOffer);
  if (!empty) return;
  HexMap* map = HexMap::getCurrent();
  // A level has to switch the offer off explicitly: a missing property counts as true, and so does
  // a missing map.
  if (map && !map->getLevelProperties().getBool("PotionRebuyEnabled", true)) return;
  const int32_t item = empty->getItem();
  if (item != kItemHealthPotion && item != kItemManaPotion) return;
  // The old offer goes first, so at most one is open at a time.
  closePotionOffer();
  std::shared_ptr<InventoryManager> inventory = empty->getOwner();
  // The lambda holds the inventory by shared pointer, so it outlives the message for as long as
  // the offer can be bought. The potion is added after the gold was taken; a failed payment or a
  // missing inventory asks for the shop instead.
  auto onBuy = [inventory, item] {
    if (inventory && inventory->consume(kItemGold, kPotionPrice, kReasonPotionOffer)) {
      inventory->addCount(item, 1);
    } else {
      dispatch(CustomValueMessage<CurrencySpentReason>(kMsgCurrencyChanged, kReasonPotionOffer));
    }
  };
  gx::GxNode* offer = HudSceneServices::get().createPotionOffer(item == kItemHealthPotion ? 1 : 2, kPotionPrice,
                                                                onBuy, [this] { m_potionOffer.reset(); });
  if (!offer) return;
  m_potionOffer = gx::gxShared(offer);
  gx::GxNode* globe = m_unitBar->getResourceGlobe();
  const gx::GxSize offerSize = offer->getContentSize();
  if (globe) {
    const gx::GxSize g = globe->getContentSize();
    const gx::GxPoint at = globe->getPosition();
    // Starts above the middle of the globe. For a globe at (100, 20) of size 80 by 80 and an offer
    // of 60 by 100, that is x = 100 + 40 = 140 and y = 20 + 104 + 50 = 174.
    offer->setPosition(gx::GxPoint(at.x + 0.5f * g.width, at.y + 1.3f * g.height + 0.5f * offerSize.height));
  }
  offer->setScale(0);
  // The move is relative, so the position must be set before. In the example above it shifts by
  // (-42, -70) to (98, 104) while the offer grows from 0 to 1.4.
  offer->runAction(gx::GxSpawn::createWithTwoActions(
      gx::GxEaseSineOut::create(gx::GxMoveBy::create(0.3f, gx::GxPoint(-0.7f * offerSize.width, -0.7f * offerSize.height))),
      gx::GxEaseSineOut::create(gx::GxScaleTo::create(0.3f, 1.4f))));
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(5), solvane::LambdaAction::create([this, offer] {
                                                   // The timer may fire after the offer was closed or
                                                   // replaced. The captured pointer is compared and not
                                                   // dereferenced, so a newer offer keeps its full 5
                                                   // seconds.
                                                   if (m_potionOffer.get() == offer) closePotionOffer();
                                                 })));
  addChild(offer, 900);
}

void HudLayer::onRemoveAdsBought() {
  // The usable area has changed, so the new size is set before the state changes and the signposts
  // take their bounds.
  setContentSize(Utility::getVisibleRect().size);
  if (m_hudState == kHudPlayersTurn) {
    // Goes out of the turn state and back in, so both transitions run with the new content size.
    setHudState(kHudOthersTurn, true);
    setHudState(kHudPlayersTurn, false);
  }
  for (const auto& entry : m_signposts) entry.second->setBounds(Utility::getVisibleRect());
}

void HudLayer::addSignpost(MapMarker* marker) {
  // One signpost per marker: a repeated request is ignored and the existing one stays.
  if (!marker || m_signposts.count(marker)) return;
  Signpost* signpost = Signpost::create(marker, marker, "", Utility::getVisibleRect(), "");
  if (!signpost) return;
  signpost->setScale(0.6f);
  m_signposts[marker] = signpost;
  addChild(signpost, -1);
  updateHudVisibility(true);
}

void HudLayer::removeSignpost(MapMarker* marker) {
  const auto found = m_signposts.find(marker);
  if (found == m_signposts.end()) return;
  // Node and map entry go together; an entry left behind would have onRemoveAdsBought call
  // setBounds on a removed signpost. An unknown marker is ignored.
  found->second->removeFromParentAndCleanup(true);
  m_signposts.erase(found);
}

}  // namespace vorrak

/*
 * Owns the battle screen's controls and decides which of them are on screen. The battle state, a
 * hide request and the open UI states meet in updateHudVisibility, which slides or fades the parts
 * in or out and closes short-lived popups. It runs again whenever the battle state or the UI stack
 * changes, so the parts follow from current state and not from a history of calls. Rule flags of
 * the current map can pin the money box or the skip button and restrict the end-turn button. The
 * remaining methods resolve unit selectors, send sounds on as messages and step through the
 * player's units.
 */
#include "hud/HudLayer.h"

#include <algorithm>
#include <cstdlib>

#include "GxDirector.h"
#include "abilities/AbilityMessages.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/FlagHandler.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/ResourceManager.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/AbilityDescriptionPage.h"
#include "hud/HudSceneServices.h"
#include "hud/MoneyBox.h"
#include "hud/Signpost.h"
#include "hud/SkipReplayButton.h"
#include "hud/SubtitleNode.h"
#include "hud/TooltipLayer.h"
#include "hud/UnitBar.h"
#include "hud/UnitDescriptionTooltip.h"
#include "layers/GxLayerColor.h"
#include "map/HexMap.h"
#include "quests/MapMarker.h"
#include "solvane/gx/LambdaAction.h"
#include "ui/BlockTouchesLayer.h"
#include "ui/DailyRewardPopup.h"
#include "ui/DailyRewards.h"
#include "ui/EndTurnButton.h"
#include "ui/MenuButton.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

// Shared by the slides, the fades and the wait before deferred work, so that work starts when the
// controls have arrived.
constexpr float kSlideSeconds = 0.2f;

}  // namespace

const std::map<std::string, HudElement>& HudLayer::hudElementNames() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::map<std::string, HudElement> s_names = {
      {"POTION_HEALTH", kHudPotionHealth},       {"POTION_MANA", kHudPotionMana},
      {"AP_DISPLAY", kHudApDisplay},             {"ABILITY_SLOT_1", kHudAbilitySlot1},
      {"ABILITY_SLOT_2", kHudAbilitySlot2},      {"ABILITY_SLOT_3", kHudAbilitySlot3},
      {"CHARACTER_NEXT", kHudCharacterNext},     {"CHARACTER_PREVIOUS", kHudCharacterPrevious},
      {"BUTTON_NEXT", kHudButtonNext},           {"BUTTON_MENU", kHudButtonMenu},
      {"BUTTON_QUEST", kHudButtonQuest},         {"ABILITY", kHudAbility},
      {"CHARACTER", kHudCharacter},              {"TILE", kHudTile},
      {"POTION_HEALTH_DROP", kHudPotionHealthDrop}, {"POTION_MANA_DROP", kHudPotionManaDrop},
      {"GOLD_DROP", kHudGoldDrop},
  };
  return s_names;
}

HudLayer* HudLayer::create(GameScene* scene, Player* player) {
  auto* layer = new HudLayer(scene, player);
  return gx::gxCreated(layer, layer->init());
}

HudLayer::~HudLayer() {
  // Comes first so that no event reaches a layer whose parts are already going away.
  unregisterEvents();
  // A skeleton banner's end listener looks at the HUD: it must find nothing left to do.
  gx::GxNode* overlay = m_infoOverlay;
  m_infoOverlay = nullptr;
  m_dismissableOverlay = nullptr;
  if (overlay) overlay->removeFromParentAndCleanup(true);
  GX_SAFE_RELEASE_NULL(m_abilityPage);
  GX_SAFE_RELEASE_NULL(m_unitTooltip);
  GX_SAFE_RELEASE_NULL(m_coverLayer);
  GX_SAFE_RELEASE_NULL(m_zoomNode);
  m_deferredOnShow.clear();
  m_signposts.clear();
  m_potionOffer.reset();
  m_lowerLayer.reset();
}

bool HudLayer::init() {
  if (!util::UiStack::init()) return false;
  registerEvents();
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  const gx::GxRect visible = Utility::getVisibleRect();
  // Only the height follows the visible area; the width keeps the value the base class set.
  setContentSize(gx::GxSize(getContentSize().width, visible.size.height));
  const float w = getContentSize().width;
  const float h = getContentSize().height;

  m_tooltipLayer = TooltipLayer::create();
  addChild(m_tooltipLayer, 1000);
  m_lowerLayer = gx::gxShared(gx::GxLayer::create());
  addChild(m_lowerLayer.get(), -1);
  m_questFrame = HudSceneServices::get().createQuestFrame(m_scene);
  if (m_questFrame) addChild(m_questFrame, 40);

  // The end-turn and skip buttons share the top right corner. Their anchor is their own top right
  // point, so placing them at (w, h) makes them flush with it.
  m_endTurnButton = EndTurnButton::create();
  m_endTurnButton->setAnchorPoint(gx::GxPoint(1, 1));
  m_endTurnButton->setPosition(gx::GxPoint(w, h));
  addChild(m_endTurnButton);
  m_skipReplayButton = SkipReplayButton::create();
  m_skipReplayButton->setAnchorPoint(gx::GxPoint(1, 1));
  m_skipReplayButton->setPosition(gx::GxPoint(w, h));
  addChild(m_skipReplayButton);
  m_pauseButton = PauseMenuButton::create();
  m_pauseButton->setAnchorPoint(gx::GxPoint(0, 1));
  m_pauseButton->setPosition(gx::GxPoint(0, h));
  addChild(m_pauseButton);
  m_unitBar = UnitBar::create(m_player);
  m_unitBar->setAnchorPoint(gx::GxPoint(0, 0));
  m_unitBar->setPosition(gx::GxPoint(0, 0));
  addChild(m_unitBar);
  m_moneyBox = MoneyBox::create(m_player ? m_player->getInventory() : nullptr, MoneyBox::kWithEarnPart);
  m_moneyBox->setAnchorPoint(gx::GxPoint(0.5f, 1));
  m_moneyBox->setPosition(gx::GxPoint(0.5f * w, h));
  addChild(m_moneyBox);
  m_subtitleNode = SubtitleNode::create();
  m_subtitleNode->setPosition(gx::GxPoint(0, 0));
  addChild(m_subtitleNode, m_subtitleNode->getZOrder());
  m_coverLayer = gx::GxLayerColor::create(gx::gxColor4B{0, 0, 0, 0});
  m_coverLayer->retain();
  m_coverLayer->setAnchorPoint(gx::GxPoint(0, 0));
  m_coverLayer->setPosition(gx::GxPoint(0, 0));
  m_coverLayer->setVisible(true);
  addChild(m_coverLayer, 0);
  m_zoomNode = ZoomNode::create(HexMap::getCurrent());
  m_zoomNode->retain();
  m_zoomNode->setScale(2);
  m_zoomNode->setAnchorPoint(gx::GxPoint(0, 0));
  // Uses the unit bar's height, so the bar must be created before this.
  m_zoomNode->setPosition(gx::GxPoint(w, m_unitBar->getContentSize().height));
  addChild(m_zoomNode, 0);

  // With flag 9 set, hideHud and showHud leave the money box alone, so this one call keeps it
  // hidden through later updates.
  if (isRuleFlagSet(9)) hideMoneyBox(true);
  // Instant, so the controls begin in place instead of sliding at the start.
  updateHudVisibility(true);
  return true;
}

// Without a current map or a flag handler, a flag counts as not set.
bool HudLayer::isRuleFlagSet(int flag) const {
  HexMap* map = HexMap::getCurrent();
  FlagHandler* flags = map ? map->getFlagHandler() : nullptr;
  return flags && flags->isFlagSet(flag);
}

// The first touch anywhere fades out an overlay that may be dismissed. Returning false leaves the
// touch unclaimed, so the same tap still reaches what lies below.
bool HudLayer::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  if (m_dismissableOverlay) {
    gx::GxNode* overlay = m_dismissableOverlay;
    overlay->retain();
    overlay->stopAllActions();
    overlay->runAction(gx::GxSequence::create(gx::GxFadeOut::create(0.15f), gx::GxDelayTime::create(0.1f),
                                              zqutil::GxActionSuicide::create(), nullptr));
    overlay->release();
    // Cleared at once and not after the fade, so a second tap does not start the fade over.
    m_dismissableOverlay = nullptr;
    m_infoOverlay = nullptr;
  }
  return false;
}

void HudLayer::onUiStackChanged() { updateHudVisibility(false); }

// The meaning of the back key depends on the battle state: a battle message on the player's turn,
// a skip during a replay, and otherwise a confirmation from the scene services if there is a
// scene.
void HudLayer::onBackKeyWithoutState() {
  if (m_hudState == kHudPlayersTurn) {
    const Message back(kMsgBattleBackKey);
    GameEventDispatcher::getInstance()->dispatch(&back);
  } else if (m_hudState == kHudReplay) {
    const CustomValueMessage<bool> skip(kMsgSkipReplay, false);
    GameEventDispatcher::getInstance()->dispatch(&skip);
  } else if (m_scene) {
    HudSceneServices::get().confirmContinueWithoutAds(m_scene);
  }
}

// The layer is told only of the message types listed here, so a new type to handle must be added.
// Removal needs no such list, as it goes by receiver.
void HudLayer::registerEvents() {
  static const int s_types[] = {113, 114, 118, 120, 23,  73,  199, 200, 224, 17,  210, 211, 7,   2,   11,
                                3,   4,   280, 12,  13,  136, 141, 225, 235, 195, 196, 197, 279, 205, 193,
                                194, 105, 106, 236, 242, 206, 252, 72,  257, 67,  271, 273, 100};
  GameEventDispatcher* dispatcher = GameEventDispatcher::getInstance();
  for (int type : s_types) dispatcher->addReceiver(this, type, 0);
}

void HudLayer::unregisterEvents() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void HudLayer::setHudState(int state, bool instant) {
  // A repeated announcement of the same state must not restart the slides.
  if (state == m_hudState) return;
  m_hudState = state;
  updateHudVisibility(instant);
}

void HudLayer::onQuitToMainMenu() {
  const Message leave(kMsgLeaveBattle, 1);
  GameEventDispatcher::getInstance()->dispatch(&leave);
}

// Sends the give-up message, while onSurrender sends the level-lost one; neither changes the HUD
// itself.
void HudLayer::onRestartLevel() {
  const Message restart(kMsgGiveUp);
  GameEventDispatcher::getInstance()->dispatch(&restart);
}

void HudLayer::onSurrender() {
  const Message surrender(kMsgLevelLost);
  GameEventDispatcher::getInstance()->dispatch(&surrender);
}

// Works out three answers first and applies them afterwards. On the player's turn with no UI state
// open, the HUD is shown and the skip button is out. In a replay the HUD is hidden, the signposts
// fade, and the skip button and subtitles stay. If a UI state that hides the HUD opens during that
// replay, normalControls becomes true as well, so the skip button and the subtitles go too.
void HudLayer::updateHudVisibility(bool instant) {
  bool hidden = m_hiddenByRequest;
  bool normalControls = false;
  bool replayControls = false;
  switch (m_hudState) {
    case kHudOthersTurn:
    case kHudUnusedState:
    case kHudLevelEnded:
      hidden = true;
      normalControls = true;
      break;
    case kHudPlayersTurn:
      normalControls = true;
      break;
    case kHudReplay:
      hidden = true;
      replayControls = true;
      break;
    default:
      break;
  }
  bool hidesAdBanner = false;
  bool blocksTouches = false;
  // Runs through the whole stack without stopping early, because one state may hide the HUD while
  // another hides the banner or blocks touches.
  for (util::UiState* state : getStates()) {
    if (state->hidesHud()) {
      hidden = true;
      normalControls = true;
    }
    hidesAdBanner = hidesAdBanner || state->hidesAdBanner();
    blocksTouches = blocksTouches || state->blocksTouchesBelow();
  }
  if (blocksTouches) {
    hidden = true;
    normalControls = true;
  }
  // Must be stored before hideHud or showHud, since both reach updateEndTurnButton, which reads
  // it.
  m_hudHidden = hidden;
  if (hidden) {
    hideHud(instant);
  } else {
    showHud(instant);
  }
  if (replayControls) {
    hideSignposts(instant);
  } else {
    showSignposts(instant);
  }
  if (normalControls) {
    hideSkipReplayButton(instant);
    if (hidden) {
      hideSubtitles();
    } else {
      showSubtitles();
    }
  } else {
    showSkipReplayButton(instant);
    showSubtitles();
  }
  if (hidden) closeTransientPopups();
  if (hidesAdBanner) {
    // The banner is switched on only when this layer's scene is the running one. If it is not, and
    // no state hides the banner, the banner is left as it is.
    HudSceneServices::get().setAdBannerShown(false);
  } else if (HudSceneServices::get().getSceneNode(m_scene) &&
             gx::GxDirector::sharedDirector()->getRunningScene() == HudSceneServices::get().getSceneNode(m_scene)) {
    HudSceneServices::get().setAdBannerShown(true);
  }
  // One open UI state blocks the map, even if it leaves the HUD visible.
  HudSceneServices::get().setMapInputBlocked(!getStates().empty());
  // Last, because it may push a popup. Should that lead back here through onUiStackChanged, the
  // stack is no longer empty and no second popup is pushed.
  showDailyRewardIfAvailable();
}

void HudLayer::hideHud(bool instant) {
  if (m_subtitleNode) m_subtitleNode->setPlacement(0);
  closeAbilityPage();
  hideEndTurnButton(instant);
  hidePauseButton(instant);
  if (!isRuleFlagSet(9)) hideMoneyBox(instant);
  hideUnitBar(instant);
  hideQuestFrame(instant);
  hideTooltipLayer(instant);
}

void HudLayer::showHud(bool instant) {
  if (m_subtitleNode) m_subtitleNode->setPlacement(1);
  showEndTurnButton(instant);
  showPauseButton(instant);
  if (!isRuleFlagSet(9)) showMoneyBox(instant);
  showUnitBar(instant);
  showQuestFrame(instant);
  showTooltipLayer(instant);
  std::vector<std::function<void()>> deferred;
  // The list is emptied before the work runs, so work that defers something new adds to a fresh
  // list and does not disturb this loop.
  deferred.swap(m_deferredOnShow);
  for (std::function<void()>& work : deferred) {
    if (instant) {
      work();
    } else {
      runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kSlideSeconds),
                                                     solvane::LambdaAction::create(std::move(work))));
    }
  }
}

// Stops the node's actions first, so an opposite slide still under way cannot pull against the new
// one. The move starts from wherever the node is, so a reversal halfway does not jump.
void HudLayer::slide(gx::GxNode* node, const gx::GxPoint& to, bool instant) {
  if (!node) return;
  node->stopAllActions();
  if (instant) {
    node->setPosition(to);
  } else {
    node->runAction(gx::GxMoveTo::create(kSlideSeconds, to));
  }
}

void HudLayer::hideSkipReplayButton(bool instant) {
  // With flag 6 set, visibility updates do not move the button in either direction;
  // slideOutSkipReplayButton and slideInSkipReplayButton do not check the flag.
  if (!isRuleFlagSet(6)) slideOutSkipReplayButton(instant);
}

void HudLayer::showSkipReplayButton(bool instant) {
  if (!isRuleFlagSet(6)) slideInSkipReplayButton(instant);
}

void HudLayer::hideEndTurnButton(bool instant) {
  const gx::GxSize size = m_endTurnButton->getContentSize();
  const gx::GxSize hud = getContentSize();
  // The anchor is the button's top right point, so moving it by the button's full size puts the
  // button just outside the corner. In a 480 x 320 HUD an 80 x 60 button goes to (560, 380) and
  // covers 480 to 560 by 320 to 380.
  slide(m_endTurnButton, gx::GxPoint(hud.width + size.width, hud.height + size.height), instant);
  updateEndTurnButton();
}

void HudLayer::showEndTurnButton(bool instant) {
  slide(m_endTurnButton, gx::GxPoint(getContentSize().width, getContentSize().height), instant);
  updateEndTurnButton();
}

void HudLayer::slideOutSkipReplayButton(bool instant) {
  const gx::GxSize size = m_skipReplayButton->getContentSize();
  const gx::GxSize hud = getContentSize();
  slide(m_skipReplayButton, gx::GxPoint(hud.width + size.width, hud.height + size.height), instant);
  // Takes effect at once, so a tap during the slide out does not count.
  if (m_skipReplayButton->getButton()) m_skipReplayButton->getButton()->setClickable(false);
}

void HudLayer::slideInSkipReplayButton(bool instant) {
  slide(m_skipReplayButton, gx::GxPoint(getContentSize().width, getContentSize().height), instant);
  if (m_skipReplayButton->getButton()) m_skipReplayButton->getButton()->setClickable(true);
}

void HudLayer::hidePauseButton(bool instant) {
  const gx::GxSize size = m_pauseButton->getContentSize();
  // The anchor is on the left here, so the button leaves by its width to the left and its height
  // upwards.
  slide(m_pauseButton, gx::GxPoint(-size.width, getContentSize().height + size.height), instant);
  if (m_pauseButton->getButton()) m_pauseButton->getButton()->setClickable(false);
}

void HudLayer::showPauseButton(bool instant) {
  slide(m_pauseButton, gx::GxPoint(0, getContentSize().height), instant);
  if (m_pauseButton->getButton()) m_pauseButton->getButton()->setClickable(true);
}

// Does not use slide, because visibility changes along with the position: the box is hidden after
// it has moved out, and showMoneyBox makes it visible before it moves in.
void HudLayer::hideMoneyBox(bool instant) {
  const gx::GxPoint to(0.5f * getContentSize().width, getContentSize().height + m_moneyBox->getContentSize().height);
  m_moneyBox->stopAllActions();
  if (instant) {
    m_moneyBox->setPosition(to);
    m_moneyBox->setVisible(false);
  } else {
    m_moneyBox->runAction(gx::GxSequence::createWithTwoActions(gx::GxMoveTo::create(kSlideSeconds, to),
                                                               gx::GxHide::create()));
  }
}

void HudLayer::showMoneyBox(bool instant) {
  const gx::GxPoint to(0.5f * getContentSize().width, getContentSize().height);
  m_moneyBox->stopAllActions();
  if (instant) {
    m_moneyBox->setPosition(to);
    m_moneyBox->setVisible(true);
  } else {
    m_moneyBox->runAction(gx::GxSequence::createWithTwoActions(gx::GxShow::create(),
                                                               gx::GxMoveTo::create(kSlideSeconds, to)));
  }
}

void HudLayer::hideUnitBar(bool instant) {
  // The bar is anchored at its bottom left, so a drop by its own height puts its top edge on the
  // lower screen edge.
  slide(m_unitBar, gx::GxPoint(0, -m_unitBar->getContentSize().height), instant);
}

void HudLayer::showUnitBar(bool instant) { slide(m_unitBar, gx::GxPoint(0, 0), instant); }

void HudLayer::hideSubtitles() { m_subtitleNode->setVisible(false); }

void HudLayer::showSubtitles() { m_subtitleNode->setVisible(true); }

void HudLayer::hideQuestFrame(bool instant) {
  // A duration of 0 stands for an instant change.
  HudSceneServices::get().setQuestFrameShown(m_questFrame, false, instant ? 0 : kSlideSeconds);
}

void HudLayer::showQuestFrame(bool instant) {
  HudSceneServices::get().setQuestFrameShown(m_questFrame, true, instant ? 0 : kSlideSeconds);
}

void HudLayer::hideSignposts(bool instant) { fadeSignposts(false, instant); }

void HudLayer::showSignposts(bool instant) { fadeSignposts(true, instant); }

// Each entry holds two nodes that must fade together. Running actions are stopped in the instant
// case too, or an old fade would go on overwriting the opacity set here.
void HudLayer::fadeSignposts(bool shown, bool instant) {
  for (const auto& entry : m_signposts) {
    for (gx::GxNode* node : {static_cast<gx::GxNode*>(entry.first), static_cast<gx::GxNode*>(entry.second)}) {
      node->stopAllActions();
      if (!instant) {
        node->runAction(shown ? static_cast<gx::GxAction*>(gx::GxFadeIn::create(kSlideSeconds))
                              : gx::GxFadeOut::create(kSlideSeconds));
      }
    }
    if (instant) {
      entry.first->setOpacity(shown ? 255 : 0);
      entry.second->setOpacity(shown ? 255 : 0);
    }
  }
}

void HudLayer::hideTooltipLayer(bool instant) { m_tooltipLayer->fadeOut(instant ? 0 : kSlideSeconds); }

void HudLayer::showTooltipLayer(bool instant) { m_tooltipLayer->fadeIn(instant ? 0 : kSlideSeconds); }

void HudLayer::closeAbilityPage() {
  if (!m_abilityPage) return;
  fadeOutAndRemoveNode(m_abilityPage);
  // The pointer is cleared while the page may still be fading, so another call, such as the one
  // from closeTransientPopups after hideHud, finds nothing to do.
  GX_SAFE_RELEASE_NULL(m_abilityPage);
}

void HudLayer::closeTransientPopups() {
  closeAbilityPage();
  if (m_unitTooltip) {
    m_unitTooltip->close();
    GX_SAFE_RELEASE_NULL(m_unitTooltip);
  }
  closePotionOffer();
}

void HudLayer::closePotionOffer() {
  if (!m_potionOffer) return;
  // The holder goes first: closing may call back into onClose.
  gx::gx_shared_ptr<gx::GxNode> offer;
  offer.swap(m_potionOffer);
  // The local holder keeps the node alive until this call returns.
  HudSceneServices::get().closePotionOffer(offer.get());
}

// Under rule flag 1 the turn can be ended only once at least one unit has no actions left. With
// three units that can all still act the button is grey and disabled; when one of them is spent it
// is enabled. No units at all also disables it. A hidden HUD disables the button without the grey
// look.
void HudLayer::updateEndTurnButton() {
  MenuButton* button = m_endTurnButton->getButton();
  // The shader is set anew on each call, ahead of the early return below, so the look stays right
  // even when the enabled state does not change.
  if (button) button->setDisabledShader(nullptr);
  bool enabled = !m_hudHidden;
  if (isRuleFlagSet(1) && m_player) {
    const std::vector<Unit*> units = m_player->getUnitsCopy();
    const bool allCanAct = std::all_of(units.begin(), units.end(), [](Unit* unit) { return unit->hasActionsLeft(); });
    if (units.empty() || allCanAct) {
      if (button) button->setDisabledShader(ResourceManager::getInstance()->getShaderProgram("grayscale"));
      enabled = false;
    }
  }
  // The button is touched only on a real change, however often the visibility is updated.
  if (enabled == m_endTurnEnabled) return;
  m_endTurnEnabled = enabled;
  if (enabled) {
    m_endTurnButton->setSuppressed(false);
    m_endTurnButton->enable();
  } else {
    m_endTurnButton->setSuppressed(true);
    m_endTurnButton->disable();
  }
}

// Chooses one of three ways: at the named unit, without a position when both coordinates are -1,
// or at the given tile. A unit name wins over coordinates, and a name that resolves to nothing
// plays nothing instead of falling back to them.
void HudLayer::playSoundEntry(const Statement::SoundEntry& entry) {
  if (entry.soundName.empty()) return;
  GameEventDispatcher* dispatcher = GameEventDispatcher::getInstance();
  if (!entry.unitName.empty()) {
    Unit* unit = resolveUnitSelector(entry.unitName);
    if (!unit) return;
    const MapObjectSoundMessage sound(kMsgMapObjectSound, unit->getMapRepresentation(), "objectfx", entry.soundName);
    dispatcher->dispatch(&sound);
  } else if (entry.x == -1 && entry.y == -1) {
    const MapObjectSoundMessage sound(kMsgSoundWithoutPosition, nullptr, "ambientfx", entry.soundName);
    dispatcher->dispatch(&sound);
  } else {
    const CoordinateSoundMessage sound(kMsgSoundAtCoordinate, Coordinate{entry.x, entry.y}, "objectfx",
                                       entry.soundName);
    dispatcher->dispatch(&sound);
  }
}

// Announces the sound with its unit resolved but does not play it here. The unit is null when the
// entry names none; an entry whose unit cannot be found is dropped.
void HudLayer::enqueueSoundEntry(const Statement::SoundEntry& entry, int value) {
  if (entry.soundName.empty()) return;
  Unit* unit = nullptr;
  if (!entry.unitName.empty()) {
    unit = resolveUnitSelector(entry.unitName);
    if (!unit) return;
  }
  const Custom3ValuesMessage<Statement::SoundEntry, Unit*, int> queued(kMsgStatementSound, entry, unit, value);
  GameEventDispatcher::getInstance()->dispatch(&queued);
}

// Text in braces is a placeholder, anything else a unit name, of which the first match is taken.
// "{party2}" gives index 2, the third unit of the player's list, while "{party}" and "{party1x}"
// give null.
Unit* HudLayer::resolveUnitSelector(const std::string& text) {
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    const std::string inner = text.substr(1, text.size() - 2);
    if (inner == "current_unit") return m_currentUnit ? m_currentUnit : getPartyMember(0);
    if (inner == "base_unit") return getBaseUnit();
    if (inner.compare(0, 5, "party") == 0) {
      const std::string rest = inner.substr(5);
      char* end = nullptr;
      const long index = std::strtol(rest.c_str(), &end, 10);
      // The empty test is needed on its own, because parsing an empty text also ends at the
      // terminator and would pass as index 0.
      if (rest.empty() || *end != '\0' || index < 0) return nullptr;
      return getPartyMember(static_cast<unsigned>(index));
    }
    // An unknown placeholder is not looked up as a unit name.
    return nullptr;
  }
  const std::vector<Unit*> named = Unit::findByName(text);
  return named.empty() ? nullptr : named.front();
}

TextQueue* HudLayer::getTextQueue() { return m_subtitleNode ? &m_subtitleNode->getTextQueue() : nullptr; }

Unit* HudLayer::getPartyMember(unsigned index) {
  if (!m_player) return nullptr;
  const std::vector<Unit*> objects = m_player->getUnitsCopy();
  // The index counts from 0 in the player's unit order; one past the end gives null, so callers
  // must test the result.
  return index < objects.size() ? objects[index] : nullptr;
}

// Prefers a unit that has not changed faction, in falling order: the current unit, the first in
// the list with life state 1, then the first in any life state. If each of them has changed
// faction, the front of the list is returned, and null only for an empty list or no player.
Unit* HudLayer::getBaseUnit() {
  if (m_currentUnit && !m_currentUnit->hasChangedFaction()) return m_currentUnit;
  if (!m_player) return nullptr;
  const std::vector<Unit*> objects = m_player->getUnitsCopy();
  for (Unit* unit : objects) {
    if (!unit->hasChangedFaction() && unit->getLifeState() == 1) return unit;
  }
  for (Unit* unit : objects) {
    if (!unit->hasChangedFaction()) return unit;
  }
  return objects.empty() ? nullptr : objects.front();
}

// Returns the neighbour without selecting it. With a single unit or no current unit, the front one
// is returned whatever the step.
Unit* HudLayer::cycleUnit(int step) {
  if (!m_player) return nullptr;
  const std::vector<Unit*> objects = m_player->getUnitsCopy();
  if (objects.empty()) return nullptr;
  if (objects.size() == 1 || !m_currentUnit) return objects.front();
  auto found = std::find(objects.begin(), objects.end(), m_currentUnit);
  if (found == objects.end()) {
    // The current unit is no longer in the list, so the front one takes its place and the step
    // counts from there.
    m_currentUnit = objects.front();
    found = objects.begin();
  }
  const long count = static_cast<long>(objects.size());
  const long position = found - objects.begin();
  // A positive step walks towards the front of the list.
  const long target = ((position - step) % count + count) % count;
  return objects[static_cast<size_t>(target)];
}

bool HudLayer::isTouchBlockerActive() { return getTouchBlocker() && getTouchBlocker()->isActive(); }

bool HudLayer::canShowDailyReward() {
  // Only while the player has the controls: a popup pushed at the end of the turn would stand
  // over the computer's turn, a replay or the level's end.
  return m_hudState == kHudPlayersTurn && getStates().empty() && !isTouchBlockerActive() &&
         DailyRewards::getInstance()->isRewardAvailable();
}

// Asked at the end of each visibility update, so a reward held back by an open UI state gets
// another chance when the stack empties.
void HudLayer::showDailyRewardIfAvailable() {
  if (!canShowDailyReward()) return;
  DailyRewardPopup* popup = DailyRewardPopup::create(DailyRewards::getInstance()->getNextRewardDay());
  if (popup) pushState(popup);
}

}  // namespace vorrak

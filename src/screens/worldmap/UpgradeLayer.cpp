/*
 * Runs the screen where the party's abilities are upgraded and put into slots. init() builds one
 * card per ability, the portrait row and the slot panel, then picks the character to show;
 * showCharacter() later reuses the same cards for another member. Cards and dispatcher messages
 * report changes, after which the counters and the next button are recomputed from the characters.
 * Leaving goes through checkSkills(), which may hold the player back with a hint, and then through
 * the scene creators given to create(). Popups and description pages are pushed as UI states, and
 * a state that dims the background blocks the layer's input.
 */
#include "worldmap/UpgradeLayer.h"

#include <algorithm>
#include <vector>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/GameObject.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/CurrencySpentReason.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/LevelEnums.h"
#include "data/UnitData.h"
#include "hud/AbilityDescriptionPage.h"
#include "hud/AbilityItem.h"
#include "hud/AbilityOverview.h"
#include "hud/AbilitySlotPortrait.h"
#include "hud/AbilitySlotView.h"
#include "hud/MoneyExpBox.h"
#include "hud/TooltipNode.h"
#include "hud/UiBlockState.h"
#include "hud/UnitDescriptionTooltip.h"
#include "party/Character.h"
#include "party/Group.h"
#include "shop/ArenaMenuPopup.h"
#include "shop/ShopItemCustom.h"
#include "shop/ShopLayer.h"
#include "shop/ShopPopup.h"
#include "sound/UpgradeMusicComponent.h"
#include "sprite_nodes/GxSprite.h"
#include "transitions/GxTransitionFade.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/ItemSelection.h"
#include "ui/KTZButton.h"
#include "ui/MenuButton.h"
#include "ui/UiFunctions.h"
#include "ui/UiState.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "worldmap/FifthSlotUnlock.h"

namespace vorrak {

namespace {

constexpr int kUpgradeCampaignMode = 2;
constexpr int kUpgradeSkillHintFlag = 27;
constexpr int kUpgradeTopZ = 10;
constexpr int kUpgradeSlotPanelZ = 9;
constexpr int kUpgradeBarZ = 8;
constexpr int kUpgradeAbilityPageZ = 100;
constexpr float kUpgradeFadeSeconds = 1.0f;
constexpr float kUpgradeFlipStepSeconds = 0.1f;
constexpr float kUpgradeHintSeconds = 30;
// These values go to the tooltip as its allowed directions, each a separate bit. The centred one
// is used with no anchor node.
constexpr int kUpgradeHintCentred = 1;
constexpr int kUpgradeHintAtNext = 2;
constexpr int kUpgradeHintAtBack = 4;
constexpr float kUpgradeFifthSlotOfferScale = 1.4f;
/// Portraits shrink on windows narrower than this width to height.
constexpr float kUpgradeNarrowAspect = 1.4f;
constexpr const char* kUpgradeSepiaShader = "sepia";
constexpr const char* kUpgradeNoHolderFrame = "hud_ingame_right_noholder";

// Typed views of two message ids, used with messageAs() so that handleEvent() reads a payload only
// when it has the expected form.
constexpr MessageType<CustomValueMessage<CurrencySpentReason>> kUpgradeShopOffer{kMsgCurrencyChanged};
constexpr MessageType<CustomValuesMessage<const Character*, gx::GxNode*>> kUpgradeCharacterDescription{
    kMsgShowDescription};

// Searches the active abilities before the passive ones, so an active one wins if both lists hold
// the id. The result points into the definition's data and is not the caller's to free; null means
// no definition or no match.
const AbilityData* findAbilityOfDefinition(const UnitData* definition, const std::string& abilityId) {
  if (!definition) return nullptr;
  for (const std::vector<const AbilityData*>* list : {&definition->abilities, &definition->passiveAbilityData}) {
    for (const AbilityData* ability : *list) {
      if (ability && ability->id == abilityId) return ability;
    }
  }
  return nullptr;
}

// A character can fill no more slots than it has abilities, so the smaller number counts.
int upgradeSlotsToFill(const Character* character) {
  return std::min(character->countLearnedAbilities(), Character::kSlotCount);
}

/// A member that has learned nothing cannot fill a slot, so it cannot hold the party up.
bool hasUpgradeRequiredSlot(const Character* character) {
  // None learned requires 0 stored and passes; four learned with none stored requires 1 and fails.
  return character->countStoredStrings() >= std::min(character->countLearnedAbilities(), 1);
}

void replaceWithUpgradeFade(gx::GxScene* next) {
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kUpgradeFadeSeconds, next));
}

}  // namespace

UpgradeLayer* UpgradeLayer::create(Character* character, const std::vector<Character*>& party,
                                   const gx::GxSize& size, SceneCreator back, SceneCreator next) {
  auto* layer = new UpgradeLayer();
  return gx::gxCreated(layer, layer->init(character, party, size, std::move(back), std::move(next)));
}

// The receiver is removed here as well as in onExit(), so the dispatcher keeps no pointer to a
// destroyed layer. The four members released are those retained when a hint or description opens.
UpgradeLayer::~UpgradeLayer() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE(m_hintTooltip);
  GX_SAFE_RELEASE(m_descriptionTooltip);
  GX_SAFE_RELEASE(m_descriptionPage);
  GX_SAFE_RELEASE(m_descriptionUnit);
}

// Cards are made from the given character, although another party member may be the first one
// shown. Failure of the base layer, the portrait row or the slot panel fails the whole layer; a
// missing money box is tolerated and takes no space.
bool UpgradeLayer::init(Character* character, const std::vector<Character*>& party, const gx::GxSize& size,
                        SceneCreator back, SceneCreator next) {
  // Loaded before any card, portrait or bar sprite below is created.
  loadPartySheets();
  m_singleCharacter = party.size() == 1;
  m_character = character;
  m_backSceneCreator = std::move(back);
  m_nextSceneCreator = std::move(next);

  std::vector<ItemSelectionItem*> items;
  if (character) {
    for (const AbilityProgress& progress : character->getAbilityProgressList()) {
      const AbilityData* ability = findAbilityOfDefinition(character->getDefinition(), progress.getAbilityId());
      if (!ability) {
        GXLOG("UpgradeLayer: AbilityData not found for progress '%s' of '%s'; the ability is left out",
              progress.getAbilityId().c_str(), character->getId().c_str());
        continue;
      }
      AbilityItem* item = AbilityItem::create(progress, ability, character);
      if (!item) continue;
      // The card reports its own upgrades through this callback, so the layer can update what
      // depends on them.
      item->setUpgradeCallback([this](const AbilityData* changed) { onAbilityItemChanged(changed); });
      m_items.push_back(item);
      items.push_back(item);
    }
  }

  m_moneyBox = MoneyExpBox::create();
  const float topSpace = m_moneyBox ? m_moneyBox->getContentSize().height : 0;
  if (!SelectionLayer::init(size, items, topSpace, false, 0)) return false;

  m_portraitRow = AbilityOverview::create(this, m_singleCharacter);
  m_slotPanel = AbilitySlotView::create(this);
  if (!m_portraitRow || !m_slotPanel) return false;
  for (Character* member : party) {
    if (member) m_portraitRow->addCharacter(member);
  }
  m_portraitRow->refreshCounters(false);
  // Cards are created before the slot panel exists, so they get their pointer to it only here.
  for (AbilityItem* item : m_items) item->slotView = m_slotPanel;

  const bool withNext = static_cast<bool>(m_nextSceneCreator);
  if (withNext) {
    const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
    // A 1024x768 window has a ratio of 1.33 and gets 0.9, one of 1136x640 has 1.78 and gets 1. The
    // slot panel follows with 0.8 times that, 0.72 or 0.8. The height test avoids a division by
    // zero.
    const float scale = window.height > 0 && window.width / window.height < kUpgradeNarrowAspect ? 0.9f : 1.0f;
    m_portraitRow->setScale(scale);
    m_portraitRow->setAnchorPoint(gx::GxPoint(0, 0));
    m_portraitRow->setPosition(gx::GxPoint(0, 0));
    addChild(m_portraitRow, kUpgradeTopZ);
    m_slotPanel->setScale(0.8f * scale);
    m_slotPanel->setAnchorPoint(gx::GxPoint(1, 0));
    m_slotPanel->setPosition(gx::GxPoint(size.width, 0));
    addChild(m_slotPanel, kUpgradeSlotPanelZ);
  } else {
    m_portraitRow->setScale(0.95f);
    m_portraitRow->setAnchorPoint(gx::GxPoint(0.5f, 0));
    m_portraitRow->setPosition(gx::GxPoint(0.5f * size.width, 0));
    addChild(m_portraitRow, kUpgradeTopZ);
    m_slotPanel->setScale(0.85f);
    // The row's middle stands where a row without a size of its own stood.
    m_slotPanel->setAnchorPoint(gx::GxPoint(0.5f, 0));
    m_slotPanel->setPosition(gx::GxPoint(131, 0));
    // As a child of the row the panel also takes on the row's scale, so it appears at 0.95 x 0.85,
    // about 0.81. The z order of -1 draws it behind the row.
    m_portraitRow->addChild(m_slotPanel, -1);
  }
  if (m_moneyBox) {
    m_moneyBox->setAnchorPoint(gx::GxPoint(0.5f, 1));
    m_moneyBox->setPosition(gx::GxPoint(0.5f * size.width, size.height));
    addChild(m_moneyBox, kUpgradeTopZ);
  }
  layoutBottomBar(withNext);
  // The cards stand above the portraits and slots along the screen's foot.
  std::vector<gx::GxNode*> row(m_portraitRow->getPortraits().begin(), m_portraitRow->getPortraits().end());
  row.insert(row.end(), m_slotPanel->getSlots().begin(), m_slotPanel->getSlots().end());
  raiseListAbove(row);

  // The component needs a game object to live on. Adding that holder as a child ties the music
  // component's life to the layer, and autorelease() gives up the reference from new.
  auto* musicHolder = new GameObject();
  musicHolder->init(nullptr);
  musicHolder->autorelease();
  if (UpgradeMusicComponent* music = UpgradeMusicComponent::create(musicHolder)) musicHolder->addComponent(music);
  addChild(musicHolder);

  // The first character with a new upgrade comes first, its list at that upgrade.
  Character* first = nullptr;
  // Stays -1 when no member has a fresh upgrade. The list is scrolled only for an index above 0.
  int firstIndex = -1;
  for (Character* member : m_portraitRow->getCharacters()) {
    if (!member) continue;
    const std::vector<AbilityProgress>& list = member->getAbilityProgressList();
    const auto fresh =
        std::find_if(list.begin(), list.end(), [](const AbilityProgress& entry) { return entry.hasFlag(0); });
    if (fresh != list.end()) {
      first = member;
      firstIndex = static_cast<int>(fresh - list.begin());
      break;
    }
  }
  // Without a fresh upgrade the first non-null member is taken, and failing that the character
  // passed in. If that is null too, no one is focused and the cards stay as created.
  if (!first) {
    for (Character* member : m_portraitRow->getCharacters()) {
      if (member) {
        first = member;
        break;
      }
    }
  }
  if (!first) first = character;
  if (first) {
    m_portraitRow->setCharacterFocused(first, true);
    showCharacter(first, true);
    if (firstIndex > 0 && getItemSelection()) getItemSelection()->scrollToItem(firstIndex);
  }

  // Has to follow showCharacter(), which decides whose abilities the cards hold. The profile flag
  // keeps the loop from raising the hint more than once.
  for (AbilityItem* item : m_items) checkSkillSelectionHint(item);
  refreshNextButton();

  // A layer without a way back shows its back button disabled, and onBackClicked() also stops when
  // the creator is empty.
  if (!m_backSceneCreator) {
    if (MenuButton* button = getBackButton()->getButton()) {
      button->setDisabledShader(ResourceManager::getInstance()->getShaderProgram(kUpgradeSepiaShader));
    }
    getBackButton()->disable();
  }
  return true;
}

// Despite the name, everything placed here hangs from the layer's top edge, at y = size.height.
// The portraits and slots stand at y = 0.
void UpgradeLayer::layoutBottomBar(bool withNext) {
  const gx::GxSize size = getContentSize();
  getBackButton()->setHolderFrame("hud_menu_left_buttonholder");
  getPlayButton()->setHolderFrame("hud_menu_left_buttonholder");
  if (!withNext) {
    // No next step: an empty holder stands where the button would be.
    getPlayButton()->setVisible(false);
    gx::GxSprite* empty = spriteOrEmpty(kUpgradeNoHolderFrame);
    empty->setAnchorPoint(gx::GxPoint(1, 1));
    empty->setPosition(gx::GxPoint(size.width, size.height));
    addChild(empty, kUpgradeBarZ);
  }
  gx::GxSprite* bar = spriteOrEmpty("hud_menu_mid_stretch");
  // One unit is taken off each button's width so the bar slips under both edges and leaves no gap.
  // With a width of 1000, buttons of 101 and a bar sprite of 40, the span is 800, the scale 20 and
  // the middle 500. A hidden play button still counts, because the empty holder takes its place.
  const float left = getBackButton()->getContentSize().width - 1;
  const float right = getPlayButton()->getContentSize().width - 1;
  const float barWidth = bar->getContentSize().width;
  if (barWidth > 0) bar->setScaleX((size.width - right - left) / barWidth);
  bar->setAnchorPoint(gx::GxPoint(0.5f, 1));
  bar->setPosition(gx::GxPoint((left + size.width - right) / 2, size.height));
  addChild(bar, kUpgradeBarZ);
}

// Cards flip one after another in a wave that starts half a list before the centred card and wraps
// round. With six cards and card 2 centred, card 5 starts at 0, card 0 at 0.1, card 2 at 0.3 and
// card 4 at 0.5 seconds. Adding count before the last remainder keeps the step from going
// negative.
float UpgradeLayer::flipDelay(int index, int centred, int count) {
  if (count <= 0) return 0;
  const int step = ((index - centred + count / 2) % count + count) % count;
  return kUpgradeFlipStepSeconds * static_cast<float>(step);
}

// Hands the existing cards to another character without creating any. An open detail is closed
// first, since it belongs to the ability shown before. Null clears m_character and leaves cards
// and slots untouched.
void UpgradeLayer::showCharacter(Character* character, bool animated) {
  closeDetail();
  m_character = character;
  if (!character) return;
  const int count = static_cast<int>(m_items.size());
  ItemSelection* list = getItemSelection();
  // The selected index may lie outside the card range, so it is folded back into it: with six
  // cards, -1 becomes 5 and 7 becomes 1.
  const int centred = list && count > 0 ? ((list->getSelectedIndex() % count) + count) % count : 0;
  const std::vector<AbilityProgress>& abilities = character->getAbilityProgressList();
  // The smaller of the two lengths keeps the index valid for both the cards and the character's
  // ability list.
  const int shown = std::min(count, static_cast<int>(abilities.size()));
  for (int i = 0; i < shown; ++i) {
    const AbilityProgress& progress = abilities[static_cast<size_t>(i)];
    const AbilityData* ability = findAbilityOfDefinition(character->getDefinition(), progress.getAbilityId());
    if (!ability) continue;
    m_items[static_cast<size_t>(i)]->switchAbilityAnimated(
        character, ability, progress, animated ? AbilityItem::kFlip : AbilityItem::kImmediate,
        animated ? flipDelay(i, centred, count) : 0);
  }
  if (m_slotPanel) m_slotPanel->showCharacter(character);
}

void UpgradeLayer::onPortraitTapped(Character* character) {
  // Tapping the character already shown is ignored, which avoids flipping its cards again for
  // nothing.
  if (!character || character == m_character) return;
  showCharacter(character, true);
  if (m_portraitRow) m_portraitRow->setCharacterFocused(character, true);
}

// Cards are matched by the address of their ability data. A null ability refreshes no card, yet
// the counters and the next button are still brought up to date.
void UpgradeLayer::onAbilityItemChanged(const AbilityData* ability) {
  for (AbilityItem* item : m_items) {
    if (!ability || item->getAbilityData() != ability) continue;
    // Silent: the card pops its new level itself.
    item->refreshContent(true);
    // Level 1 means the ability has just been learned, the moment at which a character can come to
    // have more abilities than slots.
    if (item->getAbilityProgress().getLevel() == 1) checkSkillSelectionHint(item);
  }
  refreshCounters();
  refreshNextButton();
}

void UpgradeLayer::removeFromSlot(Character* character, const std::string& abilityId) {
  if (!character) return;
  // The index has to be looked up before removeAbility() empties the slot in the panel. It is -1
  // when there is no panel.
  const int slot = m_slotPanel ? m_slotPanel->getSlotIndex(character, abilityId) : -1;
  Group::getInstance()->setSkillSlot(slot, character, abilityId, false);
  if (m_slotPanel) m_slotPanel->removeAbility(character, abilityId);
  // Runs after both the group and the panel have dropped the ability, so the markers reflect the
  // new state.
  for (AbilityItem* item : m_items) {
    if (item->getAbilityProgress().getAbilityId() == abilityId) item->updateEquippedMarker();
  }
  refreshNextButton();
  refreshCounters();
}

// A successful purchase closes every open state, the shop popup included; a failed one leaves them
// open. The item id is not used.
void UpgradeLayer::onShopItemPurchaseFinished(const std::string& itemId, bool success) {
  if (success) popAllStates();
}

// Shown once per profile, when a character has learned more abilities than it has slots and the
// player must choose. The flag is set before the tooltip is made, so later calls return early.
void UpgradeLayer::checkSkillSelectionHint(const AbilityItem* item) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  if (profile->isHintShown(kUpgradeSkillHintFlag)) return;
  const Character* owner = item ? item->getCharacter() : nullptr;
  if (!owner || owner->countLearnedAbilities() <= Character::kSlotCount) return;
  profile->setHintShown(kUpgradeSkillHintFlag);
  showHint(nullptr, kUpgradeHintCentred, "T_MESSAGE_TUTORIAL_SKILLS_SELECTION");
}

// The layer holds at most one hint, so the old one is closed first. It keeps its own reference
// besides the parent's, and that is given back in hideHint().
void UpgradeLayer::showHint(gx::GxNode* anchor, int arrowKind, const std::string& key) {
  hideHint();
  TooltipNode* tooltip = TooltipNode::create(0);
  if (!tooltip) return;
  m_hintTooltip = tooltip;
  m_hintTooltip->retain();
  tooltip->setTarget(anchor);
  tooltip->setAllowedDirections(static_cast<unsigned int>(arrowKind));
  tooltip->setTimeout(kUpgradeHintSeconds);
  tooltip->setText(key);
  tooltip->setState(TooltipNode::kUnfolded);
  tooltip->setCloseCallback(this, static_cast<TooltipNode::CloseSelector>(&UpgradeLayer::onHintClosed));
  addChild(tooltip, kUpgradeTopZ);
  tooltip->show();
}

void UpgradeLayer::hideHint() {
  if (!m_hintTooltip) return;
  TooltipNode* tooltip = m_hintTooltip;
  // Cleared before close(), because closing may call onHintClosed(). That then finds no match and
  // does not enter hideHint() a second time.
  m_hintTooltip = nullptr;
  tooltip->close();
  tooltip->release();
}

void UpgradeLayer::onHintClosed(TooltipNode* tooltip) {
  // A close report from a tooltip that has since been replaced must not take down the current
  // hint.
  if (tooltip == m_hintTooltip) hideHint();
}

void UpgradeLayer::update(float dt) {
  if (m_hintTooltip && m_hintTooltip->advanceTimeout(dt)) hideHint();
}

// Two abilities learned and one stored leave one slot to fill. The clamp keeps the result at 0
// when more are stored than can be counted.
int UpgradeLayer::freeFillableSlots(const Character* character) {
  return std::max(upgradeSlotsToFill(character) - character->countStoredStrings(), 0);
}

// Only changes the button's look: highlighted once no selected member has a slot left to fill,
// normal otherwise. It does not block the click; checkSkills() decides that. Null members count as
// complete.
void UpgradeLayer::refreshNextButton() {
  if (!m_nextSceneCreator || !getPlayButton() || !getPlayButton()->getButton()) return;
  const std::vector<Character*>& party = Group::getInstance()->getSelectedCharacters();
  const bool complete = std::all_of(party.begin(), party.end(),
                                    [](const Character* member) { return !member || freeFillableSlots(member) == 0; });
  getPlayButton()->getButton()->setButtonState(complete ? MenuButton::Highlighted : MenuButton::Normal);
}

void UpgradeLayer::refreshCounters() {
  if (m_portraitRow) m_portraitRow->refreshCounters(true);
}

bool UpgradeLayer::checkSkills(gx::GxNode* button) {
  const bool atBack = button && button == getBackButton();
  bool pass = true;
  const char* warning = nullptr;
  if (!button) {
    // With a next button on screen, going back is free of checks, as the party is tested on the
    // way forward.
    pass = !m_warned;
  } else if (atBack && m_nextSceneCreator && getPlayButton()->isVisible()) {
    pass = true;
  } else {
    // Back from a card answers for the shown character only; next for the whole party.
    std::vector<Character*> checked;
    if (atBack) {
      if (m_character) checked.push_back(m_character);
    } else {
      for (Character* member : Group::getInstance()->getSelectedCharacters()) {
        if (member) checked.push_back(member);
      }
    }
    // Two levels of strictness: a member with learned abilities but none stored refuses every
    // click, while slots that could still be filled are mentioned only once. With five learned and
    // one stored, the first click warns and sets m_warned, and the second passes. An empty list
    // passes both tests.
    const bool ok = std::all_of(checked.begin(), checked.end(), hasUpgradeRequiredSlot);
    const bool fillable = std::any_of(checked.begin(), checked.end(),
                                      [](const Character* member) { return freeFillableSlots(member) > 0; });
    if (!ok) {
      warning = "T_MESSAGE_SELECT_AT_LEAST_ONE_SKILL";
    } else if (!m_warned && fillable) {
      warning = "T_MESSAGE_MORE_SKILLS_AVAILABLE";
    }
    pass = warning == nullptr;
    if (warning) showHint(button, atBack ? kUpgradeHintAtBack : kUpgradeHintAtNext, warning);
  }
  // A passed check resets the flag, so the milder warning can appear again later.
  m_warned = !pass;
  if (!pass && m_portraitRow) m_portraitRow->pulseCounters();
  return pass;
}

// In campaign mode the layer goes on at once. In other modes it sends a message that its own
// handleEvent() receives, which opens the entry-fee page; goOn() then waits for
// kMsgArenaVisitPaid.
void UpgradeLayer::onPlayClicked() {
  if (m_leaving || !m_nextSceneCreator) return;
  if (!checkSkills(getPlayButton())) return;
  if (PlayerProfile::getInstance()->getGameMode() == kUpgradeCampaignMode) {
    goOn();
    return;
  }
  const Message entryFee(kMsgOpenArenaEntryFee);
  GameEventDispatcher::getInstance()->dispatch(&entryFee);
}

// m_finished makes sure the next scene is created only once, even if the paid message arrives
// twice. Unlike m_leaving, it is not reset when the layer is entered again.
void UpgradeLayer::goOn() {
  m_leaving = true;
  if (m_finished) return;
  m_finished = true;
  // A creator that returns no scene has changed the scene itself.
  if (gx::GxScene* next = m_nextSceneCreator ? m_nextSceneCreator() : nullptr) replaceWithUpgradeFade(next);
}

void UpgradeLayer::onBackClicked() {
  // m_leaving is tested first, so a second click during the fade neither raises a hint nor creates
  // another scene.
  if (m_leaving || !checkSkills(getBackButton()) || !m_backSceneCreator) return;
  m_leaving = true;
  if (gx::GxScene* previous = m_backSceneCreator()) replaceWithUpgradeFade(previous);
}

// Passes null to checkSkills() since no button was pressed; that branch shows no hint, though a
// refusal still pulses the counters.
void UpgradeLayer::onBackKeyWithoutState() {
  if (m_leaving || !checkSkills(nullptr) || !m_backSceneCreator) return;
  m_leaving = true;
  if (gx::GxScene* previous = m_backSceneCreator()) replaceWithUpgradeFade(previous);
}

// Receivers are registered on every entry and removed in onExit(), so a layer that is off stage
// does not react to messages.
void UpgradeLayer::onEnter() {
  SelectionLayer::onEnter();
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {kMsgCurrencyChanged, kMsgLockedPortraitTapped.value, kMsgEquippedAbilitiesChanged.value,
                   kMsgOpenArenaEntryFee.value, kMsgArenaVisitPaid.value, kMsgShowDescription,
                   kMsgShowAbilityDescription.value}) {
    bus->addReceiver(this, type, 0);
  }
  const PlayerProfile* profile = PlayerProfile::getInstance();
  if (!m_singleCharacter && profile->hasBonus(2) && profile->isFifthSlotUnlockShown()) {
    playFifthSlotUnlock(this, m_portraitRow);
  }
}

// Clears m_leaving, which reopens the buttons after the layer has been left and entered again.
void UpgradeLayer::onEnterTransitionFinish() {
  SelectionLayer::onEnterTransitionFinish();
  m_leaving = false;
  const Message entered(kMsgUpgradeLayerEntered);
  GameEventDispatcher::getInstance()->dispatch(&entered);
  if (!m_singleCharacter) playFifthSlotUnlock(this, m_portraitRow);
}

// Set as soon as the way out starts, so clicks during the fade are ignored whatever caused the
// scene change.
void UpgradeLayer::onExitTransitionStart() {
  SelectionLayer::onExitTransitionStart();
  m_leaving = true;
  const Message exiting(kMsgUpgradeLayerExiting);
  GameEventDispatcher::getInstance()->dispatch(&exiting);
}

void UpgradeLayer::onExit() {
  SelectionLayer::onExit();
  // Upgrades and slot choices made on this screen are saved here, on every way out.
  PlayerProfile::getInstance()->save();
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

// The block is worked out anew from the whole stack each time, so no count of opened and closed
// states has to be kept. Input returns only when none of the remaining states dims the background.
void UpgradeLayer::onUiStackChanged() {
  const std::vector<util::UiState*>& states = getStates();
  const bool blocks =
      std::any_of(states.begin(), states.end(), [](util::UiState* state) { return state->dimsBackground(); });
  if (blocks) {
    blockInput();
  } else {
    unblockInput();
  }
  if (!m_singleCharacter) playFifthSlotUnlock(this, m_portraitRow);
}

void UpgradeLayer::handleEvent(const Message& message) {
  const int type = message.getType();
  if (type == kMsgCurrencyChanged) {
    // The same message type may come without a spending reason; only one that carries a reason
    // opens the shop.
    if (const auto* offer = messageAs(message, kUpgradeShopOffer)) {
      if (ShopPopup* popup = ShopPopup::create(offer->getValue())) pushState(popup);
    }
  } else if (type == kMsgLockedPortraitTapped) {
    // The purchase callback reports success with an empty id, which is enough to close the offer
    // and any state beneath it.
    ShopItemCustom* item = ShopLayer::createAdditionalSlotItem(kUpgradeFifthSlotOfferScale, [this] {
      onShopItemPurchaseFinished(std::string(), true);
    });
    if (!item) return;
    if (CustomShopItemPopup* popup = CustomShopItemPopup::create(item, "T_SHOP_5TH_SLOT_DESCRIPTION")) {
      pushState(popup);
    }
  } else if (type == kMsgEquippedAbilitiesChanged) {
    // A hint has served its purpose once the shown character's slots are full, so it goes before
    // its timeout.
    if (m_hintTooltip && m_character && freeFillableSlots(m_character) == 0) hideHint();
    refreshCounters();
    refreshNextButton();
  } else if (type == kMsgOpenArenaEntryFee) {
    const auto& arena = PlayerProfile::getInstance()->getPendingArenaSelection();
    if (ArenaMenuPopup* popup = ArenaMenuPopup::create(ArenaMenuPopup::kEntryFeePage, arena)) pushState(popup);
  } else if (type == kMsgArenaVisitPaid) {
    goOn();
  } else if (type == kMsgShowDescription) {
    if (const auto* asked = messageAs(message, kUpgradeCharacterDescription)) {
      showCharacterDescriptionPage(asked->getValue1(), asked->getValue2());
    }
  } else if (type == kMsgShowAbilityDescription) {
    if (const auto* asked = messageAs(message, kMsgShowAbilityDescription)) {
      showAbilityDescriptionPage(asked->getValue1(), asked->getValue2());
    }
  }
}

// Makes a unit that carries the character's abilities, for the description pages. The ability list
// is set before the level is updated, and the resources are reset last. Returns null without a
// character, definition or unit.
Unit* UpgradeLayer::createDisplayUnit(const Character* character) {
  const UnitData* definition = character ? character->getDefinition() : nullptr;
  if (!definition) return nullptr;
  Unit* unit = UnitFactory::getInstance()->createDisplayUnit(*definition, character->getAbilityProgressList());
  if (!unit) return nullptr;
  unit->setAbilityProgressList(character->getAbilityProgressList());
  unit->updateCharacterLevel();
  unit->resetResources(nullptr);
  return unit;
}

void UpgradeLayer::showCharacterDescriptionPage(const Character* character, gx::GxNode* anchor) {
  if (m_descriptionTooltip) return;
  Unit* unit = createDisplayUnit(character);
  if (!unit) return;
  // The campaign carries wounds over, so the page shows current values: a maximum of 120 with 35
  // missing gives 85. In other modes the unit keeps its reset resources.
  if (PlayerProfile::getInstance()->getGameMode() == kUpgradeCampaignMode) {
    unit->setResource(kResourceHealth,
                      unit->getMaxResource(kResourceHealth) - static_cast<int>(character->getMissingHealth()), nullptr);
    unit->setResource(kResourceMana,
                      unit->getMaxResource(kResourceMana) - static_cast<int>(character->getMissingMana()), nullptr);
  }
  UnitDescriptionTooltip* tooltip = UnitDescriptionTooltip::create(nullptr, unit, anchor);
  if (!tooltip) return;
  m_descriptionTooltip = tooltip;
  m_descriptionTooltip->retain();
  tooltip->show();
  addChild(tooltip, kUpgradeTopZ);
  // The tooltip's life is tied to this state. The member is cleared before close(), so it no
  // longer refers to a tooltip that is being released, and a new description can open afterwards.
  pushState(UiBlockState::create([this] {
    UnitDescriptionTooltip* shown = m_descriptionTooltip;
    if (!shown) return;
    m_descriptionTooltip = nullptr;
    shown->close();
    shown->release();
  }));
}

void UpgradeLayer::showAbilityDescriptionPage(const Character* character, const AbilityData* ability) {
  if (m_descriptionPage || !ability) return;
  Unit* unit = createDisplayUnit(character);
  if (!unit) return;
  const gx::GxRect area = Utility::getVisibleRectWithoutBanner();
  AbilityDescriptionPage* page = AbilityDescriptionPage::create(ability, unit, area.size);
  if (!page) return;
  // The layer retains the unit alongside the page that describes it, letting go of any unit kept
  // earlier. Both are released when the blocking state ends.
  GX_SAFE_RELEASE(m_descriptionUnit);
  m_descriptionUnit = unit;
  m_descriptionUnit->retain();
  m_descriptionPage = page;
  m_descriptionPage->retain();
  page->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // The visible area is given in world coordinates, so its middle is converted to the layer's own
  // space before the page is placed there.
  page->setPosition(convertToNodeSpace(gx::GxPoint(area.getMidX(), area.getMidY())));
  addChild(page, kUpgradeAbilityPageZ);
  fadeInNode(page);
  pushState(UiBlockState::create([this] {
    // The page is taken off the layer and released before the unit it was built from. Nulling both
    // members lets the next request through the guard at the top.
    if (!m_descriptionPage) return;
    m_descriptionPage->removeFromParentAndCleanup(true);
    GX_SAFE_RELEASE_NULL(m_descriptionPage);
    GX_SAFE_RELEASE_NULL(m_descriptionUnit);
  }));
}

}  // namespace vorrak

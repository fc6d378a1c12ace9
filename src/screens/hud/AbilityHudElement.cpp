/*
 * Shows one ability slot as a button with an icon, lock, cooldown display and marker. setContent()
 * supplies the unit and ability, and refresh() derives the look from the unit's usability code.
 * Game messages and the unit's tasks lead back to refresh() or to the marker. press() changes no
 * selection itself: it dispatches messages that abandon, choose or refuse an ability, and the bar
 * is asked which button is selected. The unit is retained while it is set, whereas the ability is
 * a plain pointer.
 */
#include "hud/AbilityHudElement.h"

#include <algorithm>
#include <string>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/CustomValueMessage.h"
#include "core/FlagHandler.h"
#include "core/FlagMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "effects/GxProgressTimer.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/AbilitySelection.h"
#include "map/CircleSegmentsNode.h"
#include "quests/HudElement.h"
#include "quests/MapMarker.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxShaderCache.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/UiFunctions.h"
#include "units/ResourceMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"

namespace vorrak {

namespace {

constexpr char kProvisionalIcon[] = "ability_icons_angelmage_ice_rain";
constexpr float kIconFade = 0.3f;
constexpr float kTintTime = 0.3f;
// Marks tint actions, so that a new tint can replace the old one without stopping an icon's fade.
constexpr int kTintTag = 454;
constexpr int kRadialType = 0;
// The two marks are separate bits because a button can be marked for both reasons at once; the
// marker goes only when both are cleared.
constexpr unsigned kMarkedByPlayer = 1;
constexpr unsigned kMarkedSlot = 2;
constexpr int kMsgCloseTooltip = 201;
const gx::gxColor3B kWhite = {255, 255, 255};
const gx::gxColor3B kCooldownTint = {128, 128, 128};
const gx::gxColor3B kDeadTint = {0, 128, 0};
const gx::gxColor3B kNumberColour = {255, 0, 0};

void dispatch(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

gx::GxSpriteFrame* frameNamed(const std::string& name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

/// A retained sprite of the frame; an empty one when the frame is missing.
gx::GxSprite* heldSprite(const char* frameName) {
  gx::GxSprite* sprite = spriteOrEmpty(frameName);
  sprite->retain();
  return sprite;
}

gx::GxGLProgram* plainShader() {
  return gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor);
}

void tint(gx::GxNode* node, const gx::gxColor3B& colour) {
  // Without this, an unfinished tint would keep changing the colour alongside the new one.
  node->stopActionByTag(kTintTag);
  gx::GxAction* action = node->runAction(gx::GxTintTo::create(kTintTime, colour.r, colour.g, colour.b));
  action->setTag(kTintTag);
}

// Compares the ability's id with a list of strings saved on the unit's player. Without a unit,
// player or ability the answer is false.
bool isMarkedByPlayer(Unit* unit, const AbilityData* ability) {
  Player* player = unit ? unit->getPlayer() : nullptr;
  if (!player || !ability) return false;
  const std::vector<std::string>& marked = player->getSavedStringsA();
  return std::find(marked.begin(), marked.end(), ability->id) != marked.end();
}

}  // namespace

AbilityHudElement* AbilityHudElement::create(AbilitySelection* bar, int slot) {
  auto* button = new AbilityHudElement(bar, slot);
  return gx::gxCreated(button, button->init());
}

AbilityHudElement::~AbilityHudElement() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // Ends the task registration on the unit and drops the reference to it. With null, setUnit()
  // returns before its refresh, so no widget is updated during destruction.
  setUnit(nullptr);
  GX_SAFE_RELEASE(m_icon);
  GX_SAFE_RELEASE(m_lockIcon);
  GX_SAFE_RELEASE(m_cooldownFill);
  GX_SAFE_RELEASE(m_cooldownSegments);
  GX_SAFE_RELEASE(m_cooldownNumber);
  GX_SAFE_RELEASE(m_cooldownShine);
  GX_SAFE_RELEASE(m_buttonShader);
}

// Creates the widgets once and hides them; later calls only change or show them. They are retained
// because refresh() uses them through members.
bool AbilityHudElement::init() {
  if (!gx::GxNode::init()) return false;
  // Without its own program the button still draws, untinted by usability.
  m_buttonShader = ResourceManager::getInstance()->getShaderProgram("ability_button", false);
  // Must be settled before the first icon is made, since makeIconSprite() takes its shader from
  // here while the button has no content.
  if (!m_buttonShader) m_buttonShader = plainShader();
  GX_SAFE_RETAIN(m_buttonShader);

  // This sprite only lends its size to the button, so that the overlays below can be centred
  // before a real icon exists.
  if (gx::GxSprite* provisional = makeIconSprite(kProvisionalIcon)) {
    addChild(provisional, 0);
    setContentSize(provisional->getContentSize());
    removeChild(provisional, true);
  }
  const gx::GxSize size = getContentSize();
  const gx::GxPoint centre(size.width / 2, size.height / 2);

  m_lockIcon = heldSprite("lock_icon");
  m_lockIcon->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_lockIcon->setPosition(centre);
  m_lockIcon->setVisible(false);
  addChild(m_lockIcon, 5);

  gx::GxSprite* fillSprite = heldSprite(kProvisionalIcon);
  m_cooldownFill = gx::GxProgressTimer::create(fillSprite);
  // The timer now holds the sprite, so the reference taken by heldSprite() is given back.
  fillSprite->release();
  m_cooldownFill->retain();
  m_cooldownFill->setType(kRadialType);
  m_cooldownFill->setAnchorPoint(gx::GxPoint(0, 0));
  m_cooldownFill->setPosition(gx::GxPoint(0, 0));
  m_cooldownFill->setVisible(false);
  addChild(m_cooldownFill, 1);

  // The segments fit the shorter side: a button of 100 by 80 gives an outer radius of 40 and an
  // inner one of 8.
  const float radius = std::min(size.width, size.height) / 2;
  m_cooldownSegments = CircleSegmentsNode::create();
  m_cooldownSegments->retain();
  m_cooldownSegments->setCounterClockwise(false);
  m_cooldownSegments->setInnerRadius(radius / 5);
  m_cooldownSegments->setOuterRadius(radius);
  m_cooldownSegments->setInnerColor(gx::gxColor4B{0, 0, 0, 0});
  m_cooldownSegments->setOuterColor(gx::gxColor4B{0, 0, 0, 255});
  m_cooldownSegments->setPosition(centre);
  m_cooldownSegments->setVisible(false);
  addChild(m_cooldownSegments, 2);

  m_cooldownNumber = solvane::BitmapLabel::create("0", getNumberFont(), kNumberFontAp);
  // The label may be missing, which is why each later use of the number is guarded as well.
  if (m_cooldownNumber) {
    m_cooldownNumber->retain();
    m_cooldownNumber->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_cooldownNumber->setPosition(centre);
    m_cooldownNumber->setColor(kNumberColour);
    m_cooldownNumber->setVisible(false);
    addChild(m_cooldownNumber, 4);
  }
  m_cooldownShine = heldSprite("cooldown_shine");
  m_cooldownShine->setPosition(centre);
  m_cooldownShine->setVisible(false);
  addChild(m_cooldownShine, 3);

  setUnit(nullptr);
  m_ability = nullptr;
  removeIcon();
  refresh();
  // Registered last, because an event may call refresh(), which uses the lock and the cooldown
  // widgets without checking them.
  registerEvents();
  return true;
}

// The types listed here match the cases in handleEvent(); a new case there has no effect until its
// type is registered too.
void AbilityHudElement::registerEvents() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgUnitSelected, 1);
  bus->addReceiver(this, kMsgAbilityChosen, 0);
  bus->addReceiver(this, kMsgAbilityTargetingEnded, 0);
  bus->addReceiver(this, kMsgAbilityEnded, 1);
  bus->addReceiver(this, kMsgMovementEnded, 1);
  bus->addReceiver(this, kMsgTurnStartPassEnded, 1);
  // The casts give the braced list a single element type, which the loop needs.
  for (int type :
       {int(kMsgTurnStartComplete), int(kMsgUnitLeavesPlay), int(kMsgUnitRevived), int(kMsgRuleFlagChanged),
        kMsgHighlightHudElement, int(kMsgResourceChanged), int(kMsgMarkAbilityButton), int(kMsgUnmarkAbilityButton)}) {
    bus->addReceiver(this, type, 0);
  }
}

// Grey covers several refusals, while death, blocked casting, lack of mana and lack of action
// points have colours of their own. Usable and empty buttons fall through to white.
gx::gxColor3B AbilityHudElement::tintOf(int code) {
  switch (code) {
    case Unit::kSlotDisabled:
    case Unit::kNotLearned:
    case Unit::kOnCooldown:
    case Unit::kConditionsRefuse:
      return {128, 128, 128};
    case Unit::kDead:
      return {64, 64, 96};
    case Unit::kCastingBlocked:
      return {96, 96, 96};
    case Unit::kNotEnoughMana:
      return {96, 96, 160};
    case Unit::kNotEnoughActionPoints:
      return {160, 160, 96};
    default:
      return kWhite;
  }
}

// An incomplete button reports kNoContent, which counts neither as usable nor as locked.
int AbilityHudElement::usabilityCode() const {
  return m_unit && m_ability ? m_unit->checkAbilityUsable(m_ability) : kNoContent;
}

gx::GxGLProgram* AbilityHudElement::shaderOf(int code) const {
  return code == Unit::kUsable ? plainShader() : m_buttonShader;
}

gx::GxSprite* AbilityHudElement::makeIconSprite(const std::string& frameName) {
  gx::GxSpriteFrame* frame = frameNamed(frameName);
  // Callers must allow for null when the frame is not in the cache.
  if (!frame) return nullptr;
  const int code = usabilityCode();
  gx::GxSprite* icon = gx::GxSprite::createWithSpriteFrame(frame);
  icon->setShaderProgram(shaderOf(code));
  icon->setColor(tintOf(code));
  icon->setAnchorPoint(gx::GxPoint(0, 0));
  return icon;
}

// The unit is set first because showAbility() reads it for the icon and the marks.
void AbilityHudElement::setContent(Unit* unit, const AbilityData* ability) {
  setUnit(unit);
  m_ability = ability;
  if (ability) {
    showAbility();
  } else {
    removeIcon();
  }
  // Needed even though setUnit() refreshes: that call returns early for an unchanged unit and
  // otherwise ran with the previous ability.
  refresh();
}

// Moves the task registrations and the reference from the old unit to the new one. The same unit
// is left alone, so it is neither registered twice nor released while in use.
void AbilityHudElement::setUnit(Unit* unit) {
  if (unit == m_unit) return;
  if (m_unit) {
    // Done before the release, which may be the last reference to the unit.
    m_unit->unregisterTaskHandler(this);
    GX_SAFE_RELEASE_NULL(m_unit);
  }
  if (!unit) return;
  unit->retain();
  m_unit = unit;
  m_unit->registerTaskHandler(OBJECT_TASK_STATE_FLAGS_CHANGED, this);
  m_unit->registerTaskHandler(OBJECT_TASK_RESOURCE_CHANGED, this);
  refresh();
}

bool AbilityHudElement::isSelected() const { return m_bar && m_bar->getSelectedElement() == this; }

void AbilityHudElement::showAbility() {
  setIcon();
  if (m_unit && m_unit->getPlayer()) {
    // Only the player's bit is recalculated here; a slot mark set by a highlight message survives
    // a change of ability.
    m_marks = isMarkedByPlayer(m_unit, m_ability) ? m_marks | kMarkedByPlayer : m_marks & ~kMarkedByPlayer;
    updateMarker();
  }
}

void AbilityHudElement::setIcon() {
  // The old icon stays in place for 0.3 s while the new one fades in over it, then removes itself.
  // m_icon gives up its reference at once, and the button, as parent, keeps the node until then.
  if (m_icon) {
    m_icon->stopAllActions();
    m_icon->runAction(
        gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kIconFade), zqutil::GxActionSuicide::create()));
    GX_SAFE_RELEASE_NULL(m_icon);
  }
  if (m_unit && m_ability) {
    if (gx::GxSprite* icon = makeIconSprite(m_ability->iconFrame)) {
      m_icon = icon;
      m_icon->retain();
      addChild(m_icon, 0);
      setContentSize(m_icon->getContentSize());
      m_icon->setOpacity(0);
      m_icon->runAction(gx::GxEaseSineOut::create(gx::GxFadeIn::create(kIconFade)));
      // The cooldown fill needs a sprite of its own with the same picture, since it is drawn
      // separately over the icon.
      m_cooldownFill->setSprite(gx::GxSprite::createWithSpriteFrame(frameNamed(m_ability->iconFrame)));
    }
  }
  // Hidden until refresh() decides whether the new ability is on cooldown.
  m_cooldownFill->setVisible(false);
  m_cooldownSegments->setVisible(false);
}

void AbilityHudElement::removeIcon() {
  if (!m_icon) return;
  m_icon->stopAllActions();
  m_icon->removeFromParentAndCleanup(true);
  GX_SAFE_RELEASE_NULL(m_icon);
}

// Chooses shader and colour from the usability code, then lets death or a cooldown override them,
// and applies the result to the icon last. A locked button does not take the look of death, and
// death hides the cooldown.
void AbilityHudElement::refresh() {
  const bool filled = m_unit && m_ability;
  const int code = usabilityCode();
  const bool onCooldown = filled && m_unit->isAbilityOnCooldown(m_ability) > 0;
  gx::GxGLProgram* shader = filled ? shaderOf(code) : m_buttonShader;
  gx::gxColor3B colour = filled ? tintOf(code) : kWhite;
  const bool locked = code == Unit::kSlotDisabled || code == Unit::kNotLearned;
  m_lockIcon->setVisible(locked);
  // For an ability on cooldown the plain look is meant for the fill; the icon beneath receives the
  // grey one further down.
  if (code == Unit::kOnCooldown) {
    shader = plainShader();
    colour = kWhite;
  }
  auto showCooldown = [this](bool shown) {
    m_cooldownFill->setVisible(shown);
    m_cooldownSegments->setVisible(shown);
    m_cooldownShine->setVisible(shown);
    if (m_cooldownNumber) m_cooldownNumber->setVisible(shown);
  };
  if (m_unit && !locked && m_unit->getLifeState() == 0) {
    if (gx::GxGLProgram* dead = ResourceManager::getInstance()->getShaderProgram("dead_unit_portrait", false))
      shader = dead;
    colour = kDeadTint;
    showCooldown(false);
  } else if (onCooldown) {
    const int maximum = m_ability->cooldown.getInt(m_unit, nullptr, m_unit->getAbilityProgress(m_ability));
    const int rest = m_unit->isAbilityOnCooldown(m_ability);
    // Everything is hidden first, so when the maximum is not positive no old fill or segments
    // remain, while the number and the shine still appear.
    showCooldown(false);
    if (m_cooldownNumber) {
      m_cooldownNumber->setString(std::to_string(rest));
      m_cooldownNumber->setVisible(true);
    }
    m_cooldownShine->setVisible(true);
    m_cooldownFill->setShaderProgram(shader);
    tint(m_cooldownFill, colour);
    // From here on the values are for the icon, which is darkened so that the brighter fill stands
    // out against it.
    shader = m_buttonShader;
    colour = kCooldownTint;
    // A formula whose maximum is not positive gives no share to draw.
    if (maximum > 0) {
      m_cooldownFill->setVisible(true);
      m_cooldownFill->setPercentage(0);
      // The fill shows the part already waited: with a maximum of 4 and 1 remaining it is 75
      // percent, beside one visible segment out of four.
      m_cooldownFill->setPercentage(static_cast<float>(maximum - rest) * 100.0f / static_cast<float>(maximum));
      m_cooldownSegments->setVisible(true);
      m_cooldownSegments->setSegmentCount(maximum);
      m_cooldownSegments->setVisibleSegments(rest);
    }
  } else {
    showCooldown(false);
  }
  if (m_icon) {
    m_icon->setShaderProgram(shader);
    tint(m_icon, colour);
  }
  // A selected ability that was short of mana has just become usable, so it is abandoned and
  // pressed again to be chosen properly. This relies on the bar dropping its selection during
  // cancelAbility(), since press() on a button still selected would deselect it.
  if (code == Unit::kUsable && m_lastCode == Unit::kNotEnoughMana && isSelected()) {
    cancelAbility();
    press();
  }
  // Stored last, because the test above needs the code of the previous refresh.
  m_lastCode = code;
}

// Any selected ability is abandoned first. Pressing the selected ability again then only deselects
// it; any other press is announced and ends in a chosen or a refused message. Without a unit and
// an ability nothing happens.
void AbilityHudElement::press() {
  if (!m_ability || !m_unit) return;
  m_marks &= ~kMarkedSlot;
  updateMarker();
  // Slots 0 to 2 map to consecutive HUD elements; any other slot is reported as none.
  const HudElement element = m_slot >= 0 && m_slot <= 2 ? HudElement(kHudAbilitySlot1 + m_slot) : kHudElementNone;
  dispatch(CustomValueMessage<HudElement>(kMsgHudElementUsed, element));
  // Read once before the messages go out, as they may change the bar's selection while the
  // comparison below still needs the earlier one.
  AbilityHudElement* selected = m_bar ? m_bar->getSelectedElement() : nullptr;
  if (selected) {
    Unit* barUnit = m_bar->getUnit();
    dispatch(AbilityMessage(kMsgAbilityAbandoned, selected->getAbility(), barUnit));
    dispatch(AbilityMessage(kMsgAbilityTargetingEnded, selected->getAbility(), barUnit));
    dispatch(Message(kMsgCloseTooltip, 0));
  }
  if (selected && selected->getAbility() == m_ability) {
    dispatch(AbilityMessage(kMsgAbilityDeselected, m_ability, m_unit));
    return;
  }
  dispatch(CustomValueMessage<AbilityHudElement*>(kMsgAbilityButtonPressed, this));
  const int code = usabilityCode();
  if (code == Unit::kUsable) {
    dispatch(AbilityMessage(kMsgAbilityChosen, m_ability, m_unit));
  } else {
    AbilityMessage refused(kMsgAbilityRefused, m_ability, m_unit);
    // The code travels with the refusal, so receivers can tell the reason.
    refused.setFirstValue(code);
    dispatch(refused);
  }
}

// Sends the same closing messages as press() does for an earlier selection, but no deselected
// message. It does nothing for a button that is not selected.
void AbilityHudElement::cancelAbility() {
  if (!isSelected()) return;
  dispatch(AbilityMessage(kMsgAbilityAbandoned, m_ability, m_unit));
  dispatch(AbilityMessage(kMsgAbilityTargetingEnded, m_ability, m_unit));
  dispatch(Message(kMsgCloseTooltip, 0));
}

void AbilityHudElement::longPress() { dispatch(AbilityMessage(kMsgAbilityLongPressed, m_ability, nullptr)); }

// Brings the marker in line with the mark bits. A missing marker is requested by message with the
// slot number rather than created here, and an existing one is hidden and let go once no bit is
// left. Without a handle the marks are only remembered.
void AbilityHudElement::updateMarker() {
  if (!m_markerHandle) return;
  if (m_marks != 0 && !*m_markerHandle) {
    dispatch(CustomValueMessage<int>(kMsgMarkAbilitySlot, m_slot));
  } else if (m_marks == 0 && *m_markerHandle) {
    (*m_markerHandle)->hide();
    m_markerHandle->reset();
  }
}

// Sends one message for each resource the ability costs. With 10 of a resource and a cost of 3,
// the beginning announces 10 and 7.
void AbilityHudElement::previewCosts(bool begin) {
  if (!m_unit || !m_ability) return;
  const std::map<int, int> costs = m_ability->getResourceCosts(m_unit, m_unit->getAbilityProgress(m_ability));
  for (const auto& cost : costs) {
    const float current = static_cast<float>(m_unit->getResource(cost.first));
    if (begin) {
      dispatch(
          ResourceMessage(kMsgResourcePreview, m_unit, cost.first, current, current - static_cast<float>(cost.second)));
    } else {
      dispatch(ResourceMessage(kMsgResourcePreviewEnded, m_unit, cost.first, static_cast<float>(cost.second), current));
    }
  }
}

void AbilityHudElement::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgUnitSelected:
      if (const auto* selected = dynamic_cast<const UnitMessage*>(&message)) {
        // Sent before the unit changes, so that the message names the unit whose targeting is
        // being ended.
        if (m_ability && m_unit && m_active) dispatch(AbilityMessage(kMsgAbilityTargetingEnded, m_ability, m_unit));
        setUnit(selected->getUnit());
      }
      break;
    case kMsgAbilityChosen:
      if (const auto* chosen = dynamic_cast<const AbilityMessage*>(&message)) {
        if (!m_unit && chosen->getCasterUnit()) {
          m_unit = chosen->getCasterUnit();
          m_unit->retain();
        }
        // Other buttons receive the same message, and only those showing the chosen ability become
        // active and preview its costs.
        if (chosen->getAbility() != m_ability) break;
        m_active = true;
        previewCosts(true);
      }
      break;
    case kMsgAbilityTargetingEnded:
      if (const auto* ended = dynamic_cast<const AbilityMessage*>(&message)) {
        if (ended->getAbility() == m_ability) {
          m_active = false;
          previewCosts(false);
        }
        // Closes the tooltip whichever ability ended, not just this button's own.
        dispatch(Message(kMsgCloseTooltip, 0));
      }
      break;
    case kMsgAbilityEnded:
    case kMsgMovementEnded:
    case kMsgTurnStartPassEnded:
    case kMsgTurnStartComplete:
      refresh();
      break;
    case kMsgUnitLeavesPlay:
    case kMsgUnitRevived:
      if (const auto* changed = dynamic_cast<const UnitMessage*>(&message); changed && changed->getUnit() == m_unit) {
        refresh();
      }
      break;
    case kMsgResourceChanged:
      if (const auto* changed = dynamic_cast<const ResourceMessage*>(&message);
          changed && changed->getUnit() == m_unit) {
        refresh();
      }
      break;
    case kMsgRuleFlagChanged:
      if (const auto* flag = dynamic_cast<const FlagMessage*>(&message)) {
        // Rule flags are numbered by slot, so a button reacts to the flag of its own position
        // only.
        if (flag->getFlag() == FlagHandler::kAbilitySlot1 + m_slot && m_unit) refresh();
      }
      break;
    case kMsgHighlightHudElement:
      if (const auto* mark = dynamic_cast<const CustomValueMessage<CustomHudElementInfo>*>(&message)) {
        // Highlights meant for another slot are ignored; the bit set here is cleared by the next
        // effective press().
        if (mark->getValue().element != kHudAbilitySlot1 + m_slot) break;
        m_marks |= kMarkedSlot;
        updateMarker();
      }
      break;
    case kMsgMarkAbilityButton:
    case kMsgUnmarkAbilityButton:
      if (m_unit && m_ability && m_unit->getPlayer()) {
        // Both messages lead here because the state is read afresh from the player's saved list
        // instead of from the message.
        m_marks = isMarkedByPlayer(m_unit, m_ability) ? m_marks | kMarkedByPlayer : m_marks & ~kMarkedByPlayer;
        updateMarker();
      }
      break;
    default:
      break;
  }
}

// Receives the tasks registered in setUnit(). A resource change refreshes without further checks,
// while a flag change must name the current unit.
void AbilityHudElement::handleTask(const TaskData& task) {
  if (task.getType() == OBJECT_TASK_RESOURCE_CHANGED) {
    refresh();
  } else if (const auto* flags = taskAs(task, OBJECT_TASK_STATE_FLAGS_CHANGED)) {
    if (flags->getUnit() == m_unit) refresh();
  }
}

}  // namespace vorrak

/*
 * Runs the battle's bar of ability buttons for the selected unit. Touches become short or long
 * presses on an element, while messages from the event bus decide which element is selected, which
 * unit's abilities are shown and which tooltips and markers appear. The selection changes only in
 * selectElement and deselectElement, which also drive the turning frame. Tooltips tied to an
 * ability are retained here and closed when another unit's abilities are loaded; those flagged to
 * stay are then shown again from their stored infos. Elements, the press indicator, the remembered
 * unit and kept tooltips are held by manual retain and release, so each retain needs its matching
 * release.
 */
#include "hud/AbilitySelection.h"

#include <algorithm>

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxAffineTransform.h"
#include "base/GxSharedPtr.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "hud/AbilityHudElement.h"
#include "hud/HudServices.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "input/GxTouch.h"
#include "quests/HudElement.h"
#include "quests/MapMarker.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/LongpressIndicator.h"
#include "ui/UiFunctions.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"

namespace vorrak {

namespace {

// Each step turns the frame 10 degrees in 0.2 seconds, so a full turn takes 7.2 seconds.
constexpr float kSelectorStep = 0.2f;
constexpr float kSelectorDegrees = 10;
constexpr float kHintTimeout = 30;
// A bit tested in the info's value, so other bits may be set beside it.
constexpr int kKeepAcrossUnits = 1;
constexpr int kMarkerZ = 100;
constexpr int kIndicatorZ = 3;

/// The blackboard's active player as the unit's own context sees it, else the battle's.
gx::GxObject* activePlayerFor(Unit* unit) {
  // The blackboard answers both when the unit has no context and when its context holds no active
  // player.
  gx::GxObject* active = unit->getContext() ? unit->getContext()->getObject(kKeyActivePlayer) : nullptr;
  return active ? active : Utility::getBlackboard()->getObject(kKeyActivePlayer);
}

}  // namespace

AbilitySelection* AbilitySelection::create() {
  auto* bar = new AbilitySelection();
  return gx::gxCreated(bar, bar->init());
}

AbilitySelection::~AbilitySelection() {
  // Balances the retain each element got in init.
  for (AbilityHudElement* element : m_elements) element->release();
  GX_SAFE_RELEASE(m_longPressIndicator);
  GX_SAFE_RELEASE(m_rememberedUnit);
  GameEventDispatcher::getInstance()->removeReceiver(this);
  for (TooltipNode* tooltip : m_keptTooltips) tooltip->release();
  for (std::shared_ptr<MapMarker>& marker : m_slotMarkers) {
    // Stopped first because a marker may live on if something else still shares it.
    if (marker) marker->stopAllActions();
    marker.reset();
  }
}

bool AbilitySelection::init() {
  if (!gx::GxLayer::init()) return false;
  m_holder = spriteOrEmpty("hud_ingame_ability_buttonholder");
  const gx::GxSize size = m_holder->getContentSize();
  m_holder->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  addChild(m_holder, 1);
  setContentSize(size);
  setAnchorPoint(gx::GxPoint(0, 0));
  m_selectionFrame = spriteOrEmpty("HUD_ingame_selector");
  const gx::GxSize frame = m_selectionFrame->getContentSize();
  m_selectionFrame->setPosition(gx::GxPoint(frame.width / 2, frame.height / 2));
  m_selectionFrame->setVisible(false);
  addChild(m_selectionFrame, 2);
  for (int slot = 0; slot < kSlots; ++slot) {
    AbilityHudElement* element = AbilityHudElement::create(this, slot);
    if (!element) return false;
    // The element gets the address of this array entry, so the entry must stay in place while the
    // element uses it; placeSlotMarker changes what it holds, not where it is.
    element->setMarkerHandle(&m_slotMarkers[slot]);
    element->retain();
    m_elements.push_back(element);
    element->setVisible(true);
    addChild(element, 0);
    // The middle of the slot's equal share of the width: with three slots and a width of 300, the
    // centres are at 50, 150 and 250.
    const gx::GxPoint centre(slot * size.width / kSlots + size.width / (2 * kSlots), size.height * 0.5f);
    m_slotPositions.push_back(centre);
    element->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    element->setPosition(centre);
  }
  // Touches, updates and messages are switched on last, when the elements and the frame they work
  // on exist.
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  scheduleUpdate();
  registerEvents();
  return true;
}

void AbilitySelection::registerEvents() {
  // This list and the cases in handleEvent belong together: a new case there also needs its type
  // here.
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // 209 is handled as well, so that hidden ability tooltips are not shown again on the next unit.
  for (int type : {int(kMsgUnitSelected), kMsgHintRequested, int(kMsgAbilityButtonPressed), int(kMsgAbilityChosen),
                   int(kMsgAbilityAbandoned), int(kMsgAbilityTargetConfirmed), int(kMsgCastSettled),
                   int(kMsgEndTurnPressed), int(kMsgMovementStarted), int(kMsgTooltipClosed), kMsgShowCustomTooltip,
                   int(kMsgMarkAbilitySlot), kMsgHideCustomTooltip}) {
    bus->addReceiver(this, type, 0);
  }
}

MapMarker* AbilitySelection::getSlotMarker(int slot) const {
  return slot >= 0 && slot < kSlots ? m_slotMarkers[slot].get() : nullptr;
}

// The casts check the message's class as well as its type number; a message of another class is
// passed over, except for a confirmed target, where it clears the remembered unit.
void AbilitySelection::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgUnitSelected:
      if (const auto* selected = dynamic_cast<const UnitMessage*>(&message)) onUnitSelected(selected->getUnit());
      break;
    case kMsgMovementStarted:
    case kMsgEndTurnPressed:
      // The local pointer outlasts deselectElement, which clears the member. If cancelling has
      // already ended the selection, the second call does nothing.
      if (AbilityHudElement* selected = m_selectedElement) {
        selected->cancelAbility();
        deselectElement(selected);
      }
      break;
    case kMsgAbilityChosen:
      if (const auto* chosen = dynamic_cast<const AbilityMessage*>(&message)) {
        if (!m_elements.empty() && m_elements[0]->getAbility() == chosen->getAbility()) selectElement(m_elements[0]);
      }
      break;
    case kMsgAbilityAbandoned:
      deselectElement(m_selectedElement);
      break;
    case kMsgAbilityTargetConfirmed:
      if (m_selectedElement) {
        const auto* target = dynamic_cast<const UnitMessage*>(&message);
        setRememberedUnit(target ? target->getUnit() : nullptr);
        deselectElement(m_selectedElement);
      }
      break;
    case kMsgCastSettled:
      if (const auto* executed = dynamic_cast<const AbilityMessage*>(&message))
        onAbilityExecuted(executed->getCasterUnit());
      break;
    case kMsgTooltipClosed:
      if (const auto* closed = dynamic_cast<const CustomValueMessage<PointingTooltip*>*>(&message)) {
        // Only ability tooltips are in this list, so the closing of hints and slot tooltips finds
        // no match. The entry goes before its reference is released, which leaves no dangling
        // pointer in the list.
        auto found = std::find(m_keptTooltips.begin(), m_keptTooltips.end(), closed->getValue());
        if (found != m_keptTooltips.end()) {
          TooltipNode* tooltip = *found;
          m_keptTooltips.erase(found);
          tooltip->release();
        }
      }
      break;
    case kMsgHintRequested:
      if (const auto* request = dynamic_cast<const TooltipMessage*>(&message)) {
        if (request->getValue() == 9) showHint(9, "T_LOADING_HINT_18");
        if (request->getValue() == 6) showHint(6, "T_GAME_TOOLTIP_ABILITIES_01");
      }
      break;
    case kMsgShowCustomTooltip:
      if (const auto* request = dynamic_cast<const CustomValueMessage<CustomTooltipInfo>*>(&message)) {
        const CustomTooltipInfo info = request->getValue();
        showInfoTooltip(info);
        // Stored even if the present unit lacks the ability and nothing was shown, so the tooltip
        // can still appear once a unit that has it is selected.
        if (info.kind == kHudAbility && (info.value & kKeepAcrossUnits)) m_keptTooltipInfos.push_back(info);
      }
      break;
    case kMsgHideCustomTooltip:
      if (const auto* hide = dynamic_cast<const CustomValueMessage<HudElement>*>(&message)) {
        if (hide->getValue() != kHudAbility) break;
        m_keptTooltipInfos.clear();
        closeKeptTooltips();
      }
      break;
    case kMsgAbilityButtonPressed:
      if (const auto* pressed = dynamic_cast<const CustomValueMessage<AbilityHudElement*>*>(&message)) {
        AbilityHudElement* element = pressed->getValue();
        // The pointer is looked up in this bar's own elements before use; then a press on the
        // selected element deselects it, and a press on another moves the selection.
        if (std::find(m_elements.begin(), m_elements.end(), element) == m_elements.end()) break;
        if (element == m_selectedElement) {
          deselectElement(element);
        } else {
          selectElement(element);
        }
      }
      break;
    case kMsgMarkAbilitySlot:
      if (const auto* mark = dynamic_cast<const CustomValueMessage<int>*>(&message)) placeSlotMarker(mark->getValue());
      break;
    default:
      break;
  }
}

// New content is loaded only for a different unit whose player is both active and not an AI. For
// other units, or null, the bar keeps its present content, but the selection is dropped in every
// case.
void AbilitySelection::onUnitSelected(Unit* unit) {
  if (unit) {
    Player* player = unit->getPlayer();
    if (player && activePlayerFor(unit) == player && !player->isAi() && unit != m_unit) {
      m_unit = unit;
      refreshElements();
    }
  }
  deselectElement(m_selectedElement);
}

void AbilitySelection::onAbilityExecuted(Unit* caster) {
  // The rest runs only outside a replay, and only when the caster is the bar's unit and its player
  // is active.
  if (HudServices::get().hasReplay()) return;
  if (!caster || !caster->getPlayer() || !caster->getPlayer()->isActivePlayer() || caster != m_unit) return;
  // The task runs later, from an action on this bar, so the shared pointer keeps the caster alive
  // until then.
  std::shared_ptr<Unit> held = gx::gxShared(caster);
  runAction(solvane::LambdaDelayedAction::create([this, held] {
    held->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 1));
    setRememberedUnit(nullptr);
  }));
}

void AbilitySelection::setRememberedUnit(Unit* unit) {
  // Retaining before releasing matters when the same unit is passed again: the other order could
  // drop its last reference before it is retained.
  GX_SAFE_RETAIN(unit);
  GX_SAFE_RELEASE(m_rememberedUnit);
  m_rememberedUnit = unit;
}

void AbilitySelection::placeSlotMarker(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  MapMarker* marker = MapMarker::create();
  if (!marker) return;
  const gx::GxSize size = m_holder->getContentSize();
  // The factors are a third and a sixth: at a width of 300, slots 0, 1 and 2 give 50, 150 and 250,
  // the same centres as the elements of a three-slot bar.
  marker->setPosition(gx::GxPoint(size.width * (slot * 0.33333334f + 0.16666667f), size.height * 0.9f));
  addChild(marker, kMarkerZ);
  // The new marker takes the old one's place on screen as well as in the slot.
  if (m_slotMarkers[slot]) m_slotMarkers[slot]->removeFromParentAndCleanup(true);
  m_slotMarkers[slot] = gx::gxShared(marker);
}

void AbilitySelection::refreshElements() {
  closeKeptTooltips();
  const UnitData* definition = m_unit->getUnitData();
  if (!definition || definition->abilities.empty()) return;
  for (size_t i = 0; i < m_elements.size(); ++i) {
    const AbilityData* ability = m_unit->getAbilityAt(static_cast<int>(i));
    // A slot without an ability gets null for both, which empties it.
    m_elements[i]->setContent(ability ? m_unit : nullptr, ability);
  }
  // Loops over a copy because showInfoTooltip dispatches a message, and a receiver may change the
  // stored list meanwhile.
  const std::vector<CustomTooltipInfo> kept = m_keptTooltipInfos;
  for (const CustomTooltipInfo& info : kept) showInfoTooltip(info);
}

void AbilitySelection::showHint(int id, const char* textKey) {
  if (m_elements.empty()) return;
  TooltipNode* tooltip = TooltipNode::create(id);
  if (!tooltip) return;
  tooltip->setTarget(m_elements[0]);
  tooltip->setText(textKey);
  tooltip->setTimeout(kHintTimeout);
  GameEventDispatcher::getInstance()->post(new TooltipDisplayMessage(kMsgShowTooltip, 0, tooltip));
}

void AbilitySelection::showInfoTooltip(const CustomTooltipInfo& info) {
  AbilityHudElement* target = nullptr;
  if (info.kind >= kHudAbilitySlot1 && info.kind <= kHudAbilitySlot3) {
    // Counts on the slot kinds having consecutive values, so that the second kind gives index 1.
    const size_t slot = static_cast<size_t>(info.kind - kHudAbilitySlot1);
    if (slot < m_elements.size()) target = m_elements[slot];
  } else if (info.kind == kHudAbility) {
    for (AbilityHudElement* element : m_elements) {
      // There is no break, so if two slots held the same ability the later one would be the
      // target.
      if (element->getAbility() && element->getAbility()->id == info.target) target = element;
    }
  }
  if (!target) return;
  TooltipNode* tooltip = TooltipNode::createFromInfo(info);
  if (!tooltip) return;
  tooltip->setTarget(target);
  if (info.kind == kHudAbility) {
    // This reference is given back in one of three places: the tooltip-closed message,
    // closeKeptTooltips or the destructor. Slot tooltips are not kept, so a change of unit does
    // not close them here.
    tooltip->retain();
    m_keptTooltips.push_back(tooltip);
  }
  // The message lives on the stack, so no receiver may hold on to it after dispatch returns.
  const TooltipDisplayMessage show(kMsgShowTooltip, 0, tooltip);
  GameEventDispatcher::getInstance()->dispatch(&show);
}

void AbilitySelection::closeKeptTooltips() {
  while (!m_keptTooltips.empty()) {
    TooltipNode* tooltip = m_keptTooltips.front();
    // Taken off the list before close, because a closed message arriving during that call would
    // otherwise find the tooltip and release it a second time. Reading the front anew on each pass
    // also copes with a list that changes meanwhile.
    m_keptTooltips.erase(m_keptTooltips.begin());
    if (tooltip->getParent()) tooltip->close();
    tooltip->release();
  }
}

void AbilitySelection::selectElement(AbilityHudElement* element) {
  if (!element || element == m_selectedElement) return;
  m_selectedElement = element;
  m_selectionFrame->setPosition(element->getPosition());
  // When the selection moves straight from one element to another, the frame is already turning
  // and only needs its new position; a second endless rotation would add to the first.
  if (m_selectionFrame->isVisible()) return;
  m_selectionFrame->setVisible(true);
  m_selectionFrame->runAction(gx::GxRepeatForever::create(gx::GxRotateBy::create(kSelectorStep, kSelectorDegrees)));
}

void AbilitySelection::deselectElement(AbilityHudElement* element) {
  // Null and elements that are not selected are ignored, so callers can pass m_selectedElement
  // without checking it.
  if (!element || element != m_selectedElement) return;
  m_selectedElement = nullptr;
  m_selectionFrame->stopAllActions();
  m_selectionFrame->setVisible(false);
}

bool AbilitySelection::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  if (Utility::isInputBlocked()) return false;
  // Brought into the bar's own space, in which the elements' bounding boxes lie.
  const gx::GxPoint point = gx::GxPointApplyAffineTransform(touch->getLocation(), worldToNodeTransform());
  for (AbilityHudElement* element : m_elements) {
    if (!element->boundingBox().containsPoint(point)) continue;
    beginPress(element);
    return true;
  }
  return false;
}

void AbilitySelection::beginPress(AbilityHudElement* element) {
  if (element == m_pressedElement) return;
  // Lets go of an indicator left from another element before the pointer is overwritten, which
  // would lose its reference.
  dismissLongpress();
  m_pressedElement = element;
  m_longPressIndicator = LongpressIndicator::create();
  if (!m_longPressIndicator) return;
  m_longPressIndicator->retain();
  m_longPressIndicator->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_longPressIndicator->setPosition(element->getPosition());
  addChild(m_longPressIndicator, kIndicatorZ);
}

void AbilitySelection::update(float dt) {
  gx::GxLayer::update(dt);
  // An empty slot never advances the indicator, so holding it cannot become a long press.
  if (!m_pressedElement || !m_pressedElement->getAbility() || !m_longPressIndicator) return;
  m_longPressIndicator->advance(dt);
  if (!m_longPressIndicator->isComplete()) return;
  AbilityHudElement* element = m_pressedElement;
  // A long press on an unselected element first counts as a normal press; one already selected is
  // not pressed again, since that would toggle it off.
  if (!element->isSelected()) element->press();
  element->longPress();
  // Clearing the indicator stops further updates from repeating the long press and keeps
  // gxTouchEnded from adding a short one; the pressed element stays set until the touch ends.
  dismissLongpress();
}

void AbilitySelection::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  const gx::GxPoint point = gx::GxPointApplyAffineTransform(touch->getLocation(), worldToNodeTransform());
  // A short press needs the finger to lift over the element it began on, before the indicator is
  // full. Sliding off first cancels it.
  if (m_longPressIndicator && !m_longPressIndicator->isComplete() && m_pressedElement &&
      m_pressedElement->boundingBox().containsPoint(point)) {
    m_pressedElement->press();
  }
  // Tested again because press may have run code that changed the state.
  if (!m_pressedElement) return;
  dismissLongpress();
  m_pressedElement = nullptr;
}

void AbilitySelection::dismissLongpress() {
  if (!m_longPressIndicator) return;
  m_longPressIndicator->dismiss();
  // Null here is what update and gxTouchEnded read as no press in progress.
  GX_SAFE_RELEASE_NULL(m_longPressIndicator);
}

}  // namespace vorrak

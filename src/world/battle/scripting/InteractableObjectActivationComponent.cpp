/*
 * Watches unit moves, turn starts, global key changes and condition checks to work out who may use
 * an interactable object. handleWatched sorts the messages into two questions: refreshAvailability
 * asks whether some unit of the human player could use the object now, while the step and move-end
 * tests ask about the unit that just moved. The answers go to onAvailabilityChanged, onUnitEntered
 * and onUnitMayUseChanged; the first and last run only when their remembered flag flips. enable
 * and disable pair the dispatcher registration, so a disabled component hears nothing.
 */
#include "battle/scripting/InteractableObjectActivationComponent.h"

#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

const int kWatchedMessages[] = {kMsgGlobalKeyChanged, kMsgMovedOneTile, kMsgMovementEnded, kMsgTurnStartComplete,
                                kMsgInteractableConditionCheck};

// Without a script host (outside a battle) every object and unit may interact, as with a script
// that has no canInteract.
bool scriptAllows(InteractableObject* object) {
  InteractableObjectScriptManager* host = InteractableObjectScriptManager::getInstance();
  return !host || host->callCanInteract(object);
}

bool scriptAllowsUnit(Unit* unit, InteractableObject* object) {
  InteractableObjectScriptManager* host = InteractableObjectScriptManager::getInstance();
  return !host || host->callCanInteractWithUnit(unit, object);
}

bool isComputerUnit(Unit* unit) { return unit->getPlayer() && unit->getPlayer()->isAi(); }

}  // namespace

// Covers a component destroyed while still enabled, whose address would otherwise stay with the
// dispatcher.
InteractableObjectActivationComponent::~InteractableObjectActivationComponent() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

bool InteractableObjectActivationComponent::init() {
  if (!Component::init(m_object, 0, getComponentName())) return false;
  enable();
  return true;
}

void InteractableObjectActivationComponent::enable() {
  if (isEnabled()) return;
  Component::enable();
  registerEvents();
}

void InteractableObjectActivationComponent::disable() {
  if (!isEnabled()) return;
  Component::disable();
  unregisterEvents();
}

void InteractableObjectActivationComponent::registerEvents() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : kWatchedMessages) bus->addReceiver(this, type, 0);
}

void InteractableObjectActivationComponent::unregisterEvents() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

void InteractableObjectActivationComponent::handleEvent(const Message& message) {
  // A hook may take the object, and this component with it, off the map.
  retain();
  handleWatched(message);
  release();
}

void InteractableObjectActivationComponent::handleWatched(const Message& message) {
  if (const auto* step = messageAs(message, kMsgMovedOneTile)) {
    if (!step->getUnit()) return;
    // Availability looks only at the human player's units, so a computer unit's step skips the
    // refresh; the unit itself is still tested below.
    if (!isComputerUnit(step->getUnit())) refreshAvailability();
    runStepTest(step->getUnit());
  } else if (const auto* moveEnd = messageAs(message, kMsgMovementEnded)) {
    if (!moveEnd->getUnit()) return;
    if (!isComputerUnit(moveEnd->getUnit())) refreshAvailability();
    runMoveEndTest(moveEnd->getUnit());
  } else if (const auto* turn = messageAs(message, kMsgTurnStartComplete)) {
    if (turn->getPlayer() && turn->getPlayer()->isHuman()) m_humanPlayer = turn->getPlayer();
    refreshAvailability();
  } else if (messageAs(message, kMsgGlobalKeyChanged)) {
    refreshAvailability();
  } else if (const auto* changed = messageAs(message, kMsgInteractableConditionCheck)) {
    if (changed->getValue() == m_object) refreshAvailability();
  }
}

bool InteractableObjectActivationComponent::isInArea(Unit* unit) const {
  if (!unit || !m_object) return false;
  const int radius = m_object->getActivationRadius();
  // Zero or less lifts the limit: a unit anywhere on the map counts as inside.
  if (radius <= 0) return true;
  const Coordinate centre = m_object->getTilePosition();
  for (const Coordinate& tile : unit->getOccupiedTiles()) {
    // Radius 1 accepts distance 0, the object's own tile, and radius 3 accepts up to 2. For a unit
    // covering several tiles, one of them in range is enough.
    if (hexDistance(centre, tile) <= radius - 1) return true;
  }
  return false;
}

void InteractableObjectActivationComponent::refreshAvailability() {
  const bool available = computeAvailability();
  if (available == m_available) return;
  // Stored before the hook runs, so a refresh started from inside the hook compares against the
  // new value.
  m_available = available;
  onAvailabilityChanged(available);
}

bool InteractableObjectActivationComponent::computeAvailability() {
  if (!m_object || !scriptAllows(m_object)) return false;
  if (m_humanPlayer && (!m_humanPlayer->isActivePlayer() || !m_humanPlayer->isTileVisible(m_object->getTilePosition())))
    return false;
  Player* human = m_humanPlayer;
  if (!human) {
    gx::GxArray* players = Player::getPlayerList();
    auto* first = players && players->count() > 0 ? dynamic_cast<Player*>(players->objectAtIndex(0)) : nullptr;
    // Until a turn start has supplied the human player, the first player in the list is taken if
    // human, and kept for later calls.
    if (first && first->isHuman()) human = m_humanPlayer = first;
  }
  if (!human) return false;
  for (Unit* unit : human->getUnitList()) {
    if (!unit->isMovementBlocked() && !unit->isCastingBlocked() && isInArea(unit)) return true;
  }
  return false;
}

void InteractableObjectActivationComponent::runStepTest(Unit* unit) {
  // The area test comes first and spares the script call for units outside. No flag is kept: three
  // permitted steps inside the area call the hook three times.
  if (isInArea(unit) && scriptAllowsUnit(unit, m_object)) onUnitEntered(unit);
}

void InteractableObjectActivationComponent::runMoveEndTest(Unit* unit) {
  const bool mayUse = isInArea(unit) && scriptAllowsUnit(unit, m_object);
  // Two moves in a row that both end with permission call the hook once; a following one that ends
  // outside the area calls it again.
  if (mayUse == m_unitMayUse) return;
  m_unitMayUse = mayUse;
  onUnitMayUseChanged(unit);
}

}  // namespace vorrak

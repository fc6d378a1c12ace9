// A player's messages: the start and end of turns, its units coming and going, and the
// handling of its units at the start of its turn.
#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/PlayerServices.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "scheduling/GxScheduler.h"
#include "solvane/gx/LambdaAction.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

constexpr int kCameraActionTag = 1;
constexpr float kQueuedUnitMoveTime = 0.5f;
// Multiplied by the blackboard's animation speed before use, unlike the move time above.
constexpr float kQueuedUnitDelay = 0.5f;

void dispatch(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

void post(Message* message) { GameEventDispatcher::getInstance()->post(message); }

bool hasReplay() { return PlayerServices::get().hasReplay(); }

}  // namespace

// Units' moves (100) and turn starts (99) are registered with priorities of their own; the rest
// use 0.
void Player::registerForMessages() {
  struct Registration {
    int type;
    int priority;
  };
  const Registration registrations[] = {
      {kMsgUnitCreated, 0},        {kMsgUnitWithdrawn, 0},      {kMsgUnitRemoved, 0},
      {kMsgUnitLeavesPlay, 0},     {kMsgTurnStarted, 99},       {kMsgTurnEnded, 0},
      {kMsgBattleStarted, 0},      {kMsgLeaveBattle, 0},        {kMsgEndTurnRequested, 0},
      {kMsgMovedOneTile, 100},     {kMsgLookAroundAgain, 0},    {kMsgUnitAttacks, 0},
      {kMsgRecordedKind3Ends, 0},  {kMsgRecordedKind8Ends, 0},  {kMsgRecordedKind9Ends, 0},
      {kMsgRecordedKind4Ends, 0},  {kMsgRecordedKind5Ends, 0},  {kMsgUnitDied, 0},
      {kMsgSightReleased, 0},      {kMsgAbilityCast, 0},        {kMsgTurnStartPassBegins, 0},
      {kMsgUnitTurnStartEnded, 0}, {kMsgTurnStartPassEnded, 0}, {kMsgBuffCountdown, 0},
      {kMsgTurnStartPassEnd, 0},   {kMsgTurnStartComplete, 0},  {kMsgReplayTurn, 0},
      {kMsgReplayFinished, 0},
  };
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (const Registration& registration : registrations)
    bus->addReceiver(this, registration.type, registration.priority);
}

void Player::handleEvent(const Message& message) {
  const int type = message.getType();
  // A UnitMessage is handled completely by handleUnitMessage and never reaches the switch below.
  if (auto* unitMessage = dynamic_cast<const UnitMessage*>(&message)) {
    handleUnitMessage(message, unitMessage->getUnit());
    return;
  }
  auto* playerMessage = dynamic_cast<const PlayerMessage*>(&message);
  // Stays null for a message that names no player, so the comparisons with this below fail without
  // a further check.
  Player* named = playerMessage ? playerMessage->getPlayer() : nullptr;
  switch (type) {
    case kMsgTurnStarted:
      if (!playerMessage) return;
      // Runs at the start of any player's turn, not only this one's.
      refreshVisibility();
      if (named == this) {
        if (!isAi()) restoreCamera();
        m_cameraStored = true;
        // A first value of 1 skips the pass over the units and goes straight to the completion.
        // Otherwise the pass begins, and endTurnPass posts the same completion message when it is
        // through.
        if (message.getFirstValue() == 1) {
          post(new PlayerMessage(kMsgTurnStartComplete, message.getFirstValue(), message.getSecondValue(), this));
        } else {
          queuePendingAbilities();
          dispatch(PlayerMessage(kMsgTurnStartPassBegins, 0, 0, this));
        }
      }
      updateOpponentVisibility();
      return;
    case kMsgTurnStartPassBegins:
      if (named != this) return;
      // Must be set before the pass starts: when no unit has anything to do, startTurnPass reaches
      // endTurnPass at once, which clears it again.
      m_turnPassRunning = true;
      startTurnPass(nullptr);
      return;
    case kMsgBuffCountdown:
      if (named == this) tickBuffsOfPlayer();
      return;
    case kMsgTurnStartComplete:
      if (named != this) return;
      if (!isAi()) PlayerServices::get().centreView(m_map, m_cameraZoom);
      // Queued units come first, and processQueuedUnits lets the turn go on once none are left.
      // Without them the turn begins by itself only if no replay waits, m_autoBeginTurn is set and
      // the active player is not human.
      if (!m_queuedUnits.empty()) {
        dispatch(Message(kMsgQueuedUnitsHandling, 1));
        processQueuedUnits();
      } else if (!hasReplay() && m_autoBeginTurn) {
        auto* active = dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer));
        if (!active || !active->isHuman()) scheduleMayAct();
      }
      checkDefeat();
      return;
    case kMsgTurnEnded:
      if (named == this) storeCamera();
      return;
    // Unlike the end of a turn, this stores the camera whichever player is concerned.
    case kMsgLeaveBattle:
      storeCamera();
      return;
    case kMsgEndTurnRequested:
      if (named == this) dispatch(PlayerMessage(kMsgTurnEnded, 0, 0, this));
      return;
    case kMsgBattleStarted:
      if (message.getFirstValue() == 0 && m_map) {
        m_cameraZoom = m_map->getScale();
        // The view starts on the first unit with life state 1; without one, the stored position
        // keeps its earlier value.
        const auto firstActive =
            std::find_if(m_units.begin(), m_units.end(), [](Unit* unit) { return unit->getLifeState() == 1; });
        if (firstActive != m_units.end()) {
          const gx::GxPoint position =
              PlayerServices::get().getPositionCentring(m_map, (*firstActive)->getTilePosition(), m_cameraZoom);
          m_cameraX = position.x;
          m_cameraY = position.y;
        }
      }
      m_cameraStored = true;
      return;
    case kMsgReplayTurn:
      if (!isAi()) restoreCamera();
      return;
    case kMsgReplayFinished:
      // With a value other than 1, restoreCamera does nothing until this player's next turn start
      // sets the flag again.
      m_cameraStored = message.getFirstValue() == 1;
      return;
    case kMsgAbilityCast:
      if (auto* cast = dynamic_cast<const AbilityMessage*>(&message)) {
        const auto found = std::find(m_pendingAbilityUnits.begin(), m_pendingAbilityUnits.end(), cast->getCasterUnit());
        if (found != m_pendingAbilityUnits.end()) m_pendingAbilityUnits.erase(found);
      }
      return;
    case kMsgLookAroundAgain:
      if (isActivePlayer()) {
        for (Unit* unit : getUnitsCopy()) spotEnemiesOf(unit, true);
      }
      return;
    case kMsgUnitAttacks:
      if (auto* attack = dynamic_cast<const UnitInteractionMessage*>(&message)) {
        Unit* attacker = attack->getSource();
        Unit* target = attack->getTarget();
        if (!attacker || !target || target->getPlayer() != this || attacker->getPlayer() == this) return;
        // learnEnemy stands last because it changes the list: it must run only for a living
        // attacker not yet known. An attacker hidden in fog is turned down there and not reported.
        if (attacker->getHealth() <= 0 || isKnownUnit(attacker) || !learnEnemy(attacker)) return;
        // A target without health left cannot be the one reporting, so another unit that sees the
        // attacker's tile is looked for.
        if (target->getHealth() < 1) {
          announceSighting(attacker);
        } else {
          report(target, attacker);
        }
      }
      return;
    default:
      return;
  }
}

void Player::handleUnitMessage(const Message& message, Unit* unit) {
  if (!unit) return;
  const bool own = unit->getPlayer() == this;
  switch (message.getType()) {
    case kMsgUnitCreated:
      if (own) {
        if (unit->getContext()) unit->getContext()->setParent(getContext());
        if (unit->getLifeState() == 1) {
          addUnit(unit);
        } else {
          addInactiveUnit(unit);
        }
        // Looks for enemies only if the new unit widened the player's sight.
        if (addSightOf(unit) > 0) spotEnemiesOf(unit, true);
      } else if (!hasReplay()) {
        // A foreign unit created on a visible tile becomes known, and is announced only in game
        // state 1. Elsewhere it is hidden with a duration of 0, so that it does not show first.
        if (unit->getPlayer() && isTileVisible(unit->getTilePosition())) {
          addKnownUnit(unit);
          if (Utility::getBlackboard()->getInt(kKeyGameState) == 1) announceSighting(unit);
        } else {
          unit->setHiddenByFog(true, 0.0f);
        }
      }
      updateOpponentVisibility();
      return;
    case kMsgUnitRemoved:
      if (own) {
        removeUnit(unit, true);
        // The refresh follows the removal, so tiles that only this unit saw drop out of sight.
        refreshVisibility();
      } else if (!hasReplay()) {
        forgetEnemy(unit);
        ++m_foreignUnitsRemoved;
      }
      updateOpponentVisibility();
      return;
    case kMsgUnitWithdrawn:
      if (own) {
        removeUnit(unit, true);
        refreshVisibility();
        checkDefeat();
      }
      updateOpponentVisibility();
      return;
    case kMsgUnitLeavesPlay:
      if (own) checkDefeat();
      updateOpponentVisibility();
      return;
    case kMsgUnitDied:
      if (hasReplay()) return;
      if (own) {
        // processQueuedUnits deals with one unit per call; the death of an own unit is what calls
        // it for the next.
        processQueuedUnits();
        refreshVisibility();
      } else {
        forgetEnemy(unit);
      }
      checkDefeat();
      return;
    case kMsgMovedOneTile:
      if (hasReplay()) return;
      if (!own) {
        // A foreign unit is judged by the tile it has just reached: entering sight makes it known
        // and announces it once, leaving sight forgets it.
        if (isTileVisible(unit->getTilePosition())) {
          if (learnEnemy(unit)) announceSighting(unit);
        } else {
          forgetEnemy(unit);
        }
      } else {
        // The order matters: refreshVisibility learns enemies silently, so running it first would
        // leave spotEnemiesOf nothing new to announce.
        spotEnemiesOf(unit, true);
        refreshVisibility();
      }
      return;
    case kMsgUnitTurnStartEnded:
      // Only the unit whose turn start runs moves the pass on.
      if (own && !hasReplay() && m_turnPassRunning && unit == m_turnPassUnit) startTurnPass(unit);
      return;
    case kMsgSightReleased:
      if (own) handleOwnUnitRemoved(unit);
      return;
    default:
      return;
  }
}

// Takes the unit out of all three lists and gives up the reference that went with its place in
// m_ownedUnits. The retain at the start keeps the unit alive until the last line, since that
// release could otherwise destroy it while it is still compared.
void Player::handleOwnUnitRemoved(Unit* unit) {
  unit->retain();
  const auto owned = std::find(m_ownedUnits.begin(), m_ownedUnits.end(), unit);
  // Taken before the erase, this index afterwards points to the follower: removing B from A, B, C
  // gives 1, where C then stands.
  const size_t next = static_cast<size_t>(owned - m_ownedUnits.begin());
  const bool wasListed = owned != m_ownedUnits.end();
  const auto active = std::find(m_units.begin(), m_units.end(), unit);
  if (active != m_units.end()) m_units.erase(active);
  const auto inactive = std::find(m_inactiveUnits.begin(), m_inactiveUnits.end(), unit);
  if (inactive != m_inactiveUnits.end()) m_inactiveUnits.erase(inactive);
  if (wasListed) {
    m_ownedUnits.erase(owned);
    unit->release();
  }
  checkDefeat();
  // A unit removed while its turn start runs never reports back: the pass goes on with the
  // unit that followed it.
  if (!hasReplay() && m_turnPassRunning && unit == m_turnPassUnit) {
    m_turnPassUnit = nullptr;
    // A unit that was not listed has no known follower, so the pass ends.
    continueTurnPassAt(wasListed ? next : m_ownedUnits.size());
  }
  unit->release();
}

// Null starts with the first unit. If the given unit is no longer owned, the index lies past the
// end and the pass finishes.
void Player::startTurnPass(Unit* after) {
  size_t index = 0;
  if (after) {
    const auto found = std::find(m_ownedUnits.begin(), m_ownedUnits.end(), after);
    index = found == m_ownedUnits.end() ? m_ownedUnits.size() : static_cast<size_t>(found - m_ownedUnits.begin()) + 1;
  }
  continueTurnPassAt(index);
}

// Stops at the first unit that has something to do and resumes on its kMsgUnitTurnStartEnded. With
// A, B, C and effects on B alone, A is skipped, B starts and the call returns; B's message then
// resumes at index 2, C is skipped and the pass ends.
void Player::continueTurnPassAt(size_t index) {
  for (; index < m_ownedUnits.size(); ++index) {
    if (processUnitTurnStart(m_ownedUnits[index])) return;
  }
  endTurnPass();
}

// True means the pass has to wait for this unit; false lets the loop go on to the next.
bool Player::processUnitTurnStart(Unit* unit) {
  PlayerServices& services = PlayerServices::get();
  if (unit->getLifeState() != 1 || !services.hasActiveDirectEffect(unit)) return false;
  // Set before the tasks run, because the message that ends the unit's turn start is accepted only
  // from this unit and could arrive while they run.
  m_turnPassUnit = unit;
  post(new UnitMessage(kMsgUnitTurnStartBegins, unit));
  unit->executeTask(TaskData(OBJECT_TASK_PERIODIC_EFFECTS));
  // While actions are recorded, the unit is told to finish at once after its effects begin.
  if (services.isRecording()) unit->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  return true;
}

void Player::endTurnPass() {
  // The pass is closed before anything is posted, so a late message from a unit can no longer move
  // it on.
  m_turnPassRunning = false;
  m_turnPassUnit = nullptr;
  for (int type :
       {int(kMsgTurnStartPassEnded), int(kMsgBuffCountdown), int(kMsgTurnStartPassEnd), int(kMsgTurnStartComplete)}) {
    post(new PlayerMessage(type, 0, 0, this));
  }
}

// Walks the units of every player, since this player's buffs may sit on anyone's units. The flag
// tells about this countdown only, as it is overwritten each time.
void Player::tickBuffsOfPlayer() {
  bool changed = false;
  gx::GxArray* players = getPlayerList(getContext());
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player) continue;
    // Works on a copy, so a unit leaving the list during the countdown does not upset the loop.
    for (Unit* unit : std::vector<Unit*>(player->m_units)) {
      if (PlayerServices::get().countDownBuffs(unit, this)) changed = true;
    }
  }
  m_buffsTicked = changed;
}

// Handles the front unit only. An empty queue means that the turn start is done, which is
// announced before the player may act.
void Player::processQueuedUnits() {
  if (m_queuedUnits.empty()) {
    dispatch(Message(kMsgTurnStartHandled, 1));
    if (m_autoBeginTurn) scheduleMayAct();
    return;
  }
  Unit* unit = m_queuedUnits.front();
  if (isAi()) {
    // The unit leaves the queue before it is killed, so a call made from its death message takes
    // the next unit.
    m_queuedUnits.erase(m_queuedUnits.begin());
    unit->executeTask(TaskData(OBJECT_TASK_KILL));
    unit->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
    return;
  }
  HexTile* tile = m_map ? m_map->getTile(unit->getTilePosition()) : nullptr;
  // No action comes back without a map or a tile; the view then stays put and the unit is handled
  // all the same.
  if (gx::GxAction* move = PlayerServices::get().createMoveAction(m_map, tile, kQueuedUnitMoveTime)) {
    m_map->runAction(move);
  }
  // A higher value means a longer wait: 2 gives 1 second, 0.5 a quarter of a second.
  const float delay = Utility::getBlackboard()->getFloat(kKeyAnimationSpeed) * kQueuedUnitDelay;
  // The unit's figure stands on the map, where actions run.
  gx::GxNode* node = unit->getMapRepresentation() ? static_cast<gx::GxNode*>(unit->getMapRepresentation()) : unit;
  node->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(delay), solvane::LambdaAction::create([this, unit] {
        unit->executeTask(TaskData(OBJECT_TASK_KILL));
        // Searched for again rather than assumed to be at the front, because the queue may have
        // changed during the delay.
        const auto found = std::find(m_queuedUnits.begin(), m_queuedUnits.end(), unit);
        if (found != m_queuedUnits.end()) m_queuedUnits.erase(found);
      })));
}

// Saves the view but leaves m_cameraStored alone, so whether it may be restored is decided by the
// message handlers.
void Player::storeCamera() {
  if (!m_map) return;
  m_cameraX = m_map->getPositionX();
  m_cameraY = m_map->getPositionY();
  m_cameraZoom = m_map->getScale();
}

void Player::restoreCamera() {
  if (!m_cameraStored || !m_map) return;
  // A tagged camera action still running would go on moving the map away from the restored place.
  m_map->stopActionByTag(kCameraActionTag);
  m_map->setScale(m_cameraZoom);
  m_map->setPosition(m_cameraX, m_cameraY);
}

// Goes through the scheduler instead of dispatching here, so what the player does in answer does
// not run inside the handler that called this.
void Player::scheduleMayAct() {
  gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
      static_cast<gx::SEL_SCHEDULE>(&Player::dispatchMayAct), this, 0.0f, 0, 0.0f, false);
}

void Player::dispatchMayAct(float elapsed) { dispatch(PlayerMessage(kMsgAiMayAct, 0, 0, this)); }

}  // namespace vorrak

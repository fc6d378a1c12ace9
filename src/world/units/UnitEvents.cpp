// What a map unit hears on the game's message bus: the turn cycle, other units' moves and
// removal, ability casts, and quest and tutorial requests that name it.

#include <algorithm>

#include "abilities/AbilityMessages.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "quests/CustomTooltipInfo.h"
#include "units/AirplaneComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitCooldowns.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

constexpr MessageType<CustomValueMessage<CustomTooltipInfo>> kMsgCustomTooltip{kMsgShowCustomTooltip};

/// The message names this unit.
bool names(const Message& message, const Unit* unit) {
  // A message of another class casts to null here and so counts as not naming the unit, rather
  // than failing.
  const auto* unitMessage = dynamic_cast<const UnitMessage*>(&message);
  return unitMessage && unitMessage->getUnit() == unit;
}

}  // namespace

// UnitFactory::spawnUnit calls this once the unit has its definition, but before its name, tile
// and player are set. Display units are not registered by the factory, so they hear none of these
// messages.
void Unit::registerForMessages() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgBattleStarted, 1000);
  bus->addReceiver(this, kMsgUnitAttacks, 1);
  bus->addReceiver(this, kMsgTurnStarted, 0);
  bus->addReceiver(this, kMsgTurnEnded, 0);
  bus->addReceiver(this, kMsgReplayTurn, 0);
  bus->addReceiver(this, kMsgQueuedUnitsHandling, -100);
  const int others[] = {kMsgTurnStartPassEnd,  kMsgUnitWithdrawn,    kMsgUnitRemoved, kMsgSightReleased,
                        kMsgMovedOneTile,      kMsgMovementEnded,    kMsgMoveSettled, kMsgAbilityStarted,
                        kMsgAbilityEnded,      kMsgCastSettled,      kMsgBuffAdded,   kMsgUnitTalkRequest,
                        kMsgConversationTaken, kMsgShowCustomTooltip};
  for (int type : others) bus->addReceiver(this, type, 0);
}

void Unit::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgBattleStarted:
      if (m_unitData && m_unitData->startTask) executeTask(TaskData(OBJECT_TASK_PATH_CANCELLED));
      // A unit that is already dead when the battle starts has had no death played for it, so its
      // picture is brought to the dead state here.
      if (!isAlive() && m_representation) m_representation->playDeathAnimation();
      break;
    case kMsgReplayTurn:
      if (m_player && UnitServices::get().isAi(m_player)) refreshForTurn();
      break;
    case kMsgQueuedUnitsHandling:
      if (isActiveSelection(this)) executeTask(TaskData(OBJECT_TASK_TAP));
      break;
    case kMsgTurnStarted:
      handleTurnStart(message);
      break;
    case kMsgTurnEnded:
      // The message's player is not compared with m_player, so this runs at the end of anyone's
      // turn. Only the selected unit is deselected, while the move points and the warning are
      // cleared for each unit that hears it.
      if (isActiveSelection(this)) executeTask(TaskData(OBJECT_TASK_DESELECTED));
      setResource(kResourceMovePoints, 0, nullptr);
      executeTask(TaskData(OBJECT_TASK_HIDE_WARNING));
      break;
    case kMsgUnitRemoved:
    case kMsgUnitWithdrawn:
      // Each registered unit hears of each removal, so the name check keeps the others from giving
      // up their own sight.
      if (names(message, this)) {
        // Leave the tiles this unit watches now; the teardown waits for 112 on a later frame.
        auto* sight = dynamic_cast<gx::GxArray*>(getContext() ? getContext()->getObject(kKeyUnitSightRange) : nullptr);
        if (sight) {
          for (gx::GxObject* object : *sight) {
            if (auto* tile = dynamic_cast<HexTile*>(object)) tile->setSpotter(this, false);
          }
        }
        // UnitFactory::remove dispatches the removal and goes on using the unit after the call, so
        // the teardown must not run inside this case. The posted message comes back to the
        // kMsgSightReleased case below.
        GameEventDispatcher::getInstance()->post(new UnitMessage(kMsgSightReleased, this));
      }
      break;
    case kMsgMovedOneTile: {
      // Auras are refreshed before the early exits, so this unit's own steps and steps on tiles it
      // doesn't watch count too.
      refreshAuras();
      const auto* moved = messageAs(message, kMsgMovedOneTile);
      Unit* mover = moved ? moved->getUnit() : nullptr;
      if (!mover || mover == this || !m_hexMap) break;
      HexTile* tile = m_hexMap->getTile(mover->getTilePosition());
      // The spotting test comes first, so no proc fires for a step outside this unit's sight. Only
      // bits 1 and 4 of the result stop the mover: a result of 4 gives 4 & 5 = 4 and stops it, a
      // result of 2 gives 0 and lets it walk on.
      if (tile && tile->isSpottedBy(this) && (triggerProcs(2, mover, nullptr, std::string()) & 5)) {
        mover->executeTask(TaskData(OBJECT_TASK_STOP_MOVEMENT));
      }
      break;
    }
    case kMsgMovementEnded:
      if (getContext()) getContext()->setObject(kKeyUnitPath, nullptr);
      break;
    case kMsgSightReleased:
      if (names(message, this)) teardown();
      break;
    case kMsgAbilityEnded:
      handleAbilityEnded(message);
      break;
    case kMsgCastSettled:
      if (m_pendingKiller) {
        // The field is cleared before die() runs, so another kMsgCastSettled arriving during the
        // death finds no killer and can't kill the unit twice. The reference is released only
        // afterwards, which keeps the killer alive while die() uses it.
        GameObject* killer = m_pendingKiller;
        m_pendingKiller = nullptr;
        die(killer);
        killer->release();
      }
      break;
    case kMsgBuffAdded:
      refreshEffects();
      break;
    case kMsgTurnStartPassEnd: {
      const auto* turn = messageAs(message, kMsgTurnStartPassEnd);
      // A first value of 1 is left out, as in handleTurnStart. Cooldowns therefore count down only
      // for the owner's own turns, not once per player.
      if (turn && turn->getFirstValue() != 1 && turn->getPlayer() == m_player) {
        refreshForTurn();
        if (m_cooldowns) m_cooldowns->decrementAll();
      }
      break;
    }
    case kMsgShowCustomTooltip:
      handleTooltipRequest(message);
      break;
    case kMsgUnitTalkRequest: {
      const auto* request = messageAs(message, kMsgUnitTalkRequest);
      // The request carries a name and not a unit, so units that share the name all start wanting
      // to talk.
      if (request && request->getValue() == getName()) setWantsToTalk(true);
      break;
    }
    case kMsgConversationTaken: {
      const auto* talk = messageAs(message, kMsgConversationTaken);
      if (talk && talk->getUnit() && talk->getUnit()->getName() == getName()) m_wantsToTalk = false;
      break;
    }
    default:
      break;
  }
}

// Hides the unit only when none of its tiles on the map is open to view. With three occupied
// tiles, two hidden and one not, the loop stops at the open one and the unit is shown. Carried and
// dead units keep the state they had.
void Unit::settleFog() {
  if (m_carrier || !isAlive()) return;
  bool covered = true;
  for (const Coordinate& position : getOccupiedTiles()) {
    HexTile* tile = m_hexMap ? m_hexMap->getTile(position) : nullptr;
    if (tile && !tile->isHidden()) {
      covered = false;
      break;
    }
  }
  setHiddenByFog(covered, 0.0f);
}

void Unit::handleTurnStart(const Message& message) {
  const auto* turn = messageAs(message, kMsgTurnStarted);
  if (!turn) return;
  // Runs before the player check below, because any unit may have been covered or uncovered since
  // the last turn, not just those of the player whose turn starts.
  settleFog();
  // -1 at a regular turn start, 0 at the battle's first turn.
  const int value = turn->getFirstValue();
  // What passes is the owner's turn with a value of 0 or below. A value of -1 shortens the
  // lifetime and tells the airplane, 0 only tells the airplane, so the first turn of a battle
  // costs no lifetime.
  if (value == 1 || turn->getPlayer() != m_player || value > 0) return;
  if (value < 0) changeLifetime(-1);
  if (m_airplane) m_airplane->onTurnStart(1);
}

void Unit::handleAbilityEnded(const Message& message) {
  const auto* ended = messageAs(message, kMsgAbilityEnded);
  if (!ended || !ended->getTargetInfo()) return;
  const AbilityTargetInfo& cast = *ended->getTargetInfo();
  const AbilityData* ability = ended->getAbility();
  // Only the caster takes the cooldown. The procs further down are separate from it and run for
  // each unit that hears of a chosen cast, whoever cast it.
  if (ability && ended->getCaster() == static_cast<ActorObject*>(this) && m_cooldowns) {
    const int turns = UnitServices::get().getInt(ability->cooldown, this, nullptr, getAbilityProgress(ability));
    m_cooldowns->setCooldown(ability, turns);
  }
  if (cast.castKind == kCastChosen) {
    triggerProcs(1, ended->getCasterUnit(), &cast.targets, ability ? ability->id : std::string());
  }
}

void Unit::handleTooltipRequest(const Message& message) {
  const auto* request = messageAs(message, kMsgCustomTooltip);
  if (!request) return;
  const CustomTooltipInfo& info = request->getValue();
  if (info.kind != 13) return;
  // The target may be a unit's name or a definition id. With an id, each unit of that definition
  // that hears the request shows the tooltip.
  if (info.target != getName() && !(m_unitData && info.target == m_unitData->id)) return;
  UnitServices::get().showTooltip(*this, info);
}

}  // namespace vorrak

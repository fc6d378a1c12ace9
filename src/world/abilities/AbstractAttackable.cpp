/*
 * Carries out one attack between two units: damage and death are settled at once, and the visuals
 * only decide when the exchange ends. A start-attack task leads to attack, which retains the pair,
 * applies the result and schedules finish or cancel on the defender's figure. A finish-now task
 * stops that scheduled end and closes the exchange immediately. Both ends return early once the
 * pair is empty, so a late call does nothing.
 */
#include "abilities/AbstractAttackable.h"

#include "abilities/AbilityComponent.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "base/GxSharedPtr.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MapObject.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "map/HexMap.h"
#include "solvane/gx/LambdaAction.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitServices.h"

namespace vorrak {

AbstractAttackable::~AbstractAttackable() { releasePair(); }

bool AbstractAttackable::init(GameObject* owner, int id, const char* name) {
  auto* unit = dynamic_cast<Unit*>(owner);
  if (!Component::init(owner, id, name) || !unit) return false;
  m_owner = unit;
  unit->registerTaskHandler(OBJECT_TASK_FINISH_NOW, this);
  unit->registerTaskHandler(OBJECT_TASK_START_ATTACK, this);
  onInit();
  return true;
}

void AbstractAttackable::dispose() { releasePair(); }

void AbstractAttackable::handleTask(const TaskData& task) {
  if (task.getType() == OBJECT_TASK_START_ATTACK) {
    if (const auto* combat = dynamic_cast<const CombatTaskData*>(&task)) {
      attack(combat->getSource(), combat->getTarget(), combat->getFlag());
    }
    return;
  }
  if (task.getType() != OBJECT_TASK_FINISH_NOW || !m_attacker || !m_defender) return;
  onFinishRequested(task);
  if (MapObject* figure = m_defender->getMapObject()) figure->stopActionByTag(kAttackEndTag);
  if (!m_cancelled) {
    finish();
    return;
  }
  // cancel releases the pair, so this reference keeps the defender alive for the task sent to it
  // afterwards.
  const gx::gx_shared_ptr<Unit> defender = gx::gxShared(m_defender);
  cancel();
  defender->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
}

void AbstractAttackable::attack(Unit* attacker, Unit* defender, bool swapped) {
  if (m_attacker || m_defender) GX_ASSERT(false, "attack in progress");
  GX_SAFE_RETAIN(attacker);
  GX_SAFE_RETAIN(defender);
  releasePair();
  m_attacker = attacker;
  m_defender = defender;
  m_swapped = swapped;
  if (!attacker || !defender) {
    releasePair();
    return;
  }

  const int damage = Utility::estimateDamage(attacker, defender, swapped, true);
  if (damage != 0) defender->setResource(kResourceHealth, defender->getHealth() - damage, attacker);
  defender->executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
  gx::engineLog("Unit %i dealt %i Damage on Unit %i.", attacker->getActorId(), damage, defender->getActorId());

  // An exchange between two units that both stand in the fog is not shown.
  const bool visible = !(attacker->isHiddenByFog() && defender->isHiddenByFog());
  const int health = defender->getHealth();
  // Cleared before playAttack, so that only a cancellation made during this attack is seen when
  // the flag is captured below.
  m_cancelled = false;
  const float seconds = playAttack(attacker, defender, visible, 0, defender->getHealth() > 0);

  if (defender->getHealth() < 1) {
    defender->setHealth(0);
    defender->setPresent(false);
    auto* active = dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer));
    UnitServices& services = UnitServices::get();
    const bool humanTurn = services.isHuman(active);
    Player* attackerSide = attacker->getPlayer();
    Player* defenderSide = defender->getPlayer();
    // A kill is credited only on a human's turn, to a side not run by the AI, against one that is.
    // Special maps still raise the count but do not report the kill to the services.
    if (humanTurn && attackerSide && defenderSide && !services.isAi(attackerSide) && services.isAi(defenderSide)) {
      attacker->setKillCount(attacker->getKillCount() + 1);
      const HexMap* map = defender->getHexMap();
      const LevelData* level = map ? map->getLevelData() : nullptr;
      if (!level || !level->isSpecialMap()) services.onUnitKilled(attacker, *defender);
    }
    defender->executeTask(TaskData(OBJECT_TASK_DEATH_STARTED));
    defender->executeTask(CombatTaskData(OBJECT_TASK_UNIT_DIED, attacker, defender, swapped));
    if (humanTurn) {
      const UnitMessage killed(kMsgUnitLeavesPlay, 0, 0, defender);
      GameEventDispatcher::getInstance()->dispatch(&killed);
    }
  }
  if (seconds != 0.0f && visible) onHitShown(attacker, defender, health > 0);

  // Whether it ends by finishing or cancelling is decided now.
  const bool cancelled = m_cancelled;
  // The end holds a reference to this component, which therefore outlives the delay even if its
  // unit lets go of it.
  auto end = [held = gx::gxShared(this), cancelled] {
    if (cancelled) {
      held->cancel();
    } else {
      held->finish();
    }
  };
  // With no figure to run the delay on, the exchange ends before attack returns.
  MapObject* figure = defender->getMapObject();
  if (!figure) {
    end();
    return;
  }
  gx::GxAction* delayed =
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(seconds), solvane::LambdaAction::create(end));
  delayed->setTag(kAttackEndTag);
  figure->runAction(delayed);
}

void AbstractAttackable::finish() {
  if (!m_attacker || !m_defender) return;
  // A swapped exchange is reported in reverse: if A is the attacker and B the defender, first is B
  // and second is A.
  Unit* first = m_swapped ? m_defender : m_attacker;
  Unit* second = m_swapped ? m_attacker : m_defender;
  first->setRevealed(false, getForcedVisibilityFade(first));
  second->setRevealed(false, getForcedVisibilityFade(second));
  second->executeTask(CombatTaskData(OBJECT_TASK_ATTACK_FINISHED, first, second, m_swapped));
  first->executeTask(CombatTaskData(OBJECT_TASK_ATTACK_FINISHED, first, second, m_swapped));
  // The pair's references go with the locals below.
  m_attacker = nullptr;
  m_defender = nullptr;
  // The pair is already empty here, so a receiver of the message or onAttackEnded can start
  // another attack on this component without meeting the assertion. The locals keep both units
  // alive until the releases at the end.
  const UnitInteractionMessage ended(kMsgUnitAttacks, first, second, 1);
  GameEventDispatcher::getInstance()->dispatch(&ended);
  onAttackEnded();
  first->release();
  second->release();
}

// Ends the exchange without the reveal changes, finished tasks and message of finish. Only the
// defender is told, with itself as the source and the attacker as the target.
void AbstractAttackable::cancel() {
  if (!m_attacker || !m_defender) return;
  m_defender->executeTask(CombatTaskData(OBJECT_TASK_ATTACK_ENDED, m_defender, m_attacker, true));
  onAttackEnded();
  releasePair();
}

void AbstractAttackable::releasePair() {
  GX_SAFE_RELEASE_NULL(m_attacker);
  GX_SAFE_RELEASE_NULL(m_defender);
}

}  // namespace vorrak

/*
 * Plays a computer player's turn as a chain of single steps driven by battle messages.
 * kMsgAiMayAct builds a calculator for the turn and schedules stepAi; a step requests a plan, and
 * onActionsComputed carries out at most one action from it. kMsgMoveSettled and kMsgCastSettled
 * schedule the next step, until no unit is left to plan and endAiTurn requests the end of the
 * turn. While a plan is being computed, m_planPending blocks further steps, new units are set
 * aside and posts on the bus are held, because the planner reads the battle meanwhile.
 */
#include "battle/ai/AiPlayer.h"

#include <algorithm>

#include "GxDirector.h"
#include "abilities/AbilityCastingInfo.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/LineOfSight.h"
#include "battle/PlayerServices.h"
#include "battle/Utility.h"
#include "battle/ai/FindBestCastingPosition.h"
#include "core/ChunkTypes.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/PlayerProfile.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "scheduling/GxScheduler.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

constexpr float kCastShownDelay = 2.0f;
constexpr float kCameraMoveTime = 0.5f;
constexpr float kCameraPause = 1.0f;
// Targeting type of an ability that hits every unit in range.
constexpr int kAllUnitsInRange = 6;

GameEventDispatcher* bus() { return GameEventDispatcher::getInstance(); }

// The option is inverted: 0.25 in the profile gives a speed value of 0.75.
float profileAnimationSpeed() { return 1.0f - PlayerProfile::getInstance()->getAnimationSpeedOption(); }

}  // namespace

AiPlayer* AiPlayer::create(const std::string& factionId, const std::string& name) {
  auto* player = new AiPlayer();
  if (!player->initWithNames(factionId, name, std::string(), std::string(), 0, 0)) {
    // Deleted directly, because the player has not been handed to the autorelease pool yet.
    delete player;
    return nullptr;
  }
  return gx::gxAutorelease(player);
}

AiPlayer* AiPlayer::createFromChunk(DataChunk* chunk) {
  auto* player = new AiPlayer();
  player->initFromChunk(chunk);
  return gx::gxAutorelease(player);
}

// The show option is read once, so changing the blackboard later does not affect this player.
// m_liveness is the one strong reference to the token; plan callbacks hold weak ones, which expire
// with the player.
AiPlayer::AiPlayer()
    : m_showMoves(Utility::getBlackboard()->getInt(kKeyAiShow) == 1), m_liveness(std::make_shared<AiPlayer*>(this)) {}

AiPlayer::~AiPlayer() {
  unscheduleStep();
  dropCalculator();
  // Units still waiting for a plan to return were retained in handleEvent, and this gives those
  // references back.
  for (Unit* unit : m_deferredUnits) unit->release();
}

// Stops the step and the worker before the base class cleans up. The destructor may repeat both
// calls, as they do nothing once there is nothing left to stop.
void AiPlayer::cleanup() {
  unscheduleStep();
  dropCalculator();
  Player::cleanup();
}

DataChunk* AiPlayer::save() { return saveAs(kAiPlayerChunk); }

void AiPlayer::registerForMessages() {
  Player::registerForMessages();
  struct Registration {
    int type;
    int priority;
  };
  // Kinds without a case in handleEvent are still registered here and reach Player::handleEvent.
  const Registration registrations[] = {
      {kMsgRecordedKind9Ends, 0}, {kMsgMovementEnded, 0},  {kMsgMoveSettled, 0},
      {kMsgGameOver, 0},          {kMsgGiveUp, 0},         {kMsgAiMayAct, 100},
      {kMsgUnitCreated, 0},       {kMsgAbilityStarted, 0}, {kMsgAbilityEnded, 0},
      {kMsgCastSettled, 0},       {kMsgAiStepNow, 0},      {kMsgLevelFinished, 0},
      {kMsgLevelLost, 0},
  };
  for (const Registration& registration : registrations)
    bus()->addReceiver(this, registration.type, registration.priority);
}

void AiPlayer::handleEvent(const Message& message) {
  Player::handleEvent(message);
  auto* playerMessage = dynamic_cast<const PlayerMessage*>(&message);
  Player* named = playerMessage ? playerMessage->getPlayer() : nullptr;
  switch (message.getType()) {
    case kMsgBattleStarted:
      onEnter();
      return;
    case kMsgTurnStarted:
      // With hidden moves the value stays 0 for the whole turn; endAiTurn puts the profile's value
      // back.
      if (named == this)
        Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, m_showMoves ? profileAnimationSpeed() : 0.0f);
      return;
    case kMsgAiMayAct:
      if (named != this || m_stopped) return;
      // The old calculator goes first, so that its worker is finished, its hold on the bus is
      // released and its late plan is recognised by the generation.
      dropCalculator();
      m_calculator = std::make_unique<AiCalculator>(getUnitList(), getMap());
      scheduleStep(0.0f);
      return;
    case kMsgUnitCreated:
      if (auto* created = dynamic_cast<const UnitMessage*>(&message)) {
        Unit* unit = created->getUnit();
        if (!m_calculator || !unit || unit->getPlayer() != this) return;
        // The worker is using the administration while a plan is pending, so the unit is retained
        // and added by addDeferredUnits once the plan is back.
        if (m_planPending) {
          unit->retain();
          m_deferredUnits.push_back(unit);
        } else {
          m_calculator->getAdministration().addUnit(unit);
        }
      }
      return;
    case kMsgGameOver:
    case kMsgGiveUp:
    // A quest may end the battle in the middle of this player's turn; the map goes with it.
    case kMsgLevelFinished:
    case kMsgLevelLost:
      // A plan already queued on the director still calls back after this; the flag makes that
      // callback discard it.
      m_stopped = true;
      // The worker must be done with the battle before the scene tears it down.
      dropCalculator();
      onExit();
      return;
    case kMsgMoveSettled:
      // Moves of other players settle too, and those must not start a step here.
      if (isActiveOnMap()) scheduleStep(0.0f);
      return;
    case kMsgAbilityStarted:
      // No step may run during a cast; kMsgCastSettled schedules the next one.
      unscheduleStep();
      return;
    case kMsgCastSettled:
      if (isActiveOnMap()) scheduleStep(m_showMoves || PlayerServices::get().hasReplay() ? kCastShownDelay : 0.0f);
      return;
    case kMsgAiStepNow:
      stepAi();
      return;
    default:
      return;
  }
}

bool AiPlayer::isActiveOnMap() const {
  HexMap* map = HexMap::getCurrent();
  // The map's own context takes precedence; the blackboard stands in when there is no map or it
  // has no context.
  Context* context = map && map->getContext() ? map->getContext() : Utility::getBlackboard();
  return context->getObject(kKeyActivePlayer) == this;
}

void AiPlayer::scheduleStep(float delay) {
  // An interval of 0 with endless repeats would fire on each frame. stepAi unschedules itself
  // first, which makes this a single step after the delay.
  gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
      static_cast<gx::SEL_SCHEDULE>(&AiPlayer::stepAi), this, 0.0f, gx::kGxSchedulerRepeatForever, delay, false);
}

void AiPlayer::unscheduleStep() {
  // A player released after its director has ended has nothing scheduled; asking for the
  // director then would make a new one that nothing ends.
  if (!gx::GxDirector::sharedDirectorHasScheduler()) return;
  gx::GxDirector::sharedDirector()->getScheduler()->unscheduleSelector(static_cast<gx::SEL_SCHEDULE>(&AiPlayer::stepAi),
                                                                       this);
}

void AiPlayer::stepAi(float) {
  unscheduleStep();
  // The turn goes on from the plan's callback; without this check a second step would be started
  // on an administration in use.
  if (m_planPending) return;
  if (!performNextAction()) endAiTurn();
}

bool AiPlayer::performNextAction() {
  // The base class may have an action of its own to perform; planning starts only when it has
  // none.
  if (Player::performNextAction()) return true;
  if (!m_calculator) return false;
  m_planPending = true;
  // The flag keeps holds and releases paired, one hold for one release.
  if (!m_holdsBus) {
    bus()->holdPosts();
    m_holdsBus = true;
  }
  const std::weak_ptr<AiPlayer*> liveness = m_liveness;
  // Taken by value, so the callback can tell whether the calculator it was started for has been
  // dropped since.
  const unsigned int generation = m_generation;
  m_calculator->computeNextActionsAsync([liveness, generation](const Plan& plan) {
    const std::shared_ptr<AiPlayer*> alive = liveness.lock();
    if (!alive) {
      gx::engineLog("AiPlayer: dropped a plan of %zu actions; its player is gone", plan.size());
      return;
    }
    AiPlayer* player = *alive;
    if (player->m_stopped) {
      gx::engineLog("AiPlayer: dropped a plan of %zu actions that came back after the battle ended", plan.size());
      return;
    }
    // A calculator dropped since (a new turn) took its plan's hold on the bus with it.
    if (generation != player->m_generation) {
      gx::engineLog("AiPlayer: dropped a plan of %zu actions that came back after its turn was over", plan.size());
      return;
    }
    // Cleared before the plan is used, since onActionsComputed may lead to the next step, which a
    // pending plan would block.
    player->m_planPending = false;
    player->releaseBus();
    player->onActionsComputed(plan);
  });
  return true;
}

void AiPlayer::releaseBus() {
  if (!m_holdsBus) return;
  // Cleared before the release, so a call back into this function from there cannot release twice.
  m_holdsBus = false;
  bus()->releasePosts();
}

void AiPlayer::dropCalculator() {
  if (!m_calculator) return;
  // Destroying the calculator waits for a running step. Only then may the pending flag and the bus
  // be freed, as the worker could still be reading the battle.
  m_calculator.reset();
  m_planPending = false;
  releaseBus();
  ++m_generation;
}

void AiPlayer::addDeferredUnits() {
  std::vector<Unit*> units;
  // The list is emptied before the loop, so units deferred while it runs go into a fresh list and
  // do not disturb the iteration.
  units.swap(m_deferredUnits);
  for (Unit* unit : units) {
    if (m_calculator) m_calculator->getAdministration().addUnit(unit);
    // Balances the retain from handleEvent, whether or not a calculator was there to take the
    // unit.
    unit->release();
  }
}

void AiPlayer::onActionsComputed(const Plan& plan) {
  if (!m_calculator) return;
  addDeferredUnits();
  PlannedActionAdministration& administration = m_calculator->getAdministration();
  const int total = static_cast<int>(administration.getTotalUnits());
  const int remaining = static_cast<int>(administration.getUnitsToPlan().size());
  // With 5 units in total and 2 still to plan, this reports 3 of 5.
  const Message progress(kMsgAiPlanningProgress, total - remaining, total);
  bus()->dispatch(&progress);
  // After an executed action the next step comes from the settle messages, and the unit stays in
  // the list to be planned again.
  if (executePlannedActions(plan)) return;
  // Receivers of the progress message or an attempted action may have dropped the calculator, so
  // it is checked again.
  if (!m_calculator) return;
  // An empty plan means the step dropped every unit it had; only units added since are left.
  if (!plan.empty()) m_calculator->getAdministration().removeFirstUnit();
  if (m_calculator->getAdministration().getUnitsToPlan().empty()) {
    dropCalculator();
    endAiTurn();
  } else {
    scheduleStep(0.0f);
  }
}

bool AiPlayer::executePlannedActions(const Plan& plan) {
  if (!isActivePlayer()) return false;
  const PlannedActionData* walkFirst = nullptr;
  for (const std::shared_ptr<PlannedActionData>& action : plan) {
    // Actions are tried in plan order, and one without a positive priority is not worth doing.
    if (action->priority <= 0.0f) continue;
    if (!action->ability) {
      if (executeMove(action->unit, action->path)) return true;
    } else if (action->isCastableNow()) {
      if (executeCast(*action)) return true;
    } else if (!walkFirst && action->path) {
      // A cast that needs walking first is only remembered. If the plan holds such a cast and then
      // one castable now, the second is tried first, and the walk happens only when nothing else
      // could be carried out.
      walkFirst = action.get();
    }
  }
  return walkFirst && executeMove(walkFirst->unit, walkFirst->path);
}

bool AiPlayer::executeCast(PlannedActionData& action) {
  Unit* unit = action.unit;
  if (!m_calculator || !unit->canAct() || !action.target) return false;
  PlannedActionAdministration& administration = m_calculator->getAdministration();
  const Coordinate target = action.target->getTilePosition();
  // The plan was made earlier, so reach and sight are tested again from where the unit stands now.
  // If either fails, the unit walks on along the action's path instead.
  if (!FindBestCastingPosition::canCastFromCurrentTile(unit, target, action.ability) ||
      !action.target->isSpottedBy(unit)) {
    if (administration.hasUnitActed(unit) || !action.path || !action.path->isValid()) return false;
    // Nothing left to walk means the unit is at its casting place and still cannot cast; marking
    // it as acted stops further moves from executeMove.
    if (action.path->getRemainingLength() > 0) return executeMove(unit, action.path);
    administration.markUnitActed(unit);
    return false;
  }
  if (!unit->canAct() || !unit->canAfford(action.costs) || unit->isAbilityOnCooldown(action.ability) > 0) {
    // Removes this ability's planned actions for the unit, so that a cast it cannot pay for or
    // that is on cooldown is not picked again.
    administration.invalidateActionsOf(unit, action.ability);
    return false;
  }
  // From here on executeMove refuses this unit, so it does not walk after casting.
  administration.markUnitActed(unit);
  if (m_showMoves) {
    const Coordinate from = unit->getTilePosition();
    HexMap* map = getMap();
    // The camera aims at the tile halfway between caster and target, with integer division: from
    // (2, 5) to (7, 8) gives (4, 6).
    HexTile* midway = map ? map->getTile((from.x + target.x) / 2, (from.y + target.y) / 2) : nullptr;
    if (gx::GxAction* move = PlayerServices::get().createMoveAction(map, midway, kCameraMoveTime)) map->runAction(move);
    runAction(gx::GxDelayTime::create(kCameraPause));
  }
  auto cast = std::make_shared<AbilityCastingInfo>(action.ability, unit->getAbilityProgress(action.ability),
                                                   collectCastTargets(action), kCastChosen, 0);
  unit->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, cast));
  // With hidden moves the task just started is told to finish at once instead of playing out.
  if (!m_showMoves) unit->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  return true;
}

bool AiPlayer::executeMove(Unit* unit, const std::shared_ptr<Path>& path) {
  if (!m_calculator || !unit || !path || m_calculator->getAdministration().hasUnitActed(unit) || !unit->canMove()) {
    return false;
  }
  // The whole path must be affordable; a unit short of action points does not walk part of it.
  if (unit->getAP() < Utility::getPathActionPointCost(*path, *unit)) return false;
  // The path travels through the unit's context, as the move task carries no path itself, so it
  // has to be set before the task starts.
  unit->getContext()->setObject(kKeyUnitPath, Context::ContextWrapper<std::shared_ptr<Path>>::create(path));
  unit->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
  if (!m_showMoves) unit->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  return true;
}

// An ability of the all-in-range type is aimed at each valid unit in range and line of sight;
// other types get the target's tile alone. The set can come back empty when nobody qualifies.
std::set<Coordinate> AiPlayer::collectCastTargets(const PlannedActionData& action) const {
  if (action.ability->targetingType != kAllUnitsInRange) return {action.target->getTilePosition()};
  Unit* caster = action.unit;
  const std::vector<Coordinate> occupied = caster->getOccupiedTiles();
  const int range = action.ability->range.getInt(caster, nullptr, caster->getAbilityProgress(action.ability));
  const std::set<Coordinate> inSight =
      Utility::filterTilesInLineOfSight(kTileModeAbilityLine, occupied, collectTilesInRange(occupied, range), false);
  std::set<Coordinate> targets;
  HexMap* map = getMap();
  for (const Coordinate& position : inSight) {
    HexTile* tile = map ? map->getTile(position) : nullptr;
    Unit* standing = tile ? tile->getUnit() : nullptr;
    if (standing &&
        isValidTarget(caster, standing, action.ability->targetRelation, nullptr, action.ability->targetsDeadUnits)) {
      // The unit's own position is stored instead of the tile found, so a unit standing on several
      // tiles is listed once.
      targets.insert(standing->getTilePosition());
    }
  }
  return targets;
}

void AiPlayer::endAiTurn() {
  // Undoes the 0 set at the start of a turn with hidden moves, before the end of the turn is
  // requested.
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, profileAnimationSpeed());
  bus()->post(new PlayerMessage(kMsgEndTurnRequested, 0, 0, this));
}

}  // namespace vorrak

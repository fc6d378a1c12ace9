/*
 * Judges four unit-related quest objectives during a battle. Each objective parses its attributes
 * and creates a tracker that keeps a plain pointer back to it, so the objective must outlive its
 * tracker. A tracker's start registers for battle messages only if the target is a battle scene;
 * handleEvent then leads to checkCondition, which reads the units afresh and passes on complete or
 * incomplete. The no-ap tracker sets its state directly, while the other three go through
 * reportState. A report can end the quest and delete the tracker, so nothing may touch members
 * after it.
 */
#include "quests/UnitConditionObjectives.h"

#include "base/GxArray.h"
#include "battle/ActionRecorder.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelEnums.h"
#include "data/UnitData.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Null when the tracker has no target or its target is not a battle scene; callers use that to
// stay idle.
GameScene* battleSceneOf(const ObjectiveTracker* tracker) { return dynamic_cast<GameScene*>(tracker->getTarget()); }

/// The first seat is the side whose turn it is.
bool isFirstPlayersTurn(GameScene* scene) {
  // The scene must not be null, as the next line dereferences it. A true answer also proves that
  // the first player exists, which lets callers use questFirstPlayer unchecked.
  Player* first = questFirstPlayer(scene);
  TurnHandler* turns = scene->getTurnHandler();
  return first && turns && turns->getCurrentPlayer() == first;
}

/// The unit's resource over its maximum against the fraction, as a ratio: the product of a
/// fraction such as 0.3 and a maximum of 100 rounds above 30 and would count 30 as below.
int compareResourceRate(Unit* unit, int kind, float fraction) {
  const float value = static_cast<float>(unit->getResource(kind));
  const float maximum = static_cast<float>(unit->getMaxResource(kind));
  // Without a positive maximum there is no ratio, so the plain value is compared with the product
  // instead. A unit with 0 of 0 then compares as equal, neither below nor above.
  const float limit = maximum > 0.0f ? fraction : maximum * fraction;
  const float rate = maximum > 0.0f ? value / maximum : value;
  return rate < limit ? -1 : rate > limit ? 1 : 0;
}

const std::string& definitionIdOf(Unit* unit) {
  // Static because the function returns a reference, which would dangle if it named a local
  // string.
  static const std::string s_noDefinition;
  const UnitData* data = unit->getUnitData();
  return data ? data->id : s_noDefinition;
}

}  // namespace

Player* questFirstPlayer(GameScene* scene) {
  if (!scene) return nullptr;
  const std::vector<Player*> players = scene->getPlayers();
  return players.empty() ? nullptr : players.front();
}

bool ObjectiveUnitWouldDie::initWithAttributes(const QuestAttributes& attributes) {
  m_name = getAttribute(attributes, "name");
  return true;
}

std::string ObjectiveUnitWouldDie::describe() const {
  return std::string("Objective: ") + kTag + "(name: (" + m_name + ")";
}

std::unique_ptr<ObjectiveTracker> ObjectiveUnitWouldDie::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveUnitWouldDieTracker>(this, questTracker);
}

void ObjectiveUnitWouldDieTracker::start(QuestResultTarget* target) {
  ObjectiveTrackerPlayerTurn::start(target);
  if (battleSceneOf(this)) GameEventDispatcher::getInstance()->addReceiver(this, kMsgUnitAtHealthFloor, 0);
}

void ObjectiveUnitWouldDieTracker::checkCondition() {
  if (!battleSceneOf(this)) return;
  // The flag is not reset here, so a unit that recovers after reaching its floor still leaves the
  // objective complete.
  reportState(m_triggered ? kComplete : kIncomplete);
}

void ObjectiveUnitWouldDieTracker::handleEvent(const Message& message) {
  if (const PlayerMessage* turn = messageAs(message, kMsgTurnStartComplete)) {
    // The check replaces whatever report waits; the quest may end, and this tracker go, in it.
    if (turn->getPlayer() && !turn->getPlayer()->isAi()) checkCondition();
    return;
  }
  const UnitMessage* floor = messageAs(message, kMsgUnitAtHealthFloor);
  // Matching is by name alone, so whichever unit bearing that name reaches the floor first sets
  // the flag.
  if (!floor || !floor->getUnit() || floor->getUnit()->getName() != m_wouldDie->getName()) return;
  // Must be set before the check below, which reads it.
  m_triggered = true;
  // A computer unit brought down in a live human turn shows at once; anything else waits for
  // the next human turn start, so the quest does not end in the middle of a computer turn.
  Player* owner = floor->getUnit()->getPlayer();
  auto* active = dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer));
  ActionRecorder* recorder = ActionRecorder::existingInstance();
  // A missing owner or active player also takes the waiting path, while a missing recorder counts
  // as no replay.
  if (owner && owner->isAi() && active && !active->isAi() && !(recorder && recorder->hasReplay())) checkCondition();
}

bool ObjectiveNoMoreAp::initWithAttributes(const QuestAttributes& attributes) {
  m_unitId.clear();
  // The whole group takes precedence: with completeGroup "true", a unitID is not even read.
  // Another spelling such as "True" falls through to the unitID test.
  if (getAttribute(attributes, "completeGroup") == "true") {
    m_scope = kWholeGroup;
  } else if (hasAttribute(attributes, "unitID")) {
    m_scope = kOneType;
    m_unitId = getAttribute(attributes, "unitID");
  } else {
    m_scope = kAnyUnit;
  }
  return true;
}

std::string ObjectiveNoMoreAp::describe() const { return std::string("Objective: ") + kTag; }

std::unique_ptr<ObjectiveTracker> ObjectiveNoMoreAp::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveNoMoreApTracker>(this, questTracker);
}

// The dispatcher was given this object's address in start, so the tracker has to be taken off
// before it goes.
ObjectiveNoMoreApTracker::~ObjectiveNoMoreApTracker() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void ObjectiveNoMoreApTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  if (!battleSceneOf(this)) return;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgMoveSettled, 0);
  bus->addReceiver(this, kMsgCastSettled, 0);
}

void ObjectiveNoMoreApTracker::checkCondition() {
  GameScene* scene = battleSceneOf(this);
  // Outside the first player's turn the last state stays as it was, unlike in the low-mana
  // tracker, which reports incomplete then.
  if (!scene || !isFirstPlayersTurn(scene)) return;
  const std::vector<Unit*> units = questFirstPlayer(scene)->getUnitsCopy();
  // Spent: held by a state (silenced, shackled, stunned, frozen) or out of action points.
  auto spent = [](Unit* unit) { return !unit->hasActionsLeft(); };
  bool complete = false;
  // With three units of which one is spent, kAnyUnit is complete and kWholeGroup is not; kOneType
  // is complete only if the spent unit is of the named type. One spent unit of that type is
  // enough, even if others of it can still act.
  switch (m_noAp->getScope()) {
    case ObjectiveNoMoreAp::kAnyUnit:
      for (Unit* unit : units) complete = complete || spent(unit);
      break;
    case ObjectiveNoMoreAp::kOneType:
      for (Unit* unit : units) complete = complete || (spent(unit) && definitionIdOf(unit) == m_noAp->getUnitId());
      break;
    case ObjectiveNoMoreAp::kWholeGroup:
      // Starts from true, so a side without units counts as complete here, while the other two
      // scopes start from false and stay incomplete.
      complete = true;
      for (Unit* unit : units) complete = complete && spent(unit);
      break;
    default:
      break;
  }
  setState(complete ? kComplete : kIncomplete);
}

void ObjectiveNoMoreApTracker::handleEvent(const Message& message) {
  if (message.getType() == kMsgMoveSettled || message.getType() == kMsgCastSettled) checkCondition();
}

bool ObjectiveLowMana::initWithAttributes(const QuestAttributes& attributes) {
  // Despite the name this is compared with current over maximum, so a quarter is written 0.25, not
  // 25.
  m_percent = readQuestNumber<float>(getAttribute(attributes, "percent"));
  m_id = getAttribute(attributes, "id");
  return true;
}

std::string ObjectiveLowMana::describe() const { return std::string("Objective: ") + kTag; }

std::unique_ptr<ObjectiveTracker> ObjectiveLowMana::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveLowManaTracker>(this, questTracker);
}

void ObjectiveLowManaTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  if (battleSceneOf(this)) GameEventDispatcher::getInstance()->addReceiver(this, kMsgResourceChanged, 0);
}

void ObjectiveLowManaTracker::checkCondition() {
  GameScene* scene = battleSceneOf(this);
  if (!scene || !isFirstPlayersTurn(scene)) {
    reportState(kIncomplete);
    return;
  }
  for (Unit* unit : questFirstPlayer(scene)->getUnitsCopy()) {
    // A unit that cannot cast or cannot move is passed over, however little mana it has.
    if (unit->isCastingBlocked() || unit->isMovementBlocked()) continue;
    // The id may be either the unit's own name or its definition id.
    if (unit->getName() != m_lowMana->getId() && definitionIdOf(unit) != m_lowMana->getId()) continue;
    // Strictly below: at 0.3 and a maximum of 100, 29 mana completes the objective and 30 does
    // not. One such unit settles it.
    if (compareResourceRate(unit, kResourceMana, m_lowMana->getPercent()) < 0) {
      reportState(kComplete);
      return;
    }
  }
  reportState(kIncomplete);
}

void ObjectiveLowManaTracker::handleEvent(const Message& message) {
  if (message.getType() == kMsgResourceChanged) checkCondition();
}

bool ObjectiveMoreHealth::initWithAttributes(const QuestAttributes& attributes) {
  m_name = getAttribute(attributes, "name");
  m_percent = readQuestNumber<float>(getAttribute(attributes, "percent"));
  return true;
}

std::string ObjectiveMoreHealth::describe() const {
  return std::string("Objective: ") + kTag + "(name: (" + m_name + ")";
}

std::unique_ptr<ObjectiveTracker> ObjectiveMoreHealth::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveMoreHealthTracker>(this, questTracker);
}

void ObjectiveMoreHealthTracker::start(QuestResultTarget* target) {
  ObjectiveTrackerPlayerTurn::start(target);
  if (battleSceneOf(this)) GameEventDispatcher::getInstance()->addReceiver(this, kMsgResourceChanged, 0);
}

void ObjectiveMoreHealthTracker::checkCondition() {
  // The players come from the blackboard, so this needs no battle scene.
  gx::GxArray* players = Player::getPlayerList();
  // Without a player list the loop does not run and the result is incomplete.
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player) continue;
    for (Unit* unit : player->getOwnedUnits()) {
      if (unit->getName() != m_moreHealth->getName()) continue;
      // Strictly above, so a unit exactly at the fraction does not count. With several units of
      // that name, one above it is enough.
      if (compareResourceRate(unit, kResourceHealth, m_moreHealth->getPercent()) > 0) {
        reportState(kComplete);
        return;
      }
    }
  }
  reportState(kIncomplete);
}

void ObjectiveMoreHealthTracker::handleEvent(const Message& message) {
  // Turn starts are left to the base class, whereas a resource change is judged at once, whoever's
  // turn it is.
  if (message.getType() == kMsgTurnStartComplete) {
    ObjectiveTrackerPlayerTurn::handleEvent(message);
  } else if (message.getType() == kMsgResourceChanged) {
    checkCondition();
  }
}

}  // namespace vorrak

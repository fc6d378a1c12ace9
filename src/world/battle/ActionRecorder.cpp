// The recorder's life, what it writes down during a computer turn, and its snapshot of the
// battle at the start of that turn.
#include "battle/ActionRecorder.h"

#include <functional>
#include <set>

#include "GxDirector.h"
#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityMessages.h"
#include "abilities/AbilityProcHandlerComponent.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/ILoadingScene.h"
#include "core/MessageTypes.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "nodes/GxScene.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "units/UnitTaskData.h"

namespace vorrak {

namespace {

// Set by getInstance and cleared by purge or the destructor; existingInstance reads it without
// creating anything.
ActionRecorder* s_instance = nullptr;

/// Sent to a restored unit whose second state flag is set.
constexpr int kResumeStateTask = 85;

/// The message types the recorder hears, with their priorities.
constexpr std::pair<int, int> kRegistrations[] = {
    {kMsgBattleStarted, 0},       {kMsgLeaveBattle, 0},         {kMsgReplayTurn, -100},
    {kMsgTurnStarted, 50},        {kMsgTurnEnded, 0},           {kMsgAiTurnOverlayShown, 0},
    {kMsgAbilityStarted, 0},      {kMsgAbilityEnded, 0},        {kMsgCastSettled, 0},
    {kMsgMovedOneTile, 0},        {kMsgMovementEnded, 0},       {kMsgMoveSettled, 0},
    {kMsgAttackBegins, 0},        {kMsgUnitAttacks, 0},         {kMsgRecordedKind2Begins, 0},
    {kMsgRecordedKind2Ends, 0},   {kMsgRecordedKind3Begins, 0}, {kMsgRecordedKind3Ends, 0},
    {kMsgRecordedKind4Begins, 0}, {kMsgRecordedKind4Ends, 0},   {kMsgRecordedKind5Begins, 0},
    {kMsgRecordedKind5Ends, 0},   {kMsgRecordedKind6Begins, 0}, {kMsgRecordedKind6Ends, 0},
    {kMsgRecordedKind7Begins, 0}, {kMsgRecordedKind7Ends, 0},   {kMsgRecordedKind8Begins, 0},
    {kMsgRecordedKind8Ends, 0},   {kMsgRecordedKind9Begins, 0}, {kMsgRecordedKind9Ends, 0},
    {kMsgUnitDying, 0},           {kMsgUnitDied, -100},         {kMsgRecordedKind11, 0},
    {kMsgRecordedKind12Or13, 0},  {kMsgUnitTurnStartBegins, 0}, {kMsgUnitTurnStartEnded, 0},
    {kMsgBuffCountdown, 1000000}, {kMsgTurnStartPassEnd, 0},    {kMsgTurnStartComplete, 0},
    {kMsgUnitCreated, 0},         {kMsgUnitWithdrawn, -50}};

// An id of -1 stands for "no unit"; isRecordVisibleTo tests for it before looking a unit up.
int actorIdOf(Unit* unit) { return unit ? unit->getActorId() : -1; }

std::string factionOf(Player* player) { return player ? player->getFactionId() : std::string(); }

}  // namespace

// Only the two cast kinds, 16 and 17, carry cast data. The caller gets a new object, so changing
// it leaves the record intact for another replay. The constructor does not take knownHit, so it
// has to be copied separately.
std::shared_ptr<AbilityCastingInfo> RecordedAction::copyCastInfo() const {
  if ((kind != 16 && kind != 17) || !castInfo) return nullptr;
  auto copy = std::make_shared<AbilityCastingInfo>(castInfo->ability, castInfo->progress, castInfo->targetTiles,
                                                   castInfo->castKind, castInfo->flags);
  copy->knownHit = castInfo->knownHit;
  return copy;
}

ActionRecorder* ActionRecorder::getInstance() {
  if (!s_instance) {
    s_instance = new ActionRecorder();
    // The global is set before this call, so a getInstance made during the setup returns this
    // object and does not build a second one.
    s_instance->initRecorder();
  }
  return s_instance;
}

ActionRecorder* ActionRecorder::existingInstance() { return s_instance; }

// Clearing the global first lets the next getInstance build a new recorder even if something still
// holds the old one.
void ActionRecorder::purge() {
  ActionRecorder* instance = s_instance;
  s_instance = nullptr;
  // Its timed steps must not outlive the battle, even while the scene still holds the node.
  if (instance) {
    // The release below need not be the last one, so the recorder is taken off the dispatcher here
    // and does not wait for the destructor to do it.
    GameEventDispatcher::getInstance()->removeReceiver(instance);
    instance->stopAllActions();
    instance->release();
  }
}

ActionRecorder::ActionRecorder() = default;

bool ActionRecorder::initRecorder() {
  init();
  // The map is taken once, at creation, so the recorder belongs to the battle it was created in.
  // The methods that use it accept a null map.
  m_hexMap = HexMap::getCurrent();
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (const auto& registration : kRegistrations) bus->addReceiver(this, registration.first, registration.second);
  return true;
}

ActionRecorder::~ActionRecorder() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // After purge a newer recorder may already be in place, so the global is cleared only if it
  // still points to this one.
  if (s_instance == this) s_instance = nullptr;
  GX_SAFE_RELEASE_NULL(m_currentActor);
  releaseAffectedUnits();
  GX_SAFE_RELEASE_NULL(m_pendingContinuation);
  GX_SAFE_RELEASE_NULL(m_scriptSnapshot);
}

// Without a list this is a yes-or-no test that stops at the first visible record. With one, the
// matches are appended in recorded order, the list is not cleared first, and the result says
// whether it holds anything.
bool ActionRecorder::findRecordsFor(Player* player, std::vector<RecordedAction>* out) const {
  for (const RecordedAction& record : m_records) {
    if (!isRecordVisibleTo(player, record)) continue;
    if (!out) return true;
    out->push_back(record);
  }
  return out && !out->empty();
}

// The result points into the record list, so it is valid only until a record is added or the list
// is cleared.
const RecordedAction* ActionRecorder::findFirstRecordFor(Player* player) const {
  for (const RecordedAction& record : m_records) {
    if (isRecordVisibleTo(player, record)) return &record;
  }
  return nullptr;
}

bool ActionRecorder::hasReplayFor(Player* player) const {
  // Records read from a save have lost their casts; replaying them would cast nothing.
  return !m_restoredRecords && hasRecords() && findRecordsFor(player);
}

HexTile* ActionRecorder::tileOf(const RecordedAction& record) const {
  return m_hexMap ? m_hexMap->getTile(record.tileX, record.tileY) : nullptr;
}

// Judges by the battle as it stands now, not as it was when the action was recorded. A unit that
// no longer exists counts as absent, and the check moves on to the target and then the tile. One
// match is enough: an own or unfogged actor, an own target, a revealed tile or one with an own
// unit on it, or a revealed tile under the target.
bool ActionRecorder::isRecordVisibleTo(Player* player, const RecordedAction& record) const {
  Unit* actor = record.actorId == -1 ? nullptr : Unit::findById(record.actorId);
  if (actor && (actor->getPlayer() == player || !actor->isHiddenByFog())) return true;
  Unit* target = record.targetId == -1 ? nullptr : Unit::findById(record.targetId);
  if (target && target->getPlayer() == player) return true;
  if (HexTile* tile = tileOf(record)) {
    if (!tile->isHidden()) return true;
    for (Unit* standing : tile->getUnits()) {
      if (standing && standing->getPlayer() == player) return true;
    }
  }
  if (target) {
    HexTile* targetTile = m_hexMap ? m_hexMap->getTile(target->getTilePosition()) : nullptr;
    if (targetTile && !targetTile->isHidden()) return true;
  }
  return false;
}

bool ActionRecorder::isActionHidden() const {
  if (m_skipping) return true;
  // While a computer turn is being recorded, its actions are shown only if the blackboard value is
  // exactly 1.
  if (m_recording && Utility::getBlackboard()->getInt(kKeyAiShow) != 1) return true;
  return dynamic_cast<ILoadingScene*>(gx::GxDirector::sharedDirector()->getRunningScene()) != nullptr;
}

bool ActionRecorder::hasPendingProcs() const {
  AbilityProcHandlerComponent* procs = m_hexMap ? AbilityProcHandlerComponent::getFrom(m_hexMap) : nullptr;
  return procs && procs->hasPendingProcs();
}

// The switch runs before the completion test, and both see the same message. An attack shows the
// path: its begin message makes record store the action and wait for kMsgUnitAttacks; when that
// arrives, record ignores it because a wait is open, and the test below passes it to onCompletion.
void ActionRecorder::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgBattleStarted:
      // Any other first value leaves the records and the recorded player as they are.
      if (message.getFirstValue() == 0) {
        m_recordedPlayer = nullptr;
        m_records.clear();
        m_restoredRecords = false;
      }
      break;
    // The records are emptied and the snapshot taken in one step, so the list holds only actions
    // that follow the state restoreSnapshot returns to.
    case kMsgAiTurnOverlayShown:
      m_records.clear();
      m_restoredRecords = false;
      takeSnapshot();
      break;
    case kMsgTurnStarted:
      if (auto* started = dynamic_cast<const PlayerMessage*>(&message)) {
        m_recordedPlayer = started->getPlayer();
        // Only a computer player's turn switches recording on; the end of any turn switches it
        // off.
        if (m_recordedPlayer && m_recordedPlayer->isAi()) m_recording = true;
        // A wait left open by the previous turn would make record drop nearly everything in this
        // one.
        m_expectedMessage = -1;
      }
      break;
    case kMsgTurnEnded:
      m_recording = false;
      break;
    case kMsgReplayTurn:
      startReplayOfTurn();
      break;
    case kMsgAbilityEnded:
      // Outside a replay the end of an ability is ignored here, and it never reaches record.
      if (m_replaying) cleanUpCast(message);
      break;
    default:
      record(message);
      break;
  }
  if (m_expectedMessage != -1 && message.getType() == m_expectedMessage) onCompletion(message);
}

// Turns a message into at most one record and sets the message that will complete it. Nothing is
// taken during a replay, so replayed actions are not recorded a second time. While an action is
// open, other messages are dropped as part of it, except the start of an ability, which may open a
// record inside another action.
void ActionRecorder::record(const Message& message) {
  const int type = message.getType();
  if (m_replaying) return;
  if (type != kMsgAbilityStarted && m_expectedMessage != -1) return;

  RecordedAction action;
  // Starts from the current wait, so the kinds that name no message of their own leave it
  // unchanged.
  int expected = m_expectedMessage;
  auto* unitMessage = dynamic_cast<const UnitMessage*>(&message);
  auto* interaction = dynamic_cast<const UnitInteractionMessage*>(&message);
  auto* playerMessage = dynamic_cast<const PlayerMessage*>(&message);
  Unit* unit = unitMessage ? unitMessage->getUnit() : nullptr;
  // Returns false, with the action untouched, if the message is not a unit message. A unit message
  // with a null unit is still recorded, with actor -1.
  const auto withUnit = [&](int kind, bool withTile, int afterwards) {
    if (!unitMessage) return false;
    action.kind = kind;
    action.actorId = actorIdOf(unit);
    if (withTile && unit) {
      action.tileX = unit->getTileX();
      action.tileY = unit->getTileY();
    }
    expected = afterwards;
    return true;
  };
  // Kind 4 passes reversed, which makes the message's target the actor and its source the target.
  const auto withInteraction = [&](int kind, bool reversed, int afterwards) {
    if (!interaction) return false;
    action.kind = kind;
    action.actorId = actorIdOf(reversed ? interaction->getTarget() : interaction->getSource());
    action.targetId = actorIdOf(reversed ? interaction->getSource() : interaction->getTarget());
    expected = afterwards;
    return true;
  };
  bool recorded = false;
  switch (type) {
    case kMsgMovedOneTile:
      // A step is complete in itself and opens no wait, so a walk over three tiles gives three
      // records.
      recorded = withUnit(0, true, expected);
      break;
    case kMsgAttackBegins:
      recorded = withInteraction(1, false, kMsgUnitAttacks);
      break;
    case kMsgRecordedKind2Begins:
      recorded = withInteraction(2, false, kMsgRecordedKind2Ends);
      break;
    case kMsgRecordedKind3Begins:
      recorded = withInteraction(3, false, kMsgRecordedKind3Ends);
      break;
    case kMsgRecordedKind4Begins:
      recorded = withInteraction(4, true, kMsgRecordedKind4Ends);
      break;
    case kMsgRecordedKind5Begins:
      // The tile comes from the message and not from the position of either unit.
      if (auto* targeted = dynamic_cast<const TargetedUnitInteractionMessage*>(&message)) {
        recorded = withInteraction(5, false, kMsgRecordedKind5Ends);
        action.tileX = targeted->getTileX();
        action.tileY = targeted->getTileY();
      }
      break;
    case kMsgRecordedKind6Begins:
      recorded = withUnit(6, false, kMsgRecordedKind6Ends);
      break;
    case kMsgRecordedKind7Begins:
      recorded = withUnit(7, false, kMsgRecordedKind7Ends);
      break;
    case kMsgRecordedKind8Begins:
      recorded = withUnit(8, false, kMsgRecordedKind8Ends);
      break;
    case kMsgRecordedKind9Begins:
      recorded = withUnit(9, false, kMsgRecordedKind9Ends);
      break;
    case kMsgUnitDying:
      // The tile is stored too, so isRecordVisibleTo can still judge the death once the unit can
      // no longer be found.
      recorded = withUnit(10, true, kMsgUnitDied);
      break;
    case kMsgRecordedKind11:
      recorded = withUnit(11, false, -1);
      break;
    case kMsgRecordedKind12Or13:
      // A first value of 0 gives kind 12, any other value kind 13.
      recorded = withUnit(message.getFirstValue() != 0 ? 13 : 12, false, -1);
      break;
    case kMsgUnitWithdrawn:
      recorded = withUnit(15, false, -1);
      break;
    case kMsgUnitTurnStartBegins:
      recorded = withUnit(18, false, kMsgUnitTurnStartEnded);
      break;
    case kMsgBuffCountdown:
    case kMsgTurnStartComplete:
      if (playerMessage) {
        // These two kinds concern a whole faction: its id goes into name, and no actor is set.
        action.kind = type == kMsgBuffCountdown ? 19 : 20;
        action.name = factionOf(playerMessage->getPlayer());
        recorded = true;
      }
      break;
    case kMsgAbilityStarted: {
      auto* started = dynamic_cast<const AbilityTargetMessage*>(&message);
      const std::shared_ptr<AbilityTargetInfo>& info = started ? started->getTargetInfo() : nullptr;
      // Casts of any other kind are not recorded and leave a wait that is already open in place.
      if (!info || (info->castKind != kCastChosen && info->castKind != kCastChannelTurn)) break;
      action.kind = info->castKind == kCastChosen ? 16 : 17;
      action.actorId = started->getCaster() ? started->getCaster()->getActorId() : -1;
      if (const Coordinate* first = info->getFirstTargetTile()) {
        action.tileX = first->x;
        action.tileY = first->y;
        // The first tile is stored for every cast, but a target unit only when there is a single
        // tile. A cast on five tiles thus keeps the first tile and names no target.
        HexTile* tile = info->hasSingleTargetTile() && m_hexMap ? m_hexMap->getTile(*first) : nullptr;
        if (Unit* standing = tile ? tile->getUnit() : nullptr) {
          action.targetId = standing->getActorId();
          action.name = factionOf(standing->getPlayer());
        }
      }
      action.castInfo = std::make_shared<AbilityCastingInfo>(info->ability, info->progress, info->targetTiles,
                                                             info->castKind, info->flags);
      // The outcome is stored as 1 for a hit and 0 for a miss, so the record carries the result
      // the cast really had. A kind 17 cast leaves the field at its default.
      if (info->castKind == kCastChosen) action.castInfo->knownHit = info->isHit ? 1 : 0;
      expected = 126;
      recorded = true;
      break;
    }
    default:
      break;
  }
  if (!recorded) return;
  // Outside a recorded turn the action is thrown away, but its wait is still set, so completions
  // are followed in every turn.
  if (m_recording) m_records.push_back(std::move(action));
  m_expectedMessage = expected;
}

// Saves what restoreSnapshot needs to run the turn again from the same start: random state, id
// counter, script state and every registered unit. The two unit lists run in parallel, so an entry
// added to one needs its partner in the other.
void ActionRecorder::takeSnapshot() {
  m_rngAtSnapshot = Utility::getBattleRandomState();
  m_unitSnapshots.clear();
  m_snapshotPresent.clear();
  m_idCounterAtSnapshot = ActorObject::getIdCounter();
  GX_SAFE_RELEASE_NULL(m_scriptSnapshot);
  if (InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance()) {
    m_scriptSnapshot = scripts->toDataChunk();
    // The recorder keeps its own reference until the next snapshot or its destruction.
    GX_SAFE_RETAIN(m_scriptSnapshot);
  }
  for (const auto& entry : Unit::getRegistry()) {
    if (entry.second) {
      m_unitSnapshots.push_back(entry.second->getSaveState());
      m_snapshotPresent.push_back(true);
    } else {
      // A registry entry without a unit keeps its id but is marked absent, and restoreSnapshot
      // skips it.
      UnitSaveState empty;
      empty.actorId = entry.first;
      m_unitSnapshots.push_back(std::move(empty));
      m_snapshotPresent.push_back(false);
    }
  }
}

// The order matters: tiles are vacated, saved units put back, later arrivals removed, and only
// then are the links between units and the fog worked out. Random and script state are restored
// even if no units were saved.
void ActionRecorder::restoreSnapshot() {
  Utility::setBattleRandomState(m_rngAtSnapshot);
  if (m_scriptSnapshot) {
    if (InteractableObjectScriptManager* scripts = InteractableObjectScriptManager::getInstance()) {
      scripts->restoreFromDataChunk(*m_scriptSnapshot);
    }
  }
  if (m_unitSnapshots.empty()) return;
  const int counter = ActorObject::getIdCounter();
  const auto eachUnit = [counter](const std::function<void(Unit*)>& function) {
    // Looking each id up afresh, instead of iterating over the registry, lets the function change
    // the registry while it runs. The counter itself is included in the range.
    for (int id = 0; id <= counter; ++id) {
      if (Unit* unit = Unit::findById(id)) function(unit);
    }
  };
  // All units leave their tiles before any is put back, so a unit returning to its old tile does
  // not find one that moved there during the turn.
  if (m_hexMap) eachUnit([this](Unit* unit) { m_hexMap->vacateTiles(unit); });

  std::set<int> kept;
  for (size_t i = 0; i < m_unitSnapshots.size(); ++i) {
    if (!m_snapshotPresent[i]) continue;
    const UnitSaveState& state = m_unitSnapshots[i];
    kept.insert(state.actorId);
    Unit* unit = Unit::findById(state.actorId);
    if (!unit) {
      // A unit that died during the turn is spawned under its old id, so records that name that id
      // find it again.
      unit = UnitFactory::getInstance()->spawnUnit(state.actorId, state.dataIndex, state.name, state.ownerFactionId,
                                                   state.tileX, state.tileY, -1, std::string(), 1);
    } else if (unit->getDataIndex() != state.dataIndex) {
      gx::gxAssertFailed("this is not the same unit!");
    }
    if (!unit) {
      gx::engineLog("ActionRecorder: unit %d of the snapshot could not be spawned again", state.actorId);
      continue;
    }
    unit->applySaveState(state);
  }

  // Collected first and removed afterwards, because removing a unit inside the loop could
  // invalidate the registry's iterator. If the snapshot held units 1 to 3 and unit 4 was summoned
  // later, unit 4 is the one removed.
  std::vector<Unit*> strangers;
  for (const auto& entry : Unit::getRegistry()) {
    if (entry.second && !kept.count(entry.first)) strangers.push_back(entry.second);
  }
  for (Unit* unit : strangers) UnitFactory::getInstance()->removeUnit(unit);

  // Runs only once all units are back, and leaves out a unit that is being carried.
  eachUnit([](Unit* unit) {
    if (unit->getSecondStateFlag() && !unit->getCarrier()) unit->executeTask(TaskData(kResumeStateTask, 0, 1));
  });
  // A separate pass, since a summon may be restored before its summoner exists again.
  eachUnit([](Unit* unit) { unit->refreshSummonerLink(); });
  if (m_hexMap) m_hexMap->recalculateFog();
  // Done last because spawning above may move the counter. With the old value back, units created
  // in the replay can receive the same ids as the first time, which the records rely on.
  ActorObject::setIdCounter(m_idCounterAtSnapshot);
}

}  // namespace vorrak

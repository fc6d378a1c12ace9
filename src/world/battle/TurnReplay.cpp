// The replay of a recorded computer turn: rewind to the snapshot, then execute the records again
// through the units' and abilities' ordinary tasks, paced by their completion messages.
#include <algorithm>

#include "GxDirector.h"
#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityMessages.h"
#include "abilities/CastArea.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxSharedPtr.h"
#include "battle/ActionRecorder.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/PlayerProfile.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "solvane/gx/LambdaAction.h"
#include "units/SupplyComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitTaskData.h"

namespace vorrak {

namespace {

// All times here are in seconds and feed delay actions or camera moves. This one holds the first
// record back after the snapshot is restored, while the opening camera move, which takes 0.5,
// runs.
constexpr float kFirstStepDelay = 1.5f;
constexpr float kCameraTravel = 0.5f;
// The camera waits this long before it travels to a cast: 0.5 of waiting plus 0.5 of travel make
// up the 1.0 of kCastPreviewPause, so it arrives as the cast starts.
constexpr float kCastCameraDelay = 0.5f;
constexpr float kCastPreviewPause = 1.0f;
// As long as kCameraTravel, so a record without a cast is executed when the camera gets there.
constexpr float kPreviewPause = 0.5f;
constexpr float kCastCompletedPause = 2.0f;
constexpr float kTurnStartPause = 1.5f;
constexpr float kWithdrawPause = 0.5f;
constexpr float kHighlightLinger = 2.0f;
// Multiplied by a unit's animation speed to give its fade: a speed of 0.5 fades over 0.15, and the
// 0 set while skipping switches at once.
constexpr float kRevealFadeFactor = 0.3f;
constexpr int kCastHighlight = kHighlightUnit;
// For this targeting type and the next, the preview centres on the actor and zooms by the
// ability's radius instead of by the target tile.
constexpr int kNovaTargeting = 3;
constexpr int kAllInRangeTargeting = 6;
constexpr int kLowerRightDirection = 4;

// The tasks a record is executed with.
constexpr int kTaskCombat = 50;
constexpr int kTaskInteraction63 = 63;
constexpr int kTaskTurnStartEffects = 65;
constexpr int kTaskInteraction66 = 66;
constexpr int kTaskInteraction68 = 68;
constexpr int kTaskTargetedInteraction = 73;
constexpr int kTaskPlain79 = 79;
constexpr int kTaskPlain82 = 82;
constexpr int kTaskPlain85 = 85;
constexpr int kTaskPlain87 = 87;
constexpr int kTaskKill = 55;
constexpr int kTaskValuesChanged = 21;
constexpr int kTaskPeriodicEffects = 121;

void postTurnReplay(Message* message) { GameEventDispatcher::getInstance()->post(message); }

void dispatchTurnReplay(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

// Null is allowed because a record may have no actor or no target. The task can complete a step
// while it runs, so callers must expect the replay's state to have changed afterwards.
void finishNow(GameObject* object) {
  if (object) object->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
}

gx::GxPoint midpoint(const gx::GxPoint& a, const gx::GxPoint& b) {
  return gx::GxPoint((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

// Null when the entry is missing or is not an array; callers test for it.
gx::GxArray* playerList() { return dynamic_cast<gx::GxArray*>(Utility::getBlackboard()->getObject(kKeyPlayerList)); }

// Without a unit or context the answer is 0, which turns a fade into an immediate change.
float unitAnimationSpeed(Unit* unit) {
  return unit && unit->getContext() ? unit->getContext()->getFloat(kKeyAnimationSpeed) : 0.0f;
}

MapObject* representationOf(Unit* unit) { return unit ? unit->getMapRepresentation() : nullptr; }

}  // namespace

// The option is inverted: a stored 0.25 gives 0.75. Skipping bypasses this and writes 0 to the
// blackboard itself.
float ActionRecorder::normalAnimationSpeed() const {
  return 1.0f - PlayerProfile::getInstance()->getAnimationSpeedOption();
}

// The action is not remembered anywhere, so skipReplay cannot cut it short. Whatever the function
// captures must stay valid until the delay is over.
void ActionRecorder::runAfter(float delay, std::function<void()> function) {
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(delay),
                                                 solvane::LambdaAction::create(std::move(function))));
}

// Queues the one continuation of the replay. An earlier one is only released here, not stopped, so
// a caller that replaces a step still waiting must stop it first, as skipReplay does.
void ActionRecorder::scheduleNextStep(float delay) {
  GX_SAFE_RELEASE_NULL(m_pendingContinuation);
  m_pendingContinuation = gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(delay), solvane::LambdaAction::create([this] { replayNextRecordedAction(); }));
  // The extra reference keeps the pointer valid after the action has run, since skipReplay asks it
  // whether it is done.
  m_pendingContinuation->retain();
  runAction(m_pendingContinuation);
}

// Sets the replay state, rewinds the battle and queues the first step. A call during a running
// replay changes nothing. Without a player list, or with an empty one, the viewer is null.
void ActionRecorder::startReplayOfTurn() {
  if (m_replaying) return;
  Player* first = nullptr;
  if (gx::GxArray* players = playerList(); players && players->count() > 0) {
    first = dynamic_cast<Player*>(players->objectAtIndex(0));
  }
  if (m_restoredRecords) {
    // A saved turn has no casts to play: the turn goes on as if it had been replayed.
    gx::engineLog("ActionRecorder: the records of a restored battle are not replayed");
    postTurnReplay(new PlayerMessage(kMsgReplayFinished, 0, 0, first));
    return;
  }
  // Taken before the rewind, so this is the generator's state after the recorded turn. The
  // replayed turn has to end in the same state, which finishReplay checks.
  m_rngAtReplayStart = Utility::getBattleRandomState();
  m_viewer = first;
  m_replaying = true;
  // The steps use up a copy: the records stay for a save and until the next computer turn.
  m_replayQueue = m_records;
  restoreSnapshot();
  m_reserved = 0;
  scheduleNextStep(kFirstStepDelay);
  if (findRecordsFor(m_viewer)) moveCameraTowards(*findFirstRecordFor(m_viewer));
}

// Aims halfway between the actor and what it acts on: an actor at (100, 40) and a tile at (300,
// 80) give (200, 60). The record's tile is preferred, then the target, then the actor itself, in
// which case the midpoint is the actor's own position.
void ActionRecorder::moveCameraTowards(const RecordedAction& record) {
  if (!m_hexMap) return;
  Unit* actorUnit = Unit::findById(record.actorId);
  gx::GxNode* focus = tileOf(record);
  if (!focus) focus = representationOf(Unit::findById(record.targetId));
  if (!focus) focus = representationOf(actorUnit);
  if (!focus) return;
  const gx::GxPoint aim = actorUnit && representationOf(actorUnit)
                              ? midpoint(representationOf(actorUnit)->getPosition(), focus->getPosition())
                              : focus->getPosition();
  // The aim is snapped to the tile below it; a point off the map finds no tile and the camera
  // stays where it is.
  const gx::GxPoint tilePosition = m_hexMap->positionToTile(aim);
  HexTile* tile = m_hexMap->getTile(static_cast<int>(tilePosition.x), static_cast<int>(tilePosition.y));
  if (tile) m_hexMap->runAction(m_hexMap->createCameraMoveToObject(tile, kCameraTravel));
}

// Speeds up the rest of the replay instead of dropping it: the remaining records are still
// executed, so the battle reaches the same end. Only the first call during a replay has an effect.
void ActionRecorder::skipReplay() {
  if (!m_replaying || m_skipping) return;
  // The speed and the flag are set before anything is finished, because a completion that arrives
  // during finishNow reads m_skipping to choose its pause.
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, 0.0f);
  m_skipping = true;
  finishNow(m_currentActor);
  // Loops over a copy, since a finished unit may move the replay on and so change m_affectedUnits.
  for (const auto& entry : std::map<int, Unit*>(m_affectedUnits)) finishNow(entry.second);
  // A pause under way is cut short too.
  if (m_pendingContinuation && !m_pendingContinuation->isDone()) {
    stopAction(m_pendingContinuation);
    scheduleNextStep(0.0f);
  }
}

// Gives back the one reference retainAffectedUnits took for each entry. The map must be cleared
// with it, or the next call would release the units again.
void ActionRecorder::releaseAffectedUnits() {
  for (auto& entry : m_affectedUnits) entry.second->release();
  m_affectedUnits.clear();
}

// Keeps the units in a cast's area alive for the step and lets skipReplay reach them. The previous
// step's units are released first; a record without a cast leaves the map empty.
void ActionRecorder::retainAffectedUnits(const RecordedAction& record, Unit* actorUnit) {
  releaseAffectedUnits();
  if (!record.castInfo || !m_hexMap) return;
  CastTileSet tiles;
  CastUnitSet units;
  computeCastAreaTiles(actorUnit, m_hexMap, *record.castInfo, tiles, units);
  for (Unit* unit : units) {
    // One entry and one reference for each actor id, so a unit met twice is not retained twice.
    if (!unit || m_affectedUnits.count(unit->getActorId())) continue;
    unit->retain();
    m_affectedUnits[unit->getActorId()] = unit;
  }
}

// Each reveal adds the tile's position to the list. finishReplay hides again whatever is still
// listed, so a step that never gets its clean-up leaves no tile open.
void ActionRecorder::revealTile(HexTile* tile, bool animated) {
  if (!tile) return;
  tile->changeVisibility(false, animated);
  m_revealedTiles.push_back(tile->getTilePosition());
}

void ActionRecorder::concealTile(HexTile* tile, bool animated) {
  if (!tile) return;
  // Only tiles listed by revealTile are hidden again; others keep their visibility.
  auto found = std::find(m_revealedTiles.begin(), m_revealedTiles.end(), tile->getTilePosition());
  if (found == m_revealedTiles.end()) return;
  m_revealedTiles.erase(found);
  tile->changeVisibility(true, animated);
}

// Shows the unit and each tile of its footprint, so a unit larger than one tile does not stand
// partly in the fog. A fade of 0 also switches the tiles without animation.
void ActionRecorder::revealUnit(Unit* unit, float fade) {
  if (!unit) return;
  unit->setRevealed(true, fade);
  if (!m_hexMap) return;
  for (const Coordinate& position : unit->getFootprintAt(unit->getTileX(), unit->getTileY())) {
    revealTile(m_hexMap->getTile(position), fade > 0.0f);
  }
}

// Uses the footprint at the unit's present position. If it has moved since the reveal, the tiles
// it left stay listed until finishReplay.
void ActionRecorder::concealUnit(Unit* unit, float fade) {
  if (!unit) return;
  unit->setRevealed(false, fade);
  if (!m_hexMap) return;
  for (const Coordinate& position : unit->getFootprintAt(unit->getTileX(), unit->getTileY())) {
    concealTile(m_hexMap->getTile(position), fade > 0.0f);
  }
}

// Takes the replay one step further. A record with a preview comes through here twice, because it
// stays at the front of the queue until executeRecord removes it: m_previewShown becomes true for
// the camera pass and false again for the pass that executes it.
void ActionRecorder::replayNextRecordedAction() {
  GX_SAFE_RELEASE_NULL(m_pendingContinuation);
  if (!m_replaying) return;
  if (m_replayQueue.empty()) {
    finishReplay();
    return;
  }
  // Written anew for each step, so skipping takes effect from the next record on.
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, m_skipping ? 0.0f : normalAnimationSpeed());

  // A copy, because the front of the queue is erased during the step while this record is still in
  // use. An id of -1 stands for no actor or no target.
  const RecordedAction record = m_replayQueue.front();
  Unit* actorUnit = record.actorId == -1 ? nullptr : Unit::findById(record.actorId);
  ActorObject* actor = record.actorId == -1 ? nullptr : ActorObject::findActor(record.actorId);
  Unit* target = record.targetId == -1 ? nullptr : Unit::findById(record.targetId);
  HexTile* tile = tileOf(record);
  // The actor's object lives at least as long as its step.
  GameObject* actorObject = actor ? actor->getGameObject() : nullptr;
  const gx::gx_shared_ptr<GameObject> heldActor = gx::gxShared(actorObject);

  m_stepVisible = isRecordVisibleTo(m_viewer, record);

  bool onScreen = true;
  if (tile && m_hexMap) {
    const gx::GxPoint world = m_hexMap->convertToWorldSpace(tile->getPosition());
    const gx::GxSize& size = tile->getContentSize();
    const gx::GxSize& window = gx::GxDirector::sharedDirector()->getWinSize();
    // The tile has to lie at least its own size inside each edge: with a window 1000 wide and a
    // tile 100 wide, x from 100 to 900 counts as on screen. A record without a tile counts as on
    // screen too.
    onScreen = size.width <= world.x && world.x <= window.width - size.width && size.height <= world.y &&
               world.y <= window.height - size.height;
  }
  const bool actorShown = actor && !actor->isHiddenInFog();
  HexTile* targetTile = target && m_hexMap ? m_hexMap->getTile(target->getTilePosition()) : nullptr;
  // The target matters only when there is no actor to see, or when the actor is in the fog.
  const bool targetShown = (!actor || actor->isHiddenInFog()) && target && !target->isHidden() && targetTile;
  // A move whose tile is on screen needs no camera work and is executed at once; a move off screen
  // and other kinds toggle the flag if the actor or the target can be seen.
  if ((record.kind != 0 || !onScreen) && (actorShown || targetShown)) {
    m_previewShown = !m_previewShown;
  } else if (record.kind == 0) {
    m_previewShown = false;
  }

  // Retain comes before release: when the same unit acts twice in a row, the opposite order could
  // drop its last reference.
  GX_SAFE_RETAIN(actorUnit);
  GX_SAFE_RELEASE(m_currentActor);
  m_currentActor = actorUnit;
  retainAffectedUnits(record, actorUnit);

  if (m_previewShown) {
    showPreview(record, actorUnit, target, tile);
    return;
  }
  executeRecord(actorUnit, actorObject, target, tile);
}

// Brings the scene into view and schedules the same record again. It removes nothing from the
// queue, so the next pass finds the record still in front.
void ActionRecorder::showPreview(const RecordedAction& record, Unit* actorUnit, Unit* target, HexTile* tile) {
  ActorObject* actor = ActorObject::findActor(record.actorId);
  MapObject* actorObject = actor ? actor->getMapObject() : nullptr;
  if (!actorObject) actorObject = representationOf(actorUnit);
  gx::GxNode* focus = tile;
  if (!focus) focus = representationOf(target);
  if (!focus) focus = actorObject;
  // Nothing to show here, so the second pass follows at once; it flips m_previewShown back and
  // executes the record.
  if (m_skipping || record.kind == 18 || record.kind == 0 || !m_hexMap || !focus) {
    replayNextRecordedAction();
    return;
  }
  const gx::GxPoint actorPosition = actorObject ? actorObject->getPosition() : focus->getPosition();
  gx::GxPoint aim = actorObject ? midpoint(actorPosition, focus->getPosition()) : focus->getPosition();
  gx::GxPoint zoomReference = focus->getPosition();
  const AbilityData* ability = record.castInfo ? record.castInfo->ability : nullptr;
  // These abilities spread from the actor, so the camera centres on it. The zoom has to reach the
  // rim: a radius of 3 walks three neighbours from the record's tile. If the walk leaves the map,
  // the zoom falls back to the focus.
  if (ability && (ability->targetingType == kNovaTargeting || ability->targetingType == kAllInRangeTargeting)) {
    const int steps = ability->radius.getInt(actor, nullptr, record.castInfo->progress);
    HexTile* edge = tile;
    for (int i = 0; i < steps && edge; ++i) edge = edge->getNeighbour(kLowerRightDirection);
    if (edge) zoomReference = edge->getPosition();
    aim = actorPosition;
  }
  const float zoom = m_hexMap->calculateZoomToShow(actorPosition, zoomReference);
  gx::GxFiniteTimeAction* move = m_hexMap->createCameraMoveToPoint(aim, kCameraTravel, zoom);

  float pause = kPreviewPause;
  if (record.castInfo) {
    postTurnReplay(new AbilityCastingMessage(kMsgCastReplayed, actor, record.copyCastInfo()));
    gx::GxAction* travel = gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kCastCameraDelay), move);
    // The tag goes on the sequence, because that is the action the map runs, not the move inside
    // it.
    travel->setTag(HexMap::kCameraMoveTag);
    m_hexMap->runAction(travel);
    if (HexTile* casterTile = actorObject ? m_hexMap->getTile(actorObject->getTilePosition()) : nullptr) {
      casterTile->addHighlight(kCastHighlight);
    }
    if (m_stepVisible) revealUnit(actorUnit, unitAnimationSpeed(actorUnit) * kRevealFadeFactor);
    CastTileSet tiles;
    CastUnitSet units;
    // Highlights the tiles of the units the cast reaches, not the whole area. cleanUpCast takes
    // the highlights off after the cast.
    computeCastAreaTiles(actor, m_hexMap, *record.castInfo, tiles, units);
    for (Unit* unit : units) {
      if (HexTile* unitTile = m_hexMap->getTile(unit->getTilePosition())) unitTile->addHighlight(kCastHighlight);
      if (m_stepVisible) unit->setRevealed(true, unitAnimationSpeed(unit) * kRevealFadeFactor);
    }
    pause = kCastPreviewPause;
  } else {
    m_hexMap->runAction(move);
  }
  scheduleNextStep(pause);
}

// Joins consecutive move records of one actor into a single path, so the unit walks in one go:
// with records A, A, A, B the path gets three steps and B stays in front. The queue must not be
// empty. Returns whether there is a unit and a path it can walk.
bool ActionRecorder::executeMove(Unit* actorUnit) {
  std::shared_ptr<Path> path = Path::create(actorUnit);
  const int actorId = m_replayQueue.front().actorId;
  while (!m_replayQueue.empty() && m_replayQueue.front().kind == 0 && m_replayQueue.front().actorId == actorId) {
    const RecordedAction& step = m_replayQueue.front();
    path->addStep(step.tileX, step.tileY);
    // One visible step makes the whole walk count as visible.
    if (isRecordVisibleTo(m_viewer, step)) m_stepVisible = true;
    m_replayQueue.erase(m_replayQueue.begin());
  }
  const bool valid = path->isValid() && path->getRemainingLength() >= 1;
  if (!valid) {
    gx::engineLog("##### ERROR ##### Invalid Path: %i Size: %i", path->isValid() ? 1 : 0, path->getRemainingLength());
  }
  // The path reaches the move task through the unit's context, so it has to be stored before
  // executeRecord starts that task.
  if (actorUnit && actorUnit->getContext()) {
    actorUnit->getContext()->setObject(kKeyUnitPath, Context::ContextWrapper<std::shared_ptr<Path>>::create(path));
  }
  return valid && actorUnit;
}

// Turns the front record into a task and decides how its step ends: by a completion message that
// reaches onCompletion, after a fixed pause, or at once. Each branch removes its record, and
// executeMove removes those it merges.
void ActionRecorder::executeRecord(Unit* actorUnit, GameObject* actorObject, Unit* target, HexTile* tile) {
  const RecordedAction record = m_replayQueue.front();
  const auto removeRecord = [this] {
    if (!m_replayQueue.empty()) m_replayQueue.erase(m_replayQueue.begin());
  };
  const auto toActor = [actorUnit](const TaskData& task) {
    if (actorUnit) actorUnit->executeTask(task);
  };
  // A turn-start record ends its own step, after a pause when it is shown.
  const auto endWithPause = [this](float pause) {
    if (m_skipping || !m_stepVisible) {
      replayNextRecordedAction();
    } else {
      scheduleNextStep(pause);
    }
  };

  // The number of the message that ends the step, or -1 when none is awaited. Branches that wait
  // copy it to m_expectedMessage before the task starts, because the completion can arrive while
  // the task still runs and sets that field back to -1.
  int expected = -1;
  switch (record.kind) {
    case 0: {
      // The unit starts walking only once the merged records are gone. A path that cannot walk
      // never ends with 45, so the replay does not wait for one.
      const bool walks = executeMove(actorUnit);
      expected = walks ? 45 : -1;
      m_expectedMessage = expected;
      toActor(TaskData(OBJECT_TASK_MOVE_ALONG_PATH, 0, 1));
      break;
    }
    case 1:
      expected = 39;
      m_expectedMessage = expected;
      toActor(CombatTaskData(kTaskCombat, actorUnit, target, false));
      removeRecord();
      break;
    case 2:
    case 3:
    case 4: {
      // Both tables are indexed by kind minus 2 and must stay in step: kind 3 runs task 66 and
      // waits for message 49.
      static constexpr int kTasks[] = {kTaskInteraction63, kTaskInteraction66, kTaskInteraction68};
      static constexpr int kExpected[] = {47, 49, 51};
      expected = kExpected[record.kind - 2];
      m_expectedMessage = expected;
      toActor(UnitInteractionTaskData(kTasks[record.kind - 2], actorUnit, target));
      removeRecord();
      break;
    }
    case 5: {
      // The recorded target is used only if the transport really carries it; otherwise the first
      // carried unit is taken, or none when the transport is empty.
      Unit* carried = nullptr;
      if (TransportComponent* transport = actorUnit ? actorUnit->getTransportComponent() : nullptr) {
        std::vector<Unit*>& list = transport->getCarried();
        const bool targetCarried = std::find(list.begin(), list.end(), target) != list.end();
        carried = targetCarried ? target : (list.empty() ? nullptr : list.front());
      }
      expected = 53;
      m_expectedMessage = expected;
      toActor(
          TargetedUnitInteractionTaskData(kTaskTargetedInteraction, actorUnit, carried, record.tileX, record.tileY));
      removeRecord();
      break;
    }
    case 6:
    case 7:
    case 8:
    case 9: {
      // Indexed by kind minus 6: kind 8 runs task 85 and waits for message 59.
      static constexpr int kTasks[] = {kTaskPlain79, kTaskPlain82, kTaskPlain85, kTaskPlain87};
      static constexpr int kExpected[] = {55, 57, 59, 61};
      expected = kExpected[record.kind - 6];
      m_expectedMessage = expected;
      toActor(TaskData(kTasks[record.kind - 6]));
      removeRecord();
      break;
    }
    case 10:
      expected = 41;
      m_expectedMessage = expected;
      toActor(TaskData(kTaskKill));
      removeRecord();
      break;
    case 11:
      // Supplies and mana are filled before the turn-start effects run, so the effects work on the
      // full values.
      if (actorUnit) {
        if (SupplyComponent* supply = actorUnit->getSupplyComponent()) supply->refill();
        if (actorUnit->usesMana())
          actorUnit->setResource(kResourceMana, actorUnit->getMaxResource(kResourceMana), actorUnit);
      }
      toActor(UnitInteractionTaskData(kTaskTurnStartEffects, actorUnit, nullptr));
      removeRecord();
      endWithPause(kTurnStartPause);
      return;
    case 12:
    case 13:
      toActor(UnitInteractionTaskData(kTaskTurnStartEffects, actorUnit, nullptr));
      toActor(TaskData(kTaskValuesChanged));
      removeRecord();
      endWithPause(kTurnStartPause);
      return;
    case 15:
      // The unit is still held by m_currentActor and by the calling step, so the pointers stay
      // valid until the step is over.
      if (actorUnit) UnitFactory::getInstance()->removeUnitFromReplay(actorUnit);
      removeRecord();
      endWithPause(kWithdrawPause);
      return;
    case 16:
    case 17: {
      std::shared_ptr<AbilityCastingInfo> cast = record.copyCastInfo();
      ActorObject* actor = ActorObject::findActor(record.actorId);
      // Without a cast or an object no completion would come, so the record is dropped and the
      // replay moves on instead of waiting.
      if (!cast || !actorObject) {
        // A saved record has no cast; nothing can be executed for it.
        gx::engineLog("ActionRecorder: record %d of actor %d has no cast to replay", record.kind, record.actorId);
        removeRecord();
        replayNextRecordedAction();
        return;
      }
      gx::engineLog(
          "ActionRecorder::replayNextRecordedAction() : shedule: OBJECT_TASK_CAST_ABILITY : actor=%s ability=%s, "
          "flags=%i",
          actor ? actor->getActorName().c_str() : "", cast->ability ? cast->ability->id.c_str() : "", cast->flags);
      expected = 128;
      m_expectedMessage = expected;
      // Goes to the actor's object rather than to actorUnit, so an actor that is not a unit can
      // cast too.
      actorObject->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, actor, cast));
      removeRecord();
      break;
    }
    case 18:
      expected = 138;
      m_expectedMessage = expected;
      toActor(TaskData(kTaskPeriodicEffects));
      removeRecord();
      break;
    case 19:
    case 20: {
      const int type = record.kind == 19 ? int(kMsgBuffCountdown) : int(kMsgTurnStartPassEnd);
      // The matching players are gathered first and notified afterwards, so a handler that changes
      // the player list does not disturb the loop.
      std::vector<Player*> named;
      if (gx::GxArray* players = playerList()) {
        for (gx::GxObject* object : *players) {
          auto* player = dynamic_cast<Player*>(object);
          if (player && player->getFactionId() == record.name) named.push_back(player);
        }
      }
      for (Player* player : named) dispatchTurnReplay(PlayerMessage(type, 0, 0, player));
      removeRecord();
      break;
    }
    default:
      // Kinds recording never writes come only from a damaged save.
      gx::engineLog("ActionRecorder: skipped a record of unknown kind %d", record.kind);
      removeRecord();
      break;
  }

  // Completed while its task ran: the continuation is already on its way.
  if (expected != -1 && m_expectedMessage == -1) return;
  // When skipping, or when the viewer cannot see the step, animations are ended at once. That may
  // deliver the awaited completion, and then the next step is already scheduled, so starting one
  // here would play two.
  if ((expected != -1 && m_skipping) || !m_stepVisible) {
    finishNow(actorObject);
    finishNow(target);
    if (expected != -1 && m_expectedMessage == -1) return;
  }
  // Steps that await no message go on directly; the others stop here until onCompletion schedules
  // the next.
  if (expected == -1) replayNextRecordedAction();
}

// Schedules the next record: 2 seconds after a visible cast, otherwise without delay. Clearing
// m_expectedMessage tells an executeRecord that is still running that its step has already been
// completed.
void ActionRecorder::onCompletion(const Message& message) {
  if (m_replaying) {
    const int type = message.getType();
    const bool castEnded = type == kMsgAbilityEnded || type == kMsgCastSettled;
    scheduleNextStep(castEnded && !m_skipping && m_stepVisible ? kCastCompletedPause : 0.0f);
  }
  m_expectedMessage = -1;
}

// Takes back what the preview of a cast showed: highlights and the caster's reveal. Normally this
// waits 2 seconds so the result can be seen; while skipping, the delay is 0. Messages of another
// type are ignored.
void ActionRecorder::cleanUpCast(const Message& message) {
  auto* ended = dynamic_cast<const AbilityTargetMessage*>(&message);
  if (!ended) return;
  Unit* caster = ended->getCasterUnit();
  // The shared pointer travels into the delayed function and keeps the caster alive until then,
  // even if the cast removed it from the battle.
  const gx::gx_shared_ptr<Unit> heldCaster = gx::gxShared(caster);
  if (m_skipping && caster && caster->isRevealed()) concealUnit(caster, 0.0f);
  const float delay = m_skipping ? 0.0f : kHighlightLinger;
  runAfter(delay, [this, heldCaster] {
    Unit* unit = heldCaster.get();
    if (!unit || !m_hexMap) return;
    if (HexTile* tile = m_hexMap->getTile(unit->getTilePosition())) tile->removeHighlight(kCastHighlight);
    // Asked again at this point, because the caster may have been concealed in the meantime, as
    // happens above while skipping.
    if (unit->isRevealed()) concealUnit(unit, unitAnimationSpeed(unit) * kRevealFadeFactor);
  });
  if (const std::shared_ptr<AbilityTargetInfo>& info = ended->getTargetInfo()) {
    // The tiles are collected with references of their own, so the delayed function does not
    // depend on the message or its target info.
    std::vector<gx::gx_shared_ptr<HexTile>> covered;
    for (const AbilityTileTarget& target : info->tileTargets) {
      if (target.tile) covered.push_back(gx::gxShared(target.tile));
    }
    runAfter(delay, [covered] {
      for (const auto& tile : covered) tile->removeHighlight(kCastHighlight);
    });
  }
}

// Hides what is still revealed, checks the outcome, clears the replay's state and then announces
// the end. m_scriptSnapshot is given up here as well.
void ActionRecorder::finishReplay() {
  while (!m_revealedTiles.empty()) {
    const Coordinate position = m_revealedTiles.back();
    m_revealedTiles.pop_back();
    if (HexTile* tile = m_hexMap ? m_hexMap->getTile(position) : nullptr) tile->changeVisibility(true, false);
  }
  // A different state means the replay drew other random numbers than the recorded turn, so the
  // two turns may have had different results.
  if (Utility::getBattleRandomState() != m_rngAtReplayStart) gx::gxAssertFailed("Random Error - what happened");
  // Saved before the flag is cleared, since the final message reports it as 1 or 0.
  const bool skipped = m_skipping;
  m_replayQueue.clear();
  m_replaying = false;
  m_skipping = false;
  m_previewShown = false;
  GX_SAFE_RELEASE_NULL(m_currentActor);
  releaseAffectedUnits();
  GX_SAFE_RELEASE_NULL(m_scriptSnapshot);
  Player* viewer = m_viewer;
  // Captures local copies, so the message does not depend on members that a later replay may
  // overwrite.
  runAfter(0.0f, [viewer, skipped] { postTurnReplay(new PlayerMessage(kMsgReplayFinished, skipped ? 1 : 0, 0, viewer)); });
  // Also ends the speed of 0 that skipping left on the blackboard.
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, normalAnimationSpeed());
}

}  // namespace vorrak

/*
 * Plays scripted camera moves as action sequences on the map node. A move travels there, reveals
 * and waits in a first sequence; once it is marked started, arrived and synced, a second sequence
 * hides the area, brings the camera back if asked and starts the next waiting move. The move
 * leaves the queue when that second sequence is launched, so its steps work on copies. Two input
 * blocks overlap across both sequences.
 */
#include "battle/CameraMoveQueue.h"

#include <algorithm>

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "nodes/GxNode.h"
#include "solvane/gx/LambdaAction.h"

namespace vorrak {

namespace {

void dispatchName(int type, const std::string& name) {
  const CustomValueMessage<std::string> message(type, name);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace

CameraMoveQueue::CameraMoveQueue(ICameraStage& stage) : m_stage(stage) {
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgConversationEnded, 0);
}

CameraMoveQueue::~CameraMoveQueue() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // The sequences' steps call back into this queue, so every one with the tag has to be stopped
  // before the queue is gone.
  if (gx::GxNode* map = m_stage.getMapNode()) {
    while (map->getActionByTag(kActionTag)) map->stopActionByTag(kActionTag);
  }
  releaseBlock(m_inputBlockHeld);
  releaseBlock(m_sequenceBlockHeld);
}

void CameraMoveQueue::moveCamera(const Coordinate& target, int radius, bool back, const std::string& name,
                                 const std::string& targetName, const std::string& sync, bool continuously,
                                 float movementTime, float waitTime) {
  auto move = std::make_unique<CameraMoveData>();
  move->target = target;
  move->radius = radius;
  move->back = back;
  move->name = name;
  move->targetName = targetName;
  move->sync = sync;
  move->continuously = continuously;
  move->movementTime = movementTime;
  move->waitTime = waitTime;
  m_queue.push_back(std::move(move));
  // Only a move that finds the queue empty starts here; later ones are started by the last step of
  // finish.
  if (m_queue.size() == 1) forceMoveCamera(m_queue.front().get());
}

void CameraMoveQueue::forceMoveCamera(CameraMoveData* move) {
  // Set before the early returns below, because finish takes the first move without this mark as
  // the next one.
  move->conditions.set(CameraMoveData::kStarted);
  // The name is looked up only for (0, 0), and the tile found is stored in the move, so the
  // travel, the reveal and the later hiding all use it.
  if (move->target == Coordinate{0, 0} && !m_stage.findTarget(move->targetName, move->target)) {
    // The move stays queued and the moves after it wait: a quest's own mistake, made visible.
    gx::engineLog("CameraMoveQueue: no target \"%s\" for the camera move \"%s\"; the moves after it wait",
                  move->targetName.c_str(), move->name.c_str());
    return;
  }
  if (!m_stage.hasTile(move->target)) {
    gx::engineLog("CameraMoveQueue: the camera move \"%s\" aims off the map (%d, %d); the moves after it wait",
                  move->name.c_str(), move->target.x, move->target.y);
    return;
  }
  gx::GxNode* map = m_stage.getMapNode();
  // Taken before the travel changes them; finish brings the camera back to these values.
  move->savedPosition = map->getPosition();
  move->savedScale = map->getScale();
  if (move->continuously) {
    m_stage.setRevealTrail(true, move->radius);
    const Message trail(kMsgCancelDragMomentum);
    GameEventDispatcher::getInstance()->dispatch(&trail);
  }
  holdBlock(m_inputBlockHeld);

  gx::GxArray* steps = gx::GxArray::create();
  // This second block outlasts the one released on arrival, so input stays blocked while the move
  // waits for its sync point and while it returns.
  steps->addObject(solvane::LambdaAction::create([this] { holdBlock(m_sequenceBlockHeld); }));
  const std::string name = move->name;
  steps->addObject(solvane::LambdaAction::create([name] { dispatchName(kMsgCameraMoveStarts.value, name); }));
  gx::GxFiniteTimeAction* travel = m_stage.createMoveAction(move->target, move->movementTime);
  // Without a travel action a delay of the same length keeps the timing of the later steps.
  steps->addObject(travel ? travel : gx::GxDelayTime::create(move->movementTime));
  if (move->radius >= 0) {
    steps->addObject(solvane::LambdaAction::create([this, move] { m_stage.revealArea(move->target, move->radius); }));
  }
  steps->addObject(gx::GxDelayTime::create(move->waitTime));
  if (move->continuously) {
    // With radius 3, a returning move passes 3 here and 0 once it is back; a one-way move passes 0
    // here.
    const int radius = move->back ? move->radius : 0;
    steps->addObject(solvane::LambdaAction::create([this, radius] { m_stage.setRevealTrail(false, radius); }));
  }
  steps->addObject(solvane::LambdaAction::create([this, move] {
    releaseBlock(m_inputBlockHeld);
    // Has to be the last use of the move, since completing it destroys it. Until then the captured
    // pointer holds, as only finish takes moves out of the queue.
    cameraConditionChanged(move, CameraMoveData::kArrived);
  }));
  // With bit 0 on the right, a move without a sync point stands at 101 and arrival makes it 111,
  // which finishes it. One with a sync point stops at 011 until its message comes, or finishes on
  // arrival if the message came first.
  if (move->sync.empty()) move->conditions.set(CameraMoveData::kSynced);
  runOnMap(gx::GxSequence::create(steps));
}

void CameraMoveQueue::cameraConditionChanged(CameraMoveData* move, int condition) {
  // The pointer is looked for in the queue before it is read, so a move that has already left is
  // ignored.
  if (!isQueued(move) || condition < 0 || condition > 2) return;
  move->conditions.set(static_cast<size_t>(condition));
  if (!move->conditions.all()) {
    if (condition == CameraMoveData::kArrived) {
      gx::engineLog("CameraMoveQueue: the camera move \"%s\" waits for the sync point \"%s\"", move->name.c_str(),
                    move->sync.c_str());
    }
    return;
  }
  finish(move);
}

void CameraMoveQueue::finish(CameraMoveData* move) {
  gx::GxArray* steps = gx::GxArray::create();
  if (move->radius >= 0) {
    // Copied, because the move is destroyed at the end of this method while the sequence is still
    // to run.
    const Coordinate target = move->target;
    const int radius = move->radius;
    steps->addObject(solvane::LambdaAction::create([this, target, radius] { m_stage.hideArea(target, radius); }));
  }
  if (move->back) {
    steps->addObject(gx::GxSpawn::createWithTwoActions(
        gx::GxEaseSineInOut::create(gx::GxMoveTo::create(move->movementTime, move->savedPosition)),
        gx::GxEaseSineInOut::create(gx::GxScaleTo::create(move->movementTime, move->savedScale))));
    steps->addObject(gx::GxDelayTime::create(move->movementTime));
    if (move->continuously) {
      steps->addObject(solvane::LambdaAction::create([this] { m_stage.setRevealTrail(false, 0); }));
    }
  }
  const std::string name = move->name;
  steps->addObject(solvane::LambdaAction::create([name] { dispatchName(kMsgCameraMoveReturned.value, name); }));
  steps->addObject(solvane::LambdaAction::create([this] {
    // The next move takes the other block within this same callback, so no frame passes between
    // them with the queue holding neither.
    releaseBlock(m_sequenceBlockHeld);
    const auto next = std::find_if(m_queue.begin(), m_queue.end(), [](const std::unique_ptr<CameraMoveData>& queued) {
      return !queued->conditions.test(CameraMoveData::kStarted);
    });
    if (next != m_queue.end()) forceMoveCamera(next->get());
  }));
  runOnMap(gx::GxSequence::create(steps));
  // Comes last, as the steps above still read the move; the pointer is dangling afterwards.
  m_queue.erase(std::find_if(m_queue.begin(), m_queue.end(),
                             [move](const std::unique_ptr<CameraMoveData>& queued) { return queued.get() == move; }));
}

void CameraMoveQueue::handleEvent(const Message& message) {
  const auto* sync = messageAs(message, kMsgConversationEnded);
  if (!sync) return;
  for (const std::unique_ptr<CameraMoveData>& move : m_queue) {
    if (move->sync == sync->getValue()) {
      cameraConditionChanged(move.get(), CameraMoveData::kSynced);
      // Finishing the move erases it from the queue being walked, so the loop must not go on. Only
      // the first move with this sync name is marked.
      return;
    }
  }
}

bool CameraMoveQueue::isQueued(const CameraMoveData* move) const {
  return std::any_of(m_queue.begin(), m_queue.end(),
                     [move](const std::unique_ptr<CameraMoveData>& queued) { return queued.get() == move; });
}

void CameraMoveQueue::runOnMap(gx::GxFiniteTimeAction* sequence) {
  sequence->setTag(kActionTag);
  m_stage.getMapNode()->runAction(sequence);
}

// The flag limits each kind to one push, so that every push is matched by a single pop, even when
// the queue goes in the middle of a move.
void CameraMoveQueue::holdBlock(bool& held) {
  if (held) return;
  held = true;
  Utility::pushInputBlock();
}

void CameraMoveQueue::releaseBlock(bool& held) {
  if (!held) return;
  held = false;
  Utility::popInputBlock();
}

}  // namespace vorrak

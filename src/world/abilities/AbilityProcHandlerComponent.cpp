/*
 * Holds back the announcement that a cast or move has settled until the casts it triggered have
 * run. A started action is kept as pending while requested proc casts collect in a queue and
 * objects due to vanish wait in a list. Each end message then takes a step: it starts the next
 * proc, whose own end message takes the following step. Once the queue is empty, the waiting
 * objects disappear and the pending action is announced.
 */
#include "abilities/AbilityProcHandlerComponent.h"

#include <utility>

#include "abilities/AbilityMessages.h"
#include "abilities/AbilityServices.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "core/ActorObject.h"
#include "core/GameEventDispatcher.h"
#include "core/GameObject.h"
#include "core/MessageTypes.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr int kCastAction = 0;
constexpr int kMoveAction = 1;
/// The ends of casts and moves reach this handler after everyone else.
constexpr int kLatePriority = 100;

}  // namespace

AbilityProcHandlerComponent* AbilityProcHandlerComponent::create(GameObject* object) {
  auto* component = new AbilityProcHandlerComponent();
  return gx::gxCreated(component, component->init(object, 0, kComponentName));
}

AbilityProcHandlerComponent* AbilityProcHandlerComponent::getFrom(GameObject* object) {
  return object ? dynamic_cast<AbilityProcHandlerComponent*>(object->getComponent(kComponentName)) : nullptr;
}

AbilityProcHandlerComponent::~AbilityProcHandlerComponent() { dispose(); }

// Leaves the queue, the pending action and the removal list empty, so a repeated call releases
// nothing twice. Objects still waiting only lose the reference taken for them; they are not made
// to disappear here.
void AbilityProcHandlerComponent::dispose() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  m_procQueue.clear();
  m_pendingAction.reset();
  for (InteractableObject* object : m_deferredRemovals) AbilityServices::get().releaseInteractable(object);
  m_deferredRemovals.clear();
}

bool AbilityProcHandlerComponent::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgAbilityStarted, 0);
  bus->addReceiver(this, kMsgAbilityEnded, kLatePriority);
  bus->addReceiver(this, kMsgCastSettled, 0);
  bus->addReceiver(this, kMsgProcCast, 0);
  bus->addReceiver(this, kMsgMovementStarted, 0);
  bus->addReceiver(this, kMsgMovementEnded, kLatePriority);
  bus->addReceiver(this, kMsgHoldObjectForProcs, 0);
  bus->addReceiver(this, kMsgTurnStarted, 0);
  bus->addReceiver(this, kMsgTurnEnded, 0);
  bus->addReceiver(this, kMsgReplayTurn, 0);
  return true;
}

void AbilityProcHandlerComponent::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgAbilityStarted: {
      const auto* started = messageAs(message, kMsgAbilityStarted);
      if (!started || !started->getTargetInfo()) break;
      // A proc cast's own start leaves the action that triggered it pending.
      if (started->getTargetInfo()->castKind == kCastTriggered) {
        ++m_startedProcs;
        break;
      }
      auto action = std::make_unique<PendingAction>();
      action->kind = kCastAction;
      // The action gets its own copy of the record, so later changes to the sender's record do not
      // replace what is announced.
      action->targetInfo = std::make_shared<AbilityTargetInfo>(*started->getTargetInfo());
      holdAction(std::move(action), started->getCaster());
      break;
    }
    case kMsgMovementStarted: {
      const auto* moving = messageAs(message, kMsgMovementStarted);
      if (!moving) break;
      auto action = std::make_unique<PendingAction>();
      action->kind = kMoveAction;
      action->value1 = moving->getFirstValue();
      action->value2 = moving->getSecondValue();
      holdAction(std::move(action), moving->getUnit());
      break;
    }
    case kMsgProcCast: {
      const auto* request = messageAs(message, kMsgProcCast);
      if (!request || !request->getCastingInfo()) break;
      ActorObject* caster = request->getCaster();
      m_procQueue.push_back({caster, gx::gxShared(caster ? caster->getGameObject() : nullptr),
                             std::make_shared<AbilityCastingInfo>(*request->getCastingInfo())});
      break;
    }
    case kMsgHoldObjectForProcs: {
      const auto* request = messageAs(message, kMsgHoldObjectForProcs);
      if (!request || !request->getValue()) break;
      // This reference keeps the object for the wait; runQueueStep or dispose gives it back.
      AbilityServices::get().retainInteractable(request->getValue());
      m_deferredRemovals.push_back(request->getValue());
      break;
    }
    case kMsgAbilityEnded:
    case kMsgMovementEnded:
      runQueueStep();
      break;
    default:
      break;
  }
}

void AbilityProcHandlerComponent::holdAction(std::unique_ptr<PendingAction> action, ActorObject* actor) {
  action->actor = actor;
  // The shared reference holds the actor's game object while procs run between the action's end
  // and its announcement.
  action->actorObject = gx::gxShared(actor ? actor->getGameObject() : nullptr);
  // Only the latest cast or move is announced.
  m_pendingAction = std::move(action);
}

// With two procs queued, the action's end starts the first, the first's end starts the second, and
// the second's end finds the queue empty and goes on to the removals and the announcement.
void AbilityProcHandlerComponent::runQueueStep() {
  while (!m_procQueue.empty()) {
    // Out of the queue first: the cast may end, and step on, before executeTask returns.
    const ProcCast proc = std::move(m_procQueue.front());
    m_procQueue.pop_front();
    // handleEvent raises this count when a triggered cast starts, so a change across executeTask
    // shows that the proc began. If proc A ends inside the call, the nested step may already start
    // B: the count goes from 0 to 2, and this outer step still returns, leaving the rest to the
    // nested one.
    const size_t startedBefore = m_startedProcs;
    if (proc.casterObject) {
      proc.casterObject->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, proc.info));
    }
    if (m_startedProcs != startedBefore) return;
    // Nothing cast it (its caster went, or cannot cast it): no end message will step on.
    gx::engineLog("Proc cast of '%s' did not start; going on with the next",
                  proc.info->progress.getAbilityId().c_str());
  }
  // Making an object disappear can run other code, so the component holds itself until the
  // announcement below is done.
  const gx::gx_shared_ptr<AbilityProcHandlerComponent> holdSelf = gx::gxShared(this);
  while (!m_deferredRemovals.empty()) {
    InteractableObject* object = m_deferredRemovals.front();
    // Taken off the list before it disappears, so a step entered meanwhile cannot handle the same
    // object again.
    m_deferredRemovals.erase(m_deferredRemovals.begin());
    AbilityServices::get().makeDisappear(object);
    AbilityServices::get().releaseInteractable(object);
  }
  announcePendingAction();
}

void AbilityProcHandlerComponent::announcePendingAction() {
  // Moving the action out empties the member first, so an action held during the post is not lost,
  // and a further end message with nothing pending announces nothing.
  const std::unique_ptr<PendingAction> action = std::move(m_pendingAction);
  if (!action) return;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  if (action->kind == kCastAction) {
    bus->post(new AbilityTargetMessage(kMsgCastSettled, action->actor, action->targetInfo));
  } else if (action->kind == kMoveAction) {
    bus->post(new UnitMessage(kMsgMoveSettled, action->value1, action->value2, dynamic_cast<Unit*>(action->actor)));
  }
}

}  // namespace vorrak

#ifndef VORRAK_ABILITIES_ABILITYPROCHANDLERCOMPONENT_H
#define VORRAK_ABILITIES_ABILITYPROCHANDLERCOMPONENT_H

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "abilities/AbilityCastingInfo.h"
#include "base/GxSharedPtr.h"
#include "core/Component.h"
#include "core/IGameEventReceiver.h"

namespace vorrak {

class ActorObject;
class GameObject;
class InteractableObject;

/// Runs proc casts one at a time after the cast or move that triggered them has ended, and only
/// then announces that the whole action is over: 128 for a cast, 45 for a move, posted for a
/// later frame. Interactable objects that ask to disappear meanwhile wait until the queue has
/// drained. The battle map holds one.
class AbilityProcHandlerComponent : public Component, public IGameEventReceiver {
 public:
  static constexpr char kComponentName[] = "AbilityProcHandlerComponent";

  /// Autoreleased and initialised on the object under its name; null when init fails. The
  /// caller adds it to the object.
  static AbilityProcHandlerComponent* create(GameObject* object);
  /// The component of that name on the object, or null.
  static AbilityProcHandlerComponent* getFrom(GameObject* object);
  ~AbilityProcHandlerComponent() override;

  /// Registers for the messages 125, 126 (priority 100), 128, 129, 42, 44 (100), 215, 7, 11, 2.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Leaves the bus and lets go of the queued casts, the held action and the waiting objects;
  /// what it holds may hold the map.
  void dispose() override;
  void handleEvent(const Message& message) override;

  /// True while a proc waits or an action's end is held back.
  bool hasPendingProcs() const { return !m_procQueue.empty() || m_pendingAction != nullptr; }
  size_t getQueuedProcCount() const { return m_procQueue.size(); }

 private:
  struct ProcCast {
    ActorObject* caster;
    gx::gx_shared_ptr<GameObject> casterObject;  ///< keeps the caster while it waits
    std::shared_ptr<AbilityCastingInfo> info;
  };
  /// The cast (kind 0) or move (kind 1) whose end is held back.
  struct PendingAction {
    int kind = 0;
    ActorObject* actor = nullptr;
    gx::gx_shared_ptr<GameObject> actorObject;
    std::shared_ptr<AbilityTargetInfo> targetInfo;
    int value1 = 0;
    int value2 = 0;
  };

  void holdAction(std::unique_ptr<PendingAction> action, ActorObject* actor);
  /// Runs the next proc, or, with none left, lets the waiting objects go and announces the end.
  void runQueueStep();
  void announcePendingAction();

  std::deque<ProcCast> m_procQueue;
  std::unique_ptr<PendingAction> m_pendingAction;
  std::vector<InteractableObject*> m_deferredRemovals;  ///< held through the ability services
  size_t m_startedProcs = 0;                            ///< proc casts that began resolving (their 125 arrived)
};

}  // namespace vorrak

#endif

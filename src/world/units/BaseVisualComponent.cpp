/*
 * Turns condition flags, a base state and a variant number into the one animation a visual should
 * play, and leaves the playing to virtual calls. Tasks and callers change those inputs;
 * updateState derives the target state from them and setStateWithin makes a state current,
 * possibly through a transition. Target and current state are kept apart so that a hit or a
 * transition can play while the target waits. Whoever notices that such an animation has ended
 * must call continueToTargetState.
 */
#include "units/BaseVisualComponent.h"

#include "core/GameObject.h"
#include "units/AnimationTable.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

constexpr char kRestState[] = "stand_idle";
constexpr const char* kOneShots[] = {"pre_move", "pre_move_move", "post_move", "stand_attack", "channeling_loop", "hit"};
constexpr int kOneShotCount = sizeof kOneShots / sizeof kOneShots[0];

bool isOneShot(int index) { return index >= 0 && index < kOneShotCount; }

const char* oneShotState(int index) { return isOneShot(index) ? kOneShots[index] : kRestState; }

}  // namespace

// A "drawable" component of another type gives null through the cast, just as a missing one does.
BaseVisualComponent* BaseVisualComponent::ofUnit(Unit* unit) {
  if (!unit) return nullptr;
  UnitMapRepresentation* representation = unit->getMapRepresentation();
  if (representation && representation->getVisualComponent()) return representation->getVisualComponent();
  return dynamic_cast<BaseVisualComponent*>(unit->getComponent("drawable"));
}

bool BaseVisualComponent::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_owner = owner;
  for (int type : {OBJECT_TASK_VARIANT_CHANGED.value, OBJECT_TASK_DAMAGE_TAKEN.value,
                   OBJECT_TASK_CHANNELING_STARTED.value, OBJECT_TASK_CHANNELING_ENDED.value,
                   OBJECT_TASK_CHANNELING_CANCELLED.value, OBJECT_TASK_LOAD.value}) {
    owner->registerTaskHandler(type, this);
  }
  return true;
}

void BaseVisualComponent::handleTask(const TaskData& task) {
  switch (task.getType()) {
    case OBJECT_TASK_LOAD:
      if (const UnitStorageTaskData* load = taskAs(task, OBJECT_TASK_LOAD)) {
        // The flag is set or cleared to match the loaded state, so channeling from before the load
        // does not linger.
        if (UnitViewServices::get().holdsChannelRecord(load->getState())) {
          setStateFlag(kChanneling);
        } else {
          clearStateFlag(kChanneling);
        }
      }
      break;
    case OBJECT_TASK_CHANNELING_STARTED:
      setStateFlag(kChanneling);
      break;
    case OBJECT_TASK_CHANNELING_ENDED:
    case OBJECT_TASK_CHANNELING_CANCELLED:
      clearStateFlag(kChanneling);
      break;
    case OBJECT_TASK_DAMAGE_TAKEN:
      onDamageTaken(task);
      break;
    case OBJECT_TASK_VARIANT_CHANGED:
      setVariant(task.getFirstValue());
      break;
    default:
      break;
  }
}

void BaseVisualComponent::onDamageTaken(const TaskData& task) {
  const UnitDamageTaskData* damage = taskAs(task, OBJECT_TASK_DAMAGE_TAKEN);
  if (!damage || UnitViewServices::get().isActionHidden()) return;
  // A target whose life state is not 1 shows no hit, while damage that names no target passes this
  // check.
  if (damage->getTarget() && damage->getTarget()->getLifeState() != 1) return;
  if (!isFrozenOrStunned()) setState("hit", false);
}

void BaseVisualComponent::setVariant(int variant) {
  if (variant == m_variant) return;
  m_variant = variant;
  // Nothing else is showing: the new variant's animation shows at once.
  if (m_currentState == m_targetState) setState(m_targetState, true);
}

void BaseVisualComponent::setBaseState(const std::string& stateName) {
  if (stateName == m_baseState) return;
  m_baseState = stateName;
  updateState();
}

// The subclass hears of the flag before updateState runs, so in onStateFlagChanged the flag is
// already new but the target state still old.
void BaseVisualComponent::setStateFlag(int bit) {
  if (hasStateFlag(bit)) return;
  m_flags |= 1u << bit;
  onStateFlagChanged(bit, true);
  updateState();
}

void BaseVisualComponent::clearStateFlag(int bit) {
  if (!hasStateFlag(bit)) return;
  m_flags &= ~(1u << bit);
  onStateFlagChanged(bit, false);
  updateState();
}

// The order of the tests is the priority. With moving and stunned both set the result is
// "stunned"; once stunned is cleared it becomes "move" without anyone setting it again.
std::string BaseVisualComponent::getEffectiveState() const {
  if (hasStateFlag(kFrozen)) return "frozen";
  if (hasStateFlag(kStunned)) return "stunned";
  if (hasStateFlag(kMoving)) return "move";
  if (hasStateFlag(kChanneling)) return "channeling_loop";
  if (!m_baseState.empty()) return m_baseState;
  return kRestState;
}

void BaseVisualComponent::updateState() {
  std::string effective = getEffectiveState();
  if (effective == m_targetState) return;
  // The target is stored before it is known whether the visual can play it, so a missing animation
  // is not tried again until the target changes or continueToTargetState is called.
  m_targetState = std::move(effective);
  setState(m_targetState, true);
}

void BaseVisualComponent::setState(const std::string& stateName, bool loop) {
  // The table's size is enough for a path that uses each of its entries once.
  setStateWithin(stateName, loop, getAnimationTable().size());
}

// When the table leads from the current state to the wanted one through a state the visual has,
// that state is started once instead, and may need a transition of its own. With A to C through B
// and one hop, asking for C in state A plays B. The wanted state is not remembered here; it has to
// be asked for again after B. At 0 hops the table is skipped and the state starts directly.
void BaseVisualComponent::setStateWithin(const std::string& stateName, bool loop, size_t hops) {
  if (hops > 0) {
    const AnimationTableEntry* transition = findAnimationTransition(m_currentState, stateName);
    if (transition && !transition->via.empty() && hasStateAnimation(transition->via)) {
      // Copied: the current state may be the string this refers to once it changes.
      const std::string via = transition->via;
      setStateWithin(via, false, hops - 1);
      return;
    }
  }
  const std::string animation = resolveAnimationName(stateName);
  if (!hasAnimation(animation)) return;
  // Copied because stateName may refer to a member, such as m_targetState, that changes before
  // onStateChanged gets the name.
  const std::string state = stateName;
  m_currentState = state;
  playAnimation(animation, loop);
  onStateChanged(state);
}

std::string BaseVisualComponent::resolveAnimationName(const std::string& stateName) {
  if (m_variant == -1) return stateName;
  // The zero is a fixed part of the name: variant 2 turns "hit" into "hit_02", and variant 12 into
  // "hit_012".
  std::string candidate = stateName + "_0" + std::to_string(m_variant);
  return hasAnimation(candidate) ? candidate : stateName;
}

bool BaseVisualComponent::hasStateAnimation(const std::string& stateName) {
  return hasAnimation(resolveAnimationName(stateName));
}

float BaseVisualComponent::getStateDuration(const std::string& stateName) {
  const std::string animation = resolveAnimationName(stateName);
  return hasAnimation(animation) ? getAnimationDuration(animation) : 0.0f;
}

void BaseVisualComponent::playOneShot(int index) {
  if (isOneShot(index) && isFrozenOrStunned()) return;
  setState(oneShotState(index), false);
}

bool BaseVisualComponent::hasOneShot(int index) {
  // Mirrors the refusal in playOneShot, so a caller does not wait for an animation that would not
  // start.
  if (isOneShot(index) && isFrozenOrStunned()) return false;
  return hasStateAnimation(oneShotState(index));
}

// Frozen and stunned are not considered here, so the length is returned even when playOneShot
// would refuse.
float BaseVisualComponent::getOneShotDuration(int index) { return getStateDuration(oneShotState(index)); }

}  // namespace vorrak

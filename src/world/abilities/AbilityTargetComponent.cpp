/*
 * Keeps the two units and the action of one shown hit, retained from setHitDisplay until a
 * finish-now task, the next hit or destruction empties them. The task takes effect only while both
 * units are set: it stops the action, ends both units' forced visibility and clears the pair.
 */
#include "abilities/AbilityTargetComponent.h"

#include "GxDirector.h"
#include "abilities/AbilityComponent.h"
#include "actions/GxAction.h"
#include "actions/GxActionManager.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

AbilityTargetComponent* AbilityTargetComponent::create(GameObject* owner, int id, const char* name) {
  auto* component = new AbilityTargetComponent();
  return gx::gxCreated(component, component->init(owner, id, name));
}

AbilityTargetComponent::~AbilityTargetComponent() { clear(); }

bool AbilityTargetComponent::init(GameObject* owner, int id, const char* name) {
  auto* unit = dynamic_cast<Unit*>(owner);
  if (!Component::init(owner, id, name) || !unit) return false;
  m_owner = unit;
  unit->registerTaskHandler(OBJECT_TASK_FINISH_NOW, this);
  unit->registerTaskHandler(OBJECT_TASK_ABILITY_TARGETED, this);
  onInit();
  return true;
}

void AbilityTargetComponent::dispose() {
  if (m_owner) m_owner->unregisterTaskHandler(this);
}

void AbilityTargetComponent::handleTask(const TaskData& task) {
  if (task.getType() == OBJECT_TASK_FINISH_NOW && m_source && m_target) onFinishRequested(task);
}

void AbilityTargetComponent::onFinishRequested(const TaskData&) {
  // Runs first, while getSource and getTarget still answer, so an override can read the pair.
  onAttackEnded();
  if (m_pendingVisual) {
    gx::GxDirector::sharedDirector()->getActionManager()->removeAction(m_pendingVisual);
    GX_SAFE_RELEASE_NULL(m_pendingVisual);
  }
  m_source->setRevealed(false, getForcedVisibilityFade(m_source));
  m_target->setRevealed(false, getForcedVisibilityFade(m_target));
  clear();
}

// The new objects are retained before clear releases the old ones: a unit in both pairs could
// otherwise lose its last reference in between.
void AbilityTargetComponent::setHitDisplay(Unit* source, Unit* target, gx::GxAction* pendingVisual) {
  GX_SAFE_RETAIN(source);
  GX_SAFE_RETAIN(target);
  GX_SAFE_RETAIN(pendingVisual);
  clear();
  m_source = source;
  m_target = target;
  m_pendingVisual = pendingVisual;
}

void AbilityTargetComponent::clear() {
  GX_SAFE_RELEASE_NULL(m_source);
  GX_SAFE_RELEASE_NULL(m_target);
  GX_SAFE_RELEASE_NULL(m_pendingVisual);
}

}  // namespace vorrak

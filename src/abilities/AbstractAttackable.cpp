/*
 * Binds an attack component to its unit; onInit runs last, when the owner is stored and both task
 * handlers are registered.
 */
#include "abilities/AbstractAttackable.h"

#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

bool AbstractAttackable::init(GameObject* owner, int id, const char* name) {
  auto* unit = dynamic_cast<Unit*>(owner);
  if (!Component::init(owner, id, name) || !unit) return false;
  m_owner = unit;
  unit->registerTaskHandler(OBJECT_TASK_FINISH_NOW, this);
  unit->registerTaskHandler(OBJECT_TASK_START_ATTACK, this);
  onInit();
  return true;
}

}  // namespace vorrak

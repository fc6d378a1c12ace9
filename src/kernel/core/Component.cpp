/*
 * Sets a component's id and name; a null owner changes neither.
 */
#include "core/Component.h"

namespace vorrak {

bool Component::init(GameObject* owner, int id, const char* name) {
  if (!owner) return false;
  m_id = id;
  if (name) m_name = name;
  return true;
}

}  // namespace vorrak

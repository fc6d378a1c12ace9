/*
 * Ties a game object to the map that is current at init, holding a reference to it until
 * destruction, and registers with the owner for one task type.
 */
#include "map/ReorderComponent.h"

#include "core/GameObject.h"
#include "map/HexMap.h"
#include "units/TaskData.h"

namespace vorrak {

namespace {

constexpr int kTaskReorder = 22;

}  // namespace

ReorderComponent* ReorderComponent::create(GameObject* owner, int id, const char* name) {
  ReorderComponent* component = new ReorderComponent();
  if (!component->init(owner, id, name)) {
    delete component;
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

ReorderComponent::~ReorderComponent() { GX_SAFE_RELEASE(m_map); }

bool ReorderComponent::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_owner = owner;
  HexMap* map = HexMap::getCurrent();
  // Retaining the new map before releasing the old one keeps it alive when both are the same.
  GX_SAFE_RETAIN(map);
  GX_SAFE_RELEASE(m_map);
  m_map = map;
  owner->registerTaskHandler(kTaskReorder, this);
  return true;
}

void ReorderComponent::handleTask(const TaskData& task) {
  if (task.getType() != kTaskReorder) return;
}

}  // namespace vorrak

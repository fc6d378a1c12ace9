/*
 * Registers with its owner for the draw-order task and answers it by copying the unit's node
 * position into its map position and having the map reorder it. The map is the one current at
 * init, kept until destruction or another init.
 */
#include "map/ReorderComponent.h"

#include "core/GameObject.h"
#include "map/HexMap.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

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
  // Retained before the old one is released, so a repeated init on the same map cannot drop its
  // last reference.
  GX_SAFE_RETAIN(map);
  GX_SAFE_RELEASE(m_map);
  m_map = map;
  owner->registerTaskHandler(OBJECT_TASK_DRAW_ORDER, this);
  return true;
}

void ReorderComponent::handleTask(const TaskData& task) {
  if (task.getType() != OBJECT_TASK_DRAW_ORDER) return;
  auto* unit = dynamic_cast<Unit*>(m_owner);
  UnitMapRepresentation* representation = unit ? unit->getMapRepresentation() : nullptr;
  if (!representation || !representation->getParent()) return;
  // A unit stands at height 0, so its node's position is its map position.
  representation->setMapPosition(representation->getPositionX(), representation->getPositionY());
  // Comes after setMapPosition so that the map sees the fresh position.
  if (m_map) m_map->reorderMapObject(representation);
}

}  // namespace vorrak

#include "map/GxMapObjectMoveTo.h"

#include "core/MapObject.h"
#include "map/HexMap.h"

namespace vorrak {

GxMapObjectMoveTo* GxMapObjectMoveTo::create(const gx::GxPoint& position, float duration) {
  auto* action = new GxMapObjectMoveTo();
  return gx::gxCreated(action, action->initWithDuration(duration, position));
}

gx::GxObject* GxMapObjectMoveTo::copyWithZone(gx::GxZone* zone) {
  auto* copy = gx::gxZoneCopy<GxMapObjectMoveTo>(zone);
  GxMoveTo::copyWithZone(static_cast<gx::GxObject*>(copy));
  return copy;
}

void GxMapObjectMoveTo::update(float t) {
  GxMoveTo::update(t);
  auto* object = dynamic_cast<MapObject*>(m_target);
  if (!object) return;
  object->setMapPosition(m_startPosition + m_positionDelta * t);
  // Placing the map point placed the node too; that is this move's doing, not someone else's.
  m_previousPosition = object->getPosition();
  if (HexMap* map = HexMap::getCurrent()) map->reorderMapObject(object);
}

}  // namespace vorrak

#include "map/BattleMapMarker.h"

namespace vorrak {

BattleMapMarker* BattleMapMarker::create(const gx::GxRect& viewArea) {
  auto* marker = new BattleMapMarker();
  marker->setVisibleRect(viewArea);
  return gx::gxCreated(marker, marker->init(nullptr));
}

// A marker on a tile is its own target; it attaches to nothing.
void BattleMapMarker::setTarget(MapObject* target) {
  m_onTile = target == this;
  setAttachedMapObject(m_onTile ? nullptr : target);
}

MapObject* BattleMapMarker::getTarget() const {
  return m_onTile ? const_cast<BattleMapMarker*>(this) : getAttachedMapObject();
}

}  // namespace vorrak

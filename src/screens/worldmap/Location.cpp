#include "worldmap/Location.h"

namespace vorrak {

Location* Location::create(WorldMapLayer* layer, const WorldMapLocationData& data, int kind) {
  Location* location = new Location(kind);
  location->m_data = data;
  location->m_layer = layer;
  if (!location->init()) {
    location->release();
    return nullptr;
  }
  location->autorelease();
  return location;
}

}  // namespace vorrak

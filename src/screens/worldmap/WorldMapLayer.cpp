#include "worldmap/WorldMapLayer.h"

#include "worldmap/Location.h"

namespace vorrak {

WorldMapLayer::~WorldMapLayer() {
  for (Location* location : m_locations) location->release();
}

void WorldMapLayer::addLocation(Location* location) {
  if (!location) return;
  location->retain();
  m_locations.push_back(location);
}

Location* WorldMapLayer::findLocationByName(const std::string& name) const {
  for (Location* location : m_locations) {
    if (location->getId() == name) return location;
  }
  return nullptr;
}

}  // namespace vorrak

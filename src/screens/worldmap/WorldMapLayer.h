#ifndef VORRAK_WORLDMAP_WORLDMAPLAYER_H
#define VORRAK_WORLDMAP_WORLDMAPLAYER_H

#include <string>
#include <vector>

#include "layers/GxLayer.h"

namespace vorrak {

class Location;
class WorldEventHandler;

/// The world-map layer. So far its locations by name.
class WorldMapLayer : public gx::GxLayer {
 public:
  ~WorldMapLayer() override;

  /// Retains the location.
  void addLocation(Location* location);
  /// The first location of that name, or null.
  virtual Location* findLocationByName(const std::string& name) const;
  /// The handler of the map's world events; none yet.
  virtual WorldEventHandler* getWorldEventHandler() const { return nullptr; }

 private:
  std::vector<Location*> m_locations;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_MAP_BATTLEMAPMARKER_H
#define VORRAK_MAP_BATTLEMAPMARKER_H

#include <string>

#include "map/MapServices.h"
#include "quests/MapMarker.h"

namespace vorrak {

/// A quest marker as the battle map keeps it: its target is the marker's attached object, the
/// target name its name, the view area its visible rectangle and the crosshair its companion.
class BattleMapMarker : public MapMarker, public IMapMarker {
 public:
  /// Autoreleased, with the default arrow; null when init fails.
  static BattleMapMarker* create(const gx::GxRect& viewArea);

  void setTarget(MapObject* target) override;
  MapObject* getTarget() const override;
  void setTargetName(const std::string& name) override { setName(name); }
  const std::string& getTargetName() const override { return getName(); }
  void setViewArea(const gx::GxRect& area) override { setVisibleRect(area); }
  void setCrosshair(MapObject* crosshair) override { setCompanionNode(crosshair); }
  MapMarker* asMapMarker() override { return this; }

 private:
  bool m_onTile = false;  ///< its own target: a marker on a tile
};

}  // namespace vorrak

#endif

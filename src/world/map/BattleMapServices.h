#ifndef VORRAK_MAP_BATTLEMAPSERVICES_H
#define VORRAK_MAP_BATTLEMAPSERVICES_H

#include "map/MapServices.h"

namespace vorrak {

/// The map's makers as a battle has them: the fog of war, the weather, the way-cost markers,
/// the aura rings, the proc handler, the gain numbers and the quest markers. What the battle's other parts answer
/// (the computer player, the script manager, the HUD) keeps the defaults until they install
/// their own services over these.
class BattleMapServices : public MapServices {
 public:
  /// The one instance a battle installs while it builds its map.
  static BattleMapServices& shared();

  MapObject* createFogLayer(HexMap* map, uint32_t firstColour, uint32_t secondColour) override;
  gx::GxNode* createWeatherOverlay(int kind, float minimumIntensity, float maximumIntensity) override;
  MapObject* createWayCostIndicator(const std::string& frameName) override;
  MapObject* createAuraDisplay(Context* blackboard) override;
  Component* createProcHandler(HexMap* map) override;
  Component* createMapEffectComponent(HexMap* map) override;
  /// A BattleMapMarker.
  MapObject* createMapMarker(const gx::GxRect& viewArea) override;
};

}  // namespace vorrak

#endif

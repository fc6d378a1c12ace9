#ifndef VORRAK_MAP_MAPSERVICES_H
#define VORRAK_MAP_MAPSERVICES_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "core/ServiceSlot.h"

namespace gx {
class GxNode;
}

namespace vorrak {

class Component;
class Context;
class HexMap;
class HexTile;
class LevelObject;
class MapMarker;
class MapObject;
struct CustomTooltipInfo;

/// What the battle map asks of battle parts that are built apart: the computer player, the
/// action recorder, the performance table, the HUD's tooltips, the quests' markers, and the
/// makers of the fog, weather, way-cost indicators, aura display and the map's ability and
/// effect components. The defaults answer as a battle without those parts would (nothing is
/// made, nothing is pending); a battle installs the full services, tests install doubles.
class MapServices : public ServiceSlot<MapServices> {
 public:
  virtual ~MapServices() = default;

  /// The computer player's worker is planning on the current tiles: the map keeps still.
  virtual bool isAiPlanPending() { return false; }
  /// The action recorder holds a record that concerns the player it keeps for the replay.
  virtual bool replayConcernsWatcher() { return false; }
  /// The device's performance level admits the level object.
  virtual bool admitsLevelObject(const LevelObject& object) { return true; }

  // Makers; each returns an autoreleased object, or null when it cannot.
  /// The fog-of-war layer over the map with the theme's two fog colours (RGBA bytes, red low).
  virtual MapObject* createFogLayer(HexMap* map, uint32_t firstColour, uint32_t secondColour) { return nullptr; }
  /// The weather overlay of a kind, its intensity wandering within the range, started.
  virtual gx::GxNode* createWeatherOverlay(int kind, float minimumIntensity, float maximumIntensity) { return nullptr; }
  /// A faction's way-cost indicator (an IWayCostIndicator) showing the frame.
  virtual MapObject* createWayCostIndicator(const std::string& frameName) { return nullptr; }
  /// The aura rings of the units on the map.
  virtual MapObject* createAuraDisplay(Context* blackboard) { return nullptr; }
  virtual Component* createAbilityCastingComponent(HexMap* map) { return nullptr; }
  virtual Component* createProcHandler(HexMap* map) { return nullptr; }
  /// The gain numbers floating over the map.
  virtual Component* createMapEffectComponent(HexMap* map) { return nullptr; }
  /// A quest marker (an IMapMarker) that keeps its target inside the view area.
  virtual MapObject* createMapMarker(const gx::GxRect& viewArea) { return nullptr; }

  /// Shows a tooltip attached to the tile (message 205 follows).
  virtual void showTileTooltip(HexTile* tile, const CustomTooltipInfo& info) {}
  /// The interactable objects the battle's script manager knows, in registration order.
  virtual std::vector<MapObject*> getInteractableObjects() { return {}; }
  /// The interactable objects of that name.
  virtual std::vector<MapObject*> findInteractableObjects(const std::string& name) { return {}; }
  /// The object shows its tooltip.
  virtual void showObjectTooltip(MapObject* object, const CustomTooltipInfo& info) {}
};

/// What the map does with a quest marker: where it points and what keeps it on screen.
class IMapMarker {
 public:
  virtual ~IMapMarker() = default;
  /// The object it points at (itself for a marker on a tile); not retained.
  virtual void setTarget(MapObject* target) = 0;
  virtual MapObject* getTarget() const = 0;
  virtual void setTargetName(const std::string& name) = 0;
  virtual const std::string& getTargetName() const = 0;
  virtual void setViewArea(const gx::GxRect& area) = 0;
  /// The crosshair drawn under the target, or null.
  virtual void setCrosshair(MapObject* crosshair) = 0;
  /// The marker itself, as messages 193 and 194 carry it.
  virtual MapMarker* asMapMarker() = 0;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_MAP_MAPCONTROLCOMPONENT_H
#define VORRAK_MAP_MAPCONTROLCOMPONENT_H

#include <map>
#include <vector>

#include "base/GxGeometry.h"
#include "core/Component.h"
#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"

namespace gx {
class GxArray;
}

namespace vorrak {

class AnimatedSpineNode;
class ClickActivationComponent;
class HexMap;
class HexTile;
class IMapTargeting;
class MapObject;
class Unit;

/// Acts on the map's gesture tasks: scrolls the map and lets it glide on, zooms it, turns taps
/// into unit selections, orders, clicks on map objects and conversation markers, or steps of
/// choosing an ability's target, and runs the target crosshair the player drags. Taps can be
/// restricted to a list of allowed tiles (tasks 106 and 107).
class MapControlComponent : public Component, public IGameEventReceiver {
 public:
  /// Autoreleased; null when the owner is no map.
  static MapControlComponent* create(GameObject* owner, int id, const char* name);
  ~MapControlComponent() override;

  using Component::init;
  /// Registers for the gesture tasks on the map and for its messages; makes the crosshair.
  bool init(GameObject* owner, int id, const char* name) override;
  void handleTask(const TaskData& task) override;
  void handleEvent(const Message& message) override;

  /// Retained; null when the overlay factory made none.
  MapObject* getCrosshair() const { return m_crosshair; }
  bool isCrosshairGrabbed() const { return m_crosshairGrabbed; }
  /// The delta of the latest drag that scrolled the map; the glide goes on with ten of them.
  const gx::GxPoint& getLastDragDelta() const { return m_lastDragDelta; }
  /// Empty: every tile is allowed. A null entry stands for a position outside the map.
  const std::vector<HexTile*>& getAllowedTiles() const { return m_allowedTiles; }

 private:
  /// What every task starts from: its first two values as a GL point, that point on the map,
  /// the tile under it and the cast waiting for a target.
  struct TaskContext {
    gx::GxPoint point;
    gx::GxPoint mapPoint;
    Coordinate position;
    HexTile* tile = nullptr;
    IMapTargeting* targeting = nullptr;
    int state = 0;
  };

  TaskContext readContext(const TaskData& task) const;
  bool isAllowed(HexTile* tile) const;
  void passOn(const TaskData& task, const TaskContext& context);
  void tap(const TaskContext& context);
  /// The unit figure, clickable object or conversation marker under the tap; true when the tap
  /// was used up. May replace the tap's tile with that of a unit it hit.
  bool tapOnFigures(const TaskContext& context, HexTile*& tile);
  void tapToSelect(const TaskContext& context, HexTile* tile);
  void tapToTarget(const TaskContext& context, HexTile* tile);
  bool isInRange(const TaskContext& context, HexTile* tile, int kind) const;
  void touchBegan(const TaskContext& context);
  void moveCrosshair(const TaskContext& context);
  void scrollAtEdge(const gx::GxPoint& point);
  void zoom(const TaskData& task);
  void drag(const TaskData& task, const TaskContext& context);
  /// The tile a crosshair drag aims at; sends 121 when it changes.
  void dragCrosshair(const TaskContext& context, const gx::GxPoint& fingerOnMap, HexTile* underFinger);
  void gestureEnded(const TaskContext& context);

  /// Puts an invisible crosshair on the map at `position`.
  void showCrosshairAt(const gx::GxPoint& position);
  void moveCrosshairTo(const gx::GxPoint& position);
  bool crosshairIsAt(const gx::GxPoint& position) const;
  bool crosshairVisible() const;
  HexTile* getCasterTile(const IMapTargeting* targeting) const;
  /// The tiles under the caster's "ability.range"; null when it is no array.
  gx::GxArray* getRangeList(const IMapTargeting* targeting) const;
  /// Dispatches 116 or 114 for the cast.
  void sendAbilityMessage(int type, const IMapTargeting* targeting) const;
  void sendTileMessage(int type, HexTile* tile) const;

  HexMap* m_map = nullptr;
  std::vector<HexTile*> m_allowedTiles;  ///< not retained
  gx::GxPoint m_lastDragDelta;
  MapObject* m_crosshair = nullptr;  ///< retained
  bool m_crosshairGrabbed = false;
  std::multimap<int, ClickActivationComponent*> m_clickables;  ///< by pick order; not retained
  std::vector<AnimatedSpineNode*> m_tapListeners;              ///< not retained
};

}  // namespace vorrak

#endif

#ifndef VORRAK_MAP_MAPINPUTSERVICES_H
#define VORRAK_MAP_MAPINPUTSERVICES_H

#include <vector>

#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "core/ServiceSlot.h"

namespace vorrak {

class AnimatedSpineNode;
class ClickActivationComponent;
class MapObject;
class Unit;

/// What the map's touch input and control ask of the battle utilities, the path finder, the
/// interactable objects and the unit visuals. The defaults call them. Tests install doubles.
class MapInputServices : public ServiceSlot<MapInputServices> {
 public:
  virtual ~MapInputServices() = default;

  // The global input-block counter: above 0, new touches on the map are ignored.
  virtual bool isInputBlocked();
  virtual void pushInputBlock();
  /// Never below 0.
  virtual void popInputBlock();
  /// Back to 0, as the battle scene does when it is set up and destroyed.
  virtual void resetInputBlock();

  /// The visible screen in design points; the whole window here.
  virtual gx::GxRect getVisibleRect();
  /// The unit stands on a visible tile of the current map and belongs to "active.player".
  virtual bool canSelectUnit(Unit* unit);
  /// Every position within `radius` tiles of any of `tiles`, ordered by row, then column; none
  /// for a radius of 0 or less. Positions outside the map are listed too.
  virtual std::vector<Coordinate> collectTilesInRange(const std::vector<Coordinate>& tiles, int radius);
  /// The positions that `unit` sees from its own tiles; the default knows no blockers.
  virtual std::vector<Coordinate> filterTilesInLineOfSight(Unit* unit, int range, const std::vector<Coordinate>& tiles);

  /// An interactable object of the battle's script host occupies the tile; none outside a battle.
  virtual bool hasInteractableAt(const Coordinate& tile);
  /// The pick order of the component's interactable object.
  virtual int getPickOrder(ClickActivationComponent* component);
  /// The component's interactable object; null when it has none.
  virtual MapObject* getClickableObject(ClickActivationComponent* component);
  /// The component's tap.
  virtual void click(ClickActivationComponent* component);
  /// The conversation marker's figure holds the point (GL coordinates).
  virtual bool tapListenerContains(AnimatedSpineNode* node, const gx::GxPoint& point);
};

}  // namespace vorrak

#endif

#ifndef VORRAK_MAP_MAPOVERLAYS_H
#define VORRAK_MAP_MAPOVERLAYS_H

#include <functional>
#include <string>

#include "core/MapObject.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxAction;
class GxArray;
}  // namespace gx

namespace vorrak {

/// What the map asks of a range border or range background it shows.
class IRangeOverlay {
 public:
  virtual ~IRangeOverlay() = default;
  /// Fades from the current opacity to full opacity, at which the overlay shows its own alpha.
  virtual gx::GxAction* createFadeAction(float duration) = 0;
  /// Fades out, then leaves the map.
  virtual void fadeOutAndRemove(float duration) = 0;
};

/// What the map asks of the way-cost indicator of a faction.
class IWayCostIndicator {
 public:
  virtual ~IWayCostIndicator() = default;
  virtual void showAnimated(float duration) = 0;
  virtual void hideAnimated(float duration) = 0;
};

/// What the map tells its weather overlay when the view moves.
class IWeatherView {
 public:
  virtual ~IWeatherView() = default;
  /// The map point at the middle of the window, untilted.
  virtual void setViewPosition(float x, float y) = 0;
};

/// A plain overlay node with opacity and nothing to draw: what a tile shows until real markers
/// are plugged in.
class TileOverlayNode : public MapObject, public solvane::DefaultRGBAProtocol {
 public:
  /// Autoreleased, initialised without a context.
  static TileOverlayNode* create();
};

/// Makes the overlay objects of the map and its tiles. The marker and range classes plug in
/// here; every maker returns an autoreleased map object, or null when it cannot.
struct MapOverlayFactory {
  /// The selection ring: inner and outer frame of the first side, then of the second side.
  std::function<MapObject*(const std::string& innerFirst, const std::string& outerFirst,
                           const std::string& innerSecond, const std::string& outerSecond)>
      createSelector;
  /// The marker of an intermediate path step.
  std::function<MapObject*(const std::string& frame, const std::string& secondFrame)> createMovementStep;
  /// A range background over `tiles` (GxArray of HexTile) that spares `earlierTiles`; an
  /// IRangeOverlay.
  std::function<MapObject*(gx::GxArray* tiles, gx::GxArray* earlierTiles, int colourIndex, int mode)>
      createRangeBackground;
  /// The outline of `tiles`; an IRangeOverlay.
  std::function<MapObject*(gx::GxArray* tiles, int colourIndex)> createRangeBorder;
  /// The map control's target crosshair; an ITargetCrosshair.
  std::function<MapObject*()> createCrosshair;

  /// The process-wide makers. The tile markers default to TileOverlayNode, the crosshair to
  /// PlainCrosshair; the range makers to none, so no range is drawn.
  static MapOverlayFactory& get();
  /// Back to the defaults.
  static void reset();
};

}  // namespace vorrak

#endif

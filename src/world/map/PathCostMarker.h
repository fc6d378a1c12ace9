#ifndef VORRAK_MAP_PATHCOSTMARKER_H
#define VORRAK_MAP_PATHCOSTMARKER_H

#include <string>

#include "core/MapObject.h"
#include "map/MapOverlays.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxSprite;
}  // namespace gx

namespace vorrak {

class Context;

/// The marker on the tile whose way cost the map shows: one sprite of a side's frame, shown and
/// hidden with short fades. The map moves it from tile to tile and writes the cost beside it.
class PathCostMarker : public MapObject, public solvane::DefaultRGBAProtocol, public IWayCostIndicator {
 public:
  /// Autoreleased, without a parent context; null when the frame does not exist.
  static PathCostMarker* create(const std::string& frameName);
  ~PathCostMarker() override;

  using MapObject::init;
  virtual bool init(Context* context, const std::string& frameName);

  /// Stops what runs, shows the marker and fades it in from its current opacity.
  void showAnimated(float duration) override;
  /// Stops what runs, fades the marker out, then hides it.
  void hideAnimated(float duration) override;

  gx::GxSprite* getSprite() const { return m_sprite; }

 private:
  gx::GxSprite* m_sprite = nullptr;  ///< retained; the only child
};

}  // namespace vorrak

#endif

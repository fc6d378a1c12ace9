#ifndef VORRAK_MAP_TARGETCROSSHAIR_H
#define VORRAK_MAP_TARGETCROSSHAIR_H

#include "core/MapObject.h"

namespace vorrak {

/// What the map control asks of its target crosshair, a map object that is visible only while
/// it is on the running map.
class ITargetCrosshair {
 public:
  virtual ~ITargetCrosshair() = default;
  /// Grows or shrinks the sight over the animation time to cover a target of that many tiles.
  virtual void setSize(int tiles) = 0;
  /// The time of every resize and of the map control's crosshair moves.
  virtual float getAnimationTime() const { return 0.3f; }
};

/// A crosshair that draws nothing, until the target markers plug theirs into the overlay
/// factory: draw layer 6, shown on entering the map and hidden on leaving it.
class PlainCrosshair : public MapObject, public ITargetCrosshair {
 public:
  /// Autoreleased, invisible.
  static PlainCrosshair* create();

  void onEnter() override;
  void onExit() override;
  void setSize(int tiles) override { m_size = tiles; }
  int getSize() const { return m_size; }

 private:
  int m_size = 1;
};

}  // namespace vorrak

#endif

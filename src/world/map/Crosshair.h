#ifndef VORRAK_MAP_CROSSHAIR_H
#define VORRAK_MAP_CROSSHAIR_H

#include "core/MapObject.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxSprite;
}  // namespace gx

namespace vorrak {

/// The rotating target sight that lies flat on the map over the unit or tile being aimed at;
/// it grows with the size of its target. Shown only while it is on the running scene.
class Crosshair : public MapObject, public solvane::DefaultRGBAProtocol {
 public:
  /// How long every resize takes; the map control moves the crosshair in this time too.
  static constexpr float kAnimationTime = 0.3f;

  /// Autoreleased; null when the sight's frame "crosshair_good" is missing.
  static Crosshair* create();
  ~Crosshair() override;

  using MapObject::init;
  bool init() override;
  /// Shows the sight at three tile widths, shrinking to one and turning once every 10 s.
  void onEnter() override;
  /// Hides the sight and stops its animations.
  void onExit() override;
  /// Scales the sight to cover a target of that many tiles.
  void setSize(int tiles);

  float getAnimationTime() const { return kAnimationTime; }
  gx::GxSprite* getSight() const { return m_sight; }

 private:
  /// The sight's scale for a width in map points.
  float scaleFor(float width) const;
  float tileWidth() const;

  gx::GxSprite* m_sight = nullptr;  ///< retained; child at z order 1
};

}  // namespace vorrak

#endif

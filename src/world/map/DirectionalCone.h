#ifndef VORRAK_MAP_DIRECTIONALCONE_H
#define VORRAK_MAP_DIRECTIONALCONE_H

#include <vector>

#include "base/GxTypes.h"
#include "core/MapObject.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxTexture2D;
}  // namespace gx

namespace vorrak {

/// What the cone reads of the directional ability being cast: its area formulas evaluated for
/// the caster and the caster's progress of that ability.
class IDirectionalConeSource {
 public:
  virtual ~IDirectionalConeSource() = default;
  /// The area-angle formula, in degrees.
  virtual float getConeAngle() = 0;
  /// The area-radius formula, in tiles.
  virtual int getConeRadius() = 0;
};

/// The flat, pulsing cone that previews a directional ability while its direction is chosen:
/// a quarter-circle texture on four vertices, flattened to the map's look.
class DirectionalCone : public MapObject, public solvane::DefaultRGBAProtocol {
 public:
  /// The map's flattening of circles.
  static constexpr float kVerticalScale = 0.64951897f;

  /// Autoreleased. The source (the casting component) is not retained.
  static DirectionalCone* create(IDirectionalConeSource* castingComponent);
  ~DirectionalCone() override;

  using MapObject::init;
  virtual bool init(IDirectionalConeSource* castingComponent);
  /// Shows the cone pulsing between opacity 192 and 32 every 2 s.
  void onEnter() override;
  void onExit() override;
  void draw() override;
  /// Every vertex takes the cone's own opacity.
  void updateDisplayedOpacity(unsigned char parentOpacity) override;

  /// Rebuilds the vertices for the direction, rounded to whole degrees (counter-clockwise from
  /// the map's +x axis).
  void setDirection(float degrees);
  int getDirection() const { return m_direction; }
  const std::vector<gx::gxV2F_C4B_T2F>& getVertices() const { return m_vertices; }

 private:
  IDirectionalConeSource* m_castingComponent = nullptr;
  int m_direction = 0;
  std::vector<gx::gxV2F_C4B_T2F> m_vertices;
  gx::GxTexture2D* m_texture = nullptr;  ///< retained
};

}  // namespace vorrak

#endif

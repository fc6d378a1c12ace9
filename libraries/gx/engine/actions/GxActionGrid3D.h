/*
 * Declares effects that deform a single continuous mesh on the target. Each has a create function
 * that returns an initialised, autoreleased action, and an update that the running action calls
 * with its progress. Effects built on the amplitude base expose a rate that an amplitude wrapper
 * can drive; the flips, the lens and the shake do not use that base. Positions and radii are
 * compared with vertex coordinates, so they are in the mesh's units, not in grid cells.
 */
#ifndef GX_ACTIONS_GXACTIONGRID3D_H
#define GX_ACTIONS_GXACTIONGRID3D_H

#include "actions/GxActionGrid.h"

namespace gx {

/// Sine waves in depth across the mesh.
class GxWaves3D : public GxAmplitudeGridAction<GxGrid3DAction> {
 public:
  static GxWaves3D* create(float duration, const GxSize& gridSize, unsigned int waves, float amplitude);
  // This overload would hide the inherited two-argument one, so the using declaration below brings
  // that back into scope. The other effects do the same.
  bool initWithDuration(float duration, const GxSize& gridSize, unsigned int waves, float amplitude);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  // Full sine cycles over the action's duration, whatever its length in seconds.
  unsigned int m_waves = 0;
};

/// Turns a 1 × 1 mesh over about its vertical axis.
class GxFlipX3D : public GxGrid3DAction {
 public:
  static GxFlipX3D* create(float duration);
  // Virtual with one argument, and it leads to initWithSize; the vertical flip relies on both.
  virtual bool initWithDuration(float duration);
  using GxGridAction::initWithDuration;
  /// Refuses any grid but 1 × 1.
  virtual bool initWithSize(const GxSize& gridSize, float duration);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
};

/// Turns a 1 × 1 mesh over about its horizontal axis.
class GxFlipY3D : public GxFlipX3D {
 public:
  static GxFlipY3D* create(float duration);
  GxObject* copyWithZone(GxZone* zone) override;
  // Only the motion differs from the parent class; initialisation and the size check are
  // inherited.
  void update(float t) override;
};

/// A lens bulging the mesh around a position; computed again only when the position moves.
class GxLens3D : public GxGrid3DAction {
 public:
  static GxLens3D* create(float duration, const GxSize& gridSize, const GxPoint& position, float radius);
  bool initWithDuration(float duration, const GxSize& gridSize, const GxPoint& position, float radius);
  using GxGridAction::initWithDuration;
  float getLensEffect() const { return m_lensEffect; }
  void setLensEffect(float lensEffect) { m_lensEffect = lensEffect; }
  const GxPoint& getPosition() const { return m_position; }
  // Marks the lens for recomputation only if the position differs from the stored one.
  void setPosition(const GxPoint& position);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  // Centre of the lens, compared directly with the vertices' x and y.
  GxPoint m_position;
  float m_radius = 0;
  // Serves both as the exponent on closeness and as the factor on height. At 1 the rise is simply
  // radius minus distance, a cone; at 0 the mesh stays flat.
  float m_lensEffect = 0.7f;
  // True while the mesh does not yet show the current position; update returns at once when it is
  // false.
  bool m_dirty = false;
};

/// Ripples spreading from a position within a radius.
class GxRipple3D : public GxAmplitudeGridAction<GxGrid3DAction> {
 public:
  static GxRipple3D* create(float duration, const GxSize& gridSize, const GxPoint& position, float radius,
                            unsigned int waves, float amplitude);
  bool initWithDuration(float duration, const GxSize& gridSize, const GxPoint& position, float radius,
                        unsigned int waves, float amplitude);
  using GxGridAction::initWithDuration;
  const GxPoint& getPosition() const { return m_position; }
  // Needs no dirty flag, unlike the lens: update recomputes the ripple every frame, so a new
  // centre shows at the next one.
  void setPosition(const GxPoint& position) { m_position = position; }
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  GxPoint m_position;
  // Vertices at this distance or beyond are written back at rest.
  float m_radius = 0;
  unsigned int m_waves = 0;
};

/// Random jitter of every mesh point.
class GxShaky3D : public GxGrid3DAction {
 public:
  static GxShaky3D* create(float duration, const GxSize& gridSize, int range, bool shakeZ);
  bool initWithDuration(float duration, const GxSize& gridSize, int range, bool shakeZ);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  // Largest offset downwards; upwards the limit is one less, as gxGridRandom excludes the top
  // value.
  int m_randrange = 0;
  // When false, depth keeps its original value and only x and y tremble.
  bool m_shakeZ = false;
};

/// Liquid-like sway of the interior points; the border stays.
class GxLiquid : public GxAmplitudeGridAction<GxGrid3DAction> {
 public:
  static GxLiquid* create(float duration, const GxSize& gridSize, unsigned int waves, float amplitude);
  bool initWithDuration(float duration, const GxSize& gridSize, unsigned int waves, float amplitude);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  unsigned int m_waves = 0;
};

/// Flat sine waves across the interior, horizontally and/or vertically.
class GxWaves : public GxAmplitudeGridAction<GxGrid3DAction> {
 public:
  static GxWaves* create(float duration, const GxSize& gridSize, unsigned int waves, float amplitude, bool horizontal,
                         bool vertical);
  bool initWithDuration(float duration, const GxSize& gridSize, unsigned int waves, float amplitude, bool horizontal,
                        bool vertical);
  using GxGridAction::initWithDuration;
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  unsigned int m_waves = 0;
  // Shifts x by a sine of y, so vertical lines bend.
  bool m_vertical = false;
  // Shifts y by a sine of x, so horizontal lines bend.
  bool m_horizontal = false;
};

/// A twirl about a position.
class GxTwirl : public GxAmplitudeGridAction<GxGrid3DAction> {
 public:
  static GxTwirl* create(float duration, const GxSize& gridSize, const GxPoint& position, unsigned int twirls,
                         float amplitude);
  bool initWithDuration(float duration, const GxSize& gridSize, const GxPoint& position, unsigned int twirls,
                        float amplitude);
  using GxGridAction::initWithDuration;
  const GxPoint& getPosition() const { return m_position; }
  void setPosition(const GxPoint& position) { m_position = position; }
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  // Pivot of the rotation. The amount of turn depends on the distance from the grid's middle
  // instead, so moving this does not move the strongest twist.
  GxPoint m_position;
  // Number of complete swings, out to each side and back, over the duration; not a count of full
  // turns.
  unsigned int m_twirls = 0;
};

/// rand() % (2·range) − range; a range of 0 gives no displacement.
int gxGridRandom(int range);

}  // namespace gx

#endif

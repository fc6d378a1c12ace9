/*
 * Mesh effects that compute displaced vertices from the elapsed fraction t. Each update fetches
 * the target's mesh, returns if there is none, reads original vertices and writes the displaced
 * ones back. Starting from the originals keeps displacement from building up between frames, so a
 * frame depends on t and the action's settings, plus random numbers in the shaking effect. The
 * lens is the exception in timing: it ignores t and rewrites the mesh only when marked dirty.
 * Creation goes through the matching initWithDuration, and copies are initialised again from the
 * stored settings.
 */
#include "actions/GxActionGrid3D.h"

#include <cmath>
#include <cstdlib>

#include "base/GxLog.h"

namespace gx {

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

int gxGridRandom(int range) {
  // The range divides: zero means no shake rather than a division by zero.
  if (range == 0) return 0;
  // The upper end is excluded: for a range of 3, rand() % 6 gives 0 to 5, and the result runs from
  // -3 to 2.
  return std::rand() % (range * 2) - range;
}

GxWaves3D* GxWaves3D::create(float duration, const GxSize& gridSize, unsigned int waves, float amplitude) {
  return gxCreateGridAction<GxWaves3D>(duration, gridSize, waves, amplitude);
}

bool GxWaves3D::initWithDuration(float duration, const GxSize& gridSize, unsigned int waves, float amplitude) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_waves = waves;
  m_amplitude = amplitude;
  // Full strength by default; a wrapping amplitude action overwrites this before each update.
  m_amplitudeRate = 1;
  return true;
}

GxObject* GxWaves3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxWaves3D>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_waves, m_amplitude);
  return copy;
}

// The time term makes m_waves full cycles as t goes from 0 to 1, and the position term delays the
// wave along x + y. With 2 waves, the vertex at the origin reaches its full height at t = 0.125,
// where the phase is pi / 2. Other vertices may already be displaced at t = 0, since their
// position term is not zero.
void GxWaves3D::update(float t) {
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  gxForEachGridPoint(m_gridSize, 0, 0, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxVertex3F v = grid->originalVertex(pos);
    v.z += std::sin(kPi * t * m_waves * 2 + (v.y + v.x) * 0.01f) * m_amplitude * m_amplitudeRate;
    grid->setVertex(pos, v);
  });
}

GxFlipX3D* GxFlipX3D::create(float duration) { return gxCreateGridAction<GxFlipX3D>(duration); }

// The 1 × 1 size is supplied here and checked in initWithSize, which is virtual and shared with
// the vertical flip.
bool GxFlipX3D::initWithDuration(float duration) { return initWithSize(GxSize(1, 1), duration); }

bool GxFlipX3D::initWithSize(const GxSize& gridSize, float duration) {
  const bool single = gridSize.width == 1 && gridSize.height == 1;
  GX_ASSERT(single, "Grid size must be (1,1)");
  // Also refuses in builds where the assertion is compiled out: update addresses just the four
  // corners (0,0) to (1,1).
  if (!single) return false;
  return GxGridAction::initWithDuration(duration, gridSize);
}

GxObject* GxFlipX3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxFlipX3D>(zone, this);
  copy->initWithSize(m_gridSize, m_duration);
  return copy;
}

// Swaps the two columns of the quad while pushing them apart in depth. For a width of 100 at t =
// 0.5, mx is about 0.707, so diffX is about 29.3 and diffZ is 25: the near column moves to x =
// 29.3 and rises by 25, the far one to 70.7 and sinks by 25. At t = 1 the columns have changed
// places.
void GxFlipX3D::update(float t) {
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  const float angle = kPi * t;
  const float mz = std::sin(angle);
  // Half the angle, so this falls from 1 to 0 over the whole duration, whereas mz rises and
  // returns to about 0.
  const float mx = std::cos(angle / 2);
  const float x0 = grid->originalVertex(GxPoint(1, 1)).x;
  const float x1 = grid->originalVertex(GxPoint(0, 0)).x;
  GxPoint a(0, 0), b(0, 1), c(1, 0), d(1, 1);
  float x = x0;
  // When point (0,0) lies at the larger x, as on a mirrored mesh, the columns trade roles. a and b
  // then still name the column with the smaller x, and x still holds the larger coordinate.
  if (!(x0 > x1)) {
    c = GxPoint(0, 0);
    d = GxPoint(0, 1);
    a = GxPoint(1, 0);
    b = GxPoint(1, 1);
    x = x1;
  }
  const float diffX = x - x * mx;
  const float diffZ = std::fabs(std::floor(x * mz / 4.0f));
  for (const GxPoint& p : {a, b}) {
    gxVertex3F v = grid->originalVertex(p);
    // Assigned, not added: the motion takes this column to start at x = 0.
    v.x = diffX;
    v.z += diffZ;
    grid->setVertex(p, v);
  }
  for (const GxPoint& p : {c, d}) {
    gxVertex3F v = grid->originalVertex(p);
    v.x -= diffX;
    v.z -= diffZ;
    grid->setVertex(p, v);
  }
}

// Calls the inherited one-argument initWithDuration, so the 1 × 1 rule applies here too.
GxFlipY3D* GxFlipY3D::create(float duration) { return gxCreateGridAction<GxFlipY3D>(duration); }

GxObject* GxFlipY3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxFlipY3D>(zone, this);
  copy->initWithSize(m_gridSize, m_duration);
  return copy;
}

void GxFlipY3D::update(float t) {
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  const float angle = kPi * t;
  const float mz = std::sin(angle);
  const float my = std::cos(angle / 2);
  const float y0 = grid->originalVertex(GxPoint(1, 1)).y;
  const float y1 = grid->originalVertex(GxPoint(0, 0)).y;
  GxPoint a(0, 0), b(0, 1), c(1, 0), d(1, 1);
  float y = y0;
  // As with columns, the rows trade roles when (0,0) has the larger y, so a and c are the row with
  // the smaller y.
  if (!(y0 > y1)) {
    b = GxPoint(0, 0);
    a = GxPoint(0, 1);
    d = GxPoint(1, 0);
    c = GxPoint(1, 1);
    y = y1;
  }
  const float diffY = y - y * my;
  const float diffZ = std::fabs(std::floor(y * mz / 4.0f));
  for (const GxPoint& p : {a, c}) {
    gxVertex3F v = grid->originalVertex(p);
    v.y = diffY;
    v.z += diffZ;
    grid->setVertex(p, v);
  }
  for (const GxPoint& p : {b, d}) {
    gxVertex3F v = grid->originalVertex(p);
    v.y -= diffY;
    v.z -= diffZ;
    grid->setVertex(p, v);
  }
}

GxLens3D* GxLens3D::create(float duration, const GxSize& gridSize, const GxPoint& position, float radius) {
  return gxCreateGridAction<GxLens3D>(duration, gridSize, position, radius);
}

bool GxLens3D::initWithDuration(float duration, const GxSize& gridSize, const GxPoint& position, float radius) {
  GxGridAction::initWithDuration(duration, gridSize);
  // A starting value that makes setPosition see a change, and so mark the lens dirty, for any
  // position other than (-1, -1). Without it, initialising again with the same position would skip
  // the redraw.
  m_position = GxPoint(-1, -1);
  setPosition(position);
  m_radius = radius;
  m_lensEffect = 0.7f;
  return true;
}

void GxLens3D::setPosition(const GxPoint& position) {
  // An unchanged position must not set the flag, or every repeated call would cost a full pass
  // over the mesh.
  if (position.x == m_position.x && position.y == m_position.y) return;
  m_position = position;
  m_dirty = true;
}

GxObject* GxLens3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxLens3D>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_position, m_radius);
  return copy;
}

// Raises vertices inside the radius by a power curve of their closeness to the centre. With radius
// 100, effect 0.7 and distance 50, preLog is 0.5, newR is 0.5 to the power 0.7 times 100, about
// 61.6, and z grows by about 43.1.
void GxLens3D::update(float) {
  if (!m_dirty) return;
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  gxForEachGridPoint(m_gridSize, 0, 0, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxVertex3F v = grid->originalVertex(pos);
    const float dx = m_position.x - v.x, dy = m_position.y - v.y;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r < m_radius) {
      float preLog = (m_radius - r) / m_radius;
      // Keeps zero out of the logarithm, which would give minus infinity.
      if (preLog == 0) preLog = 0.001f;
      const float newR = std::exp(std::log(preLog) * m_lensEffect) * m_radius;
      if (r > 0) v.z += newR * m_lensEffect;
    }
    // Vertices outside the radius are written too, which flattens the place a moved lens has left.
    grid->setVertex(pos, v);
  });
  // Cleared only after a full pass. The early return without a mesh leaves it set, so a later
  // update tries again.
  m_dirty = false;
}

GxRipple3D* GxRipple3D::create(float duration, const GxSize& gridSize, const GxPoint& position, float radius,
                               unsigned int waves, float amplitude) {
  return gxCreateGridAction<GxRipple3D>(duration, gridSize, position, radius, waves, amplitude);
}

bool GxRipple3D::initWithDuration(float duration, const GxSize& gridSize, const GxPoint& position, float radius,
                                  unsigned int waves, float amplitude) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_position = position;
  m_radius = radius;
  m_waves = waves;
  m_amplitude = amplitude;
  m_amplitudeRate = 1;
  return true;
}

GxObject* GxRipple3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxRipple3D>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_position, m_radius, m_waves, m_amplitude);
  return copy;
}

// The phase grows towards the centre, so crests travel outwards as t advances. The squared
// closeness fades them to nothing at the rim: with radius 100 and distance 50, rate is 0.25, a
// quarter of the amplitude.
void GxRipple3D::update(float t) {
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  gxForEachGridPoint(m_gridSize, 0, 0, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxVertex3F v = grid->originalVertex(pos);
    const float dx = m_position.x - v.x, dy = m_position.y - v.y;
    const float r = std::sqrt(dx * dx + dy * dy);
    // This also protects the division below: with a radius of 0 no distance is smaller, so the
    // branch is not entered.
    if (r < m_radius) {
      const float rr = m_radius - r;
      const float rate = (rr / m_radius) * (rr / m_radius);
      v.z += std::sin(t * kPi * m_waves * 2 + rr * 0.1f) * m_amplitude * m_amplitudeRate * rate;
    }
    grid->setVertex(pos, v);
  });
}

GxShaky3D* GxShaky3D::create(float duration, const GxSize& gridSize, int range, bool shakeZ) {
  return gxCreateGridAction<GxShaky3D>(duration, gridSize, range, shakeZ);
}

bool GxShaky3D::initWithDuration(float duration, const GxSize& gridSize, int range, bool shakeZ) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_randrange = range;
  m_shakeZ = shakeZ;
  return true;
}

GxObject* GxShaky3D::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxShaky3D>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_randrange, m_shakeZ);
  return copy;
}

// Each axis gets its own random offset from the original position, so points tremble around their
// place rather than drift. Time is ignored, and the shake is equally strong throughout.
void GxShaky3D::update(float) {
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  gxForEachGridPoint(m_gridSize, 0, 0, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxVertex3F v = grid->originalVertex(pos);
    v.x += gxGridRandom(m_randrange);
    v.y += gxGridRandom(m_randrange);
    if (m_shakeZ) v.z += gxGridRandom(m_randrange);
    grid->setVertex(pos, v);
  });
}

GxLiquid* GxLiquid::create(float duration, const GxSize& gridSize, unsigned int waves, float amplitude) {
  return gxCreateGridAction<GxLiquid>(duration, gridSize, waves, amplitude);
}

bool GxLiquid::initWithDuration(float duration, const GxSize& gridSize, unsigned int waves, float amplitude) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_waves = waves;
  m_amplitude = amplitude;
  m_amplitudeRate = 1;
  return true;
}

GxObject* GxLiquid::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxLiquid>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_waves, m_amplitude);
  return copy;
}

void GxLiquid::update(float t) {
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  // Starting at 1 with an inset of 1 skips the border: on a 4 × 3 grid, i runs from 1 to 3 and j
  // from 1 to 2.
  gxForEachGridPoint(m_gridSize, 1, 1, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxVertex3F v = grid->originalVertex(pos);
    // Each axis sways by its own coordinate, so neighbouring points bunch together and spread
    // apart instead of bending into a wave.
    v.x += std::sin(t * kPi * m_waves * 2 + v.x * 0.01f) * m_amplitude * m_amplitudeRate;
    v.y += std::sin(t * kPi * m_waves * 2 + v.y * 0.01f) * m_amplitude * m_amplitudeRate;
    grid->setVertex(pos, v);
  });
}

GxWaves* GxWaves::create(float duration, const GxSize& gridSize, unsigned int waves, float amplitude, bool horizontal,
                         bool vertical) {
  return gxCreateGridAction<GxWaves>(duration, gridSize, waves, amplitude, horizontal, vertical);
}

bool GxWaves::initWithDuration(float duration, const GxSize& gridSize, unsigned int waves, float amplitude,
                               bool horizontal, bool vertical) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_waves = waves;
  m_amplitude = amplitude;
  m_amplitudeRate = 1;
  m_horizontal = horizontal;
  m_vertical = vertical;
  return true;
}

GxObject* GxWaves::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxWaves>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_waves, m_amplitude, m_horizontal, m_vertical);
  return copy;
}

void GxWaves::update(float t) {
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  // Walks the whole mesh, border included, unlike the liquid effect.
  gxForEachGridPoint(m_gridSize, 0, 0, [&](const GxPoint& pos, unsigned int, unsigned int) {
    gxVertex3F v = grid->originalVertex(pos);
    if (m_vertical) v.x += std::sin(t * kPi * m_waves * 2 + v.y * 0.01f) * m_amplitude * m_amplitudeRate;
    // Runs after the x shift, so with both flags set this wave is sampled at the already displaced
    // x; swapping the two lines changes the shape.
    if (m_horizontal) v.y += std::sin(t * kPi * m_waves * 2 + v.x * 0.01f) * m_amplitude * m_amplitudeRate;
    grid->setVertex(pos, v);
  });
}

GxTwirl* GxTwirl::create(float duration, const GxSize& gridSize, const GxPoint& position, unsigned int twirls,
                         float amplitude) {
  return gxCreateGridAction<GxTwirl>(duration, gridSize, position, twirls, amplitude);
}

bool GxTwirl::initWithDuration(float duration, const GxSize& gridSize, const GxPoint& position, unsigned int twirls,
                               float amplitude) {
  GxGridAction::initWithDuration(duration, gridSize);
  m_position = position;
  m_twirls = twirls;
  m_amplitude = amplitude;
  m_amplitudeRate = 1;
  return true;
}

GxObject* GxTwirl::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxTwirl>(zone, this);
  copy->initWithDuration(m_duration, m_gridSize, m_position, m_twirls, m_amplitude);
  return copy;
}

// Rotates each vertex about m_position by an angle that grows with its distance from the middle of
// the grid. The cosine starts at pi / 2, so the mesh begins untwisted, swings one way, then the
// other, and is flat again at t = 1. With 1 twirl and amplitude 1 on a 10 × 10 grid, the corner
// has r of about 7.07 and turns by about -0.707 radians at t = 0.25.
void GxTwirl::update(float t) {
  GxGrid3D* grid = targetGrid();
  if (!grid) return;
  const GxPoint c = m_position;
  gxForEachGridPoint(m_gridSize, 0, 0, [&](const GxPoint& pos, unsigned int i, unsigned int j) {
    const gxVertex3F v = grid->originalVertex(pos);
    // Measured in grid cells from the grid's middle, not from m_position. Dividing by a float
    // keeps the subtraction from wrapping for indices below the middle.
    const float ax = i - m_gridSize.width / 2.0f, ay = j - m_gridSize.height / 2.0f;
    const float r = std::sqrt(ax * ax + ay * ay);
    const float a = r * std::cos(kPi / 2.0f + t * kPi * m_twirls * 2.0f) * (0.1f * m_amplitude * m_amplitudeRate);
    gxVertex3F out = v;
    // Both lines read the untouched v, so the new x does not leak into y. A positive angle turns
    // the direction (1, 0) towards (0, -1).
    out.x = c.x + std::sin(a) * (v.y - c.y) + std::cos(a) * (v.x - c.x);
    out.y = c.y + std::cos(a) * (v.y - c.y) - std::sin(a) * (v.x - c.x);
    grid->setVertex(pos, out);
  });
}

}  // namespace gx

#ifndef GX_ACTIONS_GXACTIONGRID_H
#define GX_ACTIONS_GXACTIONGRID_H

#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "effects/GxGrid.h"

namespace gx {

/// A timed effect that installs a grid on its target at start and writes its vertices each update.
class GxGridAction : public GxActionInterval {
 public:
  static GxGridAction* create(float duration, const GxSize& gridSize);
  virtual bool initWithDuration(float duration, const GxSize& gridSize);
  /// A new grid of the action's size; the base has none.
  virtual GxGridBase* getGrid();

  GxObject* copyWithZone(GxZone* zone) override;
  /// Reuses the target's grid when a reuse is pending, else installs and activates a new one.
  void startWithTarget(GxNode* target) override;
  /// The same action played backwards.
  GxActionInterval* reverse() override;
  const GxSize& getGridSize() const { return m_gridSize; }

 protected:
  GxSize m_gridSize;
};

/// Effects on one continuous mesh.
class GxGrid3DAction : public GxGridAction {
 public:
  GxGridBase* getGrid() override;
  gxVertex3F vertex(const GxPoint& pos);
  gxVertex3F originalVertex(const GxPoint& pos);
  void setVertex(const GxPoint& pos, const gxVertex3F& vertex);

 protected:
  /// The target's grid when it is a mesh; null otherwise. Looked up afresh each frame: another
  /// effect may have replaced it.
  GxGrid3D* targetGrid();
};

/// Effects on independent tiles.
class GxTiledGrid3DAction : public GxGridAction {
 public:
  GxGridBase* getGrid() override;
  gxQuad3 tile(const GxPoint& pos);
  gxQuad3 originalTile(const GxPoint& pos);
  void setTile(const GxPoint& pos, const gxQuad3& quad);

 protected:
  /// The target's grid when it is tiled; null otherwise. Looked up afresh each frame: another
  /// effect may have replaced it.
  GxTiledGrid3D* targetGrid();
};

/// Amplitude and amplitude rate of the wave-like effects; the rate is what the amplitude
/// easing actions drive.
template <class Base>
class GxAmplitudeGridAction : public Base {
 public:
  float getAmplitude() const { return m_amplitude; }
  void setAmplitude(float amplitude) { m_amplitude = amplitude; }
  float getAmplitudeRate() override { return m_amplitudeRate; }
  void setAmplitudeRate(float rate) override { m_amplitudeRate = rate; }

 protected:
  float m_amplitude = 0;
  float m_amplitudeRate = 1;
};

/// Drives another effect's amplitude over time; subclasses choose the curve.
class GxAmplitudeAction : public GxActionInterval {
 public:
  ~GxAmplitudeAction() override;
  bool initWithAction(GxActionInterval* action, float duration);
  float getRate() const { return m_rate; }
  void setRate(float rate) { m_rate = rate; }
  void startWithTarget(GxNode* target) override;
  void update(float t) override;

 protected:
  virtual float amplitudeAt(float t) const = 0;
  /// Fills a copy of the subclass with a copy of the wrapped action.
  GxObject* fillCopy(GxAmplitudeAction* copy);
  float m_rate = 1;
  GxActionInterval* m_other = nullptr;  ///< retained
};

/// Amplitude rising to full at the midpoint and falling back.
class GxAccelDeccelAmplitude : public GxAmplitudeAction {
 public:
  static GxAccelDeccelAmplitude* create(GxActionInterval* action, float duration);
  GxObject* copyWithZone(GxZone* zone) override;
  GxActionInterval* reverse() override;

 protected:
  float amplitudeAt(float t) const override;
};

/// Amplitude rising over the duration.
class GxAccelAmplitude : public GxAmplitudeAction {
 public:
  static GxAccelAmplitude* create(GxActionInterval* action, float duration);
  GxObject* copyWithZone(GxZone* zone) override;
  GxActionInterval* reverse() override;

 protected:
  float amplitudeAt(float t) const override;
};

/// Amplitude falling over the duration.
class GxDeccelAmplitude : public GxAmplitudeAction {
 public:
  static GxDeccelAmplitude* create(GxActionInterval* action, float duration);
  GxObject* copyWithZone(GxZone* zone) override;
  GxActionInterval* reverse() override;

 protected:
  float amplitudeAt(float t) const override;
};

/// Deactivates the target's grid.
class GxStopGrid : public GxActionInstant {
 public:
  static GxStopGrid* create();
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
};

/// Lets the next `times` grid effects start from the target's current distortion.
class GxReuseGrid : public GxActionInstant {
 public:
  static GxReuseGrid* create(int times);
  bool initWithTimes(int times);
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;

 private:
  int m_times = 0;
};

/// Calls f(pos, i, j) for every grid point (i, j) with from <= i <= width - inset and
/// from <= j <= height - inset: inset 0 walks the vertices, inset 1 the tiles.
template <typename F>
void gxForEachGridPoint(const GxSize& gridSize, unsigned int from, unsigned int inset, F f) {
  const auto w = static_cast<unsigned int>(gridSize.width), h = static_cast<unsigned int>(gridSize.height);
  for (unsigned int i = from; i + inset <= w; ++i) {
    for (unsigned int j = from; j + inset <= h; ++j) f(GxPoint(static_cast<float>(i), static_cast<float>(j)), i, j);
  }
}

/// Builds, initialises and autoreleases an action; null when initialisation fails.
template <typename T, typename... Args>
T* gxCreateGridAction(Args... args) {
  auto* action = new T();
  return gxCreated(action, action->initWithDuration(args...));
}

/// The copy a grid action's copyWithZone fills, with the interval's part already copied.
template <typename T>
T* gxGridActionCopy(GxZone* zone, GxActionInterval* self) {
  auto* copy = gxZoneCopy<T>(zone);
  self->GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

}  // namespace gx

#endif

/*
 * Gives timed effects a grid on their target node, and wraps such effects to vary their strength
 * over time. Starting a grid action either takes over the grid already on the target or builds one
 * through the virtual getGrid and installs it; the vertex and tile accessors then look that grid
 * up through the target. Amplitude wrappers own another action, start it on the same target and
 * set its amplitude rate before each of its updates. Two instant actions act on the installed grid
 * when they start: one deactivates it, the other adds to its reuse count.
 */
#include "actions/GxActionGrid.h"

#include <cmath>

#include "actions/GxActionComposition.h"
#include "base/GxLog.h"
#include "nodes/GxNode.h"

namespace gx {

GxGridAction* GxGridAction::create(float duration, const GxSize& gridSize) {
  return gxCreateGridAction<GxGridAction>(duration, gridSize);
}

bool GxGridAction::initWithDuration(float duration, const GxSize& gridSize) {
  GxActionInterval::initWithDuration(duration);
  m_gridSize = gridSize;
  return true;
}

// Subclasses must override this: startWithTarget calls it to build the grid, and the base version
// asserts.
GxGridBase* GxGridAction::getGrid() {
  GX_ASSERT(false, "");
  return nullptr;
}

GxObject* GxGridAction::copyWithZone(GxZone* zone) {
  auto* copy = gxGridActionCopy<GxGridAction>(zone, this);
  // The qualified call avoids virtual dispatch, so exactly this class's part is set.
  copy->GxGridAction::initWithDuration(m_duration, m_gridSize);
  return copy;
}

void GxGridAction::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  GxGridBase* targetGrid = target->getGrid();
  // A pending reuse never falls through to building a grid. If the existing grid is inactive or
  // its size differs, the assertion fires and nothing is installed.
  if (targetGrid && targetGrid->getReuseGrid() > 0) {
    const GxSize& size = targetGrid->getGridSize();
    const bool fits = targetGrid->isActive() && size.width == m_gridSize.width && size.height == m_gridSize.height;
    GX_ASSERT(fits, "");
    if (fits) targetGrid->reuse();
    return;
  }
  // The new grid is only built when it will be installed: it allocates a window-sized texture.
  GxGridBase* newGrid = getGrid();
  // The old grid is switched off while the target still holds it; the new one is activated only
  // once installed.
  if (targetGrid && targetGrid->isActive()) targetGrid->setActive(false);
  target->setGrid(newGrid);
  if (newGrid) newGrid->setActive(true);
}

GxActionInterval* GxGridAction::reverse() { return GxReverseTime::create(this); }

GxGridBase* GxGrid3DAction::getGrid() { return GxGrid3D::create(m_gridSize); }

GxGrid3D* GxGrid3DAction::targetGrid() { return m_target ? dynamic_cast<GxGrid3D*>(m_target->getGrid()) : nullptr; }

// Without a mesh on the target, reads give a zero vertex and setVertex is a no-op, so callers need
// no check of their own.
gxVertex3F GxGrid3DAction::vertex(const GxPoint& pos) {
  GxGrid3D* grid = targetGrid();
  return grid ? grid->vertex(pos) : gxVertex3F{0, 0, 0};
}

gxVertex3F GxGrid3DAction::originalVertex(const GxPoint& pos) {
  GxGrid3D* grid = targetGrid();
  return grid ? grid->originalVertex(pos) : gxVertex3F{0, 0, 0};
}

void GxGrid3DAction::setVertex(const GxPoint& pos, const gxVertex3F& vertex) {
  if (GxGrid3D* grid = targetGrid()) grid->setVertex(pos, vertex);
}

GxGridBase* GxTiledGrid3DAction::getGrid() { return GxTiledGrid3D::create(m_gridSize); }

GxTiledGrid3D* GxTiledGrid3DAction::targetGrid() {
  return m_target ? dynamic_cast<GxTiledGrid3D*>(m_target->getGrid()) : nullptr;
}

gxQuad3 GxTiledGrid3DAction::tile(const GxPoint& pos) {
  GxTiledGrid3D* grid = targetGrid();
  return grid ? grid->tile(pos) : gxQuad3{};
}

gxQuad3 GxTiledGrid3DAction::originalTile(const GxPoint& pos) {
  GxTiledGrid3D* grid = targetGrid();
  return grid ? grid->originalTile(pos) : gxQuad3{};
}

void GxTiledGrid3DAction::setTile(const GxPoint& pos, const gxQuad3& quad) {
  if (GxTiledGrid3D* grid = targetGrid()) grid->setTile(pos, quad);
}

GxAmplitudeAction::~GxAmplitudeAction() { GX_SAFE_RELEASE(m_other); }

bool GxAmplitudeAction::initWithAction(GxActionInterval* action, float duration) {
  if (!action) return false;
  GxActionInterval::initWithDuration(duration);
  m_rate = 1;
  // Retained before the old action is released, so passing the action already held cannot destroy
  // it in between.
  action->retain();
  GX_SAFE_RELEASE(m_other);
  m_other = action;
  return true;
}

GxObject* GxAmplitudeAction::fillCopy(GxAmplitudeAction* copy) {
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  // The autorelease balances the reference owned from copy(), leaving the wrapper's own retain to
  // keep the action alive.
  copy->initWithAction(gxAutorelease(static_cast<GxActionInterval*>(m_other->copy())), m_duration);
  // Must follow initWithAction, which resets the rate to 1.
  copy->m_rate = m_rate;
  return copy;
}

void GxAmplitudeAction::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_other->startWithTarget(target);
}

// The rate is set first so that the wrapped effect uses it in this same frame; the time itself
// passes through unchanged. Needs an earlier successful initWithAction, since m_other is used
// unchecked.
void GxAmplitudeAction::update(float t) {
  m_other->setAmplitudeRate(amplitudeAt(t));
  m_other->update(t);
}

namespace {

template <typename T>
T* createdWrapper(GxActionInterval* action, float duration) {
  auto* wrapper = new T();
  return gxCreated(wrapper, wrapper->initWithAction(action, duration));
}

}  // namespace

GxAccelDeccelAmplitude* GxAccelDeccelAmplitude::create(GxActionInterval* action, float duration) {
  return createdWrapper<GxAccelDeccelAmplitude>(action, duration);
}

GxObject* GxAccelDeccelAmplitude::copyWithZone(GxZone* zone) {
  return fillCopy(gxZoneCopy<GxAccelDeccelAmplitude>(zone));
}

// Only the wrapped action is reversed: the curve is symmetric about the midpoint, so it reads the
// same backwards.
GxActionInterval* GxAccelDeccelAmplitude::reverse() { return create(m_other->reverse(), m_duration); }

// A triangle raised to the power m_rate. With rate 2, t = 0.25 gives f = 0.5 and a result of 0.25;
// t = 0.75 gives f = 2 - 1.5 = 0.5 and the same 0.25.
float GxAccelDeccelAmplitude::amplitudeAt(float t) const {
  float f = t * 2;
  if (f > 1) f = 2 - t * 2;
  return std::pow(f, m_rate);
}

GxAccelAmplitude* GxAccelAmplitude::create(GxActionInterval* action, float duration) {
  return createdWrapper<GxAccelAmplitude>(action, duration);
}

GxObject* GxAccelAmplitude::copyWithZone(GxZone* zone) { return fillCopy(gxZoneCopy<GxAccelAmplitude>(zone)); }

GxActionInterval* GxAccelAmplitude::reverse() { return create(m_other->reverse(), m_duration); }

float GxAccelAmplitude::amplitudeAt(float t) const { return std::pow(t, m_rate); }

GxDeccelAmplitude* GxDeccelAmplitude::create(GxActionInterval* action, float duration) {
  return createdWrapper<GxDeccelAmplitude>(action, duration);
}

GxObject* GxDeccelAmplitude::copyWithZone(GxZone* zone) { return fillCopy(gxZoneCopy<GxDeccelAmplitude>(zone)); }

GxActionInterval* GxDeccelAmplitude::reverse() { return create(m_other->reverse(), m_duration); }

// Falls from 1 to 0. With rate 2, t = 0.25 gives 0.75 squared, or 0.5625.
float GxDeccelAmplitude::amplitudeAt(float t) const { return std::pow(1 - t, m_rate); }

GxStopGrid* GxStopGrid::create() { return gxAutorelease(new GxStopGrid()); }

GxObject* GxStopGrid::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxStopGrid>(zone);
  GxActionInstant::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

void GxStopGrid::startWithTarget(GxNode* target) {
  GxActionInstant::startWithTarget(target);
  GxGridBase* grid = target->getGrid();
  // The grid stays attached to the target, merely inactive, so a later grid action finds it there
  // but replaces it unless a reuse is pending.
  if (grid && grid->isActive()) grid->setActive(false);
}

GxReuseGrid* GxReuseGrid::create(int times) {
  auto* action = new GxReuseGrid();
  action->initWithTimes(times);
  return gxAutorelease(action);
}

bool GxReuseGrid::initWithTimes(int times) {
  m_times = times;
  return true;
}

GxObject* GxReuseGrid::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxReuseGrid>(zone);
  GxActionInstant::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithTimes(m_times);
  return copy;
}

void GxReuseGrid::startWithTarget(GxNode* target) {
  GxActionInstant::startWithTarget(target);
  GxGridBase* grid = target->getGrid();
  // Added rather than assigned, so requests accumulate: 1 pending plus 2 times makes 3. An
  // inactive grid is left alone.
  if (grid && grid->isActive()) grid->setReuseGrid(grid->getReuseGrid() + m_times);
}

}  // namespace gx

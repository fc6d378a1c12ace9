/*
 * Moves a node along a smooth curve through a list of control points. For the current progress,
 * update picks a segment, gxCardinalSplinePoint blends the four points around it, and the virtual
 * applyPosition puts the result on the node. The relative variants add the start position in
 * applyPosition alone, so they share update with the absolute ones. An action and its copies refer
 * to the same GxPointArray, so editing its points affects each of them.
 */
#include "actions/GxActionCatmullRom.h"

#include <algorithm>

#include "base/GxLog.h"
#include "nodes/GxNode.h"

namespace gx {

GxPointArray::~GxPointArray() { freePoints(); }

// Leaves the pointer null, so a new list can be stored afterwards; the null test covers an array
// that was never initialised.
void GxPointArray::freePoints() {
  if (!m_controlPoints) return;
  for (GxPoint* point : *m_controlPoints) delete point;
  delete m_controlPoints;
  m_controlPoints = nullptr;
}

GxPointArray* GxPointArray::create(unsigned int capacity) {
  auto* array = new GxPointArray();
  array->initWithCapacity(capacity);
  return gxAutorelease(array);
}

bool GxPointArray::initWithCapacity(unsigned int) {
  freePoints();
  m_controlPoints = new std::vector<GxPoint*>();
  return true;
}

void GxPointArray::setControlPoints(std::vector<GxPoint*>* controlPoints) {
  GX_ASSERT(controlPoints != nullptr, "control points should not be NULL");
  // The list already held must return early, or freePoints would delete the very list that is
  // stored next.
  if (!controlPoints || controlPoints == m_controlPoints) return;
  freePoints();
  m_controlPoints = controlPoints;
}

void GxPointArray::addControlPoint(const GxPoint& point) { m_controlPoints->push_back(new GxPoint(point)); }

void GxPointArray::insertControlPoint(const GxPoint& point, unsigned int index) {
  // An index equal to the size appends, which also makes index 0 valid on an empty list.
  if (index > m_controlPoints->size()) return;
  m_controlPoints->insert(m_controlPoints->begin() + index, new GxPoint(point));
}

GxPoint GxPointArray::getControlPointAtIndex(unsigned int index) {
  // Tested first because size - 1 on an empty list would wrap to a huge index.
  if (m_controlPoints->empty()) return GxPointZero;
  index = std::min(static_cast<unsigned int>(m_controlPoints->size()) - 1, index);
  return *(*m_controlPoints)[index];
}

void GxPointArray::replaceControlPoint(const GxPoint& point, unsigned int index) {
  if (index >= m_controlPoints->size()) return;
  *(*m_controlPoints)[index] = point;
}

void GxPointArray::removeControlPointAtIndex(unsigned int index) {
  if (index >= m_controlPoints->size()) return;
  delete (*m_controlPoints)[index];
  m_controlPoints->erase(m_controlPoints->begin() + index);
}

unsigned int GxPointArray::count() { return static_cast<unsigned int>(m_controlPoints->size()); }

GxPointArray* GxPointArray::reverse() {
  auto* reversed = new std::vector<GxPoint*>();
  reversed->reserve(m_controlPoints->size());
  for (auto it = m_controlPoints->rbegin(); it != m_controlPoints->rend(); ++it) {
    reversed->push_back(new GxPoint(**it));
  }
  GxPointArray* array = create(0);
  array->setControlPoints(reversed);
  return array;
}

void GxPointArray::reverseInline() { std::reverse(m_controlPoints->begin(), m_controlPoints->end()); }

// Each point is allocated anew, so the copy can be edited without touching this array. The result
// is not autoreleased; the caller has to release it.
GxObject* GxPointArray::copyWithZone(GxZone*) {
  auto* points = new std::vector<GxPoint*>();
  points->reserve(m_controlPoints->size());
  for (GxPoint* point : *m_controlPoints) points->push_back(new GxPoint(*point));
  auto* copy = new GxPointArray();
  copy->initWithCapacity(0);
  copy->setControlPoints(points);
  return copy;
}

GxPoint gxCardinalSplinePoint(const GxPoint& p0, const GxPoint& p1, const GxPoint& p2, const GxPoint& p3, float tension,
                              float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  // Scales the pull of the outer points: tension 1 makes s 0 and the path from p1 to p2 straight.
  // The four weights add up to 1. At u = 0 only b2 remains, giving p1, and at u = 1 only b3,
  // giving p2. With tension 0.5, u = 0.5 yields -0.03125, 0.53125, 0.53125 and -0.03125.
  const float s = (1 - tension) / 2;
  const float b1 = s * ((-u3 + (2 * u2)) - u);
  const float b2 = s * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
  const float b3 = s * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2);
  const float b4 = s * (u3 - u2);
  return GxPoint(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

GxCardinalSplineTo::~GxCardinalSplineTo() { GX_SAFE_RELEASE(m_points); }

GxCardinalSplineTo* GxCardinalSplineTo::create(float duration, GxPointArray* points, float tension) {
  auto* action = new GxCardinalSplineTo();
  action->initWithDuration(duration, points, tension);
  return gxAutorelease(action);
}

bool GxCardinalSplineTo::initWithDuration(float duration, GxPointArray* points, float tension) {
  GX_ASSERT(points && points->count() > 0, "Invalid configuration. It must at least have one control point");
  GxActionInterval::initWithDuration(duration);
  setPoints(points);
  m_tension = tension;
  return true;
}

void GxCardinalSplineTo::setPoints(GxPointArray* points) {
  if (m_points == points) return;
  GX_SAFE_RETAIN(points);
  GX_SAFE_RELEASE(m_points);
  m_points = points;
}

GxObject* GxCardinalSplineTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxCardinalSplineTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_points, m_tension);
  return copy;
}

void GxCardinalSplineTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  const unsigned int count = m_points->count();
  // A single point has no segments; update keeps the node on it.
  m_deltaT = count > 1 ? 1.0f / (count - 1) : 1.0f;
  // Taking the node's real position keeps the jump to the first control point from counting as
  // movement by others in the first update.
  m_previousPosition = target->getPosition();
  m_accumulatedDiff = GxPointZero;
}

void GxCardinalSplineTo::update(float t) {
  const unsigned int count = m_points->count();
  GxPoint newPosition;
  if (count < 2) {
    newPosition = m_points->getControlPointAtIndex(0);
  } else {
    unsigned int p;
    float lt;
    // Here p is the last point, and p + 1 is clamped to it as well, so the node ends exactly on
    // that point.
    if (t == 1) {
      p = count - 1;
      lt = 1;
    } else {
      // Through int, so an eased progress slightly below 0 truncates to segment 0.
      p = static_cast<unsigned int>(static_cast<int>(t / m_deltaT));
      // With 5 points m_deltaT is 0.25, so t = 0.6 gives p = 2 and lt = (0.6 - 0.5) / 0.25 = 0.4,
      // between points 2 and 3.
      lt = (t - m_deltaT * p) / m_deltaT;
    }
    // Unsigned on purpose: for p = 0 the point before wraps to the last point.
    newPosition = gxCardinalSplinePoint(m_points->getControlPointAtIndex(p - 1), m_points->getControlPointAtIndex(p),
                                        m_points->getControlPointAtIndex(p + 1),
                                        m_points->getControlPointAtIndex(p + 2), m_tension, lt);
  }
  if (m_target) {
    // Movement since the last applyPosition goes into an offset that shifts the points still to
    // come. A node left at (10, 0) and found at (13, 0) follows the rest of the curve 3 further
    // right.
    const GxPoint diff = m_target->getPosition() - m_previousPosition;
    if (diff.x != 0 || diff.y != 0) m_accumulatedDiff = m_accumulatedDiff + diff;
  }
  applyPosition(newPosition + m_accumulatedDiff);
}

void GxCardinalSplineTo::applyPosition(const GxPoint& newPosition) {
  if (m_target) m_target->setPosition(newPosition);
  m_previousPosition = newPosition;
}

GxActionInterval* GxCardinalSplineTo::reverse() {
  return GxCardinalSplineTo::create(m_duration, m_points->reverse(), m_tension);
}

GxCardinalSplineBy* GxCardinalSplineBy::create(float duration, GxPointArray* points, float tension) {
  auto* action = new GxCardinalSplineBy();
  action->initWithDuration(duration, points, tension);
  return gxAutorelease(action);
}

GxObject* GxCardinalSplineBy::copyWithZone(GxZone* zone) {
  // The base fills the object passed as its zone, so the result is a By action; m_startPosition is
  // set when the copy starts.
  return GxCardinalSplineTo::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxCardinalSplineBy>(zone)));
}

void GxCardinalSplineBy::startWithTarget(GxNode* target) {
  GxCardinalSplineTo::startWithTarget(target);
  m_startPosition = target->getPosition();
}

void GxCardinalSplineBy::applyPosition(const GxPoint& newPosition) {
  const GxPoint position = newPosition + m_startPosition;
  if (m_target) m_target->setPosition(position);
  // Must include the start position, since update compares it with the node's actual position to
  // find movement by others.
  m_previousPosition = position;
}

GxActionInterval* GxCardinalSplineBy::reverse() {
  auto* copy = static_cast<GxPointArray*>(m_points->copy());
  const unsigned int count = copy->count();
  if (count == 0) {
    copy->release();
    return GxCardinalSplineBy::create(m_duration, GxPointArray::create(0), m_tension);
  }
  // Turn the absolute offsets into steps between neighbours.
  GxPoint previous = copy->getControlPointAtIndex(0);
  for (unsigned int i = 1; i < count; ++i) {
    const GxPoint current = copy->getControlPointAtIndex(i);
    copy->replaceControlPoint(current - previous, i);
    previous = current;
  }
  GxPointArray* reversed = copy->reverse();
  // copy() returned a reference owned here, and reversed has points of its own, so the copy can
  // go.
  copy->release();

  // The first point (the origin of the path) goes to the front, negated.
  GxPoint first = reversed->getControlPointAtIndex(count - 1);
  reversed->removeControlPointAtIndex(count - 1);
  first = -first;
  reversed->insertControlPoint(first, 0);

  // Back to absolute offsets, walking the steps backwards.
  previous = first;
  // Offsets (0, 0), (10, 0), (10, 20) became the steps (0, 0), (10, 0), (0, 20), were reordered to
  // (0, 0), (0, 20), (10, 0) and end as (0, 0), (0, -20), (-10, -20), the way back as seen from
  // the end point.
  for (unsigned int i = 1; i < count; ++i) {
    const GxPoint absolute = -reversed->getControlPointAtIndex(i) + previous;
    reversed->replaceControlPoint(absolute, i);
    previous = absolute;
  }
  return GxCardinalSplineBy::create(m_duration, reversed, m_tension);
}

GxCatmullRomTo* GxCatmullRomTo::create(float duration, GxPointArray* points) {
  auto* action = new GxCatmullRomTo();
  action->initWithDuration(duration, points, 0.5f);
  return gxAutorelease(action);
}

GxObject* GxCatmullRomTo::copyWithZone(GxZone* zone) {
  return GxCardinalSplineTo::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxCatmullRomTo>(zone)));
}

// Since reverse is inherited, reversing this action returns a GxCardinalSplineBy with the same
// tension, not a GxCatmullRomBy.
GxCatmullRomBy* GxCatmullRomBy::create(float duration, GxPointArray* points) {
  auto* action = new GxCatmullRomBy();
  action->initWithDuration(duration, points, 0.5f);
  return gxAutorelease(action);
}

GxObject* GxCatmullRomBy::copyWithZone(GxZone* zone) {
  return GxCardinalSplineTo::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxCatmullRomBy>(zone)));
}

}  // namespace gx

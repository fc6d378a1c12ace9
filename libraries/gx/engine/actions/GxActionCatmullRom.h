#ifndef GX_ACTIONS_GXACTIONCATMULLROM_H
#define GX_ACTIONS_GXACTIONCATMULLROM_H

#include <vector>

#include "actions/GxActionInterval.h"
#include "base/GxGeometry.h"

namespace gx {

/// An ordered list of control points; the array owns each point and copies points in.
class GxPointArray : public GxObject {
 public:
  GxPointArray() = default;
  ~GxPointArray() override;
  /// The capacity is not used.
  static GxPointArray* create(unsigned int capacity);
  bool initWithCapacity(unsigned int capacity);

  /// Takes ownership of the list and frees the old one; a null list is refused.
  void setControlPoints(std::vector<GxPoint*>* controlPoints);
  std::vector<GxPoint*>* getControlPoints() { return m_controlPoints; }
  void addControlPoint(const GxPoint& point);
  /// Inserts before `index`; an index past the end changes nothing (as for replace and remove).
  void insertControlPoint(const GxPoint& point, unsigned int index);
  /// The point at min(index, count - 1); the zero point on an empty array.
  GxPoint getControlPointAtIndex(unsigned int index);
  void replaceControlPoint(const GxPoint& point, unsigned int index);
  void removeControlPointAtIndex(unsigned int index);
  unsigned int count();
  /// New autoreleased array with the points in reverse order.
  GxPointArray* reverse();
  void reverseInline();

  GxObject* copyWithZone(GxZone* zone) override;

 private:
  void freePoints();

  std::vector<GxPoint*>* m_controlPoints = nullptr;
};

/// Cardinal spline through p1 (u = 0) and p2 (u = 1), shaped by p0 and p3.
GxPoint gxCardinalSplinePoint(const GxPoint& p0, const GxPoint& p1, const GxPoint& p2, const GxPoint& p3, float tension,
                              float u);

/// Moves the node along a cardinal spline through absolute control points. Movement made by
/// others while it runs is carried along. The point array is shared with copies.
class GxCardinalSplineTo : public GxActionInterval {
 public:
  GxCardinalSplineTo() = default;
  ~GxCardinalSplineTo() override;
  /// Asserts when the array is empty.
  static GxCardinalSplineTo* create(float duration, GxPointArray* points, float tension);
  bool initWithDuration(float duration, GxPointArray* points, float tension);

  GxPointArray* getPoints() { return m_points; }
  void setPoints(GxPointArray* points);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
  /// Puts the computed point on the node.
  virtual void applyPosition(const GxPoint& newPosition);

 protected:
  GxPointArray* m_points = nullptr;
  float m_deltaT = 0;
  float m_tension = 0;
  GxPoint m_previousPosition;
  GxPoint m_accumulatedDiff;
};

/// A cardinal spline whose control points are relative to the node's position at start.
class GxCardinalSplineBy : public GxCardinalSplineTo {
 public:
  static GxCardinalSplineBy* create(float duration, GxPointArray* points, float tension);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  GxActionInterval* reverse() override;
  void applyPosition(const GxPoint& newPosition) override;

 protected:
  GxPoint m_startPosition;
};

/// A cardinal spline-to with tension 0.5.
class GxCatmullRomTo : public GxCardinalSplineTo {
 public:
  static GxCatmullRomTo* create(float duration, GxPointArray* points);
  GxObject* copyWithZone(GxZone* zone) override;
};

/// A cardinal spline-by with tension 0.5.
class GxCatmullRomBy : public GxCardinalSplineBy {
 public:
  static GxCatmullRomBy* create(float duration, GxPointArray* points);
  GxObject* copyWithZone(GxZone* zone) override;
};

}  // namespace gx

#endif

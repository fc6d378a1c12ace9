/*
 * Boxes for plain values, so that they can go where a GxObject is expected. The value is set at
 * construction and has no setter. A visitor gets it back through acceptVisitor, which leads to the
 * overload for that box. Equality remains that of GxObject, so two boxes with the same value are
 * not equal.
 */
#ifndef GX_BASE_GXVALUES_H
#define GX_BASE_GXVALUES_H

#include "base/GxDataVisitor.h"
#include "base/GxObject.h"

namespace gx {

/// A bool boxed as an object.
class GxBool : public GxObject {
 public:
  explicit GxBool(bool value) : m_value(value) {}
  // The result is autoreleased: retain it to keep it beyond the pool, and do not release it
  // otherwise.
  static GxBool* create(bool value) { return gxAutorelease(new GxBool(value)); }
  bool getValue() const { return m_value; }
  // Has to be repeated in each class, because the type of this selects the visit overload; the
  // inherited version would call visitObject.
  void acceptVisitor(GxDataVisitor& visitor) override { visitor.visit(this); }

 private:
  bool m_value;
};

/// A signed 32-bit integer boxed as an object.
class GxInteger : public GxObject {
 public:
  explicit GxInteger(int value) : m_value(value) {}
  static GxInteger* create(int value) { return gxAutorelease(new GxInteger(value)); }
  int getValue() const { return m_value; }
  void acceptVisitor(GxDataVisitor& visitor) override { visitor.visit(this); }

 private:
  int m_value;
};

/// A float boxed as an object.
class GxFloat : public GxObject {
 public:
  explicit GxFloat(float value) : m_value(value) {}
  static GxFloat* create(float value) { return gxAutorelease(new GxFloat(value)); }
  float getValue() const { return m_value; }
  void acceptVisitor(GxDataVisitor& visitor) override { visitor.visit(this); }

 private:
  float m_value;
};

/// A double boxed as an object.
class GxDouble : public GxObject {
 public:
  explicit GxDouble(double value) : m_value(value) {}
  // A separate box from GxFloat, so the value keeps its full double precision.
  static GxDouble* create(double value) { return gxAutorelease(new GxDouble(value)); }
  double getValue() const { return m_value; }
  void acceptVisitor(GxDataVisitor& visitor) override { visitor.visit(this); }

 private:
  double m_value;
};

}  // namespace gx

#endif

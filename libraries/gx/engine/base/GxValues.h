#ifndef GX_BASE_GXVALUES_H
#define GX_BASE_GXVALUES_H

#include "base/GxDataVisitor.h"
#include "base/GxObject.h"

namespace gx {

/// A bool boxed as an object.
class GxBool : public GxObject {
 public:
  explicit GxBool(bool value) : m_bValue(value) {}
  static GxBool* create(bool value) { return gxAutorelease(new GxBool(value)); }
  bool getValue() const { return m_bValue; }
  void acceptVisitor(GxDataVisitor& visitor) override { visitor.visit(this); }

 private:
  bool m_bValue;
};

/// A signed 32-bit integer boxed as an object.
class GxInteger : public GxObject {
 public:
  explicit GxInteger(int value) : m_nValue(value) {}
  static GxInteger* create(int value) { return gxAutorelease(new GxInteger(value)); }
  int getValue() const { return m_nValue; }
  void acceptVisitor(GxDataVisitor& visitor) override { visitor.visit(this); }

 private:
  int m_nValue;
};

/// A float boxed as an object.
class GxFloat : public GxObject {
 public:
  explicit GxFloat(float value) : m_fValue(value) {}
  static GxFloat* create(float value) { return gxAutorelease(new GxFloat(value)); }
  float getValue() const { return m_fValue; }
  void acceptVisitor(GxDataVisitor& visitor) override { visitor.visit(this); }

 private:
  float m_fValue;
};

/// A double boxed as an object.
class GxDouble : public GxObject {
 public:
  explicit GxDouble(double value) : m_dValue(value) {}
  static GxDouble* create(double value) { return gxAutorelease(new GxDouble(value)); }
  double getValue() const { return m_dValue; }
  void acceptVisitor(GxDataVisitor& visitor) override { visitor.visit(this); }

 private:
  double m_dValue;
};

}  // namespace gx

#endif

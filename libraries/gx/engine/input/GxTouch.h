#ifndef GX_INPUT_GXTOUCH_H
#define GX_INPUT_GXTOUCH_H

#include "base/GxGeometry.h"
#include "base/GxObject.h"

namespace gx {

/// One finger on the screen: its slot id and its current and previous point in view
/// coordinates (design units, origin top left).
class GxTouch : public GxObject {
 public:
  GxTouch() = default;

  /// The current point becomes the previous one.
  void setTouchInfo(int id, float x, float y) {
    m_touchId = id;
    m_prevPoint = m_point;
    m_point.x = x;
    m_point.y = y;
  }
  GxPoint getLocationInView() const { return m_point; }
  GxPoint getPreviousLocationInView() const { return m_prevPoint; }
  /// The current point in GL coordinates (origin bottom left), through the director.
  GxPoint getLocation() const;
  GxPoint getPreviousLocation() const;
  /// getLocation() − getPreviousLocation()
  GxPoint getDelta() const;
  int getID() const { return m_touchId; }

 private:
  int m_touchId = 0;
  GxPoint m_point;
  GxPoint m_prevPoint;
};

}  // namespace gx

#endif

/*
 * Converts the stored view points to GL through the shared director on each call, so a finger
 * moving up gives a positive y delta.
 */
#include "input/GxTouch.h"

#include "GxDirector.h"

namespace gx {

GxPoint GxTouch::getLocation() const { return GxDirector::sharedDirector()->convertToGL(m_point); }

GxPoint GxTouch::getPreviousLocation() const { return GxDirector::sharedDirector()->convertToGL(m_prevPoint); }

GxPoint GxTouch::getDelta() const {
  GxPoint current = getLocation();
  GxPoint previous = getPreviousLocation();
  return GxPoint(current.x - previous.x, current.y - previous.y);
}

}  // namespace gx

#ifndef VORRAK_UNITS_BASEVISUALCOMPONENT_H
#define VORRAK_UNITS_BASEVISUALCOMPONENT_H

#include "base/GxGeometry.h"
#include "core/Component.h"

namespace gx {
class GxNode;
}

namespace vorrak {

/// The component that shows a game object.
class BaseVisualComponent : public Component {
 public:
  /// The node it shows.
  virtual gx::GxNode* getNode() = 0;
  /// Whether `point`, in the coordinates of the node's parent, hits what it shows.
  virtual bool containsPoint(const gx::GxPoint& point) = 0;
};

}  // namespace vorrak

#endif

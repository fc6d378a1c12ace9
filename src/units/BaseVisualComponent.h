#ifndef VORRAK_UNITS_BASEVISUALCOMPONENT_H
#define VORRAK_UNITS_BASEVISUALCOMPONENT_H

#include <string>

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
  /// Attaches a node to a bone of what it shows; false when there is no such bone (the base
  /// shows no skeleton).
  virtual bool attachNodeToBone(const std::string& boneName, gx::GxNode* node, int z) { return false; }
  virtual void detachNodesFromBone(const std::string& boneName) {}
};

}  // namespace vorrak

#endif

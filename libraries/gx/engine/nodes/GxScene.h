#ifndef GX_NODES_GXSCENE_H
#define GX_NODES_GXSCENE_H

#include "nodes/GxNode.h"

namespace gx {

/// Root of what the director shows: fills the window and turns about its centre.
class GxScene : public GxNode {
 public:
  GxScene();

  /// Autoreleased scene, null when there is no director.
  static GxScene* create();
  /// Takes the window size as content size.
  bool init() override;
};

}  // namespace gx

#endif

#ifndef SOLVANE_GX_SCISSORNODE_H
#define SOLVANE_GX_SCISSORNODE_H

#include "base/GxGeometry.h"
#include "nodes/GxNodeRGBA.h"

namespace solvane {

/// Clips what it draws, children included, to its own rectangle on screen. Nested scissor
/// nodes clip to the intersection; the enclosing clip comes back when an inner one is done.
class ScissorNode : public gx::GxNodeRGBA {
 public:
  /// Autoreleased, null when the node cannot be initialised; colour and opacity cascade.
  static ScissorNode* create(const gx::GxSize& size);

  void visit() override;

  /// Clip rectangles of the scissor nodes being drawn, innermost last; empty between frames.
  static size_t activeClipCount();
};

}  // namespace solvane

#endif

#ifndef VORRAK_UI_SHINENODE_H
#define VORRAK_UI_SHINENODE_H

#include "nodes/GxNode.h"

namespace vorrak {

/// A soft white band that sweeps once diagonally across a rectangle, clipped to it.
class ShineNode : public gx::GxNode {
 public:
  /// Autoreleased; null when it cannot be initialised.
  static ShineNode* create(const gx::GxSize& size, float bandWidth);
  using gx::GxNode::init;
  virtual bool init(const gx::GxSize& size, float bandWidth);
  /// One sweep of 0.35 s from below the bottom left to beyond the top right.
  virtual void shine();

  gx::GxNode* getBand() const { return m_band; }

 private:
  gx::GxNode* m_band = nullptr;  ///< inside the clipping node; hidden between sweeps
};

}  // namespace vorrak

#endif

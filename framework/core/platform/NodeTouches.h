#ifndef ZQPLATFORM_NODETOUCHES_H
#define ZQPLATFORM_NODETOUCHES_H

namespace gx {
class GxNode;
class GxTouch;
}  // namespace gx

namespace zqplatform {

/// True when the node and every parent are visible.
bool isShownOnScreen(gx::GxNode* node);
/// True when the touch lies inside the node's own rectangle.
bool touchHits(gx::GxNode* node, gx::GxTouch* touch);

}  // namespace zqplatform

#endif

/*
 * Limits drawing to a node's rectangle with the GL scissor test. A visit works out the rectangle
 * in scaled world coordinates, cuts it down to the clip on top of a shared stack, pushes it, draws
 * the node and its children, then pops it and puts the enclosing clip back. Push and pop must stay
 * paired, since nested nodes take the top of the stack as their limit.
 */
#include "solvane/gx/ScissorNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <deque>

#include "GxDirector.h"
#include "platform/linux/GxEGLView.h"
#include "shaders/GxQuadBatch.h"

namespace solvane {

namespace {

/// One stack for every scissor node: main thread only.
std::deque<gx::GxRect>& clipStack() {
  static std::deque<gx::GxRect> s_stack;
  return s_stack;
}

// Spans 0 to 100 and 60 to 160 give a left edge of 60 and a width of 40. Rectangles that do not
// meet would give a negative size, which becomes 0.
gx::GxRect intersection(const gx::GxRect& a, const gx::GxRect& b) {
  const float left = std::max(a.getMinX(), b.getMinX());
  const float bottom = std::max(a.getMinY(), b.getMinY());
  const float width = std::min(a.getMaxX(), b.getMaxX()) - left;
  const float height = std::min(a.getMaxY(), b.getMaxY()) - bottom;
  return gx::GxRect(left, bottom, width > 0 ? width : 0, height > 0 ? height : 0);
}

}  // namespace

ScissorNode* ScissorNode::create(const gx::GxSize& size) {
  auto* node = new ScissorNode();
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->setContentSize(size);
  node->setCascadeColorEnabled(true);
  node->setCascadeOpacityEnabled(true);
  return gx::gxAutorelease(node);
}

size_t ScissorNode::activeClipCount() { return clipStack().size(); }

void ScissorNode::visit() {
  if (!m_visible) return;
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  gx::GxEGLView* view = director->getOpenGLView();
  // Without a view there is nothing to set a scissor on: the children are drawn unclipped and the
  // stack stays as it was.
  if (!view) {
    GxNodeRGBA::visit();
    return;
  }
  const float scale = director->getContentScaleFactor();
  float scaleX = 1;
  float scaleY = 1;
  // The content size is in the node's own units, so the scale of each ancestor counts as well as
  // its own.
  for (gx::GxNode* node = this; node; node = node->getParent()) {
    scaleX *= node->getScaleX();
    scaleY *= node->getScaleY();
  }
  const gx::GxPoint corner = convertToWorldSpace(gx::GxPoint(0, 0));
  gx::GxRect clip(scale * corner.x, scale * corner.y, scale * m_contentSize.width * scaleX,
                  scale * m_contentSize.height * scaleY);
  std::deque<gx::GxRect>& stack = clipStack();
  if (!stack.empty()) clip = intersection(clip, stack.back());

  stack.push_back(clip);
  // Quads batched by nodes drawn earlier must reach GL before the scissor changes, or this node's
  // clip would cut them.
  gx::gxFlushQuadBatch();
  glEnable(GL_SCISSOR_TEST);
  view->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
  GxNodeRGBA::visit();
  stack.pop_back();

  if (!stack.empty()) {
    const gx::GxRect& outer = stack.back();
    view->setScissorInPoints(outer.origin.x, outer.origin.y, outer.size.width, outer.size.height);
  } else {
    const gx::GxSize& window = director->getWinSize();
    view->setScissorInPoints(0, 0, scale * window.width, scale * window.height);
    glDisable(GL_SCISSOR_TEST);
  }
}

}  // namespace solvane

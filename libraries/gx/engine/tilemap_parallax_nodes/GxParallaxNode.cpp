/*
 * Moves child nodes at fractions of the node's own movement, so that parts of a scene seem to lie
 * at different depths. addChild records a ratio and an offset beside the normal child list, and
 * visit turns these records into positions before the children are drawn. The records and the
 * child list have to change together, because a record points to its child without retaining it.
 */
#include "tilemap_parallax_nodes/GxParallaxNode.h"

#include "base/GxLog.h"

namespace gx {

GxPointObject* GxPointObject::create(const GxPoint& ratio, const GxPoint& offset) {
  auto* entry = new GxPointObject();
  entry->m_ratio = ratio;
  entry->m_offset = offset;
  return gxAutorelease(entry);
}

GxParallaxNode::GxParallaxNode() : m_parallaxArray(gxArrayNew(5)), m_lastPosition(-100, -100) {}

GxParallaxNode::~GxParallaxNode() { gxArrayFree(m_parallaxArray); }

GxParallaxNode* GxParallaxNode::create() {
  auto* node = new GxParallaxNode();
  node->init();
  return gxAutorelease(node);
}

void GxParallaxNode::addChild(GxNode* child, int zOrder, const GxPoint& ratio, const GxPoint& offset) {
  GX_ASSERT(child != nullptr, "Argument must be non-nil");
  if (!child) return;
  GxPointObject* entry = GxPointObject::create(ratio, offset);
  entry->setChild(child);
  gxArrayAppendObjectWithResize(m_parallaxArray, entry);
  child->setPosition(m_position.x * ratio.x + offset.x, m_position.y * ratio.y + offset.y);
  GxNode::addChild(child, zOrder, child->getTag());
}

void GxParallaxNode::addChild(GxNode* child, unsigned int zOrder, int tag) {
  GX_ASSERT(false, "ParallaxNode: use addChild:z:parallaxRatio:positionOffset instead");
}

// The record goes first, while the child list still holds the child. A record left behind would
// give visit a dangling pointer.
void GxParallaxNode::removeChild(GxNode* child, bool cleanup) {
  for (unsigned int i = 0; i < m_parallaxArray->num; ++i) {
    if (static_cast<GxPointObject*>(m_parallaxArray->arr[i])->getChild() == child) {
      gxArrayRemoveObjectAtIndex(m_parallaxArray, i);
      break;
    }
  }
  GxNode::removeChild(child, cleanup);
}

void GxParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
  gxArrayRemoveAllObjects(m_parallaxArray);
  GxNode::removeAllChildrenWithCleanup(cleanup);
}

GxPoint GxParallaxNode::absolutePosition() {
  GxPoint position = m_position;
  for (GxNode* node = m_parent; node; node = node->getParent()) {
    const GxPoint& p = node->getPosition();
    position = GxPoint(position.x + p.x, position.y + p.y);
  }
  return position;
}

void GxParallaxNode::visit() {
  const GxPoint pos = absolutePosition();
  if (pos.x != m_lastPosition.x || pos.y != m_lastPosition.y) {
    for (unsigned int i = 0; i < m_parallaxArray->num; ++i) {
      auto* entry = static_cast<GxPointObject*>(m_parallaxArray->arr[i]);
      const GxPoint& ratio = entry->getRatio();
      const GxPoint& offset = entry->getOffset();
      // Subtracting pos cancels the movement inherited from the node and its ancestors. With pos.x
      // 100, ratio 0.5 and offset 10 the child gets -40, which puts it at 60 in absolute terms,
      // the same as 100 * 0.5 + 10.
      entry->getChild()->setPosition(-pos.x + pos.x * ratio.x + offset.x, -pos.y + pos.y * ratio.y + offset.y);
    }
    m_lastPosition = pos;
  }
  GxNode::visit();
}

}  // namespace gx

/*
 * Shows a sprite frame by writing it into a slice reserved in a shared polygon batch. The init
 * methods reserve the slice, which must happen before anything can be written, and then set the
 * first frame. Changes of frame or visibility rewrite the slice through updateVertices, while
 * colour and opacity changes go through updateColor alone. Movement is picked up during the visit:
 * nodeToParentTransform sets m_dirty, and visit then rewrites the slice.
 */
#include "framework/core/PolygonBatchIndexNode.h"

#include <algorithm>

#include "animation/GxAnimation.h"
#include "animation/GxAnimationFrame.h"
#include "base/GxArray.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace zqutil {

namespace {

// An array entry of another type gives null, which initWithAnimation skips when sizing the slice.
gx::GxSpriteFrame* frameAt(gx::GxAnimation* animation, unsigned int index) {
  auto* frame = dynamic_cast<gx::GxAnimationFrame*>(animation->getFrames()->objectAtIndex(index));
  return frame ? frame->getSpriteFrame() : nullptr;
}

}  // namespace

PolygonBatchIndexNode::~PolygonBatchIndexNode() {
  GX_SAFE_RELEASE(m_displayFrame);
  m_batch = nullptr;
}

PolygonBatchIndexNode* PolygonBatchIndexNode::create(PolygonBatchNodeBase* batch, const char* frameName) {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
  return frame ? create(batch, frame) : nullptr;
}

PolygonBatchIndexNode* PolygonBatchIndexNode::create(PolygonBatchNodeBase* batch, gx::GxSpriteFrame* frame) {
  auto* node = new PolygonBatchIndexNode();
  return gx::gxCreated(node, node->initWithSpriteFrame(batch, frame));
}

PolygonBatchIndexNode* PolygonBatchIndexNode::create(PolygonBatchNodeBase* batch, gx::GxAnimation* animation) {
  auto* node = new PolygonBatchIndexNode();
  return gx::gxCreated(node, node->initWithAnimation(batch, animation));
}

bool PolygonBatchIndexNode::initWithSpriteFrame(PolygonBatchNodeBase* batch, gx::GxSpriteFrame* frame) {
  if (!frame) return false;
  const gx::GxSpriteFramePolygon* polygon = frame->getPolygon();
  // A frame without a polygon is a plain quad: 4 vertices, and 6 indices for its two triangles.
  if (!initWithBatchNode(batch, polygon ? polygon->vertices.size() : 4, polygon ? polygon->indices.size() : 6)) {
    return false;
  }
  setDisplayFrame(frame);
  return true;
}

bool PolygonBatchIndexNode::initWithAnimation(PolygonBatchNodeBase* batch, gx::GxAnimation* animation) {
  if (!animation || !animation->getFrames() || animation->getFrames()->count() == 0) return false;
  size_t vertices = 0;
  size_t indices = 0;
  for (unsigned int i = 0; i < animation->getFrames()->count(); ++i) {
    gx::GxSpriteFrame* frame = frameAt(animation, i);
    if (!frame) continue;
    const gx::GxSpriteFramePolygon* polygon = frame->getPolygon();
    // The maxima are taken separately and may come from different frames: one with 8 vertices and
    // 18 indices and one with 10 and 12 reserve 10 and 18.
    vertices = std::max(vertices, polygon ? polygon->vertices.size() : size_t(4));
    indices = std::max(indices, polygon ? polygon->indices.size() : size_t(6));
  }
  if (!initWithBatchNode(batch, vertices, indices)) return false;
  setDisplayFrame(frameAt(animation, 0));
  return true;
}

bool PolygonBatchIndexNode::initWithBatchNode(PolygonBatchNodeBase* batch, size_t vertexCount, size_t indexCount) {
  if (!batch || !GxNodeRGBA::init()) return false;
  // Until this is set, updateVertices and updateColor return early, so setters called before it
  // leave the batch alone.
  m_batch = batch;
  return m_batch->allocateRange(vertexCount, indexCount, &m_range);
}

void PolygonBatchIndexNode::setDisplayFrame(gx::GxSpriteFrame* frame) {
  // Retained before the old frame is released, so setting the frame already shown cannot free it
  // in between.
  GX_SAFE_RETAIN(frame);
  GX_SAFE_RELEASE(m_displayFrame);
  m_displayFrame = frame;
  if (frame) setContentSize(frame->getOriginalSize());
  updateVertices();
}

void PolygonBatchIndexNode::setVisible(bool visible) {
  GxNodeRGBA::setVisible(visible);
  updateVertices();
}

void PolygonBatchIndexNode::onEnter() {
  GxNodeRGBA::onEnter();
  // A slice written while the node had no parent carries no transform; now it can be placed.
  updateVertices();
}

void PolygonBatchIndexNode::visit() {
  // The visit computes the transform, which marks the slice when the node moved.
  GxNodeRGBA::visit();
  if (m_dirty) updateVertices();
}

gx::GxAffineTransform PolygonBatchIndexNode::nodeToParentTransform() {
  // Read before the base method runs, as that may clear the flag while it recomputes the
  // transform.
  if (m_transformDirty) m_dirty = true;
  return GxNodeRGBA::nodeToParentTransform();
}

void PolygonBatchIndexNode::updateVertices() {
  if (!m_batch) return;
  if (m_visible) {
    gx::GxNode* batchNode = m_batch;
    // The path goes from node to world and then into the batch's own space. It needs a parent on
    // both sides; otherwise the frame is written untransformed.
    if (m_parent && batchNode->getParent()) {
      const gx::GxAffineTransform toBatch =
          gx::GxAffineTransformConcat(nodeToWorldTransform(), batchNode->worldToNodeTransform());
      m_batch->writeSpriteFrame(m_range, m_displayFrame, &toBatch);
    } else {
      m_batch->writeSpriteFrame(m_range, m_displayFrame, nullptr);
    }
    // The rewrite is given no colour, so the node's own is set after it.
    updateColor();
  } else {
    m_batch->hideRange(m_range);
  }
  m_dirty = false;
}

void PolygonBatchIndexNode::updateColor() {
  if (!m_batch) return;
  gx::gxColor3B color = m_displayedColor;
  // Premultiplies the colour: at opacity 128 a red of 200 becomes 100 (200 * 128 / 255 = 100.4,
  // cut to a whole number).
  if (m_opacityModifyRGB) {
    const float opacity = m_displayedOpacity / 255.f;
    color = {static_cast<uint8_t>(color.r * opacity), static_cast<uint8_t>(color.g * opacity),
             static_cast<uint8_t>(color.b * opacity)};
  }
  for (uint64_t k = 0; k < m_range.vertexCount; ++k) {
    m_batch->setVertexColor(m_range.firstVertex + k, color.r, color.g, color.b);
    m_batch->setVertexOpacity(m_range.firstVertex + k, m_displayedOpacity);
  }
}

void PolygonBatchIndexNode::setOpacity(unsigned char opacity) {
  // Keeps the node's own value apart from the displayed one, which is worked out again from the
  // parent's cascaded opacity.
  m_realOpacity = opacity;
  updateDisplayedOpacity(gx::gxCascadedOpacityFrom(m_parent));
}

void PolygonBatchIndexNode::updateDisplayedOpacity(unsigned char parentOpacity) {
  // Must come first: updateColor reads the displayed opacity that this call updates.
  GxNodeRGBA::updateDisplayedOpacity(parentOpacity);
  updateColor();
}

void PolygonBatchIndexNode::setColor(const gx::gxColor3B& color) {
  m_realColor = color;
  updateDisplayedColor(gx::gxCascadedColorFrom(m_parent));
}

void PolygonBatchIndexNode::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  GxNodeRGBA::updateDisplayedColor(parentColor);
  updateColor();
}

void PolygonBatchIndexNode::setOpacityModifyRGB(bool modify) {
  // The same flag would give the same colours, so the vertex writes are spared.
  if (modify == m_opacityModifyRGB) return;
  m_opacityModifyRGB = modify;
  updateColor();
}

}  // namespace zqutil

/*
 * Lays nodes out in a row along a board put together from sprite frames. init stores the frame
 * names and the lift and leaves the building to setItems, which can be called again to replace the
 * row using the same pictures. setItems clears the children, then places items and pieces in one
 * pass and sums the widths of the pieces for the content size. Pieces have z-order 0 and items 1,
 * so the items are drawn in front of the board.
 */
#include "ui/ShelfNode.h"

#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

/// A shelf piece added at z-order 0; its frame's width counts towards the shelf's width.
void addPiece(gx::GxNode* shelf, const std::string& frameName, const gx::GxPoint& anchor, const gx::GxPoint& position,
              bool mirrored, float* width) {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str());
  // A missing frame leaves a gap in the board and adds nothing to the width.
  if (!frame) return;
  gx::GxSprite* piece = gx::GxSprite::createWithSpriteFrame(frame);
  piece->setAnchorPoint(anchor);
  piece->setPosition(position);
  piece->setFlipX(mirrored);
  shelf->addChild(piece, 0);
  *width += frame->getRect().size.width;
}

}  // namespace

ShelfNode* ShelfNode::create(const std::vector<gx::GxNode*>& items, const std::string& endFrame,
                             const std::string& segmentFrame, const std::string& alternateEndFrame, float itemLift) {
  auto* shelf = new ShelfNode();
  return gx::gxCreated(shelf, shelf->init(items, endFrame, segmentFrame, alternateEndFrame, itemLift));
}

bool ShelfNode::init(const std::vector<gx::GxNode*>& items, const std::string& endFrame,
                     const std::string& segmentFrame, const std::string& alternateEndFrame, float itemLift) {
  if (!GxNodeRGBA::init()) return false;
  m_endFrame = endFrame;
  m_segmentFrame = segmentFrame;
  m_alternateEndFrame = alternateEndFrame;
  m_itemLift = itemLift;
  setItems(items);
  return true;
}

void ShelfNode::setItems(const std::vector<gx::GxNode*>& items) {
  // The items may be children already: keep them alive while the children go.
  for (gx::GxNode* item : items) item->retain();
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  // Cleanup is left out so that an item which goes back on the shelf keeps its running actions.
  removeAllChildrenWithCleanup(false);

  gx::GxSpriteFrame* segment =
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(m_segmentFrame.c_str());
  const gx::GxSize segmentSize = segment ? segment->getRect().size : gx::GxSize();
  float width = 0;
  if (!items.empty()) {
    // The row has one segment fewer than it has items, and half of that length is taken off to
    // centre it. Three items on segments 100 wide stand at -100, 0 and 100.
    const float k = static_cast<float>(items.size() - 1);
    const auto x = [&](size_t i) { return static_cast<float>(i) * segmentSize.width - k * segmentSize.width * 0.5f; };
    const bool alternate = !m_alternateEndFrame.empty();
    // Anchored at its right edge, the left end stops at the first item's x, which is where the
    // first segment begins.
    addPiece(this, alternate ? m_alternateEndFrame : m_endFrame, gx::GxPoint(1, 0), gx::GxPoint(x(0), 0), alternate,
             &width);
    for (size_t i = 0; i < items.size(); ++i) {
      items[i]->setPosition(gx::GxPoint(x(i), segmentSize.height - m_itemLift));
      addChild(items[i], 1);
      if (i + 1 < items.size()) addPiece(this, m_segmentFrame, gx::GxPoint(0, 0), gx::GxPoint(x(i), 0), false, &width);
    }
    addPiece(this, m_endFrame, gx::GxPoint(0, 0), gx::GxPoint(x(items.size() - 1), 0), true, &width);
  }
  // Without items the width is 0, but the height is still that of a segment.
  setContentSize(gx::GxSize(width, segmentSize.height));
  for (gx::GxNode* item : items) item->release();
}

}  // namespace vorrak

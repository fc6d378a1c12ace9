#ifndef ZQUTIL_POLYGONBATCHINDEXNODE_H
#define ZQUTIL_POLYGONBATCHINDEXNODE_H

#include "framework/core/PolygonBatchNode.h"
#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxAnimation;
}

namespace zqutil {

/// A scene node that owns one slice of a polygon batch and keeps it up to date as it moves,
/// changes frame, colour, opacity or visibility. The frame animation drives it like a sprite.
/// The batch is not retained: it must outlive the node, and a cleaned-up batch ends the slice.
class PolygonBatchIndexNode : public gx::GxNodeRGBA, public gx::GxSpriteProtocol {
 public:
  ~PolygonBatchIndexNode() override;

  /// Autoreleased; null when the frame is missing or the batch refuses the slice.
  static PolygonBatchIndexNode* create(PolygonBatchNodeBase* batch, const char* frameName);
  static PolygonBatchIndexNode* create(PolygonBatchNodeBase* batch, gx::GxSpriteFrame* frame);
  /// Reserves room for the largest frame of the animation and shows its first frame.
  static PolygonBatchIndexNode* create(PolygonBatchNodeBase* batch, gx::GxAnimation* animation);

  virtual bool initWithSpriteFrame(PolygonBatchNodeBase* batch, gx::GxSpriteFrame* frame);
  virtual bool initWithAnimation(PolygonBatchNodeBase* batch, gx::GxAnimation* animation);
  virtual bool initWithBatchNode(PolygonBatchNodeBase* batch, size_t vertexCount, size_t indexCount);

  void setDisplayFrame(gx::GxSpriteFrame* frame) override;
  bool isFrameDisplayed(gx::GxSpriteFrame* frame) override { return frame == m_displayFrame; }
  gx::GxSpriteFrame* displayFrame() override { return m_displayFrame; }

  void setVisible(bool visible) override;
  void onEnter() override;
  /// Visits, then rewrites the slice when the transform changed.
  void visit() override;
  gx::GxAffineTransform nodeToParentTransform() override;
  void setOpacity(unsigned char opacity) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  void setColor(const gx::gxColor3B& color) override;
  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

  const PolygonBatchRange& getRange() const { return m_range; }

 private:
  PolygonBatchIndexNode() = default;
  void updateVertices();
  void updateColor();

  PolygonBatchNodeBase* m_batch = nullptr;
  PolygonBatchRange m_range;
  gx::GxSpriteFrame* m_displayFrame = nullptr;
  bool m_dirty = true;
  bool m_opacityModifyRGB = true;
};

}  // namespace zqutil

#endif

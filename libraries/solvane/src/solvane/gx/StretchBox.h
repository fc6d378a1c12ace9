#ifndef SOLVANE_GX_STRETCHBOX_H
#define SOLVANE_GX_STRETCHBOX_H

#include "nodes/GxNode.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxSpriteFrame;
}

namespace solvane {

class Mesh;

/// A box of any size drawn from one sprite frame cut in a 3 × 3 grid: the corners keep a third
/// of the untrimmed frame each way, the edges stretch one way and the centre both. Trimmed
/// margins stay transparent. One 22-vertex triangle strip.
class StretchBox : public gx::GxNode, public DefaultRGBAProtocol {
 public:
  ~StretchBox() override;

  /// Autoreleased; retains the frame.
  static StretchBox* create(gx::GxSpriteFrame* frame, const gx::GxSize& size);

  /// Lays the box out at the new size.
  void setContentSize(const gx::GxSize& size) override;
  /// Colour and opacity only mark the box: the next draw lays it out once.
  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  void draw() override;

  Mesh* getMesh() const { return m_mesh; }
  gx::GxSpriteFrame* getSpriteFrame() const { return m_spriteFrame; }

 private:
  StretchBox() = default;
  void layout();

  Mesh* m_mesh = nullptr;
  gx::GxSpriteFrame* m_spriteFrame = nullptr;
  bool m_dirty = true;
};

}  // namespace solvane

#endif

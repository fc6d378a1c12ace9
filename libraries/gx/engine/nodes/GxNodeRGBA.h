#ifndef GX_NODES_GXNODERGBA_H
#define GX_NODES_GXNODERGBA_H

#include "nodes/GxNode.h"
#include "nodes/GxProtocols.h"

namespace gx {

class GxArray;

// The cascading rules every RGBA node shares, whatever node class it derives from.
/// The opacity a parent hands down: its displayed opacity when it cascades, else 255.
unsigned char gxCascadedOpacityFrom(GxNode* parent);
/// The colour a parent hands down: its displayed colour when it cascades, else white.
gxColor3B gxCascadedColorFrom(GxNode* parent);
/// real × parent / 255 per channel, truncated.
unsigned char gxScaledChannel(unsigned char real, unsigned char parent);
gxColor3B gxScaledColor(const gxColor3B& real, const gxColor3B& parent);
/// Passes a displayed opacity or colour on to every RGBA child.
void gxCascadeOpacityToChildren(GxArray* children, unsigned char opacity);
void gxCascadeColorToChildren(GxArray* children, const gxColor3B& color);

/// A node with a colour and an opacity that can cascade down to its children.
class GxNodeRGBA : public GxNode, public GxRGBAProtocol {
 public:
  GxNodeRGBA() = default;

  static GxNodeRGBA* create();
  /// Resets the colour and opacity to opaque white.
  bool init() override;

  unsigned char getOpacity() override;
  unsigned char getDisplayedOpacity() override;
  /// Sets real and displayed opacity and passes it down when cascading.
  void setOpacity(unsigned char opacity) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  bool isCascadeOpacityEnabled() override;
  void setCascadeOpacityEnabled(bool enabled) override;
  const gxColor3B& getColor() override;
  const gxColor3B& getDisplayedColor() override;
  void setColor(const gxColor3B& color) override;
  void updateDisplayedColor(const gxColor3B& parentColor) override;
  bool isCascadeColorEnabled() override;
  void setCascadeColorEnabled(bool enabled) override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

 protected:
  unsigned char m_displayedOpacity = 255;
  unsigned char m_realOpacity = 255;
  gxColor3B m_displayedColor = {255, 255, 255};
  gxColor3B m_realColor = {255, 255, 255};
  bool m_cascadeColorEnabled = false;
  bool m_cascadeOpacityEnabled = false;
};

}  // namespace gx

#endif

#ifndef SOLVANE_GX_DEFAULTRGBAPROTOCOL_H
#define SOLVANE_GX_DEFAULTRGBAPROTOCOL_H

#include "nodes/GxProtocols.h"

namespace solvane {

/// The colour and opacity protocol for a class that derives from a plain node: real and
/// displayed colour and opacity, cascading to the children when enabled. Mix it in beside
/// `GxNode`; the node is found by a cross cast.
class DefaultRGBAProtocol : public gx::GxRGBAProtocol {
 public:
  /// Colour = displayed colour, then the displayed colour is recomputed against the parent's
  /// (white unless both cascade colour).
  void setColor(const gx::gxColor3B& color) override;
  const gx::gxColor3B& getColor() override { return m_color; }
  const gx::gxColor3B& getDisplayedColor() override { return m_displayedColor; }
  unsigned char getDisplayedOpacity() override { return m_displayedOpacity; }
  unsigned char getOpacity() override { return m_opacity; }
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }
  bool isCascadeColorEnabled() override { return m_cascadeColorEnabled; }
  void setCascadeColorEnabled(bool enabled) override { m_cascadeColorEnabled = enabled; }
  /// Displayed = colour × parent / 255, passed on to the children while cascading.
  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  bool isCascadeOpacityEnabled() override { return m_cascadeOpacityEnabled; }
  void setCascadeOpacityEnabled(bool enabled) override { m_cascadeOpacityEnabled = enabled; }
  void updateDisplayedOpacity(unsigned char parentOpacity) override;

 protected:
  unsigned char m_displayedOpacity = 255;
  unsigned char m_opacity = 255;
  gx::gxColor3B m_displayedColor = {255, 255, 255};
  gx::gxColor3B m_color = {255, 255, 255};
  bool m_cascadeColorEnabled = false;
  bool m_cascadeOpacityEnabled = false;
};

}  // namespace solvane

#endif

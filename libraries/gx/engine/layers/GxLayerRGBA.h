#ifndef GX_LAYERS_GXLAYERRGBA_H
#define GX_LAYERS_GXLAYERRGBA_H

#include "layers/GxLayer.h"
#include "nodes/GxProtocols.h"

namespace gx {

/// A layer with colour and opacity that can cascade to its children.
class GxLayerRGBA : public GxLayer, public GxRGBAProtocol {
 public:
  static GxLayerRGBA* create();
  /// Opaque white, no cascading.
  bool init() override;

  unsigned char getOpacity() override { return m_cRealOpacity; }
  unsigned char getDisplayedOpacity() override { return m_cDisplayedOpacity; }
  /// Sets real and displayed opacity; passes it down when cascading.
  void setOpacity(unsigned char opacity) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  bool isCascadeOpacityEnabled() override { return m_bCascadeOpacityEnabled; }
  void setCascadeOpacityEnabled(bool enabled) override { m_bCascadeOpacityEnabled = enabled; }
  const gxColor3B& getColor() override { return m_tRealColor; }
  const gxColor3B& getDisplayedColor() override { return m_tDisplayedColor; }
  void setColor(const gxColor3B& color) override;
  void updateDisplayedColor(const gxColor3B& parentColor) override;
  bool isCascadeColorEnabled() override { return m_bCascadeColorEnabled; }
  void setCascadeColorEnabled(bool enabled) override { m_bCascadeColorEnabled = enabled; }
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

 protected:
  unsigned char m_cDisplayedOpacity = 255;
  unsigned char m_cRealOpacity = 255;
  gxColor3B m_tDisplayedColor = {255, 255, 255};
  gxColor3B m_tRealColor = {255, 255, 255};
  bool m_bCascadeOpacityEnabled = false;
  bool m_bCascadeColorEnabled = false;
};

}  // namespace gx

#endif

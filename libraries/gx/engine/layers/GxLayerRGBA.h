/*
 * Declares a layer that stores its own colour and opacity next to the values displayed after
 * scaling by a parent. A change enters through a setter or, from above, through an updateDisplayed
 * method, and travels on to the children only while the matching cascade flag is set.
 */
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

  // The value as set, without the parent's share; drawing code needs the displayed one.
  unsigned char getOpacity() override { return m_realOpacity; }
  unsigned char getDisplayedOpacity() override { return m_displayedOpacity; }
  /// Sets real and displayed opacity; passes it down when cascading.
  void setOpacity(unsigned char opacity) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  bool isCascadeOpacityEnabled() override { return m_cascadeOpacityEnabled; }
  // Only stores the flag: displayed values and children stay as they are until the next setter or
  // update call.
  void setCascadeOpacityEnabled(bool enabled) override { m_cascadeOpacityEnabled = enabled; }
  const gxColor3B& getColor() override { return m_realColor; }
  const gxColor3B& getDisplayedColor() override { return m_displayedColor; }
  void setColor(const gxColor3B& color) override;
  void updateDisplayedColor(const gxColor3B& parentColor) override;
  bool isCascadeColorEnabled() override { return m_cascadeColorEnabled; }
  void setCascadeColorEnabled(bool enabled) override { m_cascadeColorEnabled = enabled; }
  // Ignored, and the getter below reports false whatever was passed.
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

 protected:
  unsigned char m_displayedOpacity = 255;
  unsigned char m_realOpacity = 255;
  gxColor3B m_displayedColor = {255, 255, 255};
  gxColor3B m_realColor = {255, 255, 255};
  bool m_cascadeOpacityEnabled = false;
  bool m_cascadeColorEnabled = false;
};

}  // namespace gx

#endif

#ifndef GX_LAYERS_GXLAYERCOLOR_H
#define GX_LAYERS_GXLAYERCOLOR_H

#include "layers/GxLayerRGBA.h"

namespace gx {

/// A layer that fills its content size with one colour, blended with its own function.
class GxLayerColor : public GxLayerRGBA, public GxBlendProtocol {
 public:
  GxLayerColor();

  static GxLayerColor* create();
  static GxLayerColor* create(const gxColor4B& color, float width, float height);
  /// Window-sized.
  static GxLayerColor* create(const gxColor4B& color);

  /// Transparent black, window-sized.
  bool init() override;
  /// False when the layer itself cannot be initialised.
  virtual bool initWithColor(const gxColor4B& color, float width, float height);
  virtual bool initWithColor(const gxColor4B& color);

  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);
  /// Also moves the corners of the rectangle.
  void setContentSize(const GxSize& size) override;
  void draw() override;
  void setColor(const gxColor3B& color) override;
  void setOpacity(unsigned char opacity) override;
  gxBlendFunc getBlendFunc() override { return m_blendFunc; }
  void setBlendFunc(gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }

  /// Corners in the order (0,0), (w,0), (0,h), (w,h).
  const gxVertex2F* getSquareVertices() const { return m_squareVertices; }
  const gxColor4F* getSquareColors() const { return m_squareColors; }

 protected:
  /// Every corner takes the displayed colour and opacity.
  virtual void updateColor();

  gxVertex2F m_squareVertices[4] = {};
  gxColor4F m_squareColors[4] = {};
  gxBlendFunc m_blendFunc;
};

}  // namespace gx

#endif

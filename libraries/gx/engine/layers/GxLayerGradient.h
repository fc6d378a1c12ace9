#ifndef GX_LAYERS_GXLAYERGRADIENT_H
#define GX_LAYERS_GXLAYERGRADIENT_H

#include "layers/GxLayerColor.h"

namespace gx {

/// A colour layer shaded linearly from its own (start) colour to an end colour along a vector.
class GxLayerGradient : public GxLayerColor {
 public:
  static GxLayerGradient* create();
  static GxLayerGradient* create(const gxColor4B& start, const gxColor4B& end);
  static GxLayerGradient* create(const gxColor4B& start, const gxColor4B& end, const GxPoint& vector);

  /// Opaque black to opaque black.
  bool init() override;
  /// Vector (0, -1): start at the top, end at the bottom.
  virtual bool initWithColor(const gxColor4B& start, const gxColor4B& end);
  virtual bool initWithColor(const gxColor4B& start, const gxColor4B& end, const GxPoint& vector);
  using GxLayerColor::initWithColor;

  const gxColor3B& getStartColor() { return m_realColor; }
  void setStartColor(const gxColor3B& color) { setColor(color); }
  const gxColor3B& getEndColor() const { return m_endColor; }
  void setEndColor(const gxColor3B& color);
  unsigned char getStartOpacity() const { return m_startOpacity; }
  void setStartOpacity(unsigned char opacity);
  unsigned char getEndOpacity() const { return m_endOpacity; }
  void setEndOpacity(unsigned char opacity);
  const GxPoint& getVector() const { return m_alongVector; }
  void setVector(const GxPoint& vector);
  /// On: an axis-aligned vector spans the whole 0..1 range across the layer.
  void setCompressedInterpolation(bool compressed);
  bool isCompressedInterpolation() const { return m_compressedInterpolation; }

 protected:
  void updateColor() override;

  gxColor3B m_endColor = {0, 0, 0};
  unsigned char m_startOpacity = 255;
  unsigned char m_endOpacity = 255;
  GxPoint m_alongVector;
  bool m_compressedInterpolation = false;
};

}  // namespace gx

#endif

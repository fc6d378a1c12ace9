#ifndef GX_NODES_GXPROTOCOLS_H
#define GX_NODES_GXPROTOCOLS_H

#include "base/GxTypes.h"

namespace gx {

/// Colour and opacity of a node, optionally cascading to its children.
class GxRGBAProtocol {
 public:
  virtual ~GxRGBAProtocol() = default;
  virtual void setColor(const gxColor3B& color) = 0;
  virtual const gxColor3B& getColor() = 0;
  /// The colour after the parent's displayed colour has been applied.
  virtual const gxColor3B& getDisplayedColor() = 0;
  virtual unsigned char getDisplayedOpacity() = 0;
  virtual unsigned char getOpacity() = 0;
  virtual void setOpacity(unsigned char opacity) = 0;
  virtual void setOpacityModifyRGB(bool value) = 0;
  virtual bool isOpacityModifyRGB() = 0;
  virtual bool isCascadeColorEnabled() = 0;
  virtual void setCascadeColorEnabled(bool enabled) = 0;
  virtual void updateDisplayedColor(const gxColor3B& parentColor) = 0;
  virtual bool isCascadeOpacityEnabled() = 0;
  virtual void setCascadeOpacityEnabled(bool enabled) = 0;
  virtual void updateDisplayedOpacity(unsigned char parentOpacity) = 0;
};

/// A node drawn with its own blend function.
class GxBlendProtocol {
 public:
  virtual ~GxBlendProtocol() = default;
  virtual void setBlendFunc(gxBlendFunc blendFunc) = 0;
  virtual gxBlendFunc getBlendFunc() = 0;
};

}  // namespace gx

#endif

#ifndef GX_SPRITE_NODES_GXSPRITEPROTOCOL_H
#define GX_SPRITE_NODES_GXSPRITEPROTOCOL_H

#include "nodes/GxProtocols.h"

namespace gx {

class GxSpriteFrame;
class GxTexture2D;

/// A node drawn from a texture with its own blend function.
class GxTextureProtocol : public GxBlendProtocol {
 public:
  virtual GxTexture2D* getTexture() = 0;
  virtual void setTexture(GxTexture2D* texture) = 0;
};

/// Display-frame operations of nodes that show sprite frames, so frame-swapping code
/// (the animate action) drives sprites and polygon sprite nodes alike.
class GxSpriteProtocol {
 public:
  /// Shows the frame; the node keeps it alive until the next one.
  virtual void setDisplayFrame(GxSpriteFrame* frame) = 0;
  /// True when `frame` is the very frame shown (identity, not equality).
  virtual bool isFrameDisplayed(GxSpriteFrame* frame) = 0;
  /// The frame last set, or null.
  virtual GxSpriteFrame* displayFrame() = 0;

 protected:
  ~GxSpriteProtocol() = default;
};

}  // namespace gx

#endif

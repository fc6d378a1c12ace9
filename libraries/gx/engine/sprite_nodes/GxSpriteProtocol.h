#ifndef GX_SPRITE_NODES_GXSPRITEPROTOCOL_H
#define GX_SPRITE_NODES_GXSPRITEPROTOCOL_H

namespace gx {

class GxSpriteFrame;

/// Display-frame operations of nodes that show sprite frames, so frame-swapping code
/// (the animate action) drives sprites and polygon sprite nodes alike.
class GxSpriteProtocol {
 public:
  /// Shows the frame; the node keeps it alive until the next one.
  virtual void setDisplayFrame(GxSpriteFrame* frame) = 0;
  /// The frame last set, or null.
  virtual GxSpriteFrame* displayFrame() = 0;

 protected:
  ~GxSpriteProtocol() = default;
};

}  // namespace gx

#endif

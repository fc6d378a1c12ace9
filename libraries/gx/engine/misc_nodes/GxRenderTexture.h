#ifndef GX_MISC_NODES_GXRENDERTEXTURE_H
#define GX_MISC_NODES_GXRENDERTEXTURE_H

#include <GLES2/gl2.h>

#include "nodes/GxNode.h"
#include "textures/GxTexturePixelFormat.h"

namespace gx {

class GxImage;
class GxSprite;
class GxTexture2D;

/// File formats of GxRenderTexture::saveToFile; int-sized, since scripts may pass any number.
enum GxImageFormat : int {
  kGxImageFormatJPEG = 0,
  kGxImageFormatPNG = 1,
};

/// Depth-24 stencil-8 renderbuffer format; also attached as the stencil buffer.
constexpr GLuint kGxDepth24Stencil8 = 0x88F0;

/// An off-screen framebuffer with a texture attached: what is drawn between begin and end
/// lands in the texture, which the node shows through its child sprite (flipped vertically).
class GxRenderTexture : public GxNode {
 public:
  GxRenderTexture() = default;
  /// Releases the sprite and the texture copy; deletes the framebuffer and renderbuffer.
  ~GxRenderTexture() override;

  /// Sizes in points; RGBA8888 and no depth-stencil buffer when omitted. Autoreleased, or
  /// null when the framebuffer cannot be made.
  static GxRenderTexture* create(int width, int height, GxTexture2DPixelFormat format, GLuint depthStencilFormat);
  static GxRenderTexture* create(int width, int height, GxTexture2DPixelFormat format);
  static GxRenderTexture* create(int width, int height);

  /// A depth-stencil format of 0 makes no renderbuffer; false when the size is beyond the
  /// GPU, the zero buffer cannot be had or the framebuffer is incomplete.
  bool initWithSize(int width, int height, GxTexture2DPixelFormat format, GLuint depthStencilFormat = 0);

  virtual GxSprite* getSprite() { return m_sprite; }
  /// Retains the new sprite, releases the old one; children are left as they are.
  virtual void setSprite(GxSprite* sprite);

  /// Pushes both matrix stacks and the framebuffer binding; the world maps onto the texture
  /// at the screen's scale. Pair every begin with an end.
  void begin();
  void beginWithClear(float r, float g, float b, float a);
  void beginWithClear(float r, float g, float b, float a, float depthValue);
  void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
  /// Restores the framebuffer, the director's viewport and both matrix stacks.
  void end();
  void clear(float r, float g, float b, float a);
  void clearDepth(float depthValue);
  /// Clears whatever framebuffer is bound: call it between begin and end.
  void clearStencil(int stencilValue);

  /// Shows the sprite only; other children are not visited.
  void visit() override;
  /// Nothing: the node shows what was rendered between begin and end.
  void draw() override;

  /// The texture's pixels, rows top-down when flipped; owned by the caller, null without a texture.
  GxImage* newGxImage(bool flipImage = true);
  /// PNG when the path contains ".png", else JPEG; written atomically; false on any failure.
  bool saveToFile(const char* path);
  /// In the writable folder; the encoding follows the file name, not the format.
  bool saveToFile(const char* fileName, GxImageFormat format);

  GxTexture2D* getTexture() const { return m_texture; }
  GxTexture2DPixelFormat getPixelFormat() const { return m_pixelFormat; }
  GLuint getFramebuffer() const { return m_fbo; }
  GLuint getDepthStencilBuffer() const { return m_depthRenderBuffer; }

 private:
  void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue, GLbitfield flags);
  bool saveImage(const char* path);

  GxSprite* m_sprite = nullptr;  ///< retained, also a child
  GLuint m_fbo = 0;
  GLuint m_depthRenderBuffer = 0;
  GLint m_oldFBO = 0;
  GxTexture2D* m_texture = nullptr;      ///< held by the sprite
  GxTexture2D* m_textureCopy = nullptr;  ///< retained; only on GL_QCOM GPUs
  GxTexture2DPixelFormat m_pixelFormat = kGxTexture2DPixelFormat_RGBA8888;
};

}  // namespace gx

#endif

#ifndef GX_TEXTURES_GXTEXTURE2D_H
#define GX_TEXTURES_GXTEXTURE2D_H

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "base/GxGeometry.h"
#include "base/GxObject.h"
#include "textures/GxTexturePixelFormat.h"

namespace gx {

class GxGLProgram;
class GxImage;
struct gxTextDefinition;

/// Filters and wrap modes of a texture, GL enum values.
struct gxTexParams {
  GLuint minFilter;
  GLuint magFilter;
  GLuint wrapS;
  GLuint wrapT;
};

/// One GL ES 2D texture: its name, pixel format, size and the used part of it.
class GxTexture2D : public GxObject {
 public:
  GxTexture2D() = default;
  /// Releases the shader program and deletes the GL name through the state cache.
  ~GxTexture2D() override;

  virtual GxTexture2DPixelFormat getPixelFormat() const { return m_pixelFormat; }
  virtual unsigned int getPixelsWide() const { return m_pixelsWide; }
  virtual unsigned int getPixelsHigh() const { return m_pixelsHigh; }
  /// The GL name; a texture whose upload waits (initDeferred) is uploaded first.
  virtual GLuint getName() const {
    if (m_pending) uploadPending();
    return m_name;
  }
  virtual float getMaxS() const { return m_maxS; }
  virtual void setMaxS(float maxS) { m_maxS = maxS; }
  virtual float getMaxT() const { return m_maxT; }
  virtual void setMaxT(float maxT) { m_maxT = maxT; }
  /// Content size in points (pixels divided by the director's content scale factor).
  virtual GxSize getContentSize() const;
  virtual GxGLProgram* getShaderProgram() const { return m_shaderProgram; }
  /// Retains the new program, releases the old one.
  virtual void setShaderProgram(GxGLProgram* program);

  const GxSize& getContentSizeInPixels() const { return m_contentSize; }
  bool hasPremultipliedAlpha() const { return m_hasPremultipliedAlpha; }
  bool hasMipmaps() const { return m_hasMipmaps; }

  /// Uploads level 0 (formats 0 to 7) with linear filtering and clamped edges; true.
  bool initWithData(const void* data, GxTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                    unsigned int pixelsHigh, const GxSize& contentSize);
  /// Converts the image to the default alpha format (A8 for rendered text); false, with a
  /// log line, for a null image or one larger than the GPU takes.
  bool initWithImage(GxImage* image);
  /// The first half of initWithImage, which touches no GL and may run on any thread: the format
  /// the image takes when `alphaFormat` is the default, with its pixels converted to it in
  /// `converted` (left empty when they upload as they are).
  static GxTexture2DPixelFormat convertImage(GxImage* image, GxTexture2DPixelFormat alphaFormat,
                                             std::vector<unsigned char>& converted);
  /// The second half: uploads what convertImage gave.
  bool initWithConvertedImage(GxImage* image, GxTexture2DPixelFormat format,
                              const std::vector<unsigned char>& converted);
  /// Like initWithConvertedImage, but the pixels are kept and go up the first time the name is
  /// asked for (drawing, binding, comparing) or uploadPending is called: size, format and
  /// program are set at once. False, with a log line, for a null image or one larger than the
  /// GPU takes.
  bool initDeferred(GxImage* image, GxTexture2DPixelFormat format, std::vector<unsigned char> converted);
  /// True while the pixels of initDeferred wait for their upload.
  bool isUploadPending() const { return m_pending != nullptr; }
  /// Uploads the pixels kept by initDeferred (nothing otherwise); the texture bound before stays
  /// bound.
  void uploadPending() const;
  /// Renders text into an image (alignments as the label constants) and uploads it as A8.
  bool initWithString(const char* text, const char* fontName, float fontSize, const GxSize& dimensions, int hAlignment,
                      int vAlignment, int outline = 0);
  /// The same from a label's text definition: its font, size, outline, alignments and
  /// dimensions; false, with an assertion, for a vertical alignment outside 0 to 2.
  bool initWithString(const char* text, const gxTextDefinition& textDefinition);

  /// Take over the GL texture of a container reader; false, with a log line, on failure.
  bool initWithPVRFile(const char* path);
  bool initWithETCFile(const char* path);
  bool initWithDXTFile(const char* path);

  /// Immediate drawing with the texture's own program; the caller has set the matrices.
  void drawAtPoint(const GxPoint& point);
  void drawInRect(const GxRect& rect);

  /// Asserts when an NPOT dimension does not clamp to edge.
  void setTexParameters(const gxTexParams& params);
  void setAliasTexParameters();
  void setAntiAliasTexParameters();
  /// Power-of-two textures only (else an assertion).
  void generateMipmap();

  const char* stringForFormat() const;
  unsigned int bitsPerPixelForFormat() const;
  static unsigned int bitsPerPixelForFormat(GxTexture2DPixelFormat format);

  /// Frees a buffer with free().
  void releaseData(void* data);
  /// Returns the pointer unchanged (no copy is kept).
  void* keepData(void* data, unsigned int length) { return data; }

  static void setDefaultAlphaPixelFormat(GxTexture2DPixelFormat format);
  static GxTexture2DPixelFormat defaultAlphaPixelFormat();
  /// Every texture loaded from a PVR file takes this as its premultiplied flag.
  static void setPVRImagesPremultipliedAlpha(bool premultiplied);
  static bool PVRImagesHavePremultipliedAlpha();

 private:
  /// Pixels waiting for their upload: the decoded image (retained) and, unless they go up as
  /// they are, the image converted to the texture's format.
  struct PendingUpload {
    GxImage* image = nullptr;
    std::vector<unsigned char> converted;

    ~PendingUpload();
  };

  /// The GL half of initWithData: a new name with level 0 of the pixels, left bound.
  void upload(const void* data, GxTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
              unsigned int pixelsHigh) const;
  /// The rest of initWithData: size, format, used part and program.
  void setPixelInfo(GxTexture2DPixelFormat pixelFormat, unsigned int pixelsWide, unsigned int pixelsHigh,
                    const GxSize& contentSize);
  /// False, with a log line, for a null image or one larger than the GPU takes.
  static bool isUploadable(GxImage* image);
  void drawQuad(const GLfloat vertices[8]);
  /// Takes over a GL texture a compressed-image reader uploaded, drawn whole.
  void adoptUploadedTexture(GLuint name, unsigned int width, unsigned int height, bool premultiplied);

  GxTexture2DPixelFormat m_pixelFormat = kGxTexture2DPixelFormat_RGBA8888;
  unsigned int m_pixelsWide = 0;
  unsigned int m_pixelsHigh = 0;
  mutable GLuint m_name = 0;  ///< made on first use while an upload waits
  mutable std::unique_ptr<PendingUpload> m_pending;
  float m_maxS = 0.f;
  float m_maxT = 0.f;
  GxSize m_contentSize;  ///< pixels
  bool m_hasPremultipliedAlpha = false;
  bool m_hasMipmaps = false;
  GxGLProgram* m_shaderProgram = nullptr;  ///< retained
};

}  // namespace gx

#endif

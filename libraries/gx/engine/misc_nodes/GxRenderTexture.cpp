/*
 * Draws into a texture through its own framebuffer and shows, clears or reads back the result.
 * initWithSize builds the texture, the framebuffer and the sprite that displays them; begin then
 * redirects drawing to the texture and end returns it to the framebuffer that was bound before.
 * The saved binding lives in one member, so begin must not be nested on the same object. That
 * covers clear, clearDepth, newGxImage and the save methods too, since they run their own begin
 * and end and belong outside an open pair.
 */
#include "misc_nodes/GxRenderTexture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "GxConfiguration.h"
#include "GxDirector.h"
#include "base/GxLog.h"
#include "effects/GxGrid.h"
#include "files/GxFileUtils.h"
#include "images/GxImage.h"
#include "labels/GxTextUtils.h"
#include "math/mxMatrixStack.h"
#include "shaders/GxGLError.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTexture2D.h"
#include "shaders/GxQuadBatch.h"

namespace gx {

namespace {

bool hasQcomExtension() { return GxConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM"); }

}  // namespace

// The texture is not released here, because initWithSize handed its reference over to the sprite.
// The other handles may be unset when initialisation stopped early, hence the checks.
GxRenderTexture::~GxRenderTexture() {
  GX_SAFE_RELEASE(m_sprite);
  GX_SAFE_RELEASE(m_textureCopy);
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
  if (m_depthRenderBuffer) glDeleteRenderbuffers(1, &m_depthRenderBuffer);
}

GxRenderTexture* GxRenderTexture::create(int width, int height, GxTexture2DPixelFormat format,
                                         GLuint depthStencilFormat) {
  auto* texture = new GxRenderTexture();
  if (texture->initWithSize(width, height, format, depthStencilFormat)) return gxAutorelease(texture);
  // A failed initialisation can leave a framebuffer, a renderbuffer or a texture copy behind; this
  // release lets the destructor delete them.
  texture->release();
  return nullptr;
}

GxRenderTexture* GxRenderTexture::create(int width, int height, GxTexture2DPixelFormat format) {
  return create(width, height, format, 0);
}

GxRenderTexture* GxRenderTexture::create(int width, int height) {
  return create(width, height, kGxTexture2DPixelFormat_RGBA8888, 0);
}

bool GxRenderTexture::initWithSize(int width, int height, GxTexture2DPixelFormat format, GLuint depthStencilFormat) {
  GX_ASSERT(format != kGxTexture2DPixelFormat_A8, "only RGB and RGBA formats are valid for a render texture");
  const float scale = GxDirector::sharedDirector()->getContentScaleFactor();
  const int pixelsWide = int(float(width) * scale);
  const int pixelsHigh = int(float(height) * scale);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);

  unsigned int textureWide = unsigned(pixelsWide);
  unsigned int textureHigh = unsigned(pixelsHigh);
  // Without support for other sizes the texture is padded to powers of two, while the content size
  // keeps the requested pixels. For example, 100 points at scale 2 are 200 pixels, held in a
  // texture 256 wide.
  if (!GxConfiguration::sharedConfiguration()->supportsNPOT()) {
    textureWide = unsigned(gxNextPowerOfTwo(textureWide));
    textureHigh = unsigned(gxNextPowerOfTwo(textureHigh));
  }
  // Refused before the zero buffer is allocated: GL would refuse the texture anyway.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // The signed sizes are tested for negatives, because the unsigned texture sizes have already
  // wrapped by this point.
  if (pixelsWide < 0 || pixelsHigh < 0 || textureWide > unsigned(maxSize) || textureHigh > unsigned(maxSize)) {
    engineLog("gx: render texture of %d x %d pixels is beyond the GPU's texture size %d", pixelsWide, pixelsHigh,
              maxSize);
    return false;
  }
  // Four bytes per pixel is what RGBA8888 takes; narrower formats use less of the buffer.
  const size_t bytes = size_t(textureWide) * textureHigh * 4;
  // calloc may return null for zero bytes, which would look like a lack of memory, so at least one
  // byte is requested.
  void* zeros = std::calloc(bytes ? bytes : 1, 1);
  if (!zeros) {
    engineLog("gx: render texture: no memory for %u x %u pixels", textureWide, textureHigh);
    return false;
  }

  m_pixelFormat = format;
  const GxSize contentSize{float(pixelsWide), float(pixelsHigh)};
  m_texture = new GxTexture2D();
  m_texture->initWithData(zeros, format, textureWide, textureHigh, contentSize);
  // Creating the depth buffer below changes this binding, so it is saved for the end of the
  // method.
  GLint oldRenderBuffer = 0;
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);
  if (hasQcomExtension()) {
    m_textureCopy = new GxTexture2D();
    m_textureCopy->initWithData(zeros, format, textureWide, textureHigh, contentSize);
  }

  glGenFramebuffers(1, &m_fbo);
  gxFlushQuadBatch();
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);
  if (depthStencilFormat != 0) {
    glGenRenderbuffers(1, &m_depthRenderBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, GLsizei(textureWide), GLsizei(textureHigh));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderBuffer);
    // This format packs depth and stencil together, so the same renderbuffer serves both
    // attachments.
    if (depthStencilFormat == kGxDepth24Stencil8) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderBuffer);
    }
  }

  // Checked while m_fbo is still bound, since GL reports on the current binding. The sprite is
  // created only for a complete framebuffer.
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  GxSprite* sprite = ok ? GxSprite::createWithTexture(m_texture) : nullptr;
  if (sprite) {
    m_texture->setAliasTexParameters();
    setSprite(sprite);
    m_texture->release();  // the sprite holds it
    // GL puts the framebuffer's first row at the bottom, so the sprite is mirrored to show the
    // picture upright.
    m_sprite->setScaleY(-1);
    // The stored colours are already multiplied by alpha. White at half alpha is held as 0.5, and
    // a source factor of GL_SRC_ALPHA would darken it to 0.25.
    m_sprite->setBlendFunc(gxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    addChild(m_sprite);
  } else {
    GX_ASSERT(ok, "Render Texture : Could not attach texture to framebuffer");
    // Clearing the pointer makes getTexture return null after a failure.
    GX_SAFE_RELEASE_NULL(m_texture);
    ok = false;
  }
  // Restored on failure too, so a refused render texture leaves no framebuffer bound.
  glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRenderBuffer));
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_oldFBO));
  std::free(zeros);
  return ok;
}

void GxRenderTexture::setSprite(GxSprite* sprite) {
  if (sprite == m_sprite) return;
  GX_SAFE_RETAIN(sprite);
  GX_SAFE_RELEASE(m_sprite);
  m_sprite = sprite;
}

void GxRenderTexture::begin() {
  // Sprites collected so far belong to the framebuffer drawn before this one.
  gxFlushQuadBatch();
  mxGLMatrixMode(GX_PROJECTION);
  // Both stacks are pushed before the projection is touched, so the pops in end undo the matrix
  // changes made here and by whatever is drawn in between.
  mxGLPushMatrix();
  mxGLMatrixMode(GX_MODELVIEW);
  mxGLPushMatrix();
  GxDirector* director = GxDirector::sharedDirector();
  director->setProjection(director->getProjection());

  const GxSize textureSize = m_texture->getContentSizeInPixels();
  // Covers the content pixels and not the padding: 200 of a texture that is 256 wide.
  glViewport(0, 0, GLsizei(textureSize.width), GLsizei(textureSize.height));

  // World coordinates keep the screen's scale on the texture.
  const GxSize windowSize = director->getWinSizeInPixels();
  // The smaller viewport alone would shrink the whole window into the texture, and the projection
  // below enlarges by the same ratio to counter it. With a window 960 pixels wide and a texture of
  // 240 the ratio is 4; the bounds become -0.25 and 0.25, which scales x by 2 / 0.5 = 4.
  const float widthRatio = windowSize.width / textureSize.width;
  const float heightRatio = windowSize.height / textureSize.height;
  mxMat4 ortho;
  mxMat4OrthographicProjection(&ortho, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio, 1.0f / heightRatio,
                               -1, 1);
  mxGLMatrixMode(GX_PROJECTION);
  mxGLMultMatrix(&ortho);
  mxGLMatrixMode(GX_MODELVIEW);

  // Read anew on each begin, so a render texture used inside another one's pair returns to the
  // outer framebuffer.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);

  // Those GPUs keep stale tiles unless a cleared attachment is switched in first.
  if (m_textureCopy) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_textureCopy->getName(), 0);
    gxCheckGLError(__FILE__, "begin", __LINE__);
    // The clear hits the copy's colours, so what m_texture already holds survives. The depth
    // attachment is not switched, so a depth buffer of this framebuffer is emptied.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);
  }
}

void GxRenderTexture::beginWithClear(float r, float g, float b, float a) {
  // The zeros for depth and stencil go unused, because the flags name the colour buffer alone.
  beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void GxRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
  beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GxRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
  beginWithClear(r, g, b, a, depthValue, stencilValue,
                 GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GxRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                     GLbitfield flags) {
  // Comes first, so that the clear below works on this object's framebuffer and not on the one
  // bound by the caller.
  begin();
  GLfloat oldColor[4] = {0, 0, 0, 0};
  GLfloat oldDepth = 0;
  GLint oldStencil = 0;
  // Clear values are global GL state. Those named by the flags are saved here and put back after
  // the clear, so later clears elsewhere keep their own values.
  if (flags & GL_COLOR_BUFFER_BIT) {
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glClearColor(r, g, b, a);
  }
  if (flags & GL_DEPTH_BUFFER_BIT) {
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glClearDepthf(depthValue);
  }
  if (flags & GL_STENCIL_BUFFER_BIT) {
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearStencil(stencilValue);
  }
  // glClear ignores the viewport, so the padding is cleared as well; the scissor box and write
  // masks still apply.
  glClear(flags);
  if (flags & GL_COLOR_BUFFER_BIT) glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
  if (flags & GL_DEPTH_BUFFER_BIT) glClearDepthf(oldDepth);
  if (flags & GL_STENCIL_BUFFER_BIT) glClearStencil(oldStencil);
}

void GxRenderTexture::end() {
  // Quads collected since begin must be drawn while the texture's framebuffer is still bound, or
  // they would land in the previous one.
  gxFlushQuadBatch();
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_oldFBO));
  GxDirector::sharedDirector()->setViewport();
  mxGLMatrixMode(GX_PROJECTION);
  mxGLPopMatrix();
  // Popped last, which leaves the modelview stack as the current one, as begin does.
  mxGLMatrixMode(GX_MODELVIEW);
  mxGLPopMatrix();
}

void GxRenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

void GxRenderTexture::clearDepth(float depthValue) {
  begin();
  GLfloat oldDepth = 0;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
  glClearDepthf(depthValue);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepthf(oldDepth);
  end();
}

void GxRenderTexture::clearStencil(int stencilValue) {
  GLint oldStencil = 0;
  glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
  glClearStencil(stencilValue);
  // Quads still waiting were meant to be drawn against the old stencil contents, so they go out
  // before the clear.
  gxFlushQuadBatch();
  glClear(GL_STENCIL_BUFFER_BIT);
  glClearStencil(oldStencil);
}

void GxRenderTexture::visit() {
  if (!m_visible) return;
  mxGLPushMatrix();
  const bool gridActive = m_grid && m_grid->isActive();
  // The grid leaves the identity on the stack: the parents' transforms go back on, so the node
  // is drawn and blitted where its parents put it.
  if (gridActive) {
    m_grid->beforeDraw();
    transformAncestors();
  }
  transform();
  if (m_sprite) m_sprite->visit();
  draw();
  if (gridActive) m_grid->afterDraw(this);
  mxGLPopMatrix();
  setOrderOfArrival(0);
}

void GxRenderTexture::draw() {}

GxImage* GxRenderTexture::newGxImage(bool flipImage) {
  GX_ASSERT(m_pixelFormat == kGxTexture2DPixelFormat_RGBA8888, "only RGBA8888 can be saved as image");
  if (!m_texture) return nullptr;
  const GxSize size = m_texture->getContentSizeInPixels();
  const int width = int(size.width);
  const int height = int(size.height);
  if (width <= 0 || height <= 0) return nullptr;
  const size_t rowBytes = size_t(width) * 4;
  const size_t bytes = rowBytes * size_t(height);
  // The nothrow form turns a failed allocation into a null result instead of an exception.
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bytes]);
  std::unique_ptr<unsigned char[]> flipped(new (std::nothrow) unsigned char[bytes]);
  if (!buffer || !flipped) return nullptr;

  begin();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads m_fbo, which is bound only between begin and end. GL_RGBA with unsigned bytes is a
  // combination that GLES2 guarantees for reading.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.get());
  end();

  const unsigned char* pixels = buffer.get();
  if (flipImage) {
    // GL rows run bottom-up, the image's top-down.
    for (int row = 0; row < height; ++row) {
      // With a height of 3, row 0 goes to 2, row 1 stays and row 2 goes to 0.
      std::memcpy(flipped.get() + size_t(height - 1 - row) * rowBytes, buffer.get() + size_t(row) * rowBytes, rowBytes);
    }
    pixels = flipped.get();
  }
  auto* image = new GxImage();
  if (!image->initWithImageData(pixels, long(bytes), GxImage::kFmtRawData, width, height, 8)) {
    image->release();
    return nullptr;
  }
  // Drawing blends premultiplied colours, so the framebuffer holds premultiplied pixels.
  image->setPremultipliedAlpha(true);
  return image;
}

bool GxRenderTexture::saveImage(const char* path) {
  // Flipped, so the file's first row is the top of the picture. The image belongs to this method
  // and is released whether or not the save succeeds.
  GxImage* image = newGxImage(true);
  if (!image) return false;
  const bool saved = image->saveToFile(path, false);
  image->release();
  return saved;
}

bool GxRenderTexture::saveToFile(const char* path) { return saveImage(path); }

bool GxRenderTexture::saveToFile(const char* fileName, GxImageFormat format) {
  GX_ASSERT(format == kGxImageFormatJPEG || format == kGxImageFormatPNG,
            "the image can only be saved as JPG or PNG format");
  if (!fileName) return false;
  // The name is appended directly, with no separator put in between.
  const std::string path = GxFileUtils::sharedFileUtils()->getWritablePath() + fileName;
  return saveImage(path.c_str());
}

}  // namespace gx

/*
 * Turns pixel buffers, decoded images, rendered text and compressed texture files into one GL ES
 * texture and draws it as a textured quad. Image and text input is converted and ends in
 * initWithData, which uploads and then records sizes; container files skip that, since a reader
 * has already made the GL name to adopt. A deferred texture records its sizes at once but keeps
 * its pixels in m_pending until getName triggers the upload. Code that uses the GL texture
 * therefore asks getName, while code that replaces or deletes it works on m_name directly.
 */
#include "textures/GxTexture2D.h"

#include <vector>

#include "GxConfiguration.h"
#include "GxDirector.h"
#include "base/GxLog.h"
#include "images/GxImage.h"
#include "labels/GxTextDefinition.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTextureBits.h"
#include "textures/GxTextureDXT.h"
#include "textures/GxTextureETC.h"
#include "textures/GxTexturePVR.h"
#include "textures/GxTexturePixels.h"

namespace gx {

namespace {

// Used by initWithImage when it runs, so a change affects later images and leaves existing
// textures alone. convertImage takes the format as an argument instead of reading this unguarded
// variable, which lets worker threads call it.
GxTexture2DPixelFormat s_defaultAlphaPixelFormat = kGxTexture2DPixelFormat_Default;
bool s_PVRImagesHavePremultipliedAlpha = false;

}  // namespace

GxTexture2D::PendingUpload::~PendingUpload() { GX_SAFE_RELEASE(image); }

GxTexture2D::~GxTexture2D() {
  GX_SAFE_RELEASE(m_shaderProgram);
  // Tests m_name and not getName(), which would upload waiting pixels just to delete them.
  if (m_name) glStateDeleteTexture(m_name);
}

GxSize GxTexture2D::getContentSize() const {
  const float scale = GxDirector::sharedDirector()->getContentScaleFactor();
  return GxSize(m_contentSize.width / scale, m_contentSize.height / scale);
}

void GxTexture2D::setShaderProgram(GxGLProgram* program) {
  if (program == m_shaderProgram) return;
  GX_SAFE_RETAIN(program);
  GX_SAFE_RELEASE(m_shaderProgram);
  m_shaderProgram = program;
}

void GxTexture2D::upload(const void* data, GxTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                         unsigned int pixelsHigh) const {
  // GL assumes rows padded to 4 bytes unless told otherwise: an RGB row 3 pixels wide holds 9
  // bytes and would be read as 12, skewing the rows after it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, gxUnpackAlignment(pixelFormat, pixelsWide));
  // A second init replaces the texture; the old name would otherwise leak.
  if (m_name) glStateDeleteTexture(m_name);
  glGenTextures(1, &m_name);
  glStateBindTexture2D(m_name);
  // GL's initial minifying filter reads mipmaps, and with just level 0 present the texture would
  // count as incomplete and sample as black. Clamping is likewise required by ES 2 for sizes that
  // are not powers of two.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  uint32_t format = 0;
  uint32_t type = 0;
  if (gxUploadFormat(pixelFormat, format, type)) {
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(pixelsWide), GLsizei(pixelsHigh), 0, format, type, data);
  } else {
    GX_ASSERT(false, "NSInternalInconsistencyException");
  }
}

void GxTexture2D::setPixelInfo(GxTexture2DPixelFormat pixelFormat, unsigned int pixelsWide, unsigned int pixelsHigh,
                               const GxSize& contentSize) {
  m_contentSize = contentSize;
  m_pixelsWide = pixelsWide;
  m_pixelsHigh = pixelsHigh;
  m_pixelFormat = pixelFormat;
  // The used fraction of the texture: content 100 wide in a 128-pixel texture gives 0.78125. A
  // zero size yields 0 instead of a division by zero.
  m_maxS = pixelsWide ? contentSize.width / float(pixelsWide) : 0.f;
  m_maxT = pixelsHigh ? contentSize.height / float(pixelsHigh) : 0.f;
  m_hasPremultipliedAlpha = false;
  m_hasMipmaps = false;
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture));
}

bool GxTexture2D::initWithData(const void* data, GxTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const GxSize& contentSize) {
  // Pixels of an earlier initDeferred must go first, or the next getName would upload them over
  // the new ones.
  m_pending.reset();
  upload(data, pixelFormat, pixelsWide, pixelsHigh);
  setPixelInfo(pixelFormat, pixelsWide, pixelsHigh, contentSize);
  return true;
}

bool GxTexture2D::initWithImage(GxImage* image) {
  if (!image || !image->getData()) {
    engineLog("gx: GxTexture2D. Can't create Texture. UIImage is nil");
    return false;
  }
  std::vector<unsigned char> converted;
  const GxTexture2DPixelFormat format = convertImage(image, s_defaultAlphaPixelFormat, converted);
  return initWithConvertedImage(image, format, converted);
}

GxTexture2DPixelFormat GxTexture2D::convertImage(GxImage* image, GxTexture2DPixelFormat alphaFormat,
                                                 std::vector<unsigned char>& converted) {
  const GxTexture2DPixelFormat format = gxPixelFormatForImage(image->getChannelCount(), image->hasAlpha(),
                                                              image->getBitsPerComponent(), alphaFormat);
  converted = gxConvertRGBA8888(image->getData(), size_t(image->getWidth()) * image->getHeight(), format);
  return format;
}

bool GxTexture2D::isUploadable(GxImage* image) {
  if (!image || !image->getData()) {
    engineLog("gx: GxTexture2D. Can't create Texture. UIImage is nil");
    return false;
  }
  const unsigned int maxSize = unsigned(GxConfiguration::sharedConfiguration()->getMaxTextureSize());
  const unsigned int width = image->getWidth();
  const unsigned int height = image->getHeight();
  if (width > maxSize || height > maxSize) {
    engineLog("gx: WARNING: Image (%u x %u) is bigger than the supported %u x %u", width, height, maxSize, maxSize);
    return false;
  }
  return true;
}

bool GxTexture2D::initWithConvertedImage(GxImage* image, GxTexture2DPixelFormat format,
                                         const std::vector<unsigned char>& converted) {
  if (!isUploadable(image)) return false;
  const unsigned int width = image->getWidth();
  const unsigned int height = image->getHeight();
  const void* pixels = converted.empty() ? static_cast<const void*>(image->getData()) : converted.data();
  initWithData(pixels, format, width, height, GxSize(float(width), float(height)));
  // Set after initWithData, whose setPixelInfo clears the flag.
  m_hasPremultipliedAlpha = image->isPremultipliedAlpha();
  return true;
}

bool GxTexture2D::initDeferred(GxImage* image, GxTexture2DPixelFormat format, std::vector<unsigned char> converted) {
  if (!isUploadable(image)) return false;
  const unsigned int width = image->getWidth();
  const unsigned int height = image->getHeight();
  // The old texture goes now, not at the upload, and m_name becomes 0 so that upload does not
  // delete the same name a second time. The raw member is used because getName would first upload
  // an earlier set of waiting pixels.
  if (m_name) glStateDeleteTexture(m_name);
  m_name = 0;
  // uploadPending later reads format and size back from these members, so they must not change
  // while pixels wait.
  setPixelInfo(format, width, height, GxSize(float(width), float(height)));
  m_hasPremultipliedAlpha = image->isPremultipliedAlpha();
  m_pending = std::make_unique<PendingUpload>();
  m_pending->image = image;
  // The caller may release the image as soon as this returns, as preloadImages does.
  image->retain();
  m_pending->converted = std::move(converted);
  return true;
}

void GxTexture2D::uploadPending() const {
  if (!m_pending) return;
  // Taken first: the upload asks for nothing that would come back here.
  const std::unique_ptr<PendingUpload> pending = std::move(m_pending);
  // Read before upload, which leaves the new texture bound. A negative result is no GL name, so
  // then nothing is restored.
  const GLint bound = glStateBoundTexture2D();
  const void* pixels =
      pending->converted.empty() ? static_cast<const void*>(pending->image->getData()) : pending->converted.data();
  upload(pixels, m_pixelFormat, m_pixelsWide, m_pixelsHigh);
  // Asked for in the middle of drawing something else, whose texture must stay bound.
  if (bound >= 0) glStateBindTexture2D(GLuint(bound));
}

bool GxTexture2D::initWithString(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
                                 int hAlignment, int vAlignment, int outline) {
  gxTextDefinition definition;
  definition.fontName = fontName ? fontName : "";
  definition.fontSize = int(fontSize);
  definition.outline = outline;
  definition.alignment = hAlignment;
  definition.vertAlignment = vAlignment;
  definition.dimensions = dimensions;
  return initWithString(text, definition);
}

bool GxTexture2D::initWithString(const char* text, const gxTextDefinition& textDefinition) {
  // Vertical alignment fills the high hex digit and horizontal the low one, to be joined as an
  // ETextAlign: top with centre gives 0x10 | 0x3 = 0x13, bottom with right 0x22.
  int vertical = 0;
  switch (textDefinition.vertAlignment) {
    case kGxVerticalTextAlignmentTop:
      vertical = 0x10;
      break;
    case kGxVerticalTextAlignmentCenter:
      vertical = 0x30;
      break;
    case kGxVerticalTextAlignmentBottom:
      vertical = 0x20;
      break;
    default:
      GX_ASSERT(false, "Not supported alignment format!");
      return false;
  }
  const int hAlignment = textDefinition.alignment;
  const int horizontal = hAlignment == kGxTextAlignmentLeft ? 0x1 : hAlignment == kGxTextAlignmentCenter ? 0x3 : 0x2;
  const GxSize& dimensions = textDefinition.dimensions;
  GxImage* image = new GxImage();
  const bool rendered = image->initWithString(text, int(dimensions.width), int(dimensions.height),
                                              static_cast<GxImage::ETextAlign>(vertical | horizontal),
                                              textDefinition.fontName.c_str(), textDefinition.fontSize,
                                              textDefinition.outline);
  // The image can go right after this, since initWithImage has uploaded the pixels and keeps no
  // reference.
  const bool ok = rendered && initWithImage(image);
  image->release();
  return ok;
}

bool GxTexture2D::initWithPVRFile(const char* path) {
  auto* reader = new GxTexturePVR();
  if (!reader->initWithContentsOfFile(path)) {  // the reader has released itself
    engineLog("gx: Couldn't load PVR image %s", path ? path : "");
    return false;
  }
  // The GL name passes to this texture, whose destructor deletes it, so the reader must leave it
  // alone when released below.
  reader->setRetainName(true);
  adoptUploadedTexture(reader->getName(), reader->getWidth(), reader->getHeight(), s_PVRImagesHavePremultipliedAlpha);
  // Set after adopting, since adoptUploadedTexture knows neither format nor mipmap count. One
  // level is just the base image, so mipmap filters need at least two.
  m_pixelFormat = reader->getFormat();
  m_hasMipmaps = reader->getNumberOfMipmaps() > 1;
  reader->release();
  return true;
}

bool GxTexture2D::initWithETCFile(const char* path) {
  auto* reader = new GxTextureETC();
  const bool ok = reader->initWithFile(path);
  if (ok) {
    adoptUploadedTexture(reader->getName(), reader->getWidth(), reader->getHeight(), true);
  } else {
    engineLog("gx: Couldn't load ETC image %s", path ? path : "");
  }
  reader->release();
  return ok;
}

bool GxTexture2D::initWithDXTFile(const char* path) {
  auto* reader = new GxTextureDXT();
  const bool ok = reader->initWithFile(path);
  if (ok) {
    adoptUploadedTexture(reader->getName(), reader->getWidth(), reader->getHeight(), true);
    m_pixelFormat = reader->getFormat();
  } else {
    engineLog("gx: Couldn't load DXT image %s", path ? path : "");
  }
  reader->release();
  return ok;
}

void GxTexture2D::adoptUploadedTexture(GLuint name, unsigned int width, unsigned int height, bool premultiplied) {
  // Dropped first: waiting pixels would otherwise be uploaded by the next getName and replace the
  // adopted texture.
  m_pending.reset();
  // Compared so that adopting the name already held does not delete it.
  if (m_name && m_name != name) glStateDeleteTexture(m_name);
  m_name = name;
  m_pixelsWide = width;
  m_pixelsHigh = height;
  m_maxS = m_maxT = 1.f;
  m_contentSize = GxSize(float(width), float(height));
  m_hasPremultipliedAlpha = premultiplied;
}

void GxTexture2D::drawAtPoint(const GxPoint& point) {
  const GLfloat width = GLfloat(m_pixelsWide) * m_maxS;
  const GLfloat height = GLfloat(m_pixelsHigh) * m_maxT;
  const GLfloat vertices[] = {point.x, point.y,          width + point.x, point.y,
                              point.x, height + point.y, width + point.x, height + point.y};
  drawQuad(vertices);
}

void GxTexture2D::drawInRect(const GxRect& rect) {
  const GLfloat left = rect.origin.x;
  const GLfloat bottom = rect.origin.y;
  const GLfloat right = left + rect.size.width;
  const GLfloat top = bottom + rect.size.height;
  const GLfloat vertices[] = {left, bottom, right, bottom, left, top, right, top};
  drawQuad(vertices);
}

void GxTexture2D::drawQuad(const GLfloat vertices[8]) {
  // Corners follow the strip order of the vertices: bottom left, bottom right, top left, top
  // right. The bottom pair takes m_maxT because the first row uploaded, the image's top, lies at t
  // = 0.
  const GLfloat coordinates[] = {0.f, m_maxT, m_maxS, m_maxT, 0.f, 0.f, m_maxS, 0.f};
  glStateEnableVertexAttribs(kGxVertexAttribFlag_Position | kGxVertexAttribFlag_TexCoords);
  // An adopted texture gets no program from its init; without one the draw uses whatever program
  // is current.
  if (m_shaderProgram) {
    m_shaderProgram->use();
    m_shaderProgram->setUniformsForBuiltins();
  }
  glStateBindTexture2D(getName());
  // These are pointers to client memory, so no GL_ARRAY_BUFFER may be bound: GL would take them as
  // offsets into it.
  glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GxTexture2D::setTexParameters(const gxTexParams& params) {
  GX_ASSERT((gxIsPowerOfTwo(m_pixelsWide) || params.wrapS == GL_CLAMP_TO_EDGE) &&
                (gxIsPowerOfTwo(m_pixelsHigh) || params.wrapT == GL_CLAMP_TO_EDGE),
            "GL_CLAMP_TO_EDGE should be used in NPOT dimensions");
  // getName runs a waiting upload before the parameters are set; done later, that upload would put
  // its own linear and clamped defaults over them.
  glStateBindTexture2D(getName());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(params.minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(params.magFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(params.wrapS));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(params.wrapT));
}

void GxTexture2D::setAliasTexParameters() {
  glStateBindTexture2D(getName());
  // A mipmap filter on a texture with one level would make it incomplete, so the choice follows
  // m_hasMipmaps. Magnifying never uses mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GxTexture2D::setAntiAliasTexParameters() {
  glStateBindTexture2D(getName());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void GxTexture2D::generateMipmap() {
  if (!gxIsPowerOfTwo(m_pixelsWide) || !gxIsPowerOfTwo(m_pixelsHigh)) {
    GX_ASSERT(false, "Mipmap texture only works in POT textures");
    return;
  }
  // GL builds the smaller levels from level 0, so waiting pixels have to be uploaded first, which
  // getName does.
  glStateBindTexture2D(getName());
  glGenerateMipmap(GL_TEXTURE_2D);
  m_hasMipmaps = true;
}

const char* GxTexture2D::stringForFormat() const { return gxStringForFormat(m_pixelFormat); }
unsigned int GxTexture2D::bitsPerPixelForFormat() const { return gxBitsPerPixelForFormat(m_pixelFormat); }
unsigned int GxTexture2D::bitsPerPixelForFormat(GxTexture2DPixelFormat format) {
  return gxBitsPerPixelForFormat(format);
}

void GxTexture2D::releaseData(void* data) { std::free(data); }

void GxTexture2D::setDefaultAlphaPixelFormat(GxTexture2DPixelFormat format) { s_defaultAlphaPixelFormat = format; }
GxTexture2DPixelFormat GxTexture2D::defaultAlphaPixelFormat() { return s_defaultAlphaPixelFormat; }
void GxTexture2D::setPVRImagesPremultipliedAlpha(bool premultiplied) {
  s_PVRImagesHavePremultipliedAlpha = premultiplied;
}
bool GxTexture2D::PVRImagesHavePremultipliedAlpha() { return s_PVRImagesHavePremultipliedAlpha; }

}  // namespace gx

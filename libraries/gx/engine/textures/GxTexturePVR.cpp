/*
 * Turns a PowerVR file into a GL texture in two steps: the container is parsed into a list of
 * mipmap levels, then the levels are uploaded in order, compressed or plain. The shared
 * configuration's answers about the GPU go to both steps. Size, alpha flags and format reach the
 * members only after both steps succeed.
 */
#include "textures/GxTexturePVR.h"

#include "GxConfiguration.h"
#include "base/GxLog.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLStateCache.h"
#include "textures/GxTextureBits.h"

namespace gx {

bool GxConfigurationTextureSupport::supportsNPOT() const {
  return GxConfiguration::sharedConfiguration()->supportsNPOT();
}
bool GxConfigurationTextureSupport::supportsPVRTC() const {
  return GxConfiguration::sharedConfiguration()->supportsPVRTC();
}
bool GxConfigurationTextureSupport::supportsBGRA8888() const {
  return GxConfiguration::sharedConfiguration()->supportsBGRA8888();
}

// A caller that keeps the name must call setRetainName(true) before the reader dies, or its
// texture is deleted here.
GxTexturePVR::~GxTexturePVR() {
  if (m_name && !m_retainName) glStateDeleteTexture(m_name);
}

bool GxTexturePVR::initWithContentsOfFile(const char* path) {
  GxPVRFileData file;
  if (!file.load(path)) {
    // This may destroy the object, so no member is touched afterwards and the caller must drop its
    // pointer on false.
    release();
    return false;
  }
  m_numberOfMipmaps = 0;
  m_width = m_height = 0;
  // With m_retainName cleared, the destructor also deletes a texture whose upload stopped halfway.
  m_hasAlpha = m_hasPremultipliedAlpha = m_forcePremultipliedAlpha = m_retainName = false;
  const GxConfigurationTextureSupport gpu;
  GxPVRContents contents;
  if (!gxReadPVR(file.data(), file.size(), gpu, contents) || !createGLTexture(contents, gpu)) {
    release();
    return false;
  }
  m_numberOfMipmaps = contents.numberOfMipmaps;
  m_width = contents.width;
  m_height = contents.height;
  m_hasAlpha = contents.hasAlpha;
  m_hasPremultipliedAlpha = contents.hasPremultipliedAlpha;
  m_forcePremultipliedAlpha = contents.forcePremultipliedAlpha;
  m_format = contents.pixelFormat;
  return true;
}

bool GxTexturePVR::createGLTexture(const GxPVRContents& contents, const GxTextureFormatSupport& gpu) {
  if (contents.numberOfMipmaps == 0) return true;
  if (m_name) glStateDeleteTexture(m_name);
  // Rows are read without padding; at GL's default of 4, a row of one 16-bit pixel would be taken
  // as 4 bytes, not 2.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &m_name);
  glStateBindTexture2D(m_name);
  // A mipmap filter on a single level would leave the texture incomplete, so that case samples
  // linearly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  contents.numberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gxCheckGLError("libraries/gx/engine/textures/GxTexturePVR.cpp", "createGLTexture", __LINE__);

  const GxPVRPixelFormatInfo& info = *contents.formatInfo;
  unsigned int width = contents.width;
  unsigned int height = contents.height;
  for (unsigned int level = 0; level < contents.numberOfMipmaps; ++level) {
    const GxPVRMipmap& mipmap = contents.mipmaps[level];
    if (info.compressed) {
      if (!gpu.supportsPVRTC()) {
        engineLog("gx: WARNING: PVRTC images are not supported");
        return false;
      }
      glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), info.internalFormat, GLsizei(width), GLsizei(height), 0,
                             GLsizei(mipmap.length), mipmap.address);
    } else {
      glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(info.internalFormat), GLsizei(width), GLsizei(height), 0,
                   info.format, info.type, mipmap.address);
    }
    // Only a warning, the level is still uploaded: an 8x4 texture is reported at level 1, which is
    // 4x2.
    if (level > 0 && (width != height || !gxIsPowerOfTwo(width))) {
      engineLog(
          "gx: TexturePVR. WARNING. Mipmap level %u is not squared. Texture won't render correctly. width=%u "
          "!= height=%u",
          level, width, height);
    }
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
      engineLog("gx: TexturePVR: Error uploading compressed texture level: %u . glError: 0x%04X", level, error);
      return false;
    }
    // Each side halves and stops at 1, so 8x2 goes on as 4x1, 2x1, 1x1.
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  return true;
}

}  // namespace gx

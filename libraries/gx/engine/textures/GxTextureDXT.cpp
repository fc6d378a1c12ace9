#include "textures/GxTextureDXT.h"

#include <memory>
#include <string>

#include "base/GxLog.h"
#include "files/GxFileUtils.h"
#include "shaders/GxGLStateCache.h"
#include "textures/GxDDSContainer.h"

namespace gx {

bool GxTextureDXT::initWithFile(const char* path) {
  if (!path) return false;
  GxFileUtils* files = GxFileUtils::sharedFileUtils();
  const std::string fullPath = files->fullPathForFilename(path);
  const bool notify = files->isPopupNotify();
  files->setPopupNotify(false);
  unsigned long length = 0;
  std::unique_ptr<unsigned char[]> bytes(files->getFileData(fullPath.c_str(), "rb", &length));
  files->setPopupNotify(notify);
  if (!bytes) return false;

  GxDDSContents contents;
  if (!gxReadDDS(bytes.get(), length, contents)) return false;
  m_width = contents.width;
  m_height = contents.height;
  m_format = contents.pixelFormat;

  while (glGetError() != GL_NO_ERROR) {
  }
  // Bound directly, past the state cache; unit 0 so the cache can be told afterwards.
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &m_name);
  glBindTexture(GL_TEXTURE_2D, m_name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, contents.glFormat, GLsizei(contents.width), GLsizei(contents.height), 0,
                         GLsizei(contents.dataLength), contents.data);
  glBindTexture(GL_TEXTURE_2D, 0);
  const GLenum error = glGetError();
  // The cache still holds the texture bound before; without this its next bind of it is skipped.
  glStateBindTexture2D(0);
  if (error == GL_NO_ERROR) return true;
  engineLog("width %d, height %d, lenght %d", int(contents.width), int(contents.height), int(length));
  engineLog("gx: TextureDXT: Error uploading compressed texture %s glError: 0x%04X", path, error);
  // The name would otherwise outlive the failed reader.
  glDeleteTextures(1, &m_name);
  m_name = 0;
  return false;
}

}  // namespace gx

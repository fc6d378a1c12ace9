/*
 * Fetches one recorded OpenGL error, which also clears it, and logs it with the caller's location.
 */
#include "shaders/GxGLError.h"

#include <GLES2/gl2.h>

#include "base/GxLog.h"

namespace gx {

unsigned int gxCheckGLError(const char* file, const char* operation, int line) {
  GLenum error = glGetError();
  if (error != GL_NO_ERROR) engineLog("OpenGL error 0x%04X in %s %s %d\n", error, file, operation, line);
  return error;
}

}  // namespace gx

#ifndef GX_SHADERS_GXGLERROR_H
#define GX_SHADERS_GXGLERROR_H

namespace gx {

/// Logs "OpenGL error 0x%04X in <file> <operation> <line>" when GL has an error pending.
/// Returns the error found (0 = none).
unsigned int gxCheckGLError(const char* file, const char* operation, int line);

}  // namespace gx

#endif

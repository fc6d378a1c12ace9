#ifndef GX_SHADERS_GXGLSTATECACHE_H
#define GX_SHADERS_GXGLSTATECACHE_H

#include <GLES2/gl2.h>

namespace gx {

/// Vertex attribute locations of every program and draw.
enum {
  kGxVertexAttrib_Position = 0,
  kGxVertexAttrib_Color = 1,
  kGxVertexAttrib_TexCoords = 2,
};

/// Flags of glStateEnableVertexAttribs.
enum {
  kGxVertexAttribFlag_None = 0,
  kGxVertexAttribFlag_Position = 1 << 0,
  kGxVertexAttribFlag_Color = 1 << 1,
  kGxVertexAttribFlag_TexCoords = 1 << 2,
  kGxVertexAttribFlag_PosColorTex =
      kGxVertexAttribFlag_Position | kGxVertexAttribFlag_Color | kGxVertexAttribFlag_TexCoords,
};

/// Texture units the cache remembers.
constexpr unsigned int kGxMaxActiveTexture = 16;

// Remembers the last program, textures, blend function and enabled vertex arrays, and calls
// GL only when a value changes. GL thread only.

/// Frees the matrix stacks and forgets every cached value, so the next request reaches GL.
void glStateInvalidateCache();
void glStateUseProgram(GLuint program);
/// Forgets the current program when it is this one, then deletes it.
void glStateDeleteProgram(GLuint program);
void glStateBlendFunc(GLenum sfactor, GLenum dfactor);
/// (GL_ONE, GL_ZERO) switches blending off; any other pair switches it on.
void glStateSetBlending(GLenum sfactor, GLenum dfactor);
void glStateBindTexture2D(GLuint textureId);
/// A unit of 16 or more asserts and binds nothing.
void glStateBindTexture2DN(GLuint textureUnit, GLuint textureId);
/// The texture bound to unit 0 through the cache; -1 when not known.
GLint glStateBoundTexture2D();
/// Forgets unit 0's texture when it is this one, then deletes it.
void glStateDeleteTexture(GLuint textureId);
void glStateEnableVertexAttribs(unsigned int flags);
/// Kept for callers; vertex-array objects and server-state flags are not used.
void glStateEnable(int flags);
void glStateBindVAO(GLuint vaoId);
void glStateSetProjectionMatrixDirty();

}  // namespace gx

#endif

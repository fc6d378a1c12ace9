/*
 * Mirrors the GL state set through these functions, so that a request for the state already in
 * force costs no GL call. A typical setter draws the waiting sprites, compares the request with
 * g_state, records it and then calls GL. The mirror is right only while this state is changed
 * through here; a direct GL call leaves it stale.
 */
#include "shaders/GxGLStateCache.h"

#include "base/GxLog.h"
#include "math/mxMatrixStack.h"
#include "shaders/GxQuadBatch.h"

namespace gx {

namespace {

struct GLState {
  // GL names and blend factors are not negative, so -1 matches no request and forces the next one
  // through.
  GLint program = -1;
  GLint textures[kGxMaxActiveTexture] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  GLint blendSrc = -1;
  GLint blendDst = -1;
  // False agrees with a new context, where the vertex arrays start disabled.
  bool attribs[3] = {false, false, false};
};

GLState g_state;

}  // namespace

// Every change below first draws the sprites collected under the old state.

void glStateInvalidateCache() {
  // The context the collected sprites were meant for is being replaced.
  gxDiscardQuadBatch();
  mxGLFreeAll();
  g_state = GLState();
}

void glStateUseProgram(GLuint program) {
  gxFlushQuadBatch();
  if (static_cast<GLint>(program) == g_state.program) return;
  g_state.program = static_cast<GLint>(program);
  glUseProgram(program);
}

void glStateDeleteProgram(GLuint program) {
  gxFlushQuadBatch();
  // GL may reuse a deleted name, and a remembered one would make glStateUseProgram skip selecting
  // the new program.
  if (static_cast<GLint>(program) == g_state.program) g_state.program = -1;
  glDeleteProgram(program);
}

void glStateBlendFunc(GLenum sfactor, GLenum dfactor) {
  gxFlushQuadBatch();
  if (static_cast<GLint>(sfactor) == g_state.blendSrc && static_cast<GLint>(dfactor) == g_state.blendDst) return;
  g_state.blendSrc = static_cast<GLint>(sfactor);
  g_state.blendDst = static_cast<GLint>(dfactor);
  glStateSetBlending(sfactor, dfactor);
}

void glStateSetBlending(GLenum sfactor, GLenum dfactor) {
  gxFlushQuadBatch();
  if (sfactor == GL_ONE && dfactor == GL_ZERO) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(sfactor, dfactor);
  }
}

void glStateBindTexture2D(GLuint textureId) { glStateBindTexture2DN(0, textureId); }

void glStateBindTexture2DN(GLuint textureUnit, GLuint textureId) {
  gxFlushQuadBatch();
  GX_ASSERT(textureUnit < kGxMaxActiveTexture, "textureUnit is too big");
  if (textureUnit >= kGxMaxActiveTexture) return;
  if (g_state.textures[textureUnit] == static_cast<GLint>(textureId)) return;
  g_state.textures[textureUnit] = static_cast<GLint>(textureId);
  glActiveTexture(GL_TEXTURE0 + textureUnit);
  // Binding applies to the active unit, so the unit is selected first.
  glBindTexture(GL_TEXTURE_2D, textureId);
}

GLint glStateBoundTexture2D() { return g_state.textures[0]; }

void glStateDeleteTexture(GLuint textureId) {
  gxFlushQuadBatch();
  if (g_state.textures[0] == static_cast<GLint>(textureId)) g_state.textures[0] = -1;
  glDeleteTextures(1, &textureId);
}

void glStateEnableVertexAttribs(unsigned int flags) {
  gxFlushQuadBatch();
  for (GLuint i = 0; i < 3; ++i) {
    // Bit i stands for location i: flags 5 enable 0 and 2 and disable 1.
    const bool wanted = (flags & (1u << i)) != 0;
    if (wanted == g_state.attribs[i]) continue;
    if (wanted)
      glEnableVertexAttribArray(i);
    else
      glDisableVertexAttribArray(i);
    g_state.attribs[i] = wanted;
  }
}

void glStateEnable(int) {}

void glStateBindVAO(GLuint) {}

void glStateSetProjectionMatrixDirty() {}

}  // namespace gx

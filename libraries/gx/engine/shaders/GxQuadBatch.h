#ifndef GX_SHADERS_GXQUADBATCH_H
#define GX_SHADERS_GXQUADBATCH_H

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

#include "base/GxTypes.h"

namespace gx {

class GxGLProgram;

// Sprites drawn one by one are collected while they follow each other with the same program,
// texture and blend function, and drawn as one call: their vertices are taken to eye space on
// the CPU, so the call needs only the projection. Every other draw, uniform change and GL state
// change of the engine first draws what is collected (gxFlushQuadBatch), so what is drawn and
// its order stay those of one draw per sprite. GL thread only.

/// True while vertices wait to be drawn.
extern bool g_quadBatchPending;

/// Draws the collected vertices now as one call.
void gxDrawQuadBatch();
/// gxDrawQuadBatch when vertices wait; what every other draw and state change calls first.
inline void gxFlushQuadBatch() {
  if (g_quadBatchPending) gxDrawQuadBatch();
}

/// Queues one quad (drawn as the strip tl, bl, tr, br) or indexed triangles, in the space of the
/// current model-view matrix. False, with nothing queued, when the program is not marked
/// batchable or reads more than the combined matrix (its own model-view, time or random values),
/// or the model-view matrix is not affine: the caller then draws the sprite itself. A quad of
/// such a program that covers no area (corners on one line) is dropped and ends no draw.
bool gxQueueQuad(GxGLProgram* program, GLuint texture, GLenum blendSrc, GLenum blendDst,
                 const gxV3F_C4B_T2F_Quad& quad);
bool gxQueueTriangles(GxGLProgram* program, GLuint texture, GLenum blendSrc, GLenum blendDst,
                      const gxV3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount);

/// On by default; off, every sprite draws alone (benchmarks measure both in one run).
void gxSetQuadBatching(bool enabled);

/// Forgets what is queued without drawing it (the GL context it was meant for is gone).
void gxDiscardQuadBatch();

}  // namespace gx

#endif

#include "shaders/GxQuadBatch.h"

#include <cstring>
#include <limits>
#include <vector>

#include "math/mxMatrixStack.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"

namespace gx {

bool g_quadBatchPending = false;

namespace {

bool g_quadBatching = true;

// What the collected vertices share; a sprite that differs in any of it starts a new draw.
struct BatchKey {
  GxGLProgram* program = nullptr;
  GLuint texture = 0;
  GLenum blendSrc = GL_ONE;
  GLenum blendDst = GL_ZERO;
  mxMat4 projection{};
};

struct Batch {
  BatchKey key;
  // Kept between frames, so a steady frame does not allocate.
  std::vector<gxV3F_C4B_T2F> vertices;
  std::vector<uint16_t> indices;
};

Batch& batch() {
  static Batch* instance = new Batch();  // outlives every static that may still draw at exit
  return *instance;
}

bool acceptsProgram(const GxGLProgram* program) {
  return program && program->isQuadBatchable() && program->getProgram() != 0 &&
         program->getUniformLocation(kGxUniformMVMatrix) == -1 &&
         program->getUniformLocation(kGxUniformRandom01) == -1 && !program->usesTime();
}

bool isAffine(const mxMat4& m) { return m.mat[3] == 0 && m.mat[7] == 0 && m.mat[11] == 0 && m.mat[15] == 1; }

// The model-view matrix in `modelView` when the program's vertices may be collected and the
// matrix is affine; false when the caller must draw alone.
bool accepts(GxGLProgram* program, mxMat4* modelView) {
  if (!g_quadBatching || !acceptsProgram(program)) return false;
  mxGLGetMatrix(GX_MODELVIEW, modelView);
  return isAffine(*modelView);
}

// Starts a new draw when the key differs or the indices would pass what 16 bits address.
void begin(GxGLProgram* program, GLuint texture, GLenum blendSrc, GLenum blendDst, size_t vertexCount) {
  mxMat4 projection;
  mxGLGetMatrix(GX_PROJECTION, &projection);
  Batch& b = batch();
  if (g_quadBatchPending) {
    const bool same = b.key.program == program && b.key.texture == texture && b.key.blendSrc == blendSrc &&
                      b.key.blendDst == blendDst &&
                      std::memcmp(b.key.projection.mat, projection.mat, sizeof(projection.mat)) == 0;
    if (!same || b.vertices.size() + vertexCount > std::numeric_limits<uint16_t>::max()) gxDrawQuadBatch();
  }
  if (!g_quadBatchPending) {
    b.key.program = program;
    b.key.texture = texture;
    b.key.blendSrc = blendSrc;
    b.key.blendDst = blendDst;
    b.key.projection = projection;
    g_quadBatchPending = true;
  }
}

gxV3F_C4B_T2F placed(const mxMat4& m, const gxV3F_C4B_T2F& in) {
  gxV3F_C4B_T2F out = in;
  const float x = in.vertices.x;
  const float y = in.vertices.y;
  const float z = in.vertices.z;
  out.vertices.x = m.mat[0] * x + m.mat[4] * y + m.mat[8] * z + m.mat[12];
  out.vertices.y = m.mat[1] * x + m.mat[5] * y + m.mat[9] * z + m.mat[13];
  out.vertices.z = m.mat[2] * x + m.mat[6] * y + m.mat[10] * z + m.mat[14];
  return out;
}

// True when three corners lie on one line (or meet), so their triangle covers no pixel.
bool flat(const gxVertex3F& a, const gxVertex3F& b, const gxVertex3F& c) {
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return uy * vz - uz * vy == 0 && uz * vx - ux * vz == 0 && ux * vy - uy * vx == 0;
}

}  // namespace

bool gxQueueQuad(GxGLProgram* program, GLuint texture, GLenum blendSrc, GLenum blendDst,
                 const gxV3F_C4B_T2F_Quad& quad) {
  mxMat4 modelView;
  if (!accepts(program, &modelView)) return false;
  const gxV3F_C4B_T2F corners[4] = {placed(modelView, quad.tl), placed(modelView, quad.bl),
                                    placed(modelView, quad.tr), placed(modelView, quad.br)};
  // A sprite of no area (an empty holder, a scale of 0) draws nothing: it must not end the
  // shared draw of the sprites round it.
  if (flat(corners[0].vertices, corners[1].vertices, corners[2].vertices) &&
      flat(corners[2].vertices, corners[1].vertices, corners[3].vertices))
    return true;
  begin(program, texture, blendSrc, blendDst, 4);
  Batch& b = batch();
  const auto first = static_cast<uint16_t>(b.vertices.size());
  for (const gxV3F_C4B_T2F& corner : corners) b.vertices.push_back(corner);
  // The strip's two triangles, as a sprite batch draws them.
  for (const uint16_t i : {0, 1, 2, 3, 2, 1}) b.indices.push_back(static_cast<uint16_t>(first + i));
  return true;
}

bool gxQueueTriangles(GxGLProgram* program, GLuint texture, GLenum blendSrc, GLenum blendDst,
                      const gxV3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount) {
  if (vertexCount > std::numeric_limits<uint16_t>::max()) return false;
  mxMat4 modelView;
  if (!accepts(program, &modelView)) return false;
  begin(program, texture, blendSrc, blendDst, vertexCount);
  Batch& b = batch();
  const auto first = static_cast<uint16_t>(b.vertices.size());
  for (size_t i = 0; i < vertexCount; ++i) b.vertices.push_back(placed(modelView, vertices[i]));
  for (size_t i = 0; i < indexCount; ++i) b.indices.push_back(static_cast<uint16_t>(first + indices[i]));
  return true;
}

void gxDrawQuadBatch() {
  if (!g_quadBatchPending) return;
  // Cleared first: the state calls below would otherwise draw this batch again.
  g_quadBatchPending = false;
  Batch& b = batch();
  if (!b.indices.empty()) {
    static const mxMat4 kIdentity = [] {
      mxMat4 identity;
      mxMat4Identity(&identity);
      return identity;
    }();
    b.key.program->use();
    b.key.program->setUniformsForBuiltins(b.key.projection, kIdentity);
    glStateBlendFunc(b.key.blendSrc, b.key.blendDst);
    glStateBindTexture2D(b.key.texture);
    glStateEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
    const auto stride = static_cast<GLsizei>(sizeof(gxV3F_C4B_T2F));
    const auto* base = reinterpret_cast<const char*>(b.vertices.data());
    glVertexAttribPointer(kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gxV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gxV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(gxV3F_C4B_T2F, colors));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_SHORT, b.indices.data());
    gxCheckGLError(__FILE__, "gxDrawQuadBatch", __LINE__);
    ++g_numberOfDraws;
  }
  b.vertices.clear();
  b.indices.clear();
}

void gxSetQuadBatching(bool enabled) {
  gxFlushQuadBatch();
  g_quadBatching = enabled;
}

void gxDiscardQuadBatch() {
  g_quadBatchPending = false;
  batch().vertices.clear();
  batch().indices.clear();
}

}  // namespace gx

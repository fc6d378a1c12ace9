/*
 * Draws quads of a single texture with indexed triangles read straight from client memory. The
 * quads live in a GxAtlasQuads store; this code adds a retained texture and the GL calls. Large
 * ranges are split into batches because the indices are 16-bit.
 */
#include "sprite_nodes/GxTextureAtlas.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLStateCache.h"
#include "textures/GxTexture2D.h"

namespace gx {

namespace {
// 16-bit indices reach 65536 vertices: four per quad.
constexpr unsigned int kQuadsPerCall = 16384;
}  // namespace

GxTextureAtlas::~GxTextureAtlas() { GX_SAFE_RELEASE(m_pTexture); }

GxTextureAtlas* GxTextureAtlas::createWithTexture(GxTexture2D* texture, unsigned int capacity) {
  auto* atlas = new GxTextureAtlas();
  // The texture is already retained when allocating the quads fails; the destructor run by delete
  // gives it back.
  if (!atlas->initWithTexture(texture, capacity)) {
    delete atlas;
    return nullptr;
  }
  return gxAutorelease(atlas);
}

bool GxTextureAtlas::initWithTexture(GxTexture2D* texture, unsigned int capacity) {
  setTexture(texture);
  return m_quads.initWithCapacity(capacity);
}

// The new texture is retained before the old one is released, and setting the same texture again
// changes no counts.
void GxTextureAtlas::setTexture(GxTexture2D* texture) {
  if (m_pTexture == texture) return;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_pTexture);
  m_pTexture = texture;
}

void GxTextureAtlas::drawNumberOfQuads(unsigned int count, unsigned int start) {
  if (count == 0 || !m_pTexture) return;
  // Cuts the range to the quads present: with 10 quads, start 8 and count 5 draw 2. Testing the
  // start first keeps the unsigned subtraction from wrapping.
  count = std::min(count, m_quads.getTotalQuads() > start ? m_quads.getTotalQuads() - start : 0u);
  glStateBindTexture2D(m_pTexture->getName());
  glStateEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
  const gxV3F_C4B_T2F_Quad* quads = m_quads.quads();
  const auto stride = static_cast<GLsizei>(sizeof(gxV3F_C4B_T2F));
  // 20000 quads go out as 16384 and then 3616. Moving the attribute pointers forward for each
  // batch lets the same indices, counted from zero, serve them all.
  for (unsigned int done = 0; done < count; done += kQuadsPerCall) {
    const unsigned int n = std::min(kQuadsPerCall, count - done);
    const auto* base = reinterpret_cast<const char*>(quads + start + done);
    glVertexAttribPointer(kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gxV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(gxV3F_C4B_T2F, colors));
    glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gxV3F_C4B_T2F, texCoords));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, m_quads.indices());
    ++g_uNumberOfDraws;
  }
  m_quads.setDirty(false);
  gxCheckGLError(__FILE__, "drawNumberOfQuads", __LINE__);
}

}  // namespace gx

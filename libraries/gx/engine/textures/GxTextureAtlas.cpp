/*
 * Keeps a set of textured quads in two GL buffers, one for interleaved vertices and one for
 * indices, and draws runs of them. Quads are edited in memory through m_quads, which also tracks
 * whether they changed; the next draw sends its range to the vertex buffer and issues one indexed
 * call. An init must succeed before drawing, and a change of capacity goes through resizeCapacity
 * so that both buffers are sized again with the arrays.
 */
#include "textures/GxTextureAtlas.h"

#include <cstddef>
#include <cstdint>

#include "base/GxLog.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLStateCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {

constexpr GLsizei kVertexStride = sizeof(gxV3F_C4B_T2F);

}  // namespace

GxTextureAtlas* GxTextureAtlas::create(const char* file, unsigned int capacity) {
  auto* atlas = new GxTextureAtlas();
  if (atlas->initWithFile(file, capacity)) return gxAutorelease(atlas);
  // A failed init has made no GL buffers, so release just runs a destructor that finds both names
  // 0.
  atlas->release();
  return nullptr;
}

GxTextureAtlas* GxTextureAtlas::createWithTexture(GxTexture2D* texture, unsigned int capacity) {
  auto* atlas = new GxTextureAtlas();
  if (atlas->initWithTexture(texture, capacity)) return gxAutorelease(atlas);
  atlas->release();
  return nullptr;
}

GxTextureAtlas::~GxTextureAtlas() {
  if (m_buffersVBO[0] || m_buffersVBO[1]) glDeleteBuffers(2, m_buffersVBO);
  GX_SAFE_RELEASE(m_texture);
}

bool GxTextureAtlas::initWithFile(const char* file, unsigned int capacity) {
  GxTexture2D* texture = file ? GxTextureCache::sharedTextureCache()->addImage(file) : nullptr;
  if (!texture) {
    engineLog("gx: Could not open file: %s", file ? file : "");
    return false;
  }
  return initWithTexture(texture, capacity);
}

bool GxTextureAtlas::initWithTexture(GxTexture2D* texture, unsigned int capacity) {
  setTexture(texture);
  if (!m_quads.initWithCapacity(capacity)) {
    // Drops the texture again, so a failed init leaves no reference behind.
    setTexture(nullptr);
    return false;
  }
  glGenBuffers(2, m_buffersVBO);
  mapBuffers();
  m_quads.setDirty(true);
  return true;
}

void GxTextureAtlas::setTexture(GxTexture2D* texture) {
  if (texture == m_texture) return;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_texture);
  m_texture = texture;
}

void GxTextureAtlas::mapBuffers() {
  const GLsizeiptr capacity = GLsizeiptr(m_quads.getCapacity());
  glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
  glBufferData(GL_ARRAY_BUFFER, capacity * GLsizeiptr(sizeof(gxV3F_C4B_T2F_Quad)), m_quads.quads(), GL_DYNAMIC_DRAW);
  // Left unbound, since GxTexture2D draws from client pointers that GL would read as offsets into
  // a bound buffer.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffersVBO[1]);
  // Six 16-bit indices for the two triangles of a quad: a capacity of 10 takes 120 bytes.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, capacity * 6 * GLsizeiptr(sizeof(uint16_t)), m_quads.indices(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gxCheckGLError("libraries/gx/engine/textures/GxTextureAtlas.cpp", "mapBuffers", __LINE__);
}

bool GxTextureAtlas::resizeCapacity(unsigned int capacity) {
  if (capacity == m_quads.getCapacity()) return true;
  if (!m_quads.resizeCapacity(capacity)) return false;
  // The draw's bounds check goes by the array capacity, so the GL buffers must follow it at once.
  mapBuffers();
  return true;
}

void GxTextureAtlas::drawNumberOfQuads(unsigned int count, unsigned int start) {
  if (count == 0) return;
  // The GPU buffers hold `capacity` quads: a run past them would read outside both.
  if (size_t(start) + count > m_quads.getCapacity()) {
    GX_ASSERT(false, "drawNumberOfQuads: start + count out of bounds");
    return;
  }
  // A texture with waiting pixels uploads them inside getName, before the atlas binds its buffers.
  glStateBindTexture2D(m_texture ? m_texture->getName() : 0);
  glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
  if (m_quads.isDirty()) {
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(sizeof(gxV3F_C4B_T2F_Quad)) * start,
                    GLsizeiptr(sizeof(gxV3F_C4B_T2F_Quad)) * count, m_quads.quads() + start);
    m_quads.setDirty(false);
  }
  glStateEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
  glVertexAttribPointer(kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                        reinterpret_cast<const void*>(offsetof(gxV3F_C4B_T2F, vertices)));
  // GL_TRUE maps each colour byte to 0 to 1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                        reinterpret_cast<const void*>(offsetof(gxV3F_C4B_T2F, colors)));
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                        reinterpret_cast<const void*>(offsetof(gxV3F_C4B_T2F, texCoords)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffersVBO[1]);
  // The last argument is a byte offset into the bound index buffer: start 5 gives 60, and count 3
  // then reads 18 indices.
  glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT,
                 reinterpret_cast<const void*>(sizeof(uint16_t) * 6 * size_t(start)));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  ++g_numberOfDraws;
  gxCheckGLError("libraries/gx/engine/textures/GxTextureAtlas.cpp", "drawNumberOfQuads", __LINE__);
}

}  // namespace gx

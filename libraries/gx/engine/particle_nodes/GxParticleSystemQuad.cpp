/*
 * Keeps one four-corner quad per particle slot and draws the live ones with a single indexed call.
 * In each frame updateQuadWithParticle writes corners and colours, postStep uploads them and draw
 * renders the first m_drawIndex quads, so they must run in that order. The quads live in m_quads,
 * with matching indices and GL buffers, or, while m_batchNode is set, in a block of the batch's
 * atlas that starts at m_atlasIndex. setBatchNode moves between the two, and texture coordinates
 * are rewritten only when the texture, rectangle or storage changes.
 */
#include "particle_nodes/GxParticleSystemQuad.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "particle_nodes/GxParticleBatchNode.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"

namespace gx {

// Joining a batch leaves null arrays and zero buffer names, so nothing is left to free then.
// Otherwise deleteBuffers makes GL calls, which need a current context on this thread.
GxParticleSystemQuad::~GxParticleSystemQuad() {
  std::free(m_quads);
  std::free(m_indices);
  deleteBuffers();
}

GxParticleSystemQuad* GxParticleSystemQuad::create(const char* plistFile) {
  auto* system = new GxParticleSystemQuad();
  if (system->initWithFile(plistFile)) return gxAutorelease(system);
  system->release();
  return nullptr;
}

GxParticleSystemQuad* GxParticleSystemQuad::create() {
  auto* system = new GxParticleSystemQuad();
  if (system->init()) return gxAutorelease(system);
  system->release();
  return nullptr;
}

bool GxParticleSystemQuad::initWithTotalParticles(unsigned int n) {
  // Comes first because the storage steps below size themselves by m_totalParticles, not by n.
  if (!GxParticleSystem::initWithTotalParticles(n)) return false;
  std::free(m_quads);
  std::free(m_indices);
  m_quads = nullptr;
  m_indices = nullptr;
  // A batched system writes into the atlas and needs no arrays of its own. Otherwise the order
  // matters: setupVBO uploads what the two calls before it prepared.
  if (!m_batchNode) {
    if (!allocateQuadStorage()) return false;
    fillQuadIndices();
    setupVBO();
  }
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
  return true;
}

bool GxParticleSystemQuad::allocateQuadStorage() {
  // At least one element each, so that an empty system still has storage to point at.
  const size_t count = m_totalParticles ? m_totalParticles : 1;
  m_quads = static_cast<gxV3F_C4B_T2F_Quad*>(std::calloc(count, sizeof(gxV3F_C4B_T2F_Quad)));
  m_indices = static_cast<uint16_t*>(std::calloc(count * 6, sizeof(uint16_t)));
  if (!m_quads || !m_indices) {
    engineLog("gx: Particle system: not enough memory");
    std::free(m_quads);
    std::free(m_indices);
    m_quads = nullptr;
    m_indices = nullptr;
    return false;
  }
  return true;
}

// Two triangles per quad, sharing the edge between its second and third vertex. Quad 2 owns
// vertices 8 to 11 and gets 8, 9, 10 and 11, 10, 9.
void GxParticleSystemQuad::fillQuadIndices() {
  for (unsigned int i = 0; i < m_totalParticles; ++i) {
    const uint16_t first = static_cast<uint16_t>(i * 4);
    uint16_t* index = m_indices + i * 6;
    index[0] = first;
    index[1] = first + 1;
    index[2] = first + 2;
    index[3] = first + 3;
    index[4] = first + 2;
    index[5] = first + 1;
  }
}

void GxParticleSystemQuad::deleteBuffers() {
  if (m_buffersVBO[0] || m_buffersVBO[1]) glDeleteBuffers(2, m_buffersVBO);
  m_buffersVBO[0] = m_buffersVBO[1] = 0;
}

// Callable again after the arrays change, since the old buffers go first. Both sizes follow
// m_totalParticles. The indices are uploaded only here, so fillQuadIndices must have run before;
// the vertices are refilled by postStep.
void GxParticleSystemQuad::setupVBO() {
  deleteBuffers();
  glGenBuffers(2, m_buffersVBO);
  glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
  glBufferData(GL_ARRAY_BUFFER, sizeof(m_quads[0]) * m_totalParticles, m_quads, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffersVBO[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(m_indices[0]) * m_totalParticles * 6, m_indices, GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gxCheckGLError(__FILE__, "setupVBO", __LINE__);
}

void GxParticleSystemQuad::setTotalParticles(unsigned int total) {
  if (total > kGxParticleMaxCount) {
    engineLog("gx: Particle system: %u particles asked for, limited to %u", total, kGxParticleMaxCount);
    total = kGxParticleMaxCount;
  }
  if (m_batchNode) {
    setBatchedTotalParticles(total);
    return;
  }
  // Growth allocates all three arrays before freeing any, so a failure leaves the system as it
  // was. A total within m_allocatedCount reuses the arrays: with 100 allocated, going down to 40
  // only changes the count.
  if (total > m_allocatedCount) {
    auto* records = new (std::nothrow) gxParticle[total]();
    auto* quads = static_cast<gxV3F_C4B_T2F_Quad*>(std::calloc(total, sizeof(gxV3F_C4B_T2F_Quad)));
    auto* indices = static_cast<uint16_t*>(std::calloc(size_t(total) * 6, sizeof(uint16_t)));
    if (!records || !quads || !indices) {
      // Nothing changes: the old arrays stay in use.
      engineLog("Particle system: out of memory");
      delete[] records;
      std::free(quads);
      std::free(indices);
      return;
    }
    delete[] m_particles;
    m_particles = records;
    std::free(m_quads);
    std::free(m_indices);
    m_quads = quads;
    m_indices = indices;
    m_allocatedCount = m_totalParticles = total;
    fillQuadIndices();
    // New quads start zeroed: without their texture coordinates every particle samples one texel.
    if (m_texture) setQuadTexCoordsFromRect(m_textureRect);
    // The buffers must grow with the arrays, because glBufferSubData in postStep cannot write past
    // the size set here.
    setupVBO();
  } else {
    m_totalParticles = total;
  }
  resetSystem();
}

void GxParticleSystemQuad::setBatchedTotalParticles(unsigned int total) {
  if (total > m_allocatedCount) {
    auto* records = new (std::nothrow) gxParticle[total]();
    if (!records) {
      engineLog("Particle system: out of memory");
      return;
    }
    delete[] m_particles;
    m_particles = records;
    m_allocatedCount = total;
  }
  const unsigned int previous = m_totalParticles;
  // The new count is set before the batch is asked and the old one passed along. A refusal
  // restores the count, while a grown record array stays, as m_allocatedCount already says.
  m_totalParticles = total;
  // The batch moves the later systems' quads so that this block holds exactly `total` quads.
  if (!m_batchNode->resizeChildBlock(this, previous)) {
    m_totalParticles = previous;
    return;
  }
  // Every record starts again on its own quad; the block's old particles are hidden.
  m_particleCount = 0;
  // atlasIndex counts from the start of this system's block: with m_atlasIndex 200, particle 3
  // draws in atlas quad 203.
  for (unsigned int i = 0; i < m_allocatedCount; ++i) m_particles[i].atlasIndex = i;
  for (unsigned int i = 0; i < m_totalParticles; ++i) m_batchNode->disableParticle(m_atlasIndex + i);
  if (m_texture) setQuadTexCoordsFromRect(m_textureRect);
  resetSystem();
}

void GxParticleSystemQuad::setTexture(GxTexture2D* texture) {
  GxRect rect;
  if (texture) rect.size = texture->getContentSize();
  setTextureWithRect(texture, rect);
}

void GxParticleSystemQuad::setTextureWithRect(GxTexture2D* texture, const GxRect& rect) {
  // The base setter is skipped when the GL texture name is unchanged, yet the rectangle still
  // applies. It runs before the coordinates are computed because they depend on the texture's
  // pixel size.
  if (!m_texture || !texture || texture->getName() != m_texture->getName()) GxParticleSystem::setTexture(texture);
  m_textureRect = rect;
  setQuadTexCoordsFromRect(rect);
}

void GxParticleSystemQuad::setQuadTexCoordsFromRect(const GxRect& pointRect) {
  const float scale = GxDirector::sharedDirector()->getContentScaleFactor();
  // Points become pixels here, to match the texture's pixel size. At scale 2, a rectangle at (16,
  // 0) sized 16 by 32 points covers pixels 32 to 64 across and 0 to 64 down; in a 64 by 64 texture
  // that gives left 0.5, right 1, vTop 0 and vBottom 1.
  const GxRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);
  float wide = pointRect.size.width;
  float high = pointRect.size.height;
  if (m_texture) {
    wide = static_cast<float>(m_texture->getPixelsWide());
    high = static_cast<float>(m_texture->getPixelsHigh());
  }
  const float left = rect.origin.x / wide;
  const float right = left + rect.size.width / wide;
  // Texture rows run top to bottom: the top vertices take the rectangle's first row.
  const float vTop = rect.origin.y / high;
  const float vBottom = (rect.origin.y + rect.size.height) / high;
  gxV3F_C4B_T2F_Quad* quads = m_quads;
  unsigned int start = 0;
  if (m_batchNode) {
    GxTextureAtlas* atlas = m_batchNode->getTextureAtlas();
    quads = atlas->getQuads();
    start = m_atlasIndex;
    // The whole block must fit in the atlas, or no quad is touched.
    if (start + m_totalParticles > atlas->getCapacity()) return;
  }
  for (unsigned int i = 0; quads && i < m_totalParticles; ++i) {
    gxV3F_C4B_T2F_Quad& quad = quads[start + i];
    quad.bl.texCoords = {left, vBottom};
    quad.br.texCoords = {right, vBottom};
    quad.tl.texCoords = {left, vTop};
    quad.tr.texCoords = {right, vTop};
  }
}

void GxParticleSystemQuad::updateQuadWithParticle(gxParticle* particle, const GxPoint& newPosition) {
  gxV3F_C4B_T2F_Quad* target = nullptr;
  if (m_batchNode) {
    GxTextureAtlas* atlas = m_batchNode->getTextureAtlas();
    // In a batch a particle keeps the slot its atlasIndex names, wherever it stands in the update
    // order.
    const unsigned int index = m_atlasIndex + particle->atlasIndex;
    if (index >= atlas->getCapacity()) return;
    target = &atlas->getQuads()[index];
  } else {
    if (!m_quads) return;
    // Live particles are packed at the front in update order, so that draw can cover them with one
    // run of indices.
    target = &m_quads[m_drawIndex];
  }
  gxV3F_C4B_T2F_Quad& quad = *target;
  const gxColor4F& c = particle->color;
  // With m_opacityModifyRGB the colour is multiplied by its alpha in advance; the alpha channel
  // itself is not scaled.
  const float alpha = m_opacityModifyRGB ? c.a : 1.0f;
  // Truncated to an integer, low 8 bits kept.
  auto channel = [](float value) { return static_cast<GLubyte>(static_cast<long long>(value * 255) & 0xFF); };
  // 1.0 gives 255 and 0.5 gives 127. Values above 1 wrap instead of clamping: 1.2 becomes 306,
  // then 50.
  const gxColor4B color = {channel(c.r * alpha), channel(c.g * alpha), channel(c.b * alpha), channel(c.a)};
  quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;

  const float h = particle->size * 0.5f;
  const float x = newPosition.x;
  const float y = newPosition.y;
  if (particle->spin != 0) {
    // Degrees to radians. The negated sine makes positive spin turn clockwise with y pointing up:
    // at 90 degrees cr is about 0 and sr is -1, so the corner (-5, -5) lands at (-5, 5), the
    // former top left.
    const float r = particle->spin * 0.017453292f;
    const float cr = std::cos(r);
    const float sr = std::sin(-r);
    auto corner = [&](float dx, float dy) { return gxVertex3F{x + dx * cr - dy * sr, y + dx * sr + dy * cr, 0}; };
    quad.bl.vertices = corner(-h, -h);
    quad.br.vertices = corner(h, -h);
    quad.tr.vertices = corner(h, h);
    quad.tl.vertices = corner(-h, h);
  } else {
    quad.bl.vertices = {x - h, y - h, 0};
    quad.br.vertices = {x + h, y - h, 0};
    quad.tl.vertices = {x - h, y + h, 0};
    quad.tr.vertices = {x + h, y + h, 0};
  }
}

void GxParticleSystemQuad::setDisplayFrame(GxSpriteFrame* frame) {
  if (!frame) return;
  const GxPoint& offset = frame->getOffsetInPixels();
  GX_ASSERT(offset.x == 0 && offset.y == 0, "QuadParticle only supports SpriteFrames with no offsets");
  GxTexture2D* texture = frame->getTexture();
  // A frame on the texture already in use changes nothing, so a rectangle set earlier stays.
  // Another texture is shown whole.
  if (!m_texture || (texture && texture->getName() != m_texture->getName())) setTexture(texture);
}

void GxParticleSystemQuad::setBatchNode(GxParticleBatchNode* batchNode) {
  if (batchNode == m_batchNode) return;
  GxParticleBatchNode* former = m_batchNode;
  // Must precede the steps below: setQuadTexCoordsFromRect picks own storage or atlas by
  // m_batchNode. The former batch is remembered for its texture.
  GxParticleSystem::setBatchNode(batchNode);
  if (!batchNode) {
    // Leaving the batch: draw from own storage again, with the batch's texture.
    if (!m_quads && !allocateQuadStorage()) return;
    fillQuadIndices();
    if (former) setTexture(former->getTexture());
    setupVBO();
  } else if (!former) {
    GxTextureAtlas* atlas = batchNode->getTextureAtlas();
    // Copying the current quads keeps the particles' last look in the atlas. It needs m_atlasIndex
    // to be set already, and is skipped when the block would pass the atlas's end.
    if (m_quads && m_atlasIndex + m_totalParticles <= atlas->getCapacity()) {
      std::memcpy(atlas->getQuads() + m_atlasIndex, m_quads, sizeof(m_quads[0]) * m_totalParticles);
    }
    std::free(m_quads);
    std::free(m_indices);
    m_quads = nullptr;
    m_indices = nullptr;
    deleteBuffers();
  }
}

void GxParticleSystemQuad::postStep() {
  glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
  // Slots beyond the live particles are uploaded too; draw leaves them out through its index
  // count.
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(m_quads[0]) * m_totalParticles, m_quads);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  gxCheckGLError(__FILE__, "postStep", __LINE__);
}

void GxParticleSystemQuad::draw() {
  if (!m_texture) return;
  GX_ASSERT(m_batchNode == nullptr, "draw should not be called when added to a particleBatchNode");
  if (m_batchNode) return;
  GX_ASSERT(m_shaderProgram != nullptr, "No shader program set for this node");
  if (!m_shaderProgram) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  glStateBindTexture2D(m_texture->getName());
  glStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  // Holds only if updateQuadWithParticle has filled one quad for each live particle since
  // m_drawIndex was last reset.
  GX_ASSERT(m_drawIndex == m_particleCount, "Abnormal error in particle quad");

  glStateEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
  glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
  // The offsets below spell out the vertex layout: position in bytes 0 to 11, colour in 12 to 15,
  // texture coordinates from 16. A change to the vertex struct must be repeated here. GL_TRUE maps
  // colour bytes 0 to 255 onto 0 to 1.
  constexpr GLsizei stride = sizeof(gxV3F_C4B_T2F);
  glVertexAttribPointer(kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<GLvoid*>(0));
  glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<GLvoid*>(12));
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<GLvoid*>(16));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffersVBO[1]);
  // Six indices per particle, so 3 live particles draw 18 indices. The null pointer means offset 0
  // in the bound index buffer.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_drawIndex * 6), GL_UNSIGNED_SHORT, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  ++g_numberOfDraws;
  gxCheckGLError(__FILE__, "draw", __LINE__);
}

}  // namespace gx

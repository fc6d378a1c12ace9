/*
 * Collects textured triangles in a vertex array and an index array and draws them with one
 * texture, program and blend function. A sprite frame goes through addSpriteFrame, which reserves
 * a slice with allocateRange and fills it with writePolygon or writeQuad; those two reach the
 * arrays through setVertex and setIndex. Each write widens a dirty range, and upload sends those
 * ranges to the GL buffers when draw does not hand the batch to the shared draw. Stored indices
 * count from the start of the whole batch, so a slice stays correct only while the vertices before
 * it keep their places.
 */
#include "framework/core/PolygonBatchNode.h"

#include <algorithm>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxQuadBatch.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"

namespace zqutil {

namespace {

constexpr gx::gxColor4B kOpaqueWhite = {255, 255, 255, 255};
// Up to this many vertices a batch is cheaper copied into the shared draw than drawn alone.
constexpr size_t kSharedDrawVertexLimit = 1024;

// Maps a point through the affine matrix; null means the point is kept as it is. With a = d = 1, b
// = c = 0, tx = 10 and ty = 5, the point (2, 3) becomes (12, 8).
gx::GxPoint applied(const gx::GxAffineTransform* transform, float x, float y) {
  if (!transform) return gx::GxPoint(x, y);
  return gx::GxPoint(transform->a * x + transform->c * y + transform->tx, transform->b * x + transform->d * y + transform->ty);
}

}  // namespace

PolygonBatchNodeBase::~PolygonBatchNodeBase() {
  if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
  if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
  GX_SAFE_RELEASE(m_texture);
  GX_SAFE_RELEASE(m_program);
}

bool PolygonBatchNodeBase::initWithTexture(gx::GxTexture2D* texture) {
  if (!GxNode::init()) return false;
  // The blend function is chosen once here from the texture's alpha kind. A later setTexture
  // leaves it alone, so swapping in a texture of the other kind needs a setBlendFunc call too.
  setTexture(texture);
  if (texture && texture->hasPremultipliedAlpha()) {
    m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  } else {
    m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  }
  setShaderProgram(gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor));
  return true;
}

void PolygonBatchNodeBase::setTexture(gx::GxTexture2D* texture) {
  // Retain comes before release so that setting the texture already held cannot drop its last
  // reference in between.
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_texture);
  m_texture = texture;
}

void PolygonBatchNodeBase::setShaderProgram(gx::GxGLProgram* program) {
  GX_SAFE_RETAIN(program);
  GX_SAFE_RELEASE(m_program);
  m_program = program;
  GxNode::setShaderProgram(program);
}

// Ranges handed out earlier mean nothing after this. Writes through them are ignored while the
// arrays are shorter, but would overwrite other slices once the batch is filled again.
void PolygonBatchNodeBase::cleanup() {
  GxNode::cleanup();
  clearVertices();
  clearIndices();
}

size_t PolygonBatchNodeBase::addVertex(const gx::gxV3F_C4B_T2F& vertex) {
  const size_t i = allocateVertices(1);
  if (i != kNoSlot) setVertex(i, vertex);
  return i;
}

size_t PolygonBatchNodeBase::addVertex(const PolygonVertex& vertex) {
  const size_t i = allocateVertices(1);
  if (i != kNoSlot) setVertex(i, vertex);
  return i;
}

size_t PolygonBatchNodeBase::addIndex(int index) {
  const size_t i = allocateIndices(1);
  if (i != kNoSlot) setIndex(i, index);
  return i;
}

size_t PolygonBatchNodeBase::addIndex(unsigned int index) {
  const size_t i = allocateIndices(1);
  if (i != kNoSlot) setIndex(i, index);
  return i;
}

// Vertices are reserved first because they are the side with a limit: when they are refused, the
// index array has not grown and the caller's range is untouched.
bool PolygonBatchNodeBase::allocateRange(size_t vertexCount, size_t indexCount, PolygonBatchRange* range) {
  const size_t firstVertex = allocateVertices(vertexCount);
  if (firstVertex == kNoSlot) return false;
  const size_t firstIndex = allocateIndices(indexCount);
  if (firstIndex == kNoSlot) return false;
  *range = {firstVertex, vertexCount, firstIndex, indexCount};
  return true;
}

PolygonBatchRange PolygonBatchNodeBase::addSpriteFrame(gx::GxSpriteFrame* frame, const gx::GxPoint& position) {
  gx::GxAffineTransform translation = gx::GxAffineTransformMakeIdentity();
  translation.tx = position.x;
  translation.ty = position.y;
  return addSpriteFrame(frame, translation);
}

PolygonBatchRange PolygonBatchNodeBase::addSpriteFrame(gx::GxSpriteFrame* frame,
                                                       const gx::GxAffineTransform& transform) {
  PolygonBatchRange range;
  if (!frame) return range;
  const gx::GxSpriteFramePolygon* polygon = frame->getPolygon();
  // A polygon frame reserves exactly its own counts; a plain frame needs four corners and two
  // triangles of three indices.
  const size_t vertices = polygon ? polygon->vertices.size() : 4;
  const size_t indices = polygon ? polygon->indices.size() : 6;
  if (!allocateRange(vertices, indices, &range)) return PolygonBatchRange{};
  writeSpriteFrame(range, frame, &transform);
  return range;
}

void PolygonBatchNodeBase::writeSpriteFrame(const PolygonBatchRange& range, gx::GxSpriteFrame* frame,
                                            const gx::GxAffineTransform* transform) {
  // A null frame leaves the slice showing what it showed before; hideRange is the call that blanks
  // it.
  if (!frame) return;
  if (frame->getPolygon()) {
    writePolygon(range, frame, transform);
  } else {
    writeQuad(range, frame, transform);
  }
}

void PolygonBatchNodeBase::writePolygon(const PolygonBatchRange& range, gx::GxSpriteFrame* frame,
                                        const gx::GxAffineTransform* transform) {
  const gx::GxSpriteFramePolygon& polygon = *frame->getPolygon();
  // The frame may be larger or smaller than the slice, for example when a slice is rewritten with
  // another frame. Only the part that fits is copied, so neighbouring slices are never
  // overwritten.
  const size_t n = std::min<size_t>(polygon.vertices.size(), range.vertexCount);
  for (size_t k = 0; k < n; ++k) {
    PolygonVertex vertex = polygon.vertices[k];
    const gx::GxPoint position = applied(transform, vertex.x, vertex.y);
    vertex.x = position.x;
    vertex.y = position.y;
    setVertex(range.firstVertex + k, vertex);
  }
  const size_t m = std::min<size_t>(polygon.indices.size(), range.indexCount);
  for (size_t j = 0; j < range.indexCount; ++j) {
    // Indices of the frame past its own vertices would reach into another slice: they draw nothing.
    const bool used = j < m && polygon.indices[j] < n;
    // Frame indices count from the frame's own first vertex and are shifted to the slice: in a
    // slice starting at vertex 8, index 2 is stored as 10. Entries left over behind a shorter
    // frame become 0, and a triangle with three equal indices has no area.
    setIndex(range.firstIndex + j, static_cast<unsigned int>(used ? range.firstVertex + polygon.indices[j] : 0));
  }
}

void PolygonBatchNodeBase::writeQuad(const PolygonBatchRange& range, gx::GxSpriteFrame* frame,
                                     const gx::GxAffineTransform* transform) {
  // A slice too small for a whole quad is blanked rather than filled in part, since its indices
  // would point at vertices of the next slice.
  if (range.vertexCount < 4 || range.indexCount < 6) {
    hideRange(range);
    return;
  }
  const gx::GxRect& rect = frame->getRect();
  const gx::GxSize& size = frame->getOriginalSize();
  const gx::GxPoint& offset = frame->getOffset();
  // The rectangle is centred in the frame's original size and then moved by the offset. With an
  // original width of 100, a rectangle width of 60 and an offset of 5, left is 5 + 20 = 25 and
  // right is 85.
  const float left = offset.x + (size.width - rect.size.width) / 2;
  const float bottom = offset.y + (size.height - rect.size.height) / 2;
  const float right = left + rect.size.width;
  const float top = bottom + rect.size.height;

  const gx::GxRect& pixels = frame->getRectInPixels();
  gx::GxTexture2D* texture = frame->getTexture();
  // A missing texture or a zero dimension divides by 1, which avoids a division by zero.
  const float pw = texture && texture->getPixelsWide() ? static_cast<float>(texture->getPixelsWide()) : 1;
  const float ph = texture && texture->getPixelsHigh() ? static_cast<float>(texture->getPixelsHigh()) : 1;
  const float l = pixels.origin.x, t = pixels.origin.y, w = pixels.size.width, h = pixels.size.height;
  // (u, v) of bottom-left, bottom-right, top-left, top-right.
  gx::gxTex2F uv[4];
  // Texture v grows downwards, so the bottom corners take t + h. In a texture 256 pixels wide, l =
  // 64 and w = 32 give u from 0.25 to 0.375.
  if (!frame->isRotated()) {
    uv[0] = {l / pw, (t + h) / ph};
    uv[1] = {(l + w) / pw, (t + h) / ph};
    uv[2] = {l / pw, t / ph};
    uv[3] = {(l + w) / pw, t / ph};
  } else {
    // A rotated frame lies turned a quarter clockwise in the texture, so its width runs along v
    // and its height along u. The frame's top-left corner is therefore read from the top right of
    // the area, at (l + h, t).
    uv[0] = {l / pw, t / ph};
    uv[1] = {l / pw, (t + w) / ph};
    uv[2] = {(l + h) / pw, t / ph};
    uv[3] = {(l + h) / pw, (t + w) / ph};
  }
  const gx::GxPoint corners[4] = {applied(transform, left, bottom), applied(transform, right, bottom),
                                  applied(transform, left, top), applied(transform, right, top)};
  for (size_t k = 0; k < 4; ++k) {
    setVertex(range.firstVertex + k, gx::gxV3F_C4B_T2F{{corners[k].x, corners[k].y, 0}, kOpaqueWhite, uv[k]});
  }
  // Both triangles share the diagonal from bottom-right to top-left and wind the same way. For a
  // slice starting at vertex 8 the stored indices are 8, 9, 10, 9, 11, 10.
  static constexpr unsigned int kQuadIndices[6] = {0, 1, 2, 1, 3, 2};
  for (size_t j = 0; j < range.indexCount; ++j) {
    setIndex(range.firstIndex + j, static_cast<unsigned int>(j < 6 ? range.firstVertex + kQuadIndices[j] : 0));
  }
}

// The vertices stay allocated and unchanged, so a later writeSpriteFrame can fill the same slice
// again.
void PolygonBatchNodeBase::hideRange(const PolygonBatchRange& range) {
  for (size_t j = 0; j < range.indexCount; ++j) setIndex(range.firstIndex + j, 0u);
}

template <typename Vertex, typename Index>
size_t PolygonBatchNodeT<Vertex, Index>::allocateVertices(size_t count) {
  // Comparing with the room left, rather than adding count to the size, cannot overflow for a huge
  // count, and the subtraction cannot wrap because the size never passes the limit. With 16-bit
  // indices and 65530 vertices stored, 6 more fit and 7 are refused.
  if (count > kMaxVertices - m_vertices.size()) {
    gx::engineLog("PolygonBatchNode: a slice of %zu vertices would pass the %zu a batch holds; refused", count,
                  kMaxVertices);
    return kNoSlot;
  }
  const size_t first = m_vertices.size();
  m_vertices.resize(first + count);
  m_dirtyVertices.add(first, first + count);
  m_dirty = true;
  return first;
}

template <typename Vertex, typename Index>
size_t PolygonBatchNodeT<Vertex, Index>::allocateIndices(size_t count) {
  const size_t first = m_indices.size();
  // New indices are 0, so a reserved but unwritten slice forms triangles without area.
  m_indices.resize(first + count, Index(0));
  m_dirtyIndices.add(first, first + count);
  m_dirty = true;
  return first;
}

template <typename Vertex, typename Index>
void PolygonBatchNodeT<Vertex, Index>::clearVertices() {
  m_vertices.clear();
  // The old range described entries that no longer exist. The flag is still raised, so the next
  // upload runs its update pass even with nothing to send.
  m_dirtyVertices = {};
  m_dirty = true;
}

template <typename Vertex, typename Index>
void PolygonBatchNodeT<Vertex, Index>::clearIndices() {
  m_indices.clear();
  m_dirtyIndices = {};
  m_dirty = true;
}

// Marks the entry as changed before the caller writes it, so ask for it only to modify it. The
// pointer holds until the next allocation, which may move the array; null for a position out of
// range makes the setters ignore the call.
template <typename Vertex, typename Index>
Vertex* PolygonBatchNodeT<Vertex, Index>::vertexAt(size_t i) {
  if (i >= m_vertices.size()) return nullptr;
  m_dirtyVertices.add(i, i + 1);
  m_dirty = true;
  return &m_vertices[i];
}

template <typename Vertex, typename Index>
void PolygonBatchNodeT<Vertex, Index>::storeIndex(size_t i, Index index) {
  if (i >= m_indices.size()) return;
  m_indices[i] = index;
  m_dirtyIndices.add(i, i + 1);
  m_dirty = true;
}

template <typename Vertex, typename Index>
void PolygonBatchNodeT<Vertex, Index>::setVertex(size_t i, const gx::gxV3F_C4B_T2F& vertex) {
  if (Vertex* v = vertexAt(i)) *v = vertex;
}

template <typename Vertex, typename Index>
void PolygonBatchNodeT<Vertex, Index>::setVertex(size_t i, const PolygonVertex& vertex) {
  if (Vertex* v = vertexAt(i)) *v = Vertex{{vertex.x, vertex.y, 0}, kOpaqueWhite, {vertex.u, vertex.v}};
}

template <typename Vertex, typename Index>
void PolygonBatchNodeT<Vertex, Index>::setVertexPosition(size_t i, float x, float y, float z) {
  if (Vertex* v = vertexAt(i)) v->vertices = {x, y, z};
}

template <typename Vertex, typename Index>
void PolygonBatchNodeT<Vertex, Index>::setVertexTexCoords(size_t i, float u, float v) {
  if (Vertex* vertex = vertexAt(i)) vertex->texCoords = {u, v};
}

template <typename Vertex, typename Index>
void PolygonBatchNodeT<Vertex, Index>::setVertexColor(size_t i, uint8_t r, uint8_t g, uint8_t b) {
  // Alpha is left as it was; setVertexOpacity changes it separately.
  if (Vertex* v = vertexAt(i)) {
    v->colors.r = r;
    v->colors.g = g;
    v->colors.b = b;
  }
}

template <typename Vertex, typename Index>
void PolygonBatchNodeT<Vertex, Index>::setVertexOpacity(size_t i, uint8_t a) {
  if (Vertex* v = vertexAt(i)) v->colors.a = a;
}

// The member templates are defined in this source file, so a batch with another vertex or index
// type needs its own instantiation here.
template class PolygonBatchNodeT<gx::gxV3F_C4B_T2F, uint16_t>;

PolygonBatchNode* PolygonBatchNode::create(gx::GxTexture2D* texture) {
  auto* batch = new PolygonBatchNode();
  return gx::gxCreated(batch, batch->initWithTexture(texture));
}

// Leaves both buffers bound even when nothing changed, because draw passes offsets into them. Each
// array has one dirty interval: changes to vertices 10 and 40 send all 31 vertices from 10 to 40.
void PolygonBatchNode::upload() {
  m_lastUploadBytes = 0;
  if (!m_vertexBuffer) glGenBuffers(1, &m_vertexBuffer);
  if (!m_indexBuffer) glGenBuffers(1, &m_indexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
  if (m_dirty) {
    constexpr size_t kVertexBytes = sizeof(gx::gxV3F_C4B_T2F);
    // A grown array goes up whole into a buffer with room to grow; otherwise only what changed.
    if (m_vertices.size() > m_vertexBufferCapacity) {
      // The buffer takes the vector's capacity, not its size. With 1200 vertices in a capacity of
      // 1500, the batch can grow to 1500 before the buffer is allocated again.
      m_vertexBufferCapacity = m_vertices.capacity();
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertexBufferCapacity * kVertexBytes), nullptr,
                   GL_DYNAMIC_DRAW);
      // The new storage has undefined contents, so the whole array must follow, not just the
      // entries that changed.
      m_dirtyVertices = {0, m_vertices.size()};
    }
    if (m_indices.size() > m_indexBufferCapacity) {
      m_indexBufferCapacity = m_indices.capacity();
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indexBufferCapacity * sizeof(uint16_t)),
                   nullptr, GL_DYNAMIC_DRAW);
      m_dirtyIndices = {0, m_indices.size()};
    }
    const size_t vertexEnd = std::min(m_dirtyVertices.end, m_vertices.size());
    if (m_dirtyVertices.begin < vertexEnd) {
      const size_t bytes = (vertexEnd - m_dirtyVertices.begin) * kVertexBytes;
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(m_dirtyVertices.begin * kVertexBytes),
                      static_cast<GLsizeiptr>(bytes), m_vertices.data() + m_dirtyVertices.begin);
      m_lastUploadBytes += bytes;
    }
    const size_t indexEnd = std::min(m_dirtyIndices.end, m_indices.size());
    if (m_dirtyIndices.begin < indexEnd) {
      const size_t bytes = (indexEnd - m_dirtyIndices.begin) * sizeof(uint16_t);
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(m_dirtyIndices.begin * sizeof(uint16_t)),
                      static_cast<GLsizeiptr>(bytes), m_indices.data() + m_dirtyIndices.begin);
      m_lastUploadBytes += bytes;
    }
    m_dirtyVertices = {};
    m_dirtyIndices = {};
    m_dirty = false;
    ++m_uploadCount;
  }
}

void PolygonBatchNode::draw() {
  GX_ASSERT(m_program, "No shader program set for this node");
  if (!m_program) return;
  // A small batch (a scenery piece, a few tiles) joins the engine's shared draw; big ones keep
  // their vertices in GL buffers.
  if (m_vertices.size() <= kSharedDrawVertexLimit && !m_indices.empty() &&
      gx::gxQueueTriangles(m_program, m_texture ? m_texture->getName() : 0, m_blendFunc.src, m_blendFunc.dst,
                           m_vertices.data(), m_vertices.size(), m_indices.data(), m_indices.size())) {
    // Nothing went to this node's own buffers, so the dirty ranges stay and keep growing until a
    // draw that does use them.
    return;
  }
  m_program->use();
  m_program->setUniformsForBuiltins();
  gx::glStateBindTexture2D(m_texture ? m_texture->getName() : 0);
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_PosColorTex);
  gx::glStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  // Must come before the attribute pointers: glVertexAttribPointer records the array buffer bound
  // at the moment of the call.
  upload();

  constexpr GLsizei kStride = sizeof(gx::gxV3F_C4B_T2F);
  // Two of the three position floats are read, so the stored z does not reach the shader. Colour
  // bytes are normalized, 255 becoming 1.0.
  glVertexAttribPointer(gx::kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(offsetof(gx::gxV3F_C4B_T2F, vertices)));
  glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                        reinterpret_cast<const void*>(offsetof(gx::gxV3F_C4B_T2F, colors)));
  glVertexAttribPointer(gx::kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(offsetof(gx::gxV3F_C4B_T2F, texCoords)));
  if (!m_indices.empty()) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, nullptr);
  }
  if (const GLenum error = glGetError()) gx::engineLog("PolygonBatchNode GL error: #%08x", error);
  // With a buffer left bound, later code that passes plain memory pointers would have them taken
  // as offsets into it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  ++gx::g_numberOfDraws;
}

}  // namespace zqutil

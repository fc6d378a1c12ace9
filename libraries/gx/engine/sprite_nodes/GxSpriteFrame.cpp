/*
 * Describes a region of a texture, keeping its rect, offset and original size both in points and
 * in pixels. The short init overloads take points, convert them and pass them on to the long ones,
 * which take pixels and fill both sets through setGeometryInPixels(). The texture is either held
 * directly or found by file name when getTexture() is called. Conversions use the director's scale
 * factor at the moment of the call, so values already stored do not follow a later change of that
 * factor.
 */
#include "sprite_nodes/GxSpriteFrame.h"

#include "GxDirector.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {

float scaleFactor() { return GxDirector::sharedDirector()->getContentScaleFactor(); }

GxRect scaled(const GxRect& r, float s) {
  return GxRect(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
}

}  // namespace

GxSpriteFrame::~GxSpriteFrame() { GX_SAFE_RELEASE(m_texture); }

GxSpriteFrame* GxSpriteFrame::create(const char* filename, const GxRect& rect) {
  auto* frame = new GxSpriteFrame();
  frame->initWithTextureFile(filename, rect);
  return gxAutorelease(frame);
}

// Unlike the overload with only a rect, this one expects the rect, offset and size in pixels.
GxSpriteFrame* GxSpriteFrame::create(const char* filename, const GxRect& rect, bool rotated, const GxPoint& offset,
                                     const GxSize& originalSize) {
  auto* frame = new GxSpriteFrame();
  frame->initWithTextureFile(filename, rect, rotated, offset, originalSize);
  return gxAutorelease(frame);
}

GxSpriteFrame* GxSpriteFrame::createWithTexture(GxTexture2D* texture, const GxRect& rect) {
  auto* frame = new GxSpriteFrame();
  frame->initWithTexture(texture, rect);
  return gxAutorelease(frame);
}

GxSpriteFrame* GxSpriteFrame::createWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated,
                                                const GxPoint& offset, const GxSize& originalSize) {
  auto* frame = new GxSpriteFrame();
  frame->initWithTexture(texture, rect, rotated, offset, originalSize);
  return gxAutorelease(frame);
}

bool GxSpriteFrame::initWithTexture(GxTexture2D* texture, const GxRect& rect) {
  // With a scale factor of 2, a rect of (10, 20, 30, 40) in points becomes (20, 40, 60, 80) in
  // pixels. The untrimmed size is then the rect's own size, 60 x 80.
  const GxRect pixels = scaled(rect, scaleFactor());
  return initWithTexture(texture, pixels, false, GxPointZero, pixels.size);
}

bool GxSpriteFrame::initWithTextureFile(const char* filename, const GxRect& rect) {
  const GxRect pixels = scaled(rect, scaleFactor());
  return initWithTextureFile(filename, pixels, false, GxPointZero, pixels.size);
}

bool GxSpriteFrame::initWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated, const GxPoint& offset,
                                    const GxSize& originalSize) {
  setTexture(texture);
  setGeometryInPixels(rect, rotated, offset, originalSize);
  return true;
}

bool GxSpriteFrame::initWithTextureFile(const char* filename, const GxRect& rect, bool rotated, const GxPoint& offset,
                                        const GxSize& originalSize) {
  // Drops any held texture, which would otherwise take precedence over the file name in
  // getTexture().
  setTexture(nullptr);
  m_textureFilename = filename ? filename : "";
  setGeometryInPixels(rect, rotated, offset, originalSize);
  return true;
}

// Sets both unit systems together so that they cannot drift apart. The scale factor must not be
// zero, since the point values come from dividing by it.
void GxSpriteFrame::setGeometryInPixels(const GxRect& rect, bool rotated, const GxPoint& offset,
                                       const GxSize& originalSize) {
  const float s = scaleFactor();
  m_rectInPixels = rect;
  m_rect = scaled(rect, 1.0f / s);
  m_offsetInPixels = offset;
  m_offset = GxPoint(offset.x / s, offset.y / s);
  m_originalSizeInPixels = originalSize;
  m_originalSize = GxSize(originalSize.width / s, originalSize.height / s);
  m_rotated = rotated;
}

void GxSpriteFrame::setRect(const GxRect& rect) {
  m_rect = rect;
  m_rectInPixels = scaled(rect, scaleFactor());
}

void GxSpriteFrame::setRectInPixels(const GxRect& rectInPixels) {
  m_rectInPixels = rectInPixels;
  m_rect = scaled(rectInPixels, 1.0f / scaleFactor());
}

void GxSpriteFrame::setOffset(const GxPoint& offset) {
  m_offset = offset;
  const float s = scaleFactor();
  m_offsetInPixels = GxPoint(offset.x * s, offset.y * s);
}

void GxSpriteFrame::setOffsetInPixels(const GxPoint& offsetInPixels) {
  m_offsetInPixels = offsetInPixels;
  const float s = scaleFactor();
  m_offset = GxPoint(offsetInPixels.x / s, offsetInPixels.y / s);
}

// A held texture wins over the file name. One loaded by name is not stored in the frame, so each
// such call asks the cache again. With neither a texture nor a name the result is null.
GxTexture2D* GxSpriteFrame::getTexture() {
  if (m_texture) return m_texture;
  if (!m_textureFilename.empty()) {
    return GxTextureCache::sharedTextureCache()->addImage(m_textureFilename.c_str());
  }
  return nullptr;
}

void GxSpriteFrame::setTexture(GxTexture2D* texture) {
  // Setting the same texture again changes no reference counts.
  if (m_texture == texture) return;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_texture);
  m_texture = texture;
}

// Takes over the contents of both vectors and replaces any earlier polygon, so callers that still
// need the data must pass copies.
void GxSpriteFrame::setPolygon(std::vector<GxSpriteFramePolygon::Vertex>& vertices, std::vector<uint16_t>& indices) {
  if (!m_polygon) m_polygon = std::make_unique<GxSpriteFramePolygon>();
  m_polygon->vertices = std::move(vertices);
  m_polygon->indices = std::move(indices);
  // A moved-from vector is valid but its contents are unspecified; clearing makes both reliably
  // empty for the caller.
  vertices.clear();
  indices.clear();
}

GxObject* GxSpriteFrame::copyWithZone(GxZone*) {
  auto* copy = new GxSpriteFrame();
  // Starts from the pixel values, and the point values are computed afresh with the current scale
  // factor.
  copy->initWithTextureFile(m_textureFilename.c_str(), m_rectInPixels, m_rotated, m_offsetInPixels,
                            m_originalSizeInPixels);
  // Must follow the init call, which resets the texture to null. Both frames then share one
  // texture, each with its own reference.
  copy->setTexture(m_texture);
  if (m_polygon) {
    // Local copies are needed because setPolygon() empties the vectors it is given, which would
    // strip this frame of its polygon.
    auto vertices = m_polygon->vertices;
    auto indices = m_polygon->indices;
    copy->setPolygon(vertices, indices);
  }
  // The copy is not autoreleased, so the caller owns the reference and must release it.
  return copy;
}

}  // namespace gx

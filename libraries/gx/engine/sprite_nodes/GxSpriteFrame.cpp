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

GxSpriteFrame::~GxSpriteFrame() { GX_SAFE_RELEASE(m_pTexture); }

GxSpriteFrame* GxSpriteFrame::create(const char* filename, const GxRect& rect) {
  auto* frame = new GxSpriteFrame();
  frame->initWithTextureFile(filename, rect);
  return gxAutorelease(frame);
}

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
  setTexture(nullptr);
  m_strTextureFilename = filename ? filename : "";
  setGeometryInPixels(rect, rotated, offset, originalSize);
  return true;
}

void GxSpriteFrame::setGeometryInPixels(const GxRect& rect, bool rotated, const GxPoint& offset,
                                       const GxSize& originalSize) {
  const float s = scaleFactor();
  m_obRectInPixels = rect;
  m_obRect = scaled(rect, 1.0f / s);
  m_obOffsetInPixels = offset;
  m_obOffset = GxPoint(offset.x / s, offset.y / s);
  m_obOriginalSizeInPixels = originalSize;
  m_obOriginalSize = GxSize(originalSize.width / s, originalSize.height / s);
  m_bRotated = rotated;
}

void GxSpriteFrame::setRect(const GxRect& rect) {
  m_obRect = rect;
  m_obRectInPixels = scaled(rect, scaleFactor());
}

void GxSpriteFrame::setRectInPixels(const GxRect& rectInPixels) {
  m_obRectInPixels = rectInPixels;
  m_obRect = scaled(rectInPixels, 1.0f / scaleFactor());
}

void GxSpriteFrame::setOffset(const GxPoint& offset) {
  m_obOffset = offset;
  const float s = scaleFactor();
  m_obOffsetInPixels = GxPoint(offset.x * s, offset.y * s);
}

void GxSpriteFrame::setOffsetInPixels(const GxPoint& offsetInPixels) {
  m_obOffsetInPixels = offsetInPixels;
  const float s = scaleFactor();
  m_obOffset = GxPoint(offsetInPixels.x / s, offsetInPixels.y / s);
}

GxTexture2D* GxSpriteFrame::getTexture() {
  if (m_pTexture) return m_pTexture;
  if (!m_strTextureFilename.empty()) {
    return GxTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
  }
  return nullptr;
}

void GxSpriteFrame::setTexture(GxTexture2D* texture) {
  if (m_pTexture == texture) return;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_pTexture);
  m_pTexture = texture;
}

void GxSpriteFrame::setPolygon(std::vector<GxSpriteFramePolygon::Vertex>& vertices, std::vector<uint16_t>& indices) {
  if (!m_pPolygon) m_pPolygon = std::make_unique<GxSpriteFramePolygon>();
  m_pPolygon->vertices = std::move(vertices);
  m_pPolygon->indices = std::move(indices);
  vertices.clear();
  indices.clear();
}

GxObject* GxSpriteFrame::copyWithZone(GxZone*) {
  auto* copy = new GxSpriteFrame();
  copy->initWithTextureFile(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                            m_obOriginalSizeInPixels);
  copy->setTexture(m_pTexture);
  if (m_pPolygon) {
    auto vertices = m_pPolygon->vertices;
    auto indices = m_pPolygon->indices;
    copy->setPolygon(vertices, indices);
  }
  return copy;
}

}  // namespace gx

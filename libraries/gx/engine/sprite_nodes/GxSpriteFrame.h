#ifndef GX_SPRITE_NODES_GXSPRITEFRAME_H
#define GX_SPRITE_NODES_GXSPRITEFRAME_H

#include <memory>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "base/GxObject.h"

namespace gx {

class GxTexture2D;

/// Triangle mesh of a frame's visible pixels: positions in points inside the untrimmed frame
/// (origin bottom-left), texture coordinates normalised to the texture's pixel size.
struct GxSpriteFramePolygon {
  struct Vertex {
    float x, y, u, v;
  };
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;  ///< three per triangle
};

/// A region of a texture: rect, rotation, trim offset and untrimmed size, in points and pixels.
class GxSpriteFrame : public GxObject {
 public:
  GxSpriteFrame() = default;
  ~GxSpriteFrame() override;

  /// Rect in points; not rotated, no offset, original size = rect size.
  static GxSpriteFrame* create(const char* filename, const GxRect& rect);
  /// All values in pixels.
  static GxSpriteFrame* create(const char* filename, const GxRect& rect, bool rotated, const GxPoint& offset,
                               const GxSize& originalSize);
  static GxSpriteFrame* createWithTexture(GxTexture2D* texture, const GxRect& rect);
  static GxSpriteFrame* createWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated, const GxPoint& offset,
                                          const GxSize& originalSize);

  bool initWithTexture(GxTexture2D* texture, const GxRect& rect);
  bool initWithTextureFile(const char* filename, const GxRect& rect);
  bool initWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated, const GxPoint& offset,
                       const GxSize& originalSize);
  bool initWithTextureFile(const char* filename, const GxRect& rect, bool rotated, const GxPoint& offset,
                           const GxSize& originalSize);

  const GxRect& getRect() const { return m_rect; }
  void setRect(const GxRect& rect);
  const GxRect& getRectInPixels() const { return m_rectInPixels; }
  void setRectInPixels(const GxRect& rectInPixels);
  bool isRotated() const { return m_rotated; }
  void setRotated(bool rotated) { m_rotated = rotated; }
  const GxPoint& getOffset() const { return m_offset; }
  void setOffset(const GxPoint& offset);
  const GxPoint& getOffsetInPixels() const { return m_offsetInPixels; }
  void setOffsetInPixels(const GxPoint& offsetInPixels);
  const GxSize& getOriginalSize() const { return m_originalSize; }
  void setOriginalSize(const GxSize& size) { m_originalSize = size; }
  const GxSize& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }
  void setOriginalSizeInPixels(const GxSize& size) { m_originalSizeInPixels = size; }
  const std::string& getTextureFileName() const { return m_textureFilename; }

  /// The texture, else the one the texture cache loads for the file name (not stored), else null.
  GxTexture2D* getTexture();
  void setTexture(GxTexture2D* texture);

  GxSpriteFramePolygon* getPolygon() const { return m_polygon.get(); }
  /// Moves both vectors into the polygon record (created on first use); the caller's end empty.
  void setPolygon(std::vector<GxSpriteFramePolygon::Vertex>& vertices, std::vector<uint16_t>& indices);

  GxObject* copyWithZone(GxZone* zone) override;

 private:
  /// Stores the geometry in pixels and in points.
  void setGeometryInPixels(const GxRect& rect, bool rotated, const GxPoint& offset, const GxSize& originalSize);

  GxPoint m_offset;
  GxSize m_originalSize;
  GxRect m_rectInPixels;
  bool m_rotated = false;
  GxRect m_rect;
  GxPoint m_offsetInPixels;
  GxSize m_originalSizeInPixels;
  GxTexture2D* m_texture = nullptr;
  std::string m_textureFilename;
  std::unique_ptr<GxSpriteFramePolygon> m_polygon;
};

}  // namespace gx

#endif

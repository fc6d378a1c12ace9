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

  const GxRect& getRect() const { return m_obRect; }
  void setRect(const GxRect& rect);
  const GxRect& getRectInPixels() const { return m_obRectInPixels; }
  void setRectInPixels(const GxRect& rectInPixels);
  bool isRotated() const { return m_bRotated; }
  void setRotated(bool rotated) { m_bRotated = rotated; }
  const GxPoint& getOffset() const { return m_obOffset; }
  void setOffset(const GxPoint& offset);
  const GxPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
  void setOffsetInPixels(const GxPoint& offsetInPixels);
  const GxSize& getOriginalSize() const { return m_obOriginalSize; }
  void setOriginalSize(const GxSize& size) { m_obOriginalSize = size; }
  const GxSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
  void setOriginalSizeInPixels(const GxSize& size) { m_obOriginalSizeInPixels = size; }
  const std::string& getTextureFileName() const { return m_strTextureFilename; }

  /// The texture, else the one the texture cache loads for the file name (not stored), else null.
  GxTexture2D* getTexture();
  void setTexture(GxTexture2D* texture);

  GxSpriteFramePolygon* getPolygon() const { return m_pPolygon.get(); }
  /// Moves both vectors into the polygon record (created on first use); the caller's end empty.
  void setPolygon(std::vector<GxSpriteFramePolygon::Vertex>& vertices, std::vector<uint16_t>& indices);

  GxObject* copyWithZone(GxZone* zone) override;

 private:
  /// Stores the geometry in pixels and in points.
  void setGeometryInPixels(const GxRect& rect, bool rotated, const GxPoint& offset, const GxSize& originalSize);

  GxPoint m_obOffset;
  GxSize m_obOriginalSize;
  GxRect m_obRectInPixels;
  bool m_bRotated = false;
  GxRect m_obRect;
  GxPoint m_obOffsetInPixels;
  GxSize m_obOriginalSizeInPixels;
  GxTexture2D* m_pTexture = nullptr;
  std::string m_strTextureFilename;
  std::unique_ptr<GxSpriteFramePolygon> m_pPolygon;
};

}  // namespace gx

#endif

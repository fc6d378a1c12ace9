#ifndef SOLVANE_GX_SPRITESHEETPARSER_SIMPLEXML_H
#define SOLVANE_GX_SPRITESHEETPARSER_SIMPLEXML_H

#include <string>
#include <vector>

#include "files/GxSAXParser.h"

namespace gx {
class GxSpriteFrame;
class GxSpriteFrameCache;
class GxTexture2D;
}  // namespace gx

namespace solvane {

/// Reads the simple XML sheet: "sprite" elements with the attributes n, x, y, w, h, oX, oY, oW,
/// oH and r, optionally holding "vertices", "verticesUV" and "triangles" lists of a polygon in
/// pixels from the image's top-left corner. Other elements are ignored, whatever the root.
class SpriteSheetParser_SimpleXml : public gx::GxSAXDelegator {
 public:
  /// Retains the cache (null: the shared one) and the texture (may be null: frames then carry
  /// no polygon, whose texture coordinates need its size). `scale` is pixels per point.
  SpriteSheetParser_SimpleXml(gx::GxSpriteFrameCache* cache, gx::GxTexture2D* texture, bool withPngSuffix,
                              float scale);
  virtual ~SpriteSheetParser_SimpleXml();
  SpriteSheetParser_SimpleXml(const SpriteSheetParser_SimpleXml&) = delete;
  SpriteSheetParser_SimpleXml& operator=(const SpriteSheetParser_SimpleXml&) = delete;

  void startElement(void* ctx, const char* name, const char** atts) override;
  void endElement(void* ctx, const char* name) override;
  void textHandler(void* ctx, const char* text, int length) override;

 private:
  enum Mode { kOutside, kSprite, kVertices, kVerticesUV, kTriangles };

  void readAttributes(const char** atts);
  void addFrame();
  /// Hands the polygon to the frame unless an index points past the vertices.
  void addPolygon(gx::GxSpriteFrame* frame, float untrimmedHeight);

  gx::GxSpriteFrameCache* m_cache = nullptr;
  gx::GxTexture2D* m_texture = nullptr;
  bool m_withPngSuffix = false;
  float m_scale = 1;
  Mode m_mode = kOutside;
  std::string m_name;
  float m_x = 0, m_y = 0, m_w = 0, m_h = 0;
  float m_oW = 0, m_oH = 0, m_oX = 0, m_oY = 0;
  bool m_rotated = false;
  std::vector<int> m_vertices;
  std::vector<int> m_verticesUV;
  std::vector<int> m_triangles;
};

}  // namespace solvane

#endif

#ifndef GX_LABELS_GXATLASNODE_H
#define GX_LABELS_GXATLASNODE_H

#include "base/GxTypes.h"
#include "nodes/GxNodeRGBA.h"
#include "sprite_nodes/GxSpriteProtocol.h"

namespace gx {

class GxTextureAtlas;

/// Draws items of a grid-cut texture from its own atlas, tinted by one colour uniform.
/// Subclasses fill the quads in updateAtlasValues.
class GxAtlasNode : public GxNodeRGBA, public GxTextureProtocol {
 public:
  GxAtlasNode() = default;
  ~GxAtlasNode() override;

  static GxAtlasNode* create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                             unsigned int itemsToRender);
  bool initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight, unsigned int itemsToRender);
  bool initWithTexture(GxTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                       unsigned int itemsToRender);

  virtual GxTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
  virtual void setTextureAtlas(GxTextureAtlas* atlas);
  gxBlendFunc getBlendFunc() override { return m_tBlendFunc; }
  void setBlendFunc(gxBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
  virtual unsigned int getQuadsToDraw() { return m_uQuadsToDraw; }
  virtual void setQuadsToDraw(unsigned int quads) { m_uQuadsToDraw = quads; }
  virtual void updateAtlasValues();
  GxTexture2D* getTexture() override;
  void setTexture(GxTexture2D* texture) override;
  /// Item sizes are taken as pixels (the statistics labels).
  void setIgnoreContentScaleFactor(bool ignore) { m_bIgnoreContentScaleFactor = ignore; }

  void setOpacity(unsigned char opacity) override;
  const gxColor3B& getColor() override;
  void setColor(const gxColor3B& color) override;
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }
  void draw() override;

  unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
  unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }

 protected:
  unsigned int m_uItemsPerRow = 0;
  unsigned int m_uItemsPerColumn = 0;
  unsigned int m_uItemWidth = 0;
  unsigned int m_uItemHeight = 0;
  gxColor3B m_tColorUnmodified = {255, 255, 255};
  GxTextureAtlas* m_pTextureAtlas = nullptr;
  bool m_bIsOpacityModifyRGB = false;
  gxBlendFunc m_tBlendFunc = {1, 0x303};
  unsigned int m_uQuadsToDraw = 0;
  int m_nUniformColor = 0;
  bool m_bIgnoreContentScaleFactor = false;
};

}  // namespace gx

#endif

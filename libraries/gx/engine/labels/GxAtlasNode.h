/*
 * Declares a node that draws a run of quads from an atlas it holds a reference to. The init
 * methods set the item size, grid counts, blending and shader; a subclass then fills the atlas and
 * sets how many quads to draw. Colour and opacity setters are overridden together because the
 * shown colour may depend on both.
 */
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

  virtual GxTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
  virtual void setTextureAtlas(GxTextureAtlas* atlas);
  gxBlendFunc getBlendFunc() override { return m_blendFunc; }
  void setBlendFunc(gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  virtual unsigned int getQuadsToDraw() { return m_quadsToDraw; }
  virtual void setQuadsToDraw(unsigned int quads) { m_quadsToDraw = quads; }
  // The base version just asserts, so a subclass that relies on it has to override it.
  virtual void updateAtlasValues();
  GxTexture2D* getTexture() override;
  void setTexture(GxTexture2D* texture) override;
  /// Item sizes are taken as pixels (the statistics labels).
  void setIgnoreContentScaleFactor(bool ignore) { m_ignoreContentScaleFactor = ignore; }

  void setOpacity(unsigned char opacity) override;
  const gxColor3B& getColor() override;
  void setColor(const gxColor3B& color) override;
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() override { return m_isOpacityModifyRGB; }
  void draw() override;

  unsigned int getItemsPerRow() const { return m_itemsPerRow; }
  unsigned int getItemsPerColumn() const { return m_itemsPerColumn; }

 protected:
  unsigned int m_itemsPerRow = 0;
  unsigned int m_itemsPerColumn = 0;
  unsigned int m_itemWidth = 0;
  unsigned int m_itemHeight = 0;
  // The colour as requested, before any scaling by opacity; getColor returns it while opacity
  // modifies RGB.
  gxColor3B m_colorUnmodified = {255, 255, 255};
  GxTextureAtlas* m_textureAtlas = nullptr;
  bool m_isOpacityModifyRGB = false;
  gxBlendFunc m_blendFunc = {1, 0x303};
  // Number of quads drawn, counted from the first one in the atlas.
  unsigned int m_quadsToDraw = 0;
  int m_uniformColor = 0;
  // initWithTexture reads this to choose between pixel and content size; setting it later does not
  // recount the grid.
  bool m_ignoreContentScaleFactor = false;
};

}  // namespace gx

#endif

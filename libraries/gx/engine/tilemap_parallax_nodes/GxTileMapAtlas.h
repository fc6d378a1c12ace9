#ifndef GX_TILEMAP_PARALLAX_NODES_GXTILEMAPATLAS_H
#define GX_TILEMAP_PARALLAX_NODES_GXTILEMAPATLAS_H

#include "base/GxTypes.h"
#include "labels/GxAtlasNode.h"

namespace gx {

class GxDictionary;
struct TgaImage;

/// A tile map read from a 24-bit TGA: each pixel is a cell whose red value picks a tile of the
/// sheet (0 = empty); every non-empty cell is one quad.
class GxTileMapAtlas : public GxAtlasNode {
 public:
  GxTileMapAtlas() = default;
  ~GxTileMapAtlas() override;

  /// Null when the map or the sheet cannot be loaded, or the map is not 24 bits per pixel.
  static GxTileMapAtlas* create(const char* tile, const char* mapFile, int tileWidth, int tileHeight);
  bool initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight);

  /// The cell's colour; black for a bad position or without a map.
  gxColor3B tileAt(const GxPoint& position);
  /// Gives a non-empty cell another tile.
  void setTile(const gxColor3B& tile, const GxPoint& position);
  /// Frees the map; the quads stay drawn.
  void releaseMap();
  void updateAtlasValues() override;

  virtual TgaImage* getTGAInfo() const { return m_tgaInfo; }
  /// Takes ownership of the record, freeing the earlier one.
  virtual void setTGAInfo(TgaImage* info);

  int getItemsToRender() const { return m_itemsToRender; }
  GxDictionary* getPosToAtlasIndex() const { return m_posToAtlasIndex; }

 private:
  bool loadTGAfile(const char* file);
  void calculateItemsToRender();
  void updateAtlasValueAt(const GxPoint& pos, const gxColor3B& value, unsigned int index);
  /// False (after the assertions) for a position outside the map.
  bool checkPosition(const GxPoint& position) const;
  /// Index in the pixels of a checked position; a fractional position means the cell it lies in.
  unsigned int cellIndex(const GxPoint& position) const;
  gxColor3B* cells() const;

  TgaImage* m_tgaInfo = nullptr;
  GxDictionary* m_posToAtlasIndex = nullptr;
  int m_itemsToRender = 0;
};

}  // namespace gx

#endif

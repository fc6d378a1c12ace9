#ifndef GX_TILEMAP_PARALLAX_NODES_GXTMXLAYER_H
#define GX_TILEMAP_PARALLAX_NODES_GXTMXLAYER_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "sprite_nodes/GxSpriteBatchNode.h"

namespace gx {

class GxDictionary;
class GxString;
class GxTMXLayerInfo;
class GxTMXMapInfo;
class GxTMXTilesetInfo;

/// One layer of a TMX map: every non-empty tile is a quad of one tileset texture; a sprite
/// exists for a tile only once `tileAt` asked for it.
class GxTMXLayer : public GxSpriteBatchNode {
 public:
  GxTMXLayer() = default;
  ~GxTMXLayer() override;

  /// A null tileset makes a layer without tiles or texture (all its tiles were empty). Null when
  /// the batch node cannot be initialised.
  static GxTMXLayer* create(GxTMXTilesetInfo* tilesetInfo, GxTMXLayerInfo* layerInfo, GxTMXMapInfo* mapInfo);
  bool initWithTilesetInfo(GxTMXTilesetInfo* tilesetInfo, GxTMXLayerInfo* layerInfo, GxTMXMapInfo* mapInfo);

  virtual const GxSize& getLayerSize() const { return m_layerSize; }
  virtual void setLayerSize(const GxSize& size) { m_layerSize = size; }
  virtual const GxSize& getMapTileSize() const { return m_mapTileSize; }
  virtual void setMapTileSize(const GxSize& size) { m_mapTileSize = size; }
  /// GIDs with flags, element x + y·width.
  virtual uint32_t* getTiles() const { return m_tiles; }
  /// Takes ownership of a new[] array of width·height GIDs.
  virtual void setTiles(uint32_t* tiles);
  virtual GxTMXTilesetInfo* getTileSet() const { return m_tileSet; }
  virtual void setTileSet(GxTMXTilesetInfo* tileSet);
  virtual int getLayerOrientation() const { return m_layerOrientation; }
  virtual void setLayerOrientation(int orientation) { m_layerOrientation = orientation; }
  virtual GxDictionary* getProperties() const { return m_properties; }
  virtual void setProperties(GxDictionary* properties);

  using GxSpriteBatchNode::addChild;
  /// Refused: tiles come from setTileGID/tileAt.
  void addChild(GxNode* child, int zOrder, int tag) override;
  using GxSpriteBatchNode::removeChild;
  /// Removes a tile sprite together with its tile.
  void removeChild(GxNode* child, bool cleanup) override;

  const std::string& getLayerName() const { return m_layerName; }
  void setLayerName(const std::string& name) { m_layerName = name; }

  /// Places the tiles of the array; called once right after creation.
  void setupTiles();
  /// The tile's sprite, created on demand; null for an empty tile or a bad position.
  GxSprite* tileAt(const GxPoint& pos);
  /// The GID without flags; the flag bits go to `flags` when given.
  unsigned int tileGIDAt(const GxPoint& pos, unsigned int* flags = nullptr);
  void setTileGID(unsigned int gid, const GxPoint& pos);
  void setTileGID(unsigned int gid, const GxPoint& pos, unsigned int flags);
  void removeTileAt(const GxPoint& pos);
  /// Lower-left corner of the tile, in points.
  GxPoint positionAt(const GxPoint& pos);
  GxString* propertyNamed(const char* name);
  /// Frees the tiles and the atlas index array; the quads stay drawn.
  void releaseMap();

  /// Linear tile index of each atlas quad, in quad order.
  const std::vector<int>& getAtlasIndexArray() const { return m_atlasIndexArray; }
  int getVertexZValue() const { return m_vertexZvalue; }
  bool usesAutomaticVertexZ() const { return m_useAutomaticVertexZ; }
  unsigned int getMinGID() const { return m_minGID; }
  unsigned int getMaxGID() const { return m_maxGID; }

 private:
  GxPoint layerOffsetFor(const GxPoint& offset) const;
  int vertexZAt(const GxPoint& pos);
  void readLayerProperties();
  /// False (after the assertions) for a position outside the layer or a released map.
  bool checkTileQuery(const GxPoint& pos);
  /// Index in the tiles of a checked position; a fractional position means the tile it lies in.
  unsigned int tileIndex(const GxPoint& pos) const;
  GxRect tileRectForGID(unsigned int gid) const;
  GxSprite* reusedTileSprite(const GxRect& rect);
  void setupTileSprite(GxSprite* sprite, const GxPoint& pos, unsigned int gid);
  /// False when the atlas has no room for another quad.
  bool appendTile(unsigned int gid, const GxPoint& pos);
  void insertTile(unsigned int gid, const GxPoint& pos);
  void updateTile(unsigned int gid, const GxPoint& pos);
  /// Index in the atlas index array, or -1 after the assertion when z is missing.
  int atlasIndexForZ(int z) const;
  unsigned int atlasIndexForNewTile(int z) const;
  GxSprite* childWithTag(int tag);
  void shiftSpriteAtlasIndexes(unsigned int from, int delta);

  GxSize m_layerSize;
  GxSize m_mapTileSize;
  uint32_t* m_tiles = nullptr;
  GxTMXTilesetInfo* m_tileSet = nullptr;
  int m_layerOrientation = 0;
  GxDictionary* m_properties = nullptr;
  std::string m_layerName;
  unsigned char m_opacity = 255;
  unsigned int m_minGID = 100000;
  unsigned int m_maxGID = 0;
  int m_vertexZvalue = 0;
  bool m_useAutomaticVertexZ = false;
  GxSprite* m_reusedTile = nullptr;
  std::vector<int> m_atlasIndexArray;
  bool m_mapReleased = false;
  float m_contentScaleFactor = 1;
};

}  // namespace gx

#endif

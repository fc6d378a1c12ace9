#ifndef GX_TILEMAP_PARALLAX_NODES_GXTMXTILEDMAP_H
#define GX_TILEMAP_PARALLAX_NODES_GXTMXTILEDMAP_H

#include "base/GxGeometry.h"
#include "nodes/GxNode.h"

namespace gx {

class GxArray;
class GxDictionary;
class GxString;
class GxTMXLayer;
class GxTMXLayerInfo;
class GxTMXMapInfo;
class GxTMXObjectGroup;
class GxTMXTilesetInfo;

/// A TMX map as nodes: one GxTMXLayer child per visible layer, plus its object groups and
/// properties for lookup.
class GxTMXTiledMap : public GxNode {
 public:
  GxTMXTiledMap();
  ~GxTMXTiledMap() override;

  /// Null when the file cannot be read as a map.
  static GxTMXTiledMap* create(const char* tmxFile);
  /// Relative image and tileset paths are read against `resourcePath`.
  static GxTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath);
  bool initWithTMXFile(const char* tmxFile);
  bool initWithXML(const char* tmxString, const char* resourcePath);

  /// In tiles.
  virtual const GxSize& getMapSize() const { return m_mapSize; }
  virtual void setMapSize(const GxSize& size) { m_mapSize = size; }
  /// In pixels.
  virtual const GxSize& getTileSize() const { return m_tileSize; }
  virtual void setTileSize(const GxSize& size) { m_tileSize = size; }
  virtual int getMapOrientation() const { return m_mapOrientation; }
  virtual void setMapOrientation(int orientation) { m_mapOrientation = orientation; }
  virtual GxArray* getObjectGroups() const { return m_objectGroups; }
  virtual void setObjectGroups(GxArray* groups);
  virtual GxDictionary* getProperties() const { return m_properties; }
  virtual void setProperties(GxDictionary* properties);

  GxTMXLayer* layerNamed(const char* layerName);
  GxTMXObjectGroup* objectGroupNamed(const char* groupName);
  GxString* propertyNamed(const char* propertyName);
  /// Tile properties of the GID (flags ignored), null when none.
  GxDictionary* propertiesForGID(int gid);

 private:
  void buildWithMapInfo(GxTMXMapInfo* mapInfo);
  GxTMXTilesetInfo* tilesetForLayer(GxTMXLayerInfo* layerInfo, GxTMXMapInfo* mapInfo);
  void setTileProperties(GxDictionary* tileProperties);

  GxSize m_mapSize;
  GxSize m_tileSize;
  int m_mapOrientation = 0;
  GxArray* m_objectGroups = nullptr;
  GxDictionary* m_properties = nullptr;
  GxDictionary* m_tileProperties = nullptr;
};

}  // namespace gx

#endif

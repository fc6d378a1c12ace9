#ifndef GX_TILEMAP_PARALLAX_NODES_GXTMXXMLPARSER_H
#define GX_TILEMAP_PARALLAX_NODES_GXTMXXMLPARSER_H

#include <cstdint>
#include <string>

#include "base/GxGeometry.h"
#include "base/GxObject.h"
#include "base/GxTypes.h"
#include "files/GxSAXParser.h"

namespace gx {

class GxArray;
class GxDictionary;
class GxTMXAttributes;

enum {
  GxTMXOrientationOrtho = 0,
  GxTMXOrientationHex = 1,
  GxTMXOrientationIso = 2,
};

enum {
  TMXLayerAttribNone = 1 << 0,
  TMXLayerAttribBase64 = 1 << 1,
  TMXLayerAttribGzip = 1 << 2,
  TMXLayerAttribZlib = 1 << 3,
};

enum {
  TMXPropertyNone,
  TMXPropertyMap,
  TMXPropertyLayer,
  TMXPropertyObjectGroup,
  TMXPropertyObject,
  TMXPropertyTile,
};

/// Flag bits of a GID; the low 29 bits number the tile across all tilesets (0 = no tile).
constexpr uint32_t kGxTMXTileHorizontalFlag = 0x80000000u;
constexpr uint32_t kGxTMXTileVerticalFlag = 0x40000000u;
constexpr uint32_t kGxTMXTileDiagonalFlag = 0x20000000u;
constexpr uint32_t kGxFlipedAll = kGxTMXTileHorizontalFlag | kGxTMXTileVerticalFlag | kGxTMXTileDiagonalFlag;
constexpr uint32_t kGxFlippedMask = ~kGxFlipedAll;

/// Largest layer the parser accepts, in tiles (64 MiB of GIDs).
constexpr unsigned int kGxTMXMaxLayerTiles = 1u << 24;
/// Tiles all the layers of one map may hold together (16 MiB of GIDs); every tile the map
/// builds also costs a quad of its layer's atlas.
constexpr unsigned int kGxTMXMaxMapTiles = 1u << 22;
/// How deep external tilesets may refer to further external tilesets.
constexpr int kGxTMXMaxTilesetNesting = 4;

/// One layer of a TMX map as parsed: its size, GIDs and properties.
class GxTMXLayerInfo : public GxObject {
 public:
  GxTMXLayerInfo();
  ~GxTMXLayerInfo() override;

  virtual GxDictionary* getProperties() const { return m_properties; }
  /// Retains the new dictionary, releases the old one.
  virtual void setProperties(GxDictionary* properties);

  /// Takes ownership of `tiles` (width·height GIDs, new[]), freeing earlier ones it owned.
  void setTiles(uint32_t* tiles);

  GxDictionary* m_properties;
  std::string m_name;
  GxSize m_layerSize;  ///< in tiles
  /// width·height GIDs, element x + y·width, row 0 at the top; null until the data element ends,
  /// and for data that holds no tiles or is refused.
  uint32_t* m_tiles = nullptr;
  bool m_visible = true;
  unsigned char m_opacity = 255;
  bool m_ownTiles = true;  ///< false once a layer node has taken the tiles over
  unsigned int m_minGID = 100000;
  unsigned int m_maxGID = 0;
  GxPoint m_offset;  ///< in tiles
};

/// One tileset of a TMX map: where each GID's picture lies in the tileset image.
class GxTMXTilesetInfo : public GxObject {
 public:
  /// Source rectangle of the GID in pixels, y counted down from the image's top edge; the
  /// flag bits are ignored. A tileset too narrow for one tile counts as one tile per row.
  GxRect rectForGID(uint32_t gid) const;

  std::string m_name;
  unsigned int m_firstGid = 0;
  GxSize m_tileSize;  ///< in pixels
  unsigned int m_spacing = 0;
  unsigned int m_margin = 0;
  std::string m_sourceImage;
  GxSize m_imageSize;  ///< set by the layer that uses the tileset, in pixels
  /// The image's colour that is drawn transparent ("trans"), when it has one.
  bool m_hasTransparentColor = false;
  gxColor3B m_transparentColor{0, 0, 0};
};

/// Reads a TMX map from a file or text into map, tileset, layer and object-group records.
class GxTMXMapInfo : public GxObject, public GxSAXDelegator {
 public:
  GxTMXMapInfo();
  ~GxTMXMapInfo() override;

  /// Parses the file (resolved to a full path); null when it cannot be read or is empty.
  static GxTMXMapInfo* formatWithTMXFile(const char* tmxFile);
  /// Parses XML text; relative image and tileset paths are read against `resourcePath`.
  /// Null for null or empty text.
  static GxTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);

  bool initWithTMXFile(const char* tmxFile);
  bool initWithXML(const char* tmxString, const char* resourcePath);
  /// Parses one more file into this map info (the map itself, or an external tileset).
  bool parseXMLFile(const char* xmlFilename);
  bool parseXMLString(const char* xmlString);

  virtual int getOrientation() const { return m_orientation; }
  virtual void setOrientation(int orientation) { m_orientation = orientation; }
  virtual const GxSize& getMapSize() const { return m_mapSize; }
  virtual void setMapSize(const GxSize& size) { m_mapSize = size; }
  virtual const GxSize& getTileSize() const { return m_tileSize; }
  virtual void setTileSize(const GxSize& size) { m_tileSize = size; }
  virtual GxArray* getLayers() const { return m_layers; }
  virtual void setLayers(GxArray* layers);
  virtual GxArray* getTilesets() const { return m_tilesets; }
  virtual void setTilesets(GxArray* tilesets);
  virtual GxArray* getObjectGroups() const { return m_objectGroups; }
  virtual void setObjectGroups(GxArray* groups);
  virtual int getParentElement() const { return m_parentElement; }
  virtual void setParentElement(int element) { m_parentElement = element; }
  virtual unsigned int getParentGID() const { return m_parentGID; }
  virtual void setParentGID(unsigned int gid) { m_parentGID = gid; }
  virtual int getLayerAttribs() const { return m_layerAttribs; }
  virtual void setLayerAttribs(int attribs) { m_layerAttribs = attribs; }
  virtual bool getStoringCharacters() const { return m_storingCharacters; }
  virtual void setStoringCharacters(bool storing) { m_storingCharacters = storing; }
  virtual GxDictionary* getProperties() const { return m_properties; }
  virtual void setProperties(GxDictionary* properties);

  void startElement(void* ctx, const char* name, const char** atts) override;
  void endElement(void* ctx, const char* name) override;
  void textHandler(void* ctx, const char* ch, int len) override;

  /// Integer GID → dictionary of name → GxString.
  GxDictionary* getTileProperties() const { return m_tileProperties; }
  void setTileProperties(GxDictionary* tileProperties);
  const std::string& getCurrentString() const { return m_currentString; }
  void setCurrentString(const std::string& text) { m_currentString = text; }
  const std::string& getTMXFileName() const { return m_tmxFileName; }
  void setTMXFileName(const std::string& fileName) { m_tmxFileName = fileName; }

 private:
  void internalInit(const char* tmxFileName, const char* resourcePath);
  /// The map file's directory (with its "/"), or the resource directory plus "/".
  std::string pathBesideMap(const std::string& source, bool resourcesMayBeEmpty) const;
  void startTileset(const GxTMXAttributes& attributes);
  void startObject(const GxTMXAttributes& attributes);
  void startProperty(const GxTMXAttributes& attributes);
  void startPolygon(const GxTMXAttributes& attributes);
  void endData();

  int m_orientation = GxTMXOrientationOrtho;
  GxSize m_mapSize;
  GxSize m_tileSize;
  GxArray* m_layers = nullptr;
  GxArray* m_tilesets = nullptr;
  GxArray* m_objectGroups = nullptr;
  int m_parentElement = TMXPropertyNone;
  unsigned int m_parentGID = 0;
  int m_layerAttribs = TMXLayerAttribNone;
  bool m_storingCharacters = false;
  GxDictionary* m_properties = nullptr;
  std::string m_tmxFileName;
  std::string m_resources;
  std::string m_currentString;
  GxDictionary* m_tileProperties = nullptr;
  unsigned int m_currentFirstGID = 0;
  int m_tilesetNesting = 0;                       ///< external tileset files being parsed right now
  unsigned int m_tileBudget = kGxTMXMaxMapTiles;  ///< tiles the layers still to come may hold
};

}  // namespace gx

#endif

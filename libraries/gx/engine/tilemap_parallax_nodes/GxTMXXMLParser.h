#ifndef GX_TILEMAP_PARALLAX_NODES_GXTMXXMLPARSER_H
#define GX_TILEMAP_PARALLAX_NODES_GXTMXXMLPARSER_H

#include <cstdint>
#include <string>

#include "base/GxGeometry.h"
#include "base/GxObject.h"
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
/// How deep external tilesets may refer to further external tilesets.
constexpr int kGxTMXMaxTilesetNesting = 4;

/// One layer of a TMX map as parsed: its size, GIDs and properties.
class GxTMXLayerInfo : public GxObject {
 public:
  GxTMXLayerInfo();
  ~GxTMXLayerInfo() override;

  virtual GxDictionary* getProperties() const { return m_pProperties; }
  /// Retains the new dictionary, releases the old one.
  virtual void setProperties(GxDictionary* properties);

  /// Takes ownership of `tiles` (width·height GIDs, new[]), freeing earlier ones it owned.
  void setTiles(uint32_t* tiles);

  GxDictionary* m_pProperties;
  std::string m_sName;
  GxSize m_tLayerSize;  ///< in tiles
  /// width·height GIDs, element x + y·width, row 0 at the top; null until the data element ends.
  uint32_t* m_pTiles = nullptr;
  bool m_bVisible = true;
  unsigned char m_cOpacity = 255;
  bool m_bOwnTiles = true;  ///< false once a layer node has taken the tiles over
  unsigned int m_uMinGID = 100000;
  unsigned int m_uMaxGID = 0;
  GxPoint m_tOffset;  ///< in tiles
};

/// One tileset of a TMX map: where each GID's picture lies in the tileset image.
class GxTMXTilesetInfo : public GxObject {
 public:
  /// Source rectangle of the GID in pixels, y counted down from the image's top edge; the
  /// flag bits are ignored. A tileset too narrow for one tile counts as one tile per row.
  GxRect rectForGID(uint32_t gid) const;

  std::string m_sName;
  unsigned int m_uFirstGid = 0;
  GxSize m_tTileSize;  ///< in pixels
  unsigned int m_uSpacing = 0;
  unsigned int m_uMargin = 0;
  std::string m_sSourceImage;
  GxSize m_tImageSize;  ///< set by the layer that uses the tileset, in pixels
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

  virtual int getOrientation() const { return m_nOrientation; }
  virtual void setOrientation(int orientation) { m_nOrientation = orientation; }
  virtual const GxSize& getMapSize() const { return m_tMapSize; }
  virtual void setMapSize(const GxSize& size) { m_tMapSize = size; }
  virtual const GxSize& getTileSize() const { return m_tTileSize; }
  virtual void setTileSize(const GxSize& size) { m_tTileSize = size; }
  virtual GxArray* getLayers() const { return m_pLayers; }
  virtual void setLayers(GxArray* layers);
  virtual GxArray* getTilesets() const { return m_pTilesets; }
  virtual void setTilesets(GxArray* tilesets);
  virtual GxArray* getObjectGroups() const { return m_pObjectGroups; }
  virtual void setObjectGroups(GxArray* groups);
  virtual int getParentElement() const { return m_nParentElement; }
  virtual void setParentElement(int element) { m_nParentElement = element; }
  virtual unsigned int getParentGID() const { return m_uParentGID; }
  virtual void setParentGID(unsigned int gid) { m_uParentGID = gid; }
  virtual int getLayerAttribs() const { return m_nLayerAttribs; }
  virtual void setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
  virtual bool getStoringCharacters() const { return m_bStoringCharacters; }
  virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
  virtual GxDictionary* getProperties() const { return m_pProperties; }
  virtual void setProperties(GxDictionary* properties);

  void startElement(void* ctx, const char* name, const char** atts) override;
  void endElement(void* ctx, const char* name) override;
  void textHandler(void* ctx, const char* ch, int len) override;

  /// Integer GID → dictionary of name → GxString.
  GxDictionary* getTileProperties() const { return m_pTileProperties; }
  void setTileProperties(GxDictionary* tileProperties);
  const std::string& getCurrentString() const { return m_sCurrentString; }
  void setCurrentString(const std::string& text) { m_sCurrentString = text; }
  const std::string& getTMXFileName() const { return m_sTMXFileName; }
  void setTMXFileName(const std::string& fileName) { m_sTMXFileName = fileName; }

 private:
  void internalInit(const char* tmxFileName, const char* resourcePath);
  /// The map file's directory (with its "/"), or the resource directory plus "/".
  std::string pathBesideMap(const std::string& source, bool resourcesMayBeEmpty) const;
  void startTileset(const GxTMXAttributes& attributes);
  void startObject(const GxTMXAttributes& attributes);
  void startProperty(const GxTMXAttributes& attributes);
  void startPolygon(const GxTMXAttributes& attributes);
  void endData();

  int m_nOrientation = GxTMXOrientationOrtho;
  GxSize m_tMapSize;
  GxSize m_tTileSize;
  GxArray* m_pLayers = nullptr;
  GxArray* m_pTilesets = nullptr;
  GxArray* m_pObjectGroups = nullptr;
  int m_nParentElement = TMXPropertyNone;
  unsigned int m_uParentGID = 0;
  int m_nLayerAttribs = TMXLayerAttribNone;
  bool m_bStoringCharacters = false;
  GxDictionary* m_pProperties = nullptr;
  std::string m_sTMXFileName;
  std::string m_sResources;
  std::string m_sCurrentString;
  GxDictionary* m_pTileProperties = nullptr;
  unsigned int m_uCurrentFirstGID = 0;
  int m_nTilesetNesting = 0;  ///< external tileset files being parsed right now
};

}  // namespace gx

#endif

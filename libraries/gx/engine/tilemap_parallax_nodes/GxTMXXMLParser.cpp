#include "tilemap_parallax_nodes/GxTMXXMLParser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxBase64.h"
#include "files/GxFileUtils.h"
#include "files/GxZipUtils.h"
#include "tilemap_parallax_nodes/GxTMXObjectGroup.h"

namespace gx {

namespace {

// atoi without its undefined overflow: out-of-range numbers saturate.
int toInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// atof narrowed to float; what float cannot hold (nan, inf, huge) reads as 0 or saturates.
float toFloat(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isnan(value)) return 0;
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

// (int) of a float, saturating instead of overflowing.
int floatToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

int saturate(long long value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::string decimal(int value) { return std::to_string(value); }

// The layer size in whole tiles, as its GIDs are stored and indexed; false when negative or too large.
bool wholeLayerSize(double width, double height, GxSize* size) {
  if (!(width >= 0) || !(height >= 0)) return false;
  width = std::floor(width);
  height = std::floor(height);
  if (width > kGxTMXMaxLayerTiles || height > kGxTMXMaxLayerTiles || width * height > kGxTMXMaxLayerTiles) return false;
  *size = GxSize(static_cast<float>(width), static_cast<float>(height));
  return true;
}

uint32_t readLittleEndian32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

/// An element's attributes by name; the first of a repeated name wins, absent ones read "".
class GxTMXAttributes {
 public:
  explicit GxTMXAttributes(const char** atts) {
    for (const char** a = atts; a && a[0] && a[1]; a += 2) m_values.emplace(a[0], a[1]);
  }
  const std::string& operator[](const char* name) const {
    static const std::string empty;
    const auto it = m_values.find(name);
    return it == m_values.end() ? empty : it->second;
  }

 private:
  std::map<std::string, std::string> m_values;
};

// ---- layer and tileset records

GxTMXLayerInfo::GxTMXLayerInfo() : m_pProperties(new GxDictionary()) {}

GxTMXLayerInfo::~GxTMXLayerInfo() {
  GX_SAFE_RELEASE(m_pProperties);
  if (m_bOwnTiles) delete[] m_pTiles;
}

void GxTMXLayerInfo::setProperties(GxDictionary* properties) {
  if (properties == m_pProperties) return;
  GX_SAFE_RETAIN(properties);
  GX_SAFE_RELEASE(m_pProperties);
  m_pProperties = properties;
}

void GxTMXLayerInfo::setTiles(uint32_t* tiles) {
  if (tiles == m_pTiles) return;
  if (m_bOwnTiles) delete[] m_pTiles;
  m_pTiles = tiles;
  m_bOwnTiles = true;
}

GxRect GxTMXTilesetInfo::rectForGID(uint32_t gid) const {
  GxRect rect;
  rect.size = m_tTileSize;
  const uint32_t g = (gid & kGxFlippedMask) - m_uFirstGid;
  // A tile size of zero, or an image size not set yet, would divide by zero.
  const double stride = double(m_tTileSize.width) + m_uSpacing;
  const double perRow = stride > 0 ? (double(m_tImageSize.width) - m_uMargin * 2.0 + m_uSpacing) / stride : 0;
  const int maxX = perRow >= 1 ? floatToInt(perRow) : 1;
  const uint32_t across = static_cast<uint32_t>(maxX);
  rect.origin.x = float(double(g % across) * (double(m_tTileSize.width) + m_uSpacing) + m_uMargin);
  rect.origin.y = float(double(g / across) * (double(m_tTileSize.height) + m_uSpacing) + m_uMargin);
  return rect;
}

// ---- map info

GxTMXMapInfo::GxTMXMapInfo() = default;

GxTMXMapInfo::~GxTMXMapInfo() {
  GX_SAFE_RELEASE(m_pTilesets);
  GX_SAFE_RELEASE(m_pLayers);
  GX_SAFE_RELEASE(m_pProperties);
  GX_SAFE_RELEASE(m_pObjectGroups);
  GX_SAFE_RELEASE(m_pTileProperties);
}

GxTMXMapInfo* GxTMXMapInfo::formatWithTMXFile(const char* tmxFile) {
  auto* info = new GxTMXMapInfo();
  if (info->initWithTMXFile(tmxFile)) return gxAutorelease(info);
  info->release();
  return nullptr;
}

GxTMXMapInfo* GxTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath) {
  auto* info = new GxTMXMapInfo();
  if (info->initWithXML(tmxString, resourcePath)) return gxAutorelease(info);
  info->release();
  return nullptr;
}

void GxTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath) {
  setTilesets(GxArray::create());
  setLayers(GxArray::create());
  if (tmxFileName) m_sTMXFileName = GxFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
  if (resourcePath) m_sResources = resourcePath;
  setObjectGroups(GxArray::createWithCapacity(4));
  setProperties(GxDictionary::create());
  setTileProperties(GxDictionary::create());
  m_sCurrentString.clear();
  m_bStoringCharacters = false;
  m_nLayerAttribs = TMXLayerAttribNone;
  m_nParentElement = TMXPropertyNone;
  m_uCurrentFirstGID = 0;
}

bool GxTMXMapInfo::initWithTMXFile(const char* tmxFile) {
  if (!tmxFile) return false;
  internalInit(tmxFile, nullptr);
  return parseXMLFile(m_sTMXFileName.c_str());
}

bool GxTMXMapInfo::initWithXML(const char* tmxString, const char* resourcePath) {
  if (!tmxString || !*tmxString) return false;
  internalInit(nullptr, resourcePath);
  return parseXMLString(tmxString);
}

bool GxTMXMapInfo::parseXMLFile(const char* xmlFilename) {
  GxXmlSaxParser parser;
  if (!parser.init("UTF-8")) return false;
  parser.setDelegator(this);
  const std::string path = GxFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
  return parser.parse(path.c_str());
}

bool GxTMXMapInfo::parseXMLString(const char* xmlString) {
  if (!xmlString) return false;
  GxXmlSaxParser parser;
  if (!parser.init("UTF-8")) return false;
  parser.setDelegator(this);
  return parser.parse(xmlString, static_cast<unsigned int>(std::strlen(xmlString)));
}

void GxTMXMapInfo::setLayers(GxArray* layers) {
  if (layers == m_pLayers) return;
  GX_SAFE_RETAIN(layers);
  GX_SAFE_RELEASE(m_pLayers);
  m_pLayers = layers;
}

void GxTMXMapInfo::setTilesets(GxArray* tilesets) {
  if (tilesets == m_pTilesets) return;
  GX_SAFE_RETAIN(tilesets);
  GX_SAFE_RELEASE(m_pTilesets);
  m_pTilesets = tilesets;
}

void GxTMXMapInfo::setObjectGroups(GxArray* groups) {
  if (groups == m_pObjectGroups) return;
  GX_SAFE_RETAIN(groups);
  GX_SAFE_RELEASE(m_pObjectGroups);
  m_pObjectGroups = groups;
}

void GxTMXMapInfo::setProperties(GxDictionary* properties) {
  if (properties == m_pProperties) return;
  GX_SAFE_RETAIN(properties);
  GX_SAFE_RELEASE(m_pProperties);
  m_pProperties = properties;
}

void GxTMXMapInfo::setTileProperties(GxDictionary* tileProperties) {
  if (tileProperties == m_pTileProperties) return;
  GX_SAFE_RETAIN(tileProperties);
  GX_SAFE_RELEASE(m_pTileProperties);
  m_pTileProperties = tileProperties;
}

std::string GxTMXMapInfo::pathBesideMap(const std::string& source, bool resourcesMayBeEmpty) const {
  const size_t slash = m_sTMXFileName.rfind('/');
  if (slash != std::string::npos) return m_sTMXFileName.substr(0, slash + 1) + source;
  if (m_sResources.empty() && resourcesMayBeEmpty) return source;
  return m_sResources + "/" + source;
}

void GxTMXMapInfo::startElement(void*, const char* name, const char** atts) {
  const GxTMXAttributes attributes(atts);
  const std::string element = name ? name : "";

  if (element == "map") {
    const std::string& version = attributes["version"];
    if (version != "1.0") engineLog("gx: TMXFormat: Unsupported TMX version: %s", version.c_str());
    const std::string& orientation = attributes["orientation"];
    if (orientation == "orthogonal") {
      m_nOrientation = GxTMXOrientationOrtho;
    } else if (orientation == "isometric") {
      m_nOrientation = GxTMXOrientationIso;
    } else if (orientation == "hexagonal") {
      m_nOrientation = GxTMXOrientationHex;
    } else {
      engineLog("gx: TMXFomat: Unsupported orientation: %d", m_nOrientation);
    }
    m_tMapSize = GxSize(toFloat(attributes["width"]), toFloat(attributes["height"]));
    m_tTileSize = GxSize(toFloat(attributes["tilewidth"]), toFloat(attributes["tileheight"]));
    m_nParentElement = TMXPropertyMap;
  } else if (element == "tileset") {
    startTileset(attributes);
  } else if (element == "tile") {
    auto* tileset = static_cast<GxTMXTilesetInfo*>(m_pTilesets ? m_pTilesets->lastObject() : nullptr);
    if (!tileset) {
      engineLog("gx: TMX: tile element outside a tileset, ignored");
      return;
    }
    m_uParentGID = tileset->m_uFirstGid + static_cast<unsigned int>(toInt(attributes["id"]));
    m_pTileProperties->setObject(GxDictionary::create(), static_cast<intptr_t>(m_uParentGID));
    m_nParentElement = TMXPropertyTile;
  } else if (element == "layer") {
    auto* layer = new GxTMXLayerInfo();
    layer->m_sName = attributes["name"];
    if (!wholeLayerSize(toFloat(attributes["width"]), toFloat(attributes["height"]), &layer->m_tLayerSize)) {
      engineLog("gx: TMX: layer '%s' of %s x %s tiles is larger than %u tiles or negative, its tiles are refused",
                layer->m_sName.c_str(), attributes["width"].c_str(), attributes["height"].c_str(), kGxTMXMaxLayerTiles);
      layer->m_tLayerSize = GxSize(0, 0);
    }
    layer->m_bVisible = attributes["visible"] != "0";
    const std::string& opacity = attributes["opacity"];
    if (!opacity.empty()) {
      const double alpha = 255.0 * toFloat(opacity);
      layer->m_cOpacity = static_cast<unsigned char>(alpha >= 255 ? 255 : alpha > 0 ? alpha : 0);
    } else {
      layer->m_cOpacity = 255;
    }
    layer->m_tOffset = GxPoint(toFloat(attributes["x"]), toFloat(attributes["y"]));
    m_pLayers->addObject(layer);
    layer->release();
    m_nParentElement = TMXPropertyLayer;
  } else if (element == "objectgroup") {
    auto* group = new GxTMXObjectGroup();
    group->setGroupName(attributes["name"]);
    group->setPositionOffset(
        GxPoint(toFloat(attributes["x"]) * m_tTileSize.width, toFloat(attributes["y"]) * m_tTileSize.height));
    m_pObjectGroups->addObject(group);
    group->release();
    m_nParentElement = TMXPropertyObjectGroup;
  } else if (element == "image") {
    auto* tileset = static_cast<GxTMXTilesetInfo*>(m_pTilesets ? m_pTilesets->lastObject() : nullptr);
    if (!tileset) {
      engineLog("gx: TMX: image element outside a tileset, ignored");
      return;
    }
    tileset->m_sSourceImage = pathBesideMap(attributes["source"], true);
  } else if (element == "data") {
    const std::string& encoding = attributes["encoding"];
    const std::string& compression = attributes["compression"];
    if (encoding == "base64") {
      m_nLayerAttribs |= TMXLayerAttribBase64;
      m_bStoringCharacters = true;
      if (compression == "gzip") {
        m_nLayerAttribs |= TMXLayerAttribGzip;
      } else if (compression == "zlib") {
        m_nLayerAttribs |= TMXLayerAttribZlib;
      }
      GX_ASSERT(compression.empty() || compression == "gzip" || compression == "zlib",
                "TMX: unsupported compression method");
    }
    GX_ASSERT(m_nLayerAttribs != TMXLayerAttribNone, "TMX tile map: Only base64 and/or gzip/zlib maps are supported");
  } else if (element == "object") {
    startObject(attributes);
  } else if (element == "property") {
    startProperty(attributes);
  } else if (element == "polygon") {
    startPolygon(attributes);
  }
}

void GxTMXMapInfo::startTileset(const GxTMXAttributes& attributes) {
  const std::string& source = attributes["source"];
  if (!source.empty()) {
    // An external tileset file may name another, or itself; follow only a few levels.
    if (m_nTilesetNesting >= kGxTMXMaxTilesetNesting) {
      engineLog("gx: TMX: external tileset '%s' nested deeper than %d files, ignored", source.c_str(),
                kGxTMXMaxTilesetNesting);
      return;
    }
    const std::string path = GxFileUtils::sharedFileUtils()->fullPathForFilename(pathBesideMap(source, false).c_str());
    m_uCurrentFirstGID = static_cast<unsigned int>(toInt(attributes["firstgid"]));
    ++m_nTilesetNesting;
    parseXMLFile(path.c_str());
    --m_nTilesetNesting;
    return;
  }
  auto* tileset = new GxTMXTilesetInfo();
  tileset->m_sName = attributes["name"];
  if (m_uCurrentFirstGID == 0) {
    tileset->m_uFirstGid = static_cast<unsigned int>(toInt(attributes["firstgid"]));
  } else {
    tileset->m_uFirstGid = m_uCurrentFirstGID;
    m_uCurrentFirstGID = 0;
  }
  tileset->m_uSpacing = static_cast<unsigned int>(toInt(attributes["spacing"]));
  tileset->m_uMargin = static_cast<unsigned int>(toInt(attributes["margin"]));
  tileset->m_tTileSize = GxSize(toFloat(attributes["tilewidth"]), toFloat(attributes["tileheight"]));
  m_pTilesets->addObject(tileset);
  tileset->release();
}

void GxTMXMapInfo::startObject(const GxTMXAttributes& attributes) {
  auto* group = static_cast<GxTMXObjectGroup*>(m_pObjectGroups->lastObject());
  if (!group) {
    engineLog("gx: TMX: object element outside an object group, ignored");
    return;
  }
  auto* object = new GxDictionary();
  for (const char* key : {"name", "type", "width", "height", "gid"}) {
    object->setObject(GxString::create(attributes[key]), key);
  }
  const GxPoint& offset = group->getPositionOffset();
  const int x = saturate(static_cast<long long>(toInt(attributes["x"])) + floatToInt(offset.x));
  object->setObject(GxString::create(decimal(x)), "x");
  const long long mapHeight = floatToInt(double(m_tMapSize.height) * m_tTileSize.height);
  const long long top = static_cast<long long>(toInt(attributes["y"])) + floatToInt(offset.y);
  const int y = saturate(mapHeight - top - toInt(attributes["height"]));
  object->setObject(GxString::create(decimal(y)), "y");
  group->getObjects()->addObject(object);
  object->release();
  m_nParentElement = TMXPropertyObject;
}

void GxTMXMapInfo::startProperty(const GxTMXAttributes& attributes) {
  const std::string& name = attributes["name"];
  GxString* value = GxString::create(attributes["value"]);
  GxDictionary* target = nullptr;
  switch (m_nParentElement) {
    case TMXPropertyNone:
      engineLog("TMX tile map: Parent element is unsupported. Cannot add property named '%s' with value '%s'",
                name.c_str(), value->getCString());
      return;
    case TMXPropertyMap:
      target = m_pProperties;
      break;
    case TMXPropertyLayer:
      if (auto* layer = static_cast<GxTMXLayerInfo*>(m_pLayers->lastObject())) target = layer->getProperties();
      break;
    case TMXPropertyObjectGroup:
      if (auto* group = static_cast<GxTMXObjectGroup*>(m_pObjectGroups->lastObject())) {
        target = group->getProperties();
      }
      break;
    case TMXPropertyObject:
      if (auto* group = static_cast<GxTMXObjectGroup*>(m_pObjectGroups->lastObject())) {
        target = static_cast<GxDictionary*>(group->getObjects()->lastObject());
      }
      break;
    case TMXPropertyTile:
      target = dynamic_cast<GxDictionary*>(m_pTileProperties->objectForKey(static_cast<intptr_t>(m_uParentGID)));
      break;
    default:
      break;
  }
  if (!target) {
    engineLog("gx: TMX: property '%s' has no element to belong to, ignored", name.c_str());
    return;
  }
  target->setObject(value, name);
}

void GxTMXMapInfo::startPolygon(const GxTMXAttributes& attributes) {
  auto* group = static_cast<GxTMXObjectGroup*>(m_pObjectGroups->lastObject());
  auto* object = group ? static_cast<GxDictionary*>(group->getObjects()->lastObject()) : nullptr;
  if (!object) {
    engineLog("gx: TMX: polygon element outside an object, ignored");
    return;
  }
  const GxPoint& offset = group->getPositionOffset();
  auto* points = GxArray::create();
  const std::string& text = attributes["points"];
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    auto* point = GxDictionary::create();
    const size_t comma = pair.find(',');
    const std::string first = pair.substr(0, comma);
    if (!first.empty()) {
      point->setObject(GxString::create(decimal(saturate(toInt(first) + static_cast<long long>(floatToInt(offset.x))))),
                       "x");
    }
    if (comma != std::string::npos) {
      const size_t nextComma = pair.find(',', comma + 1);
      const std::string second =
          pair.substr(comma + 1, nextComma == std::string::npos ? std::string::npos : nextComma - comma - 1);
      point->setObject(
          GxString::create(decimal(saturate(toInt(second) + static_cast<long long>(floatToInt(offset.y))))), "y");
    }
    points->addObject(point);
    start = end + 1;
  }
  object->setObject(points, "points");
}

void GxTMXMapInfo::endElement(void*, const char* name) {
  const std::string element = name ? name : "";
  if (element == "data") {
    if (m_nLayerAttribs & TMXLayerAttribBase64) endData();
  } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
    m_nParentElement = TMXPropertyNone;
  }
}

void GxTMXMapInfo::endData() {
  m_bStoringCharacters = false;
  const std::string text = std::move(m_sCurrentString);
  m_sCurrentString.clear();
  auto* layer = static_cast<GxTMXLayerInfo*>(m_pLayers->lastObject());
  if (!layer) {
    engineLog("gx: TMX: data element outside a layer, ignored");
    return;
  }
  unsigned char* decoded = nullptr;
  const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<unsigned int>(text.size()), &decoded);
  if (!decoded) {
    engineLog("gx: TiledMap: decode data error");
    return;
  }
  const unsigned int tileCount =
      static_cast<unsigned int>(layer->m_tLayerSize.width) * static_cast<unsigned int>(layer->m_tLayerSize.height);
  unsigned char* bytes = decoded;
  unsigned int length = static_cast<unsigned int>(decodedLength);
  if (m_nLayerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) {
    unsigned char* inflated = nullptr;
    const unsigned int hint = tileCount * 4;
    length = ZipUtils::inflateMemoryWithHint(decoded, length, &inflated, hint);
    GX_ASSERT(length == hint, "");
    delete[] decoded;
    if (!inflated) {
      engineLog("gx: TiledMap: inflate data error");
      return;
    }
    bytes = inflated;
  }
  // The layer node reads width·height GIDs whatever the data held: missing tiles stay empty.
  const unsigned int available = length / 4;
  if (available != tileCount) {
    engineLog("gx: TMX: layer '%s' holds %u tiles where %u are needed; %s", layer->m_sName.c_str(), available,
              tileCount, available < tileCount ? "the missing ones are left empty" : "the extra ones are ignored");
  }
  auto* tiles = new (std::nothrow) uint32_t[tileCount]();
  if (tiles) {
    const unsigned int used = available < tileCount ? available : tileCount;
    for (unsigned int i = 0; i < used; ++i) tiles[i] = readLittleEndian32(bytes + i * 4);
    layer->setTiles(tiles);
  } else {
    engineLog("gx: TMX: no memory for the %u tiles of layer '%s'", tileCount, layer->m_sName.c_str());
  }
  delete[] bytes;
}

void GxTMXMapInfo::textHandler(void*, const char* ch, int len) {
  if (m_bStoringCharacters && ch && len > 0) m_sCurrentString.append(ch, static_cast<size_t>(len));
}

}  // namespace gx

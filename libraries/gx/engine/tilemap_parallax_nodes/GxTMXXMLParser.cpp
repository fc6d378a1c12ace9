/*
 * Turns the XML of a TMX map into layer, tileset, object-group and property records. The map info
 * is its own SAX delegate: an opening element creates a record and appends it to a list, and the
 * child elements that follow attach themselves to the last record there. Which record a property
 * belongs to is remembered between callbacks in m_parentElement. Layer data is gathered as text
 * while the data element is open, then decoded into GIDs when it closes. internalInit has to run
 * before parsing, because the callbacks use the containers it creates, and the map element has to
 * come before object groups and objects, whose positions are computed from its sizes.
 */
#include "tilemap_parallax_nodes/GxTMXXMLParser.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxBase64.h"
#include "files/GxFileUtils.h"
#include "tilemap_parallax_nodes/GxTMXObjectGroup.h"

namespace gx {

namespace {

// "trans": six hexadecimal digits, "#" allowed before them; anything else keys nothing out.
void readTransparentColor(const std::string& text, GxTMXTilesetInfo& tileset) {
  // A lone "#" leaves no digits and is treated like an absent attribute, without a log line.
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (digits.empty()) return;
  // This check also protects std::stoul, which throws on text without digits; six hexadecimal
  // digits always fit in 24 bits.
  if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    engineLog("gx: TMX: transparent colour '%s' of a tileset image is not RRGGBB, ignored", text.c_str());
    return;
  }
  const unsigned long rgb = std::stoul(digits, nullptr, 16);
  // The narrowing casts drop the higher bits, so no masks are needed: "#ff8040" gives 255, 128,
  // 64.
  tileset.m_transparentColor = gxc3(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                    static_cast<uint8_t>(rgb));
  tileset.m_hasTransparentColor = true;
}

// atoi without its undefined overflow: out-of-range numbers saturate.
int toInt(const std::string& text) {
  // Parsing stops at the first character that is not part of a number, so "12px" reads 12 and an
  // empty or absent attribute reads 0. strtoll itself saturates beyond 64 bits, which the two
  // checks below then narrow to int.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// atof narrowed to float; what float cannot hold (nan, inf, huge) reads as 0 or saturates.
float toFloat(const std::string& text) {
  // strtod accepts "nan" and "inf" as text, so both can come straight from an attribute. The range
  // is tested before the cast because converting an out-of-range double to float is undefined.
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isnan(value)) return 0;
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

// (int) of a float, saturating instead of overflowing.
int floatToInt(double value) {
  // NaN has to be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for it. Values in range are cut toward zero, so 3.9 gives 3 and -3.9 gives -3.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Brings a sum of int values, computed in 64 bits where it cannot overflow, back into int range.
int saturate(long long value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::string decimal(int value) { return std::to_string(value); }

// The layer size in whole tiles, as its GIDs are stored and indexed; false when negative or too large.
bool wholeLayerSize(double width, double height, GxSize* size) {
  // Written as a negated comparison so that NaN is refused along with negative sizes.
  if (!(width >= 0) || !(height >= 0)) return false;
  width = std::floor(width);
  height = std::floor(height);
  // The product is taken in double, so it cannot wrap. 4096 x 4096 is exactly the limit of
  // 16777216 and passes, 4097 x 4096 does not. Whole numbers up to this limit are also exact in
  // float, so the stored size loses nothing.
  if (width > kGxTMXMaxLayerTiles || height > kGxTMXMaxLayerTiles || width * height > kGxTMXMaxLayerTiles) return false;
  *size = GxSize(static_cast<float>(width), static_cast<float>(height));
  return true;
}

// Assembled byte by byte, so the result depends neither on the host's byte order nor on the
// alignment of p. The bytes 01 00 00 80 give 0x80000001, which is tile 1 with the horizontal flag.
uint32_t readLittleEndian32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Inflates a zlib or gzip stream (told apart by its header) into `out`, stopping once it holds
// `limit` bytes: a layer needs no more, and memory grows only with the data that arrives.
// False on corrupt or truncated data.
bool inflateUpTo(const unsigned char* in, size_t length, size_t limit, std::vector<unsigned char>* out) {
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  // zlib declares its input pointer without const but does not write through it.
  stream.next_in = const_cast<unsigned char*>(in);
  stream.avail_in = static_cast<uInt>(length);
  // 15 is the largest window zlib supports, and adding 32 switches on the detection of zlib and
  // gzip headers.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
  constexpr size_t kChunk = 64 * 1024;
  int err = Z_OK;
  while (err == Z_OK && out->size() < limit) {
    const size_t used = out->size();
    // Grows the buffer by at most one chunk, and never past the limit, before each call; the
    // second resize below cuts off what inflate left unused, so out->size() stays the true byte
    // count.
    out->resize(used + std::min(kChunk, limit - used));
    stream.next_out = out->data() + used;
    stream.avail_out = static_cast<uInt>(out->size() - used);
    err = inflate(&stream, Z_NO_FLUSH);
    out->resize(out->size() - stream.avail_out);
    // No progress with input left over means the stream ends before its end marker.
    if (err == Z_BUF_ERROR) break;
  }
  inflateEnd(&stream);
  // Reaching the limit counts as success even though the stream has not ended; the caller has to
  // judge from the size whether there was too much data.
  return err == Z_STREAM_END || (err == Z_OK && out->size() >= limit);
}

}  // namespace

/// An element's attributes by name; the first of a repeated name wins, absent ones read "".
class GxTMXAttributes {
 public:
  explicit GxTMXAttributes(const char** atts) {
    // The array alternates names and values and ends with a null; a null array simply gives no
    // attributes. emplace leaves an existing key alone, which is what makes the first of a
    // repeated name win.
    for (const char** a = atts; a && a[0] && a[1]; a += 2) m_values.emplace(a[0], a[1]);
  }
  const std::string& operator[](const char* name) const {
    // Static, so that the reference returned for an absent name stays valid after the call.
    static const std::string empty;
    const auto it = m_values.find(name);
    return it == m_values.end() ? empty : it->second;
  }

 private:
  std::map<std::string, std::string> m_values;
};

// ---- layer and tileset records

GxTMXLayerInfo::GxTMXLayerInfo() : m_properties(new GxDictionary()) {}

GxTMXLayerInfo::~GxTMXLayerInfo() {
  GX_SAFE_RELEASE(m_properties);
  // Once a layer node has taken the tiles over, m_ownTiles is false and freeing them here would
  // free them twice.
  if (m_ownTiles) delete[] m_tiles;
}

void GxTMXLayerInfo::setProperties(GxDictionary* properties) {
  if (properties == m_properties) return;
  // The new dictionary is retained before the old one is released, in case the old one holds the
  // last reference to it. The setters of GxTMXMapInfo keep the same order.
  GX_SAFE_RETAIN(properties);
  GX_SAFE_RELEASE(m_properties);
  m_properties = properties;
}

void GxTMXLayerInfo::setTiles(uint32_t* tiles) {
  if (tiles == m_tiles) return;
  // Tiles that a layer node has taken over are left alone; the new array is owned again from here
  // on.
  if (m_ownTiles) delete[] m_tiles;
  m_tiles = tiles;
  m_ownTiles = true;
}

GxRect GxTMXTilesetInfo::rectForGID(uint32_t gid) const {
  GxRect rect;
  rect.size = m_tileSize;
  // The GID must belong to this tileset: the subtraction is unsigned, so one below m_firstGid
  // would wrap to a huge index.
  const uint32_t g = (gid & kGxFlippedMask) - m_firstGid;
  // A tile size of zero, or an image size not set yet, would divide by zero.
  const double stride = double(m_tileSize.width) + m_spacing;
  // The last tile of a row has no spacing after it, so one spacing is added before dividing. With
  // 32 pixel tiles, spacing 1, margin 2 and an image 102 wide, (102 - 4 + 1) / 33 gives 3 tiles
  // per row. GID 5 with m_firstGid 1 is then index 4, column 1, row 1, at (35, 35).
  const double perRow = stride > 0 ? (double(m_imageSize.width) - m_margin * 2.0 + m_spacing) / stride : 0;
  const int maxX = perRow >= 1 ? floatToInt(perRow) : 1;
  const uint32_t across = static_cast<uint32_t>(maxX);
  rect.origin.x = float(double(g % across) * (double(m_tileSize.width) + m_spacing) + m_margin);
  rect.origin.y = float(double(g / across) * (double(m_tileSize.height) + m_spacing) + m_margin);
  return rect;
}

// ---- map info

GxTMXMapInfo::GxTMXMapInfo() = default;

// The members start as null and the release macro skips null, so an info that was never
// initialised can be destroyed too.
GxTMXMapInfo::~GxTMXMapInfo() {
  GX_SAFE_RELEASE(m_tilesets);
  GX_SAFE_RELEASE(m_layers);
  GX_SAFE_RELEASE(m_properties);
  GX_SAFE_RELEASE(m_objectGroups);
  GX_SAFE_RELEASE(m_tileProperties);
}

GxTMXMapInfo* GxTMXMapInfo::formatWithTMXFile(const char* tmxFile) {
  auto* info = new GxTMXMapInfo();
  // On success the creation reference goes to the autorelease pool, so a caller that wants to keep
  // the info has to retain it.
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

// Creates the containers and clears the parsing state. The element callbacks use the layer, group
// and property containers without a null check, so this has to come before any parsing.
void GxTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath) {
  setTilesets(GxArray::create());
  setLayers(GxArray::create());
  // Stored as a full path because pathBesideMap takes the map's directory from it.
  if (tmxFileName) m_tmxFileName = GxFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
  if (resourcePath) m_resources = resourcePath;
  setObjectGroups(GxArray::createWithCapacity(4));
  setProperties(GxDictionary::create());
  setTileProperties(GxDictionary::create());
  m_currentString.clear();
  m_storingCharacters = false;
  m_layerAttribs = TMXLayerAttribNone;
  m_parentElement = TMXPropertyNone;
  m_currentFirstGID = 0;
}

bool GxTMXMapInfo::initWithTMXFile(const char* tmxFile) {
  if (!tmxFile) return false;
  internalInit(tmxFile, nullptr);
  return parseXMLFile(m_tmxFileName.c_str());
}

bool GxTMXMapInfo::initWithXML(const char* tmxString, const char* resourcePath) {
  if (!tmxString || !*tmxString) return false;
  // With no file name given, relative paths are resolved through m_resources instead of a map
  // directory.
  internalInit(nullptr, resourcePath);
  return parseXMLString(tmxString);
}

// Each call uses a parser of its own, so startTileset can call this from within a callback while
// the outer parse is still running. The records of both files end up in the same lists.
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
  if (layers == m_layers) return;
  GX_SAFE_RETAIN(layers);
  GX_SAFE_RELEASE(m_layers);
  m_layers = layers;
}

void GxTMXMapInfo::setTilesets(GxArray* tilesets) {
  if (tilesets == m_tilesets) return;
  GX_SAFE_RETAIN(tilesets);
  GX_SAFE_RELEASE(m_tilesets);
  m_tilesets = tilesets;
}

void GxTMXMapInfo::setObjectGroups(GxArray* groups) {
  if (groups == m_objectGroups) return;
  GX_SAFE_RETAIN(groups);
  GX_SAFE_RELEASE(m_objectGroups);
  m_objectGroups = groups;
}

void GxTMXMapInfo::setProperties(GxDictionary* properties) {
  if (properties == m_properties) return;
  GX_SAFE_RETAIN(properties);
  GX_SAFE_RELEASE(m_properties);
  m_properties = properties;
}

void GxTMXMapInfo::setTileProperties(GxDictionary* tileProperties) {
  if (tileProperties == m_tileProperties) return;
  GX_SAFE_RETAIN(tileProperties);
  GX_SAFE_RELEASE(m_tileProperties);
  m_tileProperties = tileProperties;
}

std::string GxTMXMapInfo::pathBesideMap(const std::string& source, bool resourcesMayBeEmpty) const {
  // The directory of the map file wins over m_resources: "/maps/level.tmx" with source "tiles.png"
  // gives "/maps/tiles.png". Without a slash in the name, as for a map read from text, the
  // resource directory is used.
  const size_t slash = m_tmxFileName.rfind('/');
  if (slash != std::string::npos) return m_tmxFileName.substr(0, slash + 1) + source;
  if (m_resources.empty() && resourcesMayBeEmpty) return source;
  return m_resources + "/" + source;
}

// Dispatches on the element name; unknown elements are ignored. Branches that open a possible
// owner of properties also set m_parentElement, which startProperty reads later.
void GxTMXMapInfo::startElement(void*, const char* name, const char** atts) {
  const GxTMXAttributes attributes(atts);
  const std::string element = name ? name : "";

  if (element == "map") {
    const std::string& version = attributes["version"];
    if (version != "1.0") engineLog("gx: TMXFormat: Unsupported TMX version: %s", version.c_str());
    const std::string& orientation = attributes["orientation"];
    if (orientation == "orthogonal") {
      m_orientation = GxTMXOrientationOrtho;
    } else if (orientation == "isometric") {
      m_orientation = GxTMXOrientationIso;
    } else if (orientation == "hexagonal") {
      m_orientation = GxTMXOrientationHex;
    } else {
      engineLog("gx: TMXFomat: Unsupported orientation: %d", m_orientation);
    }
    m_mapSize = GxSize(toFloat(attributes["width"]), toFloat(attributes["height"]));
    m_tileSize = GxSize(toFloat(attributes["tilewidth"]), toFloat(attributes["tileheight"]));
    m_parentElement = TMXPropertyMap;
  } else if (element == "tileset") {
    startTileset(attributes);
  } else if (element == "tile") {
    // A tileset is appended when its element opens, so the last one in the list is the one this
    // tile belongs to.
    auto* tileset = static_cast<GxTMXTilesetInfo*>(m_tilesets ? m_tilesets->lastObject() : nullptr);
    if (!tileset) {
      engineLog("gx: TMX: tile element outside a tileset, ignored");
      return;
    }
    // Tile ids count from 0 within their tileset: id 3 in a tileset whose first GID is 17 becomes
    // GID 20.
    m_parentGID = tileset->m_firstGid + static_cast<unsigned int>(toInt(attributes["id"]));
    // The empty dictionary has to be in place before the tile's property elements arrive, since
    // startProperty looks it up by this GID.
    m_tileProperties->setObject(GxDictionary::create(), static_cast<intptr_t>(m_parentGID));
    m_parentElement = TMXPropertyTile;
  } else if (element == "layer") {
    auto* layer = new GxTMXLayerInfo();
    layer->m_name = attributes["name"];
    if (!wholeLayerSize(toFloat(attributes["width"]), toFloat(attributes["height"]), &layer->m_layerSize)) {
      engineLog("gx: TMX: layer '%s' of %s x %s tiles is larger than %u tiles or negative, its tiles are refused",
                layer->m_name.c_str(), attributes["width"].c_str(), attributes["height"].c_str(), kGxTMXMaxLayerTiles);
      // The layer is kept with its name and properties, but at size 0 x 0 endData stores no tiles
      // for it.
      layer->m_layerSize = GxSize(0, 0);
    }
    // An absent attribute counts as visible.
    layer->m_visible = attributes["visible"] != "0";
    const std::string& opacity = attributes["opacity"];
    if (!opacity.empty()) {
      // Clamped before the cast, since a value outside 0 to 255 does not fit an unsigned char. An
      // opacity of 0.5 gives 127.5, stored as 127.
      const double alpha = 255.0 * toFloat(opacity);
      layer->m_opacity = static_cast<unsigned char>(alpha >= 255 ? 255 : alpha > 0 ? alpha : 0);
    } else {
      layer->m_opacity = 255;
    }
    layer->m_offset = GxPoint(toFloat(attributes["x"]), toFloat(attributes["y"]));
    // Added as soon as it opens, so that the data and property elements inside it find it as the
    // last layer. The array holds its own reference, so the creation reference is dropped next.
    m_layers->addObject(layer);
    layer->release();
    m_parentElement = TMXPropertyLayer;
  } else if (element == "objectgroup") {
    auto* group = new GxTMXObjectGroup();
    group->setGroupName(attributes["name"]);
    // The offset is given in tiles and kept in pixels, so the map's tile size must already be
    // known: x = 2 with 32 pixel tiles gives 64.
    group->setPositionOffset(
        GxPoint(toFloat(attributes["x"]) * m_tileSize.width, toFloat(attributes["y"]) * m_tileSize.height));
    m_objectGroups->addObject(group);
    group->release();
    m_parentElement = TMXPropertyObjectGroup;
  } else if (element == "image") {
    auto* tileset = static_cast<GxTMXTilesetInfo*>(m_tilesets ? m_tilesets->lastObject() : nullptr);
    if (!tileset) {
      engineLog("gx: TMX: image element outside a tileset, ignored");
      return;
    }
    tileset->m_sourceImage = pathBesideMap(attributes["source"], true);
    readTransparentColor(attributes["trans"], *tileset);
  } else if (element == "data") {
    const std::string& encoding = attributes["encoding"];
    const std::string& compression = attributes["compression"];
    if (encoding == "base64") {
      m_layerAttribs |= TMXLayerAttribBase64;
      // From here until endData, textHandler collects the text of the element.
      m_storingCharacters = true;
      if (compression == "gzip") {
        m_layerAttribs |= TMXLayerAttribGzip;
      } else if (compression == "zlib") {
        m_layerAttribs |= TMXLayerAttribZlib;
      }
      GX_ASSERT(compression.empty() || compression == "gzip" || compression == "zlib",
                "TMX: unsupported compression method");
    }
    // TMXLayerAttribNone is itself a bit and stays set when others are added, so this has to
    // compare the whole value rather than test the bit.
    GX_ASSERT(m_layerAttribs != TMXLayerAttribNone, "TMX tile map: Only base64 and/or gzip/zlib maps are supported");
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
    if (m_tilesetNesting >= kGxTMXMaxTilesetNesting) {
      engineLog("gx: TMX: external tileset '%s' nested deeper than %d files, ignored", source.c_str(),
                kGxTMXMaxTilesetNesting);
      return;
    }
    const std::string path = GxFileUtils::sharedFileUtils()->fullPathForFilename(pathBesideMap(source, false).c_str());
    // Set before the file is parsed, because the tileset element inside it takes its first GID
    // from here.
    m_currentFirstGID = static_cast<unsigned int>(toInt(attributes["firstgid"]));
    ++m_tilesetNesting;
    parseXMLFile(path.c_str());
    --m_tilesetNesting;
    return;
  }
  auto* tileset = new GxTMXTilesetInfo();
  tileset->m_name = attributes["name"];
  if (m_currentFirstGID == 0) {
    tileset->m_firstGid = static_cast<unsigned int>(toInt(attributes["firstgid"]));
  } else {
    tileset->m_firstGid = m_currentFirstGID;
    // Cleared once used, so that the next embedded tileset reads its own firstgid again.
    m_currentFirstGID = 0;
  }
  tileset->m_spacing = static_cast<unsigned int>(toInt(attributes["spacing"]));
  tileset->m_margin = static_cast<unsigned int>(toInt(attributes["margin"]));
  tileset->m_tileSize = GxSize(toFloat(attributes["tilewidth"]), toFloat(attributes["tileheight"]));
  m_tilesets->addObject(tileset);
  tileset->release();
}

// Stores the object as a dictionary of strings in the last group. The group's offset is added to
// the position, and y is turned from counting down from the map's top into counting up from its
// bottom.
void GxTMXMapInfo::startObject(const GxTMXAttributes& attributes) {
  auto* group = static_cast<GxTMXObjectGroup*>(m_objectGroups->lastObject());
  if (!group) {
    engineLog("gx: TMX: object element outside an object group, ignored");
    return;
  }
  auto* object = new GxDictionary();
  // Absent attributes are stored as empty strings, so these five keys exist in each object.
  for (const char* key : {"name", "type", "width", "height", "gid"}) {
    object->setObject(GxString::create(attributes[key]), key);
  }
  const GxPoint& offset = group->getPositionOffset();
  const int x = saturate(static_cast<long long>(toInt(attributes["x"])) + floatToInt(offset.x));
  object->setObject(GxString::create(decimal(x)), "x");
  const long long mapHeight = floatToInt(double(m_mapSize.height) * m_tileSize.height);
  const long long top = static_cast<long long>(toInt(attributes["y"])) + floatToInt(offset.y);
  // Subtracting the height as well gives the object's lower edge. On a map of 10 rows of 32
  // pixels, an object at y 32 with height 64 and no group offset gets 320 - 32 - 64 = 224.
  const int y = saturate(mapHeight - top - toInt(attributes["height"]));
  object->setObject(GxString::create(decimal(y)), "y");
  group->getObjects()->addObject(object);
  object->release();
  m_parentElement = TMXPropertyObject;
}

void GxTMXMapInfo::startProperty(const GxTMXAttributes& attributes) {
  const std::string& name = attributes["name"];
  GxString* value = GxString::create(attributes["value"]);
  GxDictionary* target = nullptr;
  // Selects the dictionary of the element that was opened last. Where that element has no record,
  // target stays null and the property is logged and dropped below.
  switch (m_parentElement) {
    case TMXPropertyNone:
      engineLog("TMX tile map: Parent element is unsupported. Cannot add property named '%s' with value '%s'",
                name.c_str(), value->getCString());
      return;
    case TMXPropertyMap:
      target = m_properties;
      break;
    case TMXPropertyLayer:
      if (auto* layer = static_cast<GxTMXLayerInfo*>(m_layers->lastObject())) target = layer->getProperties();
      break;
    case TMXPropertyObjectGroup:
      if (auto* group = static_cast<GxTMXObjectGroup*>(m_objectGroups->lastObject())) {
        target = group->getProperties();
      }
      break;
    case TMXPropertyObject:
      if (auto* group = static_cast<GxTMXObjectGroup*>(m_objectGroups->lastObject())) {
        target = static_cast<GxDictionary*>(group->getObjects()->lastObject());
      }
      break;
    case TMXPropertyTile:
      // m_parentGID was set by the tile element, which also stored the dictionary found here.
      target = dynamic_cast<GxDictionary*>(m_tileProperties->objectForKey(static_cast<intptr_t>(m_parentGID)));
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

// Splits the points text at spaces and stores one dictionary of x and y strings per pair in the
// last object. The group's offset is added to both, but y is not flipped as it is in startObject.
void GxTMXMapInfo::startPolygon(const GxTMXAttributes& attributes) {
  auto* group = static_cast<GxTMXObjectGroup*>(m_objectGroups->lastObject());
  auto* object = group ? static_cast<GxDictionary*>(group->getObjects()->lastObject()) : nullptr;
  if (!object) {
    engineLog("gx: TMX: polygon element outside an object, ignored");
    return;
  }
  const GxPoint& offset = group->getPositionOffset();
  auto* points = GxArray::create();
  const std::string& text = attributes["points"];
  size_t start = 0;
  // The <= lets the last pair through, which has no space after it: in "0,0 32,16" the second pair
  // ends at 9, the text size, and start becomes 10. Empty text or a trailing space gives a point
  // with neither x nor y, so readers must allow for missing keys.
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    auto* point = GxDictionary::create();
    const size_t comma = pair.find(',');
    // Without a comma this takes the whole pair, so a single number sets x alone.
    const std::string first = pair.substr(0, comma);
    if (!first.empty()) {
      point->setObject(GxString::create(decimal(saturate(toInt(first) + static_cast<long long>(floatToInt(offset.x))))),
                       "x");
    }
    if (comma != std::string::npos) {
      // Numbers after a second comma are dropped: "1,2,3" gives x 1 and y 2.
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
    if (m_layerAttribs & TMXLayerAttribBase64) endData();
  } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
    // After one of these closes, a property has no owner until another element opens and sets one.
    m_parentElement = TMXPropertyNone;
  }
}

// Turns the collected text into the last layer's GIDs: base64 decoding, inflating if the layer is
// compressed, comparing the tile count with the layer size, then copying. Each early return leaves
// the layer without new tiles.
void GxTMXMapInfo::endData() {
  m_storingCharacters = false;
  const std::string text = std::move(m_currentString);
  // A moved-from string has an unspecified value, so it is cleared explicitly before the next
  // layer appends to it.
  m_currentString.clear();
  auto* layer = static_cast<GxTMXLayerInfo*>(m_layers->lastObject());
  if (!layer) {
    engineLog("gx: TMX: data element outside a layer, ignored");
    return;
  }
  unsigned char* decodedBytes = nullptr;
  const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<unsigned int>(text.size()), &decodedBytes);
  if (!decodedBytes) {
    engineLog("gx: TiledMap: decode data error");
    return;
  }
  // Frees the decoded buffer on each of the returns below; bytes may point into it until the copy
  // is done.
  const std::unique_ptr<unsigned char[]> decoded(decodedBytes);
  // wholeLayerSize has limited the product to 16777216, so neither the casts nor the
  // multiplication can overflow.
  const unsigned int tileCount =
      static_cast<unsigned int>(layer->m_layerSize.width) * static_cast<unsigned int>(layer->m_layerSize.height);
  const size_t needed = size_t(tileCount) * 4;
  const unsigned char* bytes = decoded.get();
  size_t length = size_t(decodedLength);
  std::vector<unsigned char> inflated;
  if (m_layerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) {
    // One tile more than needed tells data that is too long from data that fits.
    const bool ok = inflateUpTo(decoded.get(), length, needed + 4, &inflated);
    GX_ASSERT(ok && inflated.size() == needed, "");
    if (!ok) {
      engineLog("gx: TiledMap: inflate data error");
      return;
    }
    bytes = inflated.data();
    length = inflated.size();
  }
  // Trailing bytes that do not make up a whole GID are dropped: 10 bytes hold 2 tiles.
  const size_t available = length / 4;
  if (available < tileCount) {
    engineLog("gx: TMX: layer '%s' holds %zu tiles where %u are needed; %s", layer->m_name.c_str(), available,
              tileCount, available ? "the missing ones are left empty" : "it gets none");
  } else if (available > tileCount) {
    engineLog("gx: TMX: layer '%s' holds more than the %u tiles it needs; the extra ones are ignored",
              layer->m_name.c_str(), tileCount);
  }
  if (available == 0 || tileCount == 0) return;
  // Compared before subtracting, since the unsigned budget would wrap below zero. One layer of
  // 2048 x 2048 uses up all 4194304 tiles, and a later layer with tiles is then refused.
  if (tileCount > m_tileBudget) {
    engineLog("gx: TMX: layer '%s' of %u tiles would take the map past %u tiles, its tiles are refused",
              layer->m_name.c_str(), tileCount, kGxTMXMaxMapTiles);
    return;
  }
  // The trailing parentheses zero the array, so tiles missing from short data become GID 0, which
  // means no tile. nothrow turns a failed allocation into a log line instead of an exception.
  auto* tiles = new (std::nothrow) uint32_t[tileCount]();
  if (!tiles) {
    engineLog("gx: TMX: no memory for the %u tiles of layer '%s'", tileCount, layer->m_name.c_str());
    return;
  }
  // Charged only once the allocation has succeeded, so a layer that failed takes nothing from
  // later ones.
  m_tileBudget -= tileCount;
  const size_t used = std::min(available, size_t(tileCount));
  for (size_t i = 0; i < used; ++i) tiles[i] = readLittleEndian32(bytes + i * 4);
  // The layer now owns the array and frees it with delete[], so it must not be freed here.
  layer->setTiles(tiles);
}

void GxTMXMapInfo::textHandler(void*, const char* ch, int len) {
  // A SAX parser may deliver one text in several pieces, so they are appended. The length is
  // checked first because a negative one would become huge when cast to size_t.
  if (m_storingCharacters && ch && len > 0) m_currentString.append(ch, static_cast<size_t>(len));
}

}  // namespace gx

/*
 * Fills a world map model while the SAX parser walks the TMX document and calls startElement and
 * endElement in document order. A parse runs begin, the engine parser, then finish. A stack of
 * enclosing tags tells what a nested element belongs to, and flags and an index remember the open
 * tileset, object group and object. Icon names are resolved as soon as an object is met, so the
 * icon table must be loaded and the tilesets seen before it. The icon list is shared by all
 * parsers.
 */
#include "worldmap/WorldmapXMLparser.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/GxLog.h"
#include "core/FileHelpers.h"
#include "battle/FixedLocationData.h"
#include "core/StringHelpers.h"
#include "worldmap/WorldMapData.h"

namespace vorrak {

namespace {

constexpr const char* kTmxPictureFolder = "images-hd/";

// One static list that outlives the parsers, so getIconList still answers after a parse; the next
// table read replaces its contents.
std::vector<std::string>& iconList() {
  static std::vector<std::string> icons;
  return icons;
}

// The numbers must equal the values of the Tag enum, because startElement casts them straight to
// it.
const std::map<std::string, int>& tagTable() {
  static const std::map<std::string, int> tags{{"map", 1},        {"tileset", 2},  {"objectgroup", 3}, {"layer", 4},
                                               {"data", 5},       {"tile", 6},     {"image", 7},       {"object", 8},
                                               {"properties", 9}, {"property", 10}};
  return tags;
}

// The leading whole number of the text, as atoi reads it, held to the range of an int.
int readTmxInt(const std::string& text) {
  // Text without a leading number, such as that of an absent attribute, gives 0, and "12.7" gives
  // 12.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

const std::string& attribute(const std::map<std::string, std::string>& attributes, const char* name) {
  // Static so that the returned reference stays valid when the attribute is absent.
  static const std::string empty;
  const auto found = attributes.find(name);
  return found == attributes.end() ? empty : found->second;
}

// The picture's name below the resource folder "images-hd"; a source outside it keeps only its
// file name.
std::string pictureName(const std::string& source) {
  // "../images-hd/map/world.png" becomes "map/world.png", while "../art/world.png" becomes
  // "world.png".
  const size_t folder = source.find(kTmxPictureFolder);
  if (folder != std::string::npos) return source.substr(folder + std::strlen(kTmxPictureFolder));
  const size_t slash = source.rfind('/');
  return slash == std::string::npos ? source : source.substr(slash + 1);
}

}  // namespace

bool WorldmapXMLparser::parse(const std::string& path, WorldMapData& data) {
  begin(data);
  gx::GxXmlSaxParser parser;
  parser.init("UTF-8");
  parser.setDelegator(this);
  return finish(parser.parse(path.c_str()));
}

bool WorldmapXMLparser::parseText(const std::string& xml, WorldMapData& data) {
  begin(data);
  gx::GxXmlSaxParser parser;
  parser.init("UTF-8");
  parser.setDelegator(this);
  return finish(parser.parse(xml.data(), static_cast<unsigned int>(xml.size())));
}

void WorldmapXMLparser::begin(WorldMapData& data) {
  m_data = &data;
  const ByteArray table = readFileData(kIconTable);
  // The length is passed because the text is taken as counted bytes, not up to a terminating zero.
  readIconTable(std::string(reinterpret_cast<const char*>(table.begin()), table.getLength()));
}

bool WorldmapXMLparser::finish(bool parsed) {
  // Clearing waits until the end because elements after a refused layer, such as objects and
  // properties, still write into the model. The return value stays the parser's answer, so a
  // refused layer in a well-formed file gives true with an empty model.
  if (m_refused) m_data->clear();
  m_data = nullptr;
  return parsed;
}

void WorldmapXMLparser::readIconTable(const std::string& text) {
  std::vector<std::string>& icons = iconList();
  icons.clear();
  std::vector<std::string> lines;
  // A file of one line without a line feed still has that line.
  if (splitString(text, "\n", lines, false) == 0 && !text.empty()) lines.push_back(text);
  for (std::string& line : lines) {
    // Skipped lines take no index: after "#head", the lines "a" and "b" are icons 0 and 1.
    if (line.front() != '#') icons.push_back(std::move(line));
  }
}

const std::vector<std::string>& WorldmapXMLparser::getIconList() { return iconList(); }

void WorldmapXMLparser::startElement(void*, const char* name, const char** attributes) {
  Attributes values;
  // The array alternates names and values and ends with a null pointer; a null array means no
  // attributes.
  for (const char** at = attributes; at && at[0] && at[1]; at += 2) values[at[0]] = at[1];
  const auto tag = tagTable().find(name ? name : "");
  // Pushed for unknown tags too, and before the check for data, so that each endElement finds the
  // entry its startElement made.
  m_enclosing.push_back(m_current);
  m_current = tag == tagTable().end() ? kTagOther : static_cast<Tag>(tag->second);
  if (!m_data) return;

  switch (m_current) {
    case kTagTileset: {
      const std::string& tileset = attribute(values, "name");
      if (tileset == "map_gfx") {
        // The whole picture is one tile of this tileset, so the tile size is the picture size.
        m_data->setPictureSize(readTmxInt(attribute(values, "tilewidth")), readTmxInt(attribute(values, "tileheight")));
        m_inMapPicture = true;
      } else if (startsWith(tileset, "locations_")) {
        m_currentTileset = tileset;
        m_firstGids[tileset] = readTmxInt(attribute(values, "firstgid"));
      }
      break;
    }
    case kTagObjectGroup:
      if (attribute(values, "name") == "locations") m_inLocationGroup = true;
      break;
    case kTagLayer:
      startLayer(values);
      break;
    case kTagTile:
      m_data->writeNextTile(readTmxInt(attribute(values, "gid")));
      break;
    case kTagImage:
      if (m_inMapPicture) m_data->setPictureName(pictureName(attribute(values, "source")));
      break;
    case kTagObject:
      if (m_inLocationGroup) startObject(values);
      break;
    case kTagProperties:
      // The tag just pushed is the parent of this element, so the stack cannot be empty here and
      // its top tells whose properties follow.
      if (m_enclosing.back() == kTagMap) {
        m_propertyTarget = PropertyTarget::kMap;
      } else if (m_enclosing.back() == kTagObject) {
        m_propertyTarget = PropertyTarget::kLocation;
      }
      break;
    case kTagProperty:
      applyProperty(values);
      break;
    default:
      break;
  }
}

void WorldmapXMLparser::endElement(void*, const char*) {
  // The closing tag's name is not needed: XML elements nest, so the one that closes is the current
  // one.
  switch (m_current) {
    case kTagObject:
      m_currentLocation = -1;
      break;
    case kTagObjectGroup:
      m_inLocationGroup = false;
      break;
    case kTagTileset:
      m_inMapPicture = false;
      m_currentTileset.clear();
      break;
    default:
      break;
  }
  if (m_enclosing.empty()) {
    m_current = kTagOther;
    return;
  }
  m_current = m_enclosing.back();
  m_enclosing.pop_back();
}

void WorldmapXMLparser::startLayer(const Attributes& attributes) {
  const int width = readTmxInt(attribute(attributes, "width"));
  const int height = readTmxInt(attribute(attributes, "height"));
  // 512 x 512 is exactly 262144 cells and passes; 1024 x 1024 keeps to the side limit but has too
  // many cells.
  if (width < 1 || height < 1 || width > kMaxGridSide || height > kMaxGridSide ||
      static_cast<int64_t>(width) * height > kMaxGridCells) {
    if (!m_refused) {
      gx::engineLog("World map: a layer of %d x %d cells is refused (1 to %d a side, at most %lld cells)", width,
                    height, kMaxGridSide, static_cast<long long>(kMaxGridCells));
    }
    // The mark stays set, so a later layer of a valid size does not rescue the map: finish still
    // empties it.
    m_refused = true;
    m_data->resizeGrid(0, 0);
    return;
  }
  m_data->resizeGrid(width, height);
}

void WorldmapXMLparser::startObject(const Attributes& attributes) {
  std::vector<WorldMapLocationData>& locations = m_data->getLocations();
  WorldMapLocationData location;
  location.name = attribute(attributes, "name");
  location.fixedData = FixedLocationData::findAll(location.name);
  location.x = readTmxInt(attribute(attributes, "x"));
  location.y = readTmxInt(attribute(attributes, "y"));
  location.icon = iconForGid(readTmxInt(attribute(attributes, "gid")));
  locations.push_back(std::move(location));
  // An index is kept instead of a pointer, since adding further locations may move the vector's
  // elements.
  m_currentLocation = static_cast<int>(locations.size()) - 1;
}

void WorldmapXMLparser::applyProperty(const Attributes& attributes) {
  const std::string& name = attribute(attributes, "name");
  const std::string& value = attribute(attributes, "value");
  if (m_propertyTarget == PropertyTarget::kLocation && m_currentLocation >= 0) {
    WorldMapLocationData& location = m_data->getLocations()[static_cast<size_t>(m_currentLocation)];
    // Any other value leaves the state as it was, which is 1 for a new location.
    if (name == "STATE") {
      if (value == "invisible") {
        location.state = 3;
      } else if (value == "locked") {
        location.state = 2;
      } else if (value == "normal") {
        location.state = 1;
      }
    } else if (name == "start" && value == "true") {
      location.start = true;
    }
  } else if (m_propertyTarget == PropertyTarget::kMap) {
    if (name == "startX") m_data->setStartX(readTmxInt(value));
    if (name == "startY") m_data->setStartY(readTmxInt(value));
  }
}

std::string WorldmapXMLparser::iconForGid(int gid) const {
  // The tileset with the largest first gid not above the gid; below all of them the base is -1.
  int64_t base = -1;
  bool found = false;
  for (const auto& [name, firstGid] : m_firstGids) {
    // With first gids 1 and 101, gid 105 takes base 101 and so icon 4. The map is ordered by
    // tileset name, not by gid, so all entries have to be compared.
    if (firstGid <= gid && (!found || firstGid > base)) {
      base = firstGid;
      found = true;
    }
  }
  // Computed in 64 bits because the largest int minus a base of -1 does not fit an int.
  const int64_t index = static_cast<int64_t>(gid) - base;
  const std::vector<std::string>& icons = iconList();
  return index >= 0 && index < static_cast<int64_t>(icons.size()) ? icons[static_cast<size_t>(index)] : std::string();
}

}  // namespace vorrak

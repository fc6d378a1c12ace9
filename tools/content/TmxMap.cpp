/*
 * Reads a Tiled TMX map through tinyxml2 into a TmxMap and converts between pixels, tiles and gids
 * on the result. readTmxMap checks the header first, then reads the tilesets, then the layers in
 * document order, and returns at the first problem with a message that names file and line. Cell
 * data goes through readTileData, which brings each supported encoding to one list of gids with
 * the flip bits cleared. tileOf, tileCentre and pixelToTile only read the map, so its sizes,
 * stagger flag and tilesets must be filled before they are called.
 */
#include "TmxMap.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace vorrak {
namespace content {

namespace {

// Tiled keeps flip and rotation flags in the top four bits of a gid. They must be cleared before a
// gid is compared with a tileset's firstGid: 0x80000005 is tile 5, flipped.
const uint32_t kFlipBits = 0xF0000000u;

std::string at(const std::string& file, const tinyxml2::XMLElement* element) {
  return file + ":" + std::to_string(element ? element->GetLineNum() : 0) + ": ";
}

// A missing attribute and an empty one both give "". Code that must tell them apart, as for a
// tileset's source, calls Attribute itself.
std::string attribute(const tinyxml2::XMLElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? value : "";
}

// Only a <properties> list directly under the owner is read, so a layer does not pick up the
// properties of its objects.
void readProperties(const tinyxml2::XMLElement* owner, TmxProperties& properties) {
  const tinyxml2::XMLElement* list = owner->FirstChildElement("properties");
  if (!list) return;
  for (const auto* p = list->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
    TmxProperty property;
    if (const char* type = p->Attribute("type")) property.type = type;
    if (const char* value = p->Attribute("value")) {
      property.value = value;
    } else if (const char* text = p->GetText()) {
      property.value = text;  // multi-line texts are written as the element's text
    }
    property.line = p->GetLineNum();
    // A name given twice keeps the later property.
    properties[attribute(p, "name")] = property;
  }
}

// Appends the decoded bytes to out and fails on a character outside the alphabet. Padding and
// white space are skipped, since layer text is usually indented. "AQAAAA==" has six digits, 36
// bits: four bytes 1, 0, 0, 0 come out and the last 4 bits are dropped.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=' || std::isspace(static_cast<unsigned char>(c))) continue;
    const size_t value = alphabet.find(c);
    if (value == std::string::npos) return false;
    // Old bits fall off the top of the unsigned buffer. At most 12 bits are still needed at once:
    // the count runs 6, 12 (one byte out, 4 left), 10 (2 left), 8 (0 left).
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xff));
    }
  }
  return true;
}

// Succeeds only when the stream ends at exactly the expected size. Longer data fills the buffer
// before the stream ends, and shorter data ends with a smaller total, so both count as damaged.
bool inflateData(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out) {
  z_stream stream{};
  // 15 + 32: zlib or gzip, told apart by the header.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
  out.resize(expected);
  // zlib declares its input pointer without const, but inflate does not write through it.
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  // readTmxMap has limited the cells to kMaxMapTiles, so the size is at most 16 MiB and fits uInt.
  stream.avail_out = static_cast<uInt>(out.size());
  // The whole input and the full output buffer are there from the start, so one call with Z_FINISH
  // does all the work.
  const int result = inflate(&stream, Z_FINISH);
  const bool complete = result == Z_STREAM_END && stream.total_out == expected;
  // Runs on success and failure alike, as it frees the state that inflateInit2 allocated.
  inflateEnd(&stream);
  return complete;
}

// Returns "" or a complete message. The gids are appended, so the list must come in empty for the
// count at the end to hold.
std::string readTileData(const std::string& file, const tinyxml2::XMLElement* data, size_t cells,
                         std::vector<uint32_t>& gids) {
  const std::string encoding = attribute(data, "encoding");
  const std::string compression = attribute(data, "compression");
  if (data->FirstChildElement("chunk")) return at(file, data) + "infinite maps are not supported; untick Map > Infinite";
  if (encoding.empty()) {
    // Without an encoding each cell is an element of its own, and an empty cell may leave out its
    // gid, which then reads as 0.
    for (const auto* tile = data->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
      gids.push_back(tile->UnsignedAttribute("gid"));
    }
  } else if (encoding == "csv") {
    std::stringstream text(data->GetText() ? data->GetText() : "");
    std::string cell;
    while (std::getline(text, cell, ',')) {
      // Pieces of nothing but white space, as after a trailing comma, are no cells and must not be
      // counted.
      const size_t first = cell.find_first_not_of(" \t\r\n");
      if (first == std::string::npos) continue;
      // Parsed as unsigned because flip flags push gids beyond the signed range: 2147483649 is
      // tile 1 with the top bit set.
      gids.push_back(static_cast<uint32_t>(std::strtoul(cell.c_str() + first, nullptr, 10)));
    }
  } else if (encoding == "base64") {
    std::vector<uint8_t> bytes;
    if (!decodeBase64(data->GetText() ? data->GetText() : "", bytes)) return at(file, data) + "damaged base64 layer data";
    if (compression == "zlib" || compression == "gzip") {
      std::vector<uint8_t> inflated;
      // Each cell is a 32-bit number, so the inflated size is known beforehand.
      if (!inflateData(bytes, cells * 4, inflated)) return at(file, data) + "damaged " + compression + " layer data";
      bytes.swap(inflated);
    } else if (!compression.empty()) {
      return at(file, data) + "layer compression \"" + compression + "\" is not supported; choose zlib, gzip or none";
    }
    // Cells are little-endian and are put together byte by byte, whatever the byte order of the
    // machine. One to three bytes left at the end make no cell.
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
      gids.push_back(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
                     uint32_t(bytes[i + 3]) << 24);
    }
  } else {
    return at(file, data) + "layer encoding \"" + encoding + "\" is not supported";
  }
  // One check for all encodings: after it gids[row * width + column] exists for every tile of the
  // map.
  if (gids.size() != cells) {
    return at(file, data) + "layer data has " + std::to_string(gids.size()) + " cells, the map " + std::to_string(cells);
  }
  for (uint32_t& gid : gids) gid &= ~kFlipBits;
  return {};
}

// Fills the name and the tiles that have an element of their own. firstGid belongs to the map, not
// to the tileset, and is set by the caller.
void readTileset(const tinyxml2::XMLElement* element, TmxTileset& tileset) {
  tileset.name = attribute(element, "name");
  for (const auto* tile = element->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
    TmxTile& entry = tileset.tiles[tile->UnsignedAttribute("id")];
    readProperties(tile, entry.properties);
    if (const auto* image = tile->FirstChildElement("image")) entry.image = attribute(image, "source");
  }
}

}  // namespace

// Keeps the slash so that a file name can be appended directly: "maps/a.tmx" gives "maps/",
// "a.tmx" gives "".
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The owner is the tileset with the highest firstGid not above the gid, so the order of the
// tilesets does not matter. With firstGids 1 and 101, gid 105 is local tile 4 of the second. The
// pointers lead into tilesets and hold only while that vector is unchanged; owner is left alone
// when the result is null.
const TmxTile* TmxMap::tileOf(uint32_t gid, const TmxTileset** owner) const {
  const TmxTileset* found = nullptr;
  for (const TmxTileset& tileset : tilesets) {
    if (gid >= tileset.firstGid && (!found || tileset.firstGid > found->firstGid)) found = &tileset;
  }
  if (!found || gid == 0) return nullptr;
  if (owner) *owner = found;
  const auto tile = found->tiles.find(gid - found->firstGid);
  // Tilesets list only tiles that carry extra data. An unlisted tile gets this shared empty one,
  // so null still means that no tileset matches.
  static const TmxTile plain;
  return tile == found->tiles.end() ? &plain : &tile->second;
}

void TmxMap::tileCentre(int column, int row, double& x, double& y) const {
  // Tiled's hexagonal geometry for a map staggered along y, in whole pixels.
  const int width = tileWidth & ~1;
  const int height = tileHeight & ~1;
  // Rows overlap by the slanted part of the hexagon. Tiles 32 high with a side of 16 lie (32 - 16)
  // / 2 + 16 = 24 pixels apart.
  const int rowHeight = (height - hexSideLength) / 2 + hexSideLength;
  // Here width is the even tile width, not the map's. With 32 x 32 tiles and side 16, column 2 of
  // a shifted row 1 has its centre at x = 64 + 16 + 16 = 96 and y = 24 + 16 = 40.
  x = column * width + (isShifted(row) ? width / 2 : 0) + width / 2.0;
  y = row * rowHeight + height / 2.0;
}

// A true result may still name a tile off the map, even a negative one, because positions slightly
// outside are accepted. Callers must compare column and row with the map's size.
bool TmxMap::pixelToTile(double x, double y, int& column, int& row) const {
  // The lower bound of 1 here and for rowHeight keeps the divisions below defined on a map whose
  // sizes are still 0.
  const int pixelWidth = std::max(1, tileWidth & ~1);
  const int pixelHeight = tileHeight & ~1;
  const int rowHeight = std::max(1, (pixelHeight - hexSideLength) / 2 + hexSideLength);
  // Checked before any rounding to int: NaN fails every comparison.
  const bool near = x >= -2.0 * pixelWidth && x <= (width + 2.0) * pixelWidth && y >= -2.0 * rowHeight - pixelHeight &&
                    y <= (height + 2.0) * rowHeight + pixelHeight;
  if (!near) return false;
  // The guess treats tiles as plain rectangles, which stagger and slanted edges can put off by
  // one, so the neighbours are compared too. With 32 x 32 tiles, side 16 and odd rows shifted,
  // (100, 30) guesses column 3, row 1, but the nearest centre is (96, 40), column 2, row 1.
  const int guessRow = static_cast<int>(std::floor(y / rowHeight));
  double best = std::numeric_limits<double>::max();
  for (int r = guessRow - 1; r <= guessRow + 1; ++r) {
    const int guessColumn = static_cast<int>(std::floor(x / pixelWidth));
    for (int c = guessColumn - 1; c <= guessColumn + 1; ++c) {
      double cx = 0;
      double cy = 0;
      tileCentre(c, r, cx, cy);
      const double distance = (cx - x) * (cx - x) + (cy - y) * (cy - y);
      // A tie keeps the first tile found, the one with the lower row and then the lower column.
      if (distance < best) {
        best = distance;
        column = c;
        row = r;
      }
    }
  }
  return true;
}

// Fills the map as it goes and appends tilesets and layers: pass a fresh map, and do not use its
// contents after a failure.
std::string readTmxMap(const std::string& path, TmxMap& map) {
  tinyxml2::XMLDocument document;
  if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
    return path + ":" + std::to_string(document.ErrorLineNum()) + ": cannot read the map: " + document.ErrorStr();
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement("map");
  if (!root) return path + ":1: not a Tiled map (no <map> element)";
  const std::string orientation = attribute(root, "orientation");
  if (orientation != "hexagonal") {
    return at(path, root) + "orientation \"" + orientation +
           "\" does not fit the game's grid: the map must be Hexagonal (Map > Map Properties > Orientation)";
  }
  if (attribute(root, "staggeraxis") != "y") {
    return at(path, root) + "stagger axis \"" + attribute(root, "staggeraxis") +
           "\" does not fit the game's grid: rows are staggered, set Stagger Axis to Y";
  }
  if (root->IntAttribute("infinite") != 0) return at(path, root) + "infinite maps are not supported; untick Map > Infinite";
  // A missing or unreadable number comes back as 0, which the range checks below refuse; only the
  // hex side may be 0.
  map.width = root->IntAttribute("width");
  map.height = root->IntAttribute("height");
  map.tileWidth = root->IntAttribute("tilewidth");
  map.tileHeight = root->IntAttribute("tileheight");
  map.hexSideLength = root->IntAttribute("hexsidelength");
  if (map.width <= 0 || map.height <= 0 || map.width > 4096 || map.height > 4096) {
    return at(path, root) + "map size " + std::to_string(map.width) + " x " + std::to_string(map.height) +
           " is out of range 1 to 4096";
  }
  // Tile positions are whole pixels in ints: the tiles stay small enough for the largest map.
  if (map.tileWidth < 2 || map.tileHeight < 2 || map.tileWidth > kMaxTilePixels || map.tileHeight > kMaxTilePixels ||
      map.hexSideLength < 0 || map.hexSideLength > map.tileHeight) {
    return at(path, root) + "tile size " + std::to_string(map.tileWidth) + " x " + std::to_string(map.tileHeight) +
           " with hex side " + std::to_string(map.hexSideLength) + " is out of range: tiles of 2 to " +
           std::to_string(kMaxTilePixels) + " pixels, a hex side of 0 to the tile height";
  }
  // The game's row 0 is the bottom row and its odd rows are shifted right; rows are counted from
  // the top in Tiled, so which of Tiled's rows are shifted depends on the height.
  const std::string staggerIndex = attribute(root, "staggerindex");
  // Tiled's row is height - 1 - the game's row. With 10 rows the game's row 1 is Tiled's row 8, an
  // even one; with 9 rows it is row 7, an odd one.
  const std::string expected = map.height % 2 == 0 ? "even" : "odd";
  if (staggerIndex != expected) {
    return at(path, root) + "stagger index \"" + staggerIndex + "\" does not fit the game's grid: with " +
           std::to_string(map.height) + " rows the game's odd rows (counted from the bottom) are Tiled's " + expected +
           " rows; set Stagger Index to " + (expected == "even" ? "Even" : "Odd");
  }
  map.staggerEven = staggerIndex == "even";
  // Every tile layer holds a cell per tile: a large map with many layers is refused before any
  // is read, not after it has taken the machine's memory.
  size_t tileLayers = 0;
  // Counting top-level layers is enough, as groups, which could hold more, are refused further
  // down.
  for (const auto* element = root->FirstChildElement("layer"); element; element = element->NextSiblingElement("layer")) {
    ++tileLayers;
  }
  const size_t tiles = size_t(map.width) * size_t(map.height) * tileLayers;
  // A single layer of 2048 x 2048 just reaches the limit; a second one exceeds it.
  if (tiles > kMaxMapTiles) {
    return at(path, root) + "map of " + std::to_string(map.width) + " x " + std::to_string(map.height) + " with " +
           std::to_string(tileLayers) + " tile layers holds " + std::to_string(tiles) + " tiles; at most " +
           std::to_string(kMaxMapTiles) + " are read";
  }

  for (const auto* element = root->FirstChildElement("tileset"); element;
       element = element->NextSiblingElement("tileset")) {
    TmxTileset tileset;
    tileset.firstGid = element->UnsignedAttribute("firstgid", 1);
    if (const char* source = element->Attribute("source")) {
      // Tiled writes the source relative to the map file, not to the working directory.
      const std::string tsxPath = folderOf(path) + source;
      tinyxml2::XMLDocument tsx;
      if (tsx.LoadFile(tsxPath.c_str()) != tinyxml2::XML_SUCCESS) {
        // Reported at the map's own line, because that is where the path stands.
        return at(path, element) + "cannot read the tileset " + tsxPath + ": " + tsx.ErrorStr();
      }
      const tinyxml2::XMLElement* tsxRoot = tsx.FirstChildElement("tileset");
      if (!tsxRoot) return tsxPath + ":1: not a Tiled tileset";
      readTileset(tsxRoot, tileset);
    } else {
      readTileset(element, tileset);
    }
    map.tilesets.push_back(tileset);
  }

  // One walk over all children keeps tile and object layers in their common order, which two
  // separate loops would lose.
  for (const auto* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
    const std::string kind = element->Name();
    // Refused, not skipped, so that no content of the map is dropped without a word.
    if (kind == "group" || kind == "imagelayer") {
      return at(path, element) + kind + " layers are not supported; use tile and object layers only";
    }
    if (kind != "layer" && kind != "objectgroup") continue;
    TmxLayer layer;
    layer.name = attribute(element, "name");
    layer.line = element->GetLineNum();
    readProperties(element, layer.properties);
    if (kind == "layer") {
      const tinyxml2::XMLElement* data = element->FirstChildElement("data");
      if (!data) return at(path, element) + "tile layer \"" + layer.name + "\" has no data";
      const std::string failure = readTileData(path, data, size_t(map.width) * size_t(map.height), layer.gids);
      if (!failure.empty()) return failure;
    } else {
      layer.kind = TmxLayer::Objects;
      for (const auto* o = element->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
        TmxObject object;
        object.id = o->IntAttribute("id");
        object.name = attribute(o, "name");
        // Tiled has used both names for this attribute; "class" wins when both are there.
        object.type = o->Attribute("class") ? attribute(o, "class") : attribute(o, "type");
        object.x = o->DoubleAttribute("x");
        object.y = o->DoubleAttribute("y");
        object.width = o->DoubleAttribute("width");
        object.height = o->DoubleAttribute("height");
        // A tile object's gid carries the same flip flags as a layer's cells.
        object.gid = o->UnsignedAttribute("gid") & ~kFlipBits;
        object.line = o->GetLineNum();
        readProperties(o, object.properties);
        layer.objects.push_back(object);
      }
    }
    map.layers.push_back(layer);
  }
  return {};
}

}  // namespace content
}  // namespace vorrak

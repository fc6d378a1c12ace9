/*
 * Turns campaigns.yaml, the level files it lists and their Tiled maps into campaign records of the
 * context's database. readCampaigns() walks the list once per copy and gives each level file to a
 * fresh LevelBuilder, which reads the YAML, takes the map from a shared cache and then fills
 * points, layers and variants in that order. PropertyReader checks the custom properties met on
 * the way. Errors go to the SourceContext, which keeps the first, and the loops stop once failed()
 * is true. Tile types, units, animations, skeletons and sheets are looked up in the same database,
 * so they must be there beforehand.
 */
#include "LevelBuilder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "TmxMap.h"
#include "YamlRecordReader.h"

namespace vorrak {
namespace content {

namespace {

using namespace fields;

// The game's tile size and hex geometry: rows 1.5 radii apart, the tile width an even number.
const float kTileWidth = 72.0f;
const float kTileHeight = 54.0f;

// Tile width in the game's own measure, worked out from a hex of radius 27. The half width is
// floored before it is doubled, so the result is an even whole number. Float rounding ahead of the
// floor can move it by 2, so reordering this arithmetic may shift every placed object.
float gameTileWidth() {
  const float radius = kTileHeight / 2.0f;
  const float side = std::sqrt(radius * radius - (radius / 2.0f) * (radius / 2.0f));
  const float quotient = (kTileWidth / 2.0f) / side;
  return 2.0f * std::floor(quotient * side);
}

// Distance between the centres of neighbouring rows: 1.5 * 27 = 40.5 for the tile height of 54.
float gameRowHeight() { return 1.5f * (kTileHeight / 2.0f); }

/// Reads the custom properties of a layer or an object; every property must be one it knows.
class PropertyReader {
 public:
  PropertyReader(SourceContext& context, const std::string& file, const TmxProperties& properties,
                 const std::string& owner, int line)
      : m_context(context), m_file(file), m_properties(properties), m_owner(owner), m_line(line) {}

  // Looks a property up and marks its name as known, even when it is absent. finish() rejects
  // names that were not asked for here, so each supported property has to be requested before
  // finish() runs. Returns null when the owner does not carry it.
  const TmxProperty* find(const char* name) {
    m_taken.insert(name);
    const auto found = m_properties.find(name);
    return found == m_properties.end() ? nullptr : &found->second;
  }
  /// The property's whole number within the range of the field it fills.
  int32_t integer(const char* name, int32_t fallback, FieldRange range) {
    const TmxProperty* property = find(name);
    if (!property) return fallback;
    char* end = nullptr;
    // strtoll reports overflow through errno and leaves it alone on success, so an old value has
    // to be wiped first.
    errno = 0;
    const long long value = std::strtoll(property->value.c_str(), &end, 10);
    // An empty value needs its own test: nothing is parsed, yet end points at the terminator just
    // as after a complete number. Trailing text, as in "12px", is caught by *end.
    if (property->type != "int" || property->value.empty() || *end != '\0') {
      fail(name, *property, "expected an int property, found " + property->type + " \"" + property->value + "\"");
      return fallback;
    }
    // The range is tested on the 64-bit value, before the cast below narrows it to 32 bits.
    if (errno != 0 || !inRange(static_cast<double>(value), range)) {
      fail(name, *property, property->value + " is out of range " + rangeText(range));
      return fallback;
    }
    return static_cast<int32_t>(value);
  }
  // Works like integer(), but accepts int properties too, so a whole number typed as int in Tiled
  // can fill a float field.
  float number(const char* name, float fallback, FieldRange range) {
    const TmxProperty* property = find(name);
    if (!property) return fallback;
    char* end = nullptr;
    const float value = std::strtof(property->value.c_str(), &end);
    if ((property->type != "float" && property->type != "int") || property->value.empty() || *end != '\0') {
      fail(name, *property, "expected a float property, found " + property->type + " \"" + property->value + "\"");
      return fallback;
    }
    // strtof turns too large a number into infinity and also reads "inf" and "nan"; isfinite
    // rejects those whatever the range is.
    if (!std::isfinite(value) || !inRange(value, range)) {
      fail(name, *property, property->value + " is out of range " + rangeText(range));
      return fallback;
    }
    return value;
  }
  bool boolean(const char* name, bool fallback) {
    const TmxProperty* property = find(name);
    if (!property) return fallback;
    if (property->type != "bool") {
      fail(name, *property, "expected a bool property, found " + property->type + " \"" + property->value + "\"");
      return fallback;
    }
    // Any value other than "true" counts as false, without an error.
    return property->value == "true";
  }
  // The fallback stands in for an absent or wrongly typed property; one that is present but empty
  // gives "".
  std::string text(const char* name, const std::string& fallback = std::string()) {
    const TmxProperty* property = find(name);
    if (!property) return fallback;
    if (property->type != "string" && property->type != "file") {
      fail(name, *property, "expected a string property, found " + property->type + " \"" + property->value + "\"");
      return fallback;
    }
    return property->value;
  }
  // Call this after the last read. It stops at the first unknown name, because the context would
  // not keep a second error.
  void finish() {
    for (const auto& entry : m_properties) {
      if (m_taken.count(entry.first) == 0) {
        fail(entry.first.c_str(), entry.second, "unknown property");
        return;
      }
    }
  }
  void fail(const char* name, const TmxProperty& property, const std::string& message) {
    // A property whose own line is 0 is reported at the line of its layer or object.
    m_context.fail(m_file, property.line ? property.line : m_line, m_owner + " property " + name, message);
  }
  void failHere(const std::string& message) { m_context.fail(m_file, m_line, m_owner, message); }

 private:
  SourceContext& m_context;
  std::string m_file;
  // Held by reference, so find() and finish() read the caller's map, which has to be alive
  // whenever they are called.
  const TmxProperties& m_properties;
  std::string m_owner;
  int m_line;
  std::set<std::string> m_taken;
};

// Splits at commas, trims spaces and tabs, and drops blank parts: "fire, ,ice " gives "fire" and
// "ice". An empty text gives no tags.
std::vector<std::string> splitTags(const std::string& text) {
  std::vector<std::string> tags;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string tag = text.substr(start, comma - start);
    const size_t first = tag.find_first_not_of(" \t");
    if (first != std::string::npos) tags.push_back(tag.substr(first, tag.find_last_not_of(" \t") - first + 1));
    start = comma + 1;
  }
  return tags;
}

/// Builds one level from its YAML file and its map.
class LevelBuilder {
 public:
  LevelBuilder(SourceContext& context, const std::string& dir, std::map<std::string, TmxMap>& maps)
      : m_context(context), m_dir(dir), m_maps(maps), m_db(context.database()) {}

  void build(const std::string& file, LevelRecord& level);

 private:
  bool loadMap(const std::string& path, const YAML::Node& at, YamlRecordReader& reader);
  void readLayer(const TmxLayer& layer, LevelRecord& level);
  void readHeader(PropertyReader& properties, const TmxLayer& layer, LayerHeader& header, int32_t kind);
  /// The tile of an object in game coordinates (row 0 at the bottom), and its offset from the
  /// tile's centre in Tiled pixels; false (after an error) outside the map.
  bool objectTile(const TmxObject& object, PropertyReader& where, int& column, int& row, double& dx, double& dy);
  // Turns the row count upside down: with 10 rows, Tiled row 0 becomes game row 9. The formula is
  // its own inverse, so readLayer() also uses it to get from a game row to the Tiled row.
  int gameRow(int tiledRow) const { return m_map->height - 1 - tiledRow; }
  std::string owner(const TmxLayer& layer) const { return "layer \"" + layer.name + "\""; }
  std::string owner(const TmxLayer& layer, const TmxObject& object) const {
    return owner(layer) + " object " + std::to_string(object.id);
  }
  int32_t sheetIndex(const std::string& sheet, const std::string& frame, PropertyReader& where);
  std::string tileText(uint32_t gid, const char* property);
  void readUnits(const TmxLayer& layer, LevelRecord& level);
  void readObjects(const TmxLayer& layer, LevelRecord& level);

  SourceContext& m_context;
  std::string m_dir;
  // Maps read so far, keyed by path and owned by the caller. m_map may point into it because
  // std::map does not move its elements when others are added.
  std::map<std::string, TmxMap>& m_maps;
  LevelDatabaseContent& m_db;
  // Set by loadMap(). gameRow(), objectTile(), tileText() and the layer readers use it without a
  // null test, so loadMap() must have succeeded first.
  const TmxMap* m_map = nullptr;
  std::string m_mapFile;
  // True once a "Tiles" tile layer has been read to its end. build() demands one, and readLayer()
  // forbids empty cells only until then.
  bool m_tilesRead = false;
};

// Points m_map at the map for this path, parsing it only the first time the path is asked for. A
// map that fails to parse is not cached. On false the error is already recorded.
bool LevelBuilder::loadMap(const std::string& path, const YAML::Node& at, YamlRecordReader& reader) {
  auto found = m_maps.find(path);
  if (found == m_maps.end()) {
    struct stat info;
    // Testing for the file first lets a missing map be reported at the YAML node that names it.
    if (stat((m_dir + "/" + path).c_str(), &info) != 0) {
      reader.fail("map", at, "no map file \"" + path + "\"");
      return false;
    }
    TmxMap map;
    const std::string failure = readTmxMap(m_dir + "/" + path, map);
    if (!failure.empty()) {
      // The failure text may start with the full path; cutting off the source folder makes it name
      // the file relative to that folder, as the other errors do.
      m_context.failWith(failure.substr(failure.find(m_dir + "/") == 0 ? m_dir.size() + 1 : 0));
      return false;
    }
    found = m_maps.emplace(path, std::move(map)).first;
  }
  m_map = &found->second;
  m_mapFile = path;
  return true;
}

// Fills one level in a fixed order: YAML fields, id, map, points, layers, variants. Each step
// relies on the one before, since layers need the level's size and spawn pools, and variants need
// the points. On an error it returns early and leaves the record partly filled, so callers must
// test failed() before using it.
void LevelBuilder::build(const std::string& file, LevelRecord& level) {
  YAML::Node document;
  try {
    // LoadFile throws both for a file it cannot open and for bad syntax. BadFile derives from
    // Exception, so its handler has to come first.
    document = YAML::LoadFile(m_dir + "/" + file);
  } catch (const YAML::BadFile&) {
    return m_context.fail(file, 1, "level", "no such level file");
  } catch (const YAML::Exception& error) {
    // yaml-cpp counts lines from 0, the messages from 1.
    return m_context.fail(file, error.mark.line + 1, "level", "not valid YAML: " + error.msg);
  }
  YamlRecordReader reader(m_context, file, document, "");
  reader.str("levelId", level.levelId);
  reader.str("text2", level.text2);
  reader.str("nameKey", level.nameKey);
  reader.str("text7", level.text7);
  reader.str("text8", level.text8);
  reader.strList("themes", level.themes);
  reader.str("nextRules", level.nextRules);
  reader.str("nextLevelId", level.nextLevelId);
  reader.intList("encounters", level.encounters, kEncounter);
  reader.list("playerSlots", level.playerSlots, [](auto& v, auto& slot) { visitPlayerSlot(v, slot); });
  reader.list("spawnPools", level.spawnPools, [](auto& v, auto& pool) { visitSpawnPoolHeader(v, pool); });
  const YAML::Node mapNode = reader.field("map");
  const YAML::Node variants = reader.field("variants");
  reader.finish();
  if (m_context.failed()) return;
  // Tested before the suffix is added, because a suffix would make a missing id look like a
  // present one.
  if (level.levelId.empty()) return m_context.fail(file, 1, "levelId", "missing: every level has an id");
  // Each copy reads the same level file, so the suffix is what keeps define() from seeing the id
  // as a duplicate.
  level.levelId += m_context.suffix();
  if (!m_context.define(RefKind::Level, level.levelId)) {
    return m_context.fail(file, lineOf(document["levelId"]), "levelId", "the id is used by another level");
  }
  if (!mapNode.IsDefined() || !mapNode.IsScalar()) return reader.fail("map", document, "missing: the level's Tiled map");
  // The joined path serves as the cache key and, through m_mapFile, as the file name in later
  // messages about the map.
  if (!loadMap(folderOf(file) + mapNode.Scalar(), mapNode, reader)) return;
  level.width = m_map->width;
  level.height = m_map->height;
  m_tilesRead = false;

  // Points first: variants start at them.
  for (const TmxLayer& layer : m_map->layers) {
    if (layer.name != "Points" || m_context.failed()) continue;
    for (const TmxObject& object : layer.objects) {
      PropertyReader properties(m_context, m_mapFile, object.properties, owner(layer, object), object.line);
      LevelPoint point;
      point.name = object.name;
      double dx = 0;
      double dy = 0;
      if (point.name.empty()) return properties.failHere("a named position needs a name");
      if (!objectTile(object, properties, point.x, point.y, dx, dy)) return;
      // Nothing was asked of this reader, so a point that carries any custom property fails here.
      properties.finish();
      // Names must be unique because a variant picks its start by name alone.
      for (const LevelPoint& other : level.points) {
        if (other.name == point.name) return properties.failHere("the name \"" + point.name + "\" is used twice");
      }
      level.points.push_back(point);
    }
  }
  // Layers are appended in the order of the map, whatever their kind.
  for (const TmxLayer& layer : m_map->layers) {
    if (m_context.failed()) return;
    readLayer(layer, level);
  }
  if (!m_tilesRead && !m_context.failed()) {
    return m_context.fail(m_mapFile, 1, "layers", "the map has no \"Tiles\" layer of tile types");
  }

  if (variants.IsDefined() && !m_context.failed()) {
    if (!variants.IsSequence()) return reader.fail("variants", variants, "expected a list");
    level.variants.resize(variants.size());
    for (size_t i = 0; i < variants.size() && !m_context.failed(); ++i) {
      LevelVariant& variant = level.variants[i];
      YamlRecordReader element(m_context, file, variants[i], "variants[" + std::to_string(i) + "]");
      element.str("name", variant.name);
      element.strList("tags", variant.tags);
      std::string start;
      element.str("start", start);
      element.finish();
      if (m_context.failed()) return;
      const LevelPoint* point = nullptr;
      for (const LevelPoint& candidate : level.points) {
        if (candidate.name == start) point = &candidate;
      }
      // A variant without a start ends here too, since a point with an empty name was refused
      // above.
      if (!point) {
        return element.fail("start", variants[i], "names no position of the map's \"Points\" layer: \"" + start + "\"");
      }
      variant.startColumn = point->x;
      variant.startRow = point->y;
    }
  }
}

// Finds the tile under the object's centre, not under its stored corner. dx and dy are that
// centre's distance from the tile's centre, with dy growing downwards as in Tiled. Use the outputs
// only when it returns true, as column may already be written when the check fails.
bool LevelBuilder::objectTile(const TmxObject& object, PropertyReader& where, int& column, int& row, double& dx,
                              double& dy) {
  // Tiled writes any number it is given; the map's own size bounds an object's.
  const double mapWidth = double(m_map->width) * double(m_map->tileWidth);
  const double mapHeight = double(m_map->height) * double(m_map->tileHeight);
  if (!inRange(object.width, {0, mapWidth}) || !inRange(object.height, {0, mapHeight})) {
    char size[96];
    std::snprintf(size, sizeof size, "size %g x %g is out of range: at most the map's %g x %g pixels", object.width,
                  object.height, mapWidth, mapHeight);
    where.failHere(size);
    return false;
  }
  double x = object.x;
  double y = object.y;
  // The two kinds of object differ only in the vertical direction: at (100, 200) with size 40 x
  // 60, a tile object has its centre at (120, 170) and a plain one at (120, 230).
  if (object.gid != 0) {
    // Tile objects stand on their bottom-left corner.
    x += object.width / 2;
    y -= object.height / 2;
  } else {
    x += object.width / 2;
    y += object.height / 2;
  }
  int tiledRow = 0;
  // pixelToTile may give a column or row beyond the edges, so both are compared with the map's
  // size before anything is indexed by them.
  if (!m_map->pixelToTile(x, y, column, tiledRow) || column < 0 || tiledRow < 0 || column >= m_map->width ||
      tiledRow >= m_map->height) {
    where.failHere("lies outside the map");
    return false;
  }
  double cx = 0;
  double cy = 0;
  m_map->tileCentre(column, tiledRow, cx, cy);
  dx = x - cx;
  dy = y - cy;
  row = gameRow(tiledRow);
  return true;
}

// Reads a text property of the tile behind a gid; "" when there is no such tile or property. For
// "frame" the tile's image name is the substitute, so "tiles/grass_01.png" gives "grass_01".
std::string LevelBuilder::tileText(uint32_t gid, const char* property) {
  const TmxTile* tile = m_map->tileOf(gid);
  if (!tile) return {};
  const auto found = tile->properties.find(property);
  // A property that is present wins even when its value is empty; the image name is then not
  // tried.
  if (found != tile->properties.end()) return found->second.value;
  if (std::string(property) == "frame" && !tile->image.empty()) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string name = tile->image.substr(tile->image.find_last_of('/') + 1);
    return name.substr(0, name.find('.'));
  }
  return {};
}

// Returns the number stored with the frame in the named sheet, or -1 after recording an error. The
// first sheet with that name decides; later ones are not searched. The sprite sheets must already
// be in the database, as they are read without a test.
int32_t LevelBuilder::sheetIndex(const std::string& sheet, const std::string& frame, PropertyReader& where) {
  for (const SpriteSheetRecord& record : *m_db.sprites) {
    if (record.sheetName != sheet) continue;
    for (const auto& entry : record.frames) {
      if (entry.first == frame) return entry.second;
    }
    where.failHere("the sheet \"" + sheet + "\" has no frame \"" + frame + "\"");
    return -1;
  }
  where.failHere("no sprite sheet \"" + sheet + "\" in sheets.yaml (layers name the sheet they draw from)");
  return -1;
}

void LevelBuilder::readHeader(PropertyReader& properties, const TmxLayer& layer, LayerHeader& header, int32_t kind) {
  header.name = layer.name;
  header.kind = kind;
  header.zOrder = properties.integer("zOrder", 0, kAnyInt);
  header.value4 = properties.integer("value4", 0, kAnyInt);
  // Both names are read on every call, so both count as known to finish(). When both are present,
  // unitShader wins and text5 is only its fallback.
  header.text5 = properties.text("unitShader", properties.text("text5"));
  header.shader = properties.text("shader");
  header.requiredTag = properties.text("requiredTag");
  header.requiredTags = splitTags(properties.text("requiredTags"));
}

// Chooses the reading by the layer's kind and name. "SoundSpots" and "SpawnPools" fill lists of
// the level and add no layer record; "Units", the other object layers and the tile layers each
// append one. "Points" is skipped because build() has read it.
void LevelBuilder::readLayer(const TmxLayer& layer, LevelRecord& level) {
  const int32_t width = level.width;
  const int32_t height = level.height;
  if (layer.kind == TmxLayer::Objects && layer.name == "Points") return;
  if (layer.kind == TmxLayer::Objects && layer.name == "SoundSpots") {
    for (const TmxObject& object : layer.objects) {
      PropertyReader properties(m_context, m_mapFile, object.properties, owner(layer, object), object.line);
      SoundSpot spot;
      double dx = 0;
      double dy = 0;
      if (!objectTile(object, properties, spot.x, spot.y, dx, dy)) return;
      spot.soundName = properties.text("sound");
      spot.filterName = properties.text("filter");
      spot.range = properties.number("range", 1.0f, kTileDistance);
      spot.looping = properties.boolean("looping", false);
      properties.finish();
      if (spot.soundName.empty() && !m_context.failed()) return properties.failHere("a sound spot needs a \"sound\" property");
      level.soundSpots.push_back(spot);
    }
    return;
  }
  if (layer.kind == TmxLayer::Objects && layer.name == "SpawnPools") {
    for (const TmxObject& object : layer.objects) {
      PropertyReader properties(m_context, m_mapFile, object.properties, owner(layer, object), object.line);
      SpawnPoolEntry entry;
      double dx = 0;
      double dy = 0;
      // The object only marks the entry's tile; its offset within the tile is not kept.
      if (!objectTile(object, properties, entry.column, entry.row, dx, dy)) return;
      const std::string pool = properties.text("pool");
      entry.minimumDifficulty = properties.integer("minDifficulty", 0, kAnyInt);
      entry.maximumDifficulty = properties.integer("maxDifficulty", 0, kAnyInt);
      entry.value5 = properties.integer("value5", 0, kSpawnWeight);
      entry.text1 = properties.text("text1");
      entry.text2 = properties.text("text2");
      entry.allowOccupied = properties.boolean("allowOccupied", false);
      entry.spawnListName = properties.text("spawnList");
      properties.finish();
      if (m_context.failed()) return;
      if (!entry.spawnListName.empty()) {
        // With the suffix, the entry of a copied level refers to the spawn list of the same copy.
        // An entry without a list registers no reference.
        entry.spawnListName += m_context.suffix();
        m_context.expect(RefKind::SpawnList, entry.spawnListName,
                         m_mapFile + ":" + std::to_string(object.line) + ": " + owner(layer, object) + " property spawnList");
      }
      // The pools themselves come from the level file, which build() has read by now; the map can
      // only add entries to them.
      SpawnPoolData* target = nullptr;
      for (SpawnPoolData& candidate : level.spawnPools) {
        if (candidate.name == pool) target = &candidate;
      }
      if (!target) return properties.failHere("names no spawn pool of the level file: \"" + pool + "\"");
      target->entries.push_back(entry);
    }
    return;
  }

  PropertyReader properties(m_context, m_mapFile, layer.properties, owner(layer), layer.line);
  LevelLayerRecord record;
  if (layer.kind == TmxLayer::Objects && layer.name == "Units") {
    readHeader(properties, layer, record.header, 1);
    properties.finish();
    // The record has to be appended before the call, because readUnits() fills
    // level.layers.back(). readObjects() below depends on the same order.
    level.layers.push_back(std::move(record));
    readUnits(layer, level);
    return;
  }
  if (layer.kind == TmxLayer::Objects) {
    readHeader(properties, layer, record.header, 0);
    properties.finish();
    level.layers.push_back(std::move(record));
    readObjects(layer, level);
    return;
  }
  readHeader(properties, layer, record.header, 1);
  properties.finish();
  if (m_context.failed()) return;
  // Cells start at -1, which stands for no tile, so the loop can skip gid 0 in layers that may
  // have gaps.
  record.cells.assign(size_t(width) * size_t(height), -1);
  const bool tileTypes = layer.name == "Tiles";
  for (int32_t x = 0; x < width && !m_context.failed(); ++x) {
    for (int32_t y = 0; y < height && !m_context.failed(); ++y) {
      const int tiledRow = gameRow(y);
      // The gids run row by row from the top, the cells column by column from the bottom. In a map
      // 4 wide and 3 high, game cell (1, 0) reads gid 2 * 4 + 1 = 9 and writes cell 1 * 3 + 0 = 3.
      const uint32_t gid = layer.gids[size_t(tiledRow) * size_t(width) + size_t(x)];
      int16_t& cell = record.cells[size_t(x) * size_t(height) + size_t(y)];
      const std::string where = owner(layer) + " cell (" + std::to_string(x) + ", " + std::to_string(tiledRow) + ")";
      if (gid == 0) {
        // The first "Tiles" layer has to give every cell a type; a further layer of that name may
        // leave cells empty. The message shows the Tiled row, which is the one seen in the editor.
        if (tileTypes && !m_tilesRead) return m_context.fail(m_mapFile, layer.line, where, "has no tile type");
        continue;
      }
      if (tileTypes) {
        const std::string type = tileText(gid, "tileType");
        int32_t index = -1;
        // Names are tried before numbers, so a tile type called "3" is found by its name even if
        // it stands elsewhere in the list.
        for (size_t t = 0; m_db.tiles && t < m_db.tiles->size(); ++t) {
          if ((*m_db.tiles)[t].name == type) index = static_cast<int32_t>(t);
        }
        // A number names the tile type at that place of tiles.yaml.
        char* end = nullptr;
        const long number = std::strtol(type.c_str(), &end, 10);
        const long count = m_db.tiles ? static_cast<long>(m_db.tiles->size()) : 0;
        // The text must be a number to its end and below the list's size: with 5 tile types "4" is
        // accepted, while "5" and "4a" are unknown types.
        if (index < 0 && !type.empty() && *end == '\0' && number >= 0 && number < count) {
          index = static_cast<int32_t>(number);
        }
        if (index < 0) {
          return m_context.fail(m_mapFile, layer.line, where,
                                type.empty() ? "its tile has no \"tileType\" property"
                                             : "unknown tile type \"" + type + "\" (tiles.yaml lists them)");
        }
        cell = static_cast<int16_t>(index);
      } else {
        PropertyReader cellWhere(m_context, m_mapFile, {}, where, layer.line);
        // A tile layer other than "Tiles" is named after the sprite sheet it draws from. On
        // failure the cell gets -1 and the recorded error ends both loops.
        cell = static_cast<int16_t>(sheetIndex(layer.name, tileText(gid, "frame"), cellWhere));
      }
    }
  }
  if (tileTypes) m_tilesRead = true;
  level.layers.push_back(std::move(record));
}

// Fills the unit grid of the layer just appended, one cell per tile. The objects' offsets within
// their tiles are not used, so a unit belongs to the tile its centre is on.
void LevelBuilder::readUnits(const TmxLayer& layer, LevelRecord& level) {
  LevelLayerRecord& record = level.layers.back();
  record.units.assign(size_t(level.width) * size_t(level.height), UnitCell());
  for (const TmxObject& object : layer.objects) {
    PropertyReader properties(m_context, m_mapFile, object.properties, owner(layer, object), object.line);
    int column = 0;
    int row = 0;
    double dx = 0;
    double dy = 0;
    if (!objectTile(object, properties, column, row, dx, dy)) return;
    std::string unit = properties.text("unit");
    // A "unit" property on the object overrides that of its tile, so one tile can stand for a
    // default unit.
    if (unit.empty()) unit = tileText(object.gid, "unit");
    UnitCell cell;
    cell.playerIndex = static_cast<int16_t>(properties.integer("player", -1, kAnyShort));
    cell.unitValue = static_cast<int16_t>(properties.integer("value", 0, kAnyShort));
    // The object's name in Tiled becomes the unit's own name; the unit type comes from the
    // property.
    cell.unitName = object.name;
    properties.finish();
    if (m_context.failed()) return;
    // Unit ids in the database carry the suffix of their copy, so the id looked up needs it too.
    // The messages below use the id as it was written.
    const std::string id = unit + m_context.suffix();
    int32_t index = -1;
    for (size_t u = 0; m_db.units && u < m_db.units->size(); ++u) {
      if ((*m_db.units)[u].id == id) index = static_cast<int32_t>(u);
    }
    if (index < 0) {
      return properties.failHere(unit.empty() ? "a unit needs a \"unit\" property (or a tile that has one)"
                                              : "unknown unit \"" + unit + "\" (units.yaml lists them)");
    }
    // The index is stored in 16 bits, and copies enlarge the list: 400 units in 100 copies reach
    // index 39999, beyond the limit of 32767.
    if (index > INT16_MAX) return properties.failHere("unit index " + std::to_string(index) + " does not fit the map");
    cell.definitionIndex = static_cast<int16_t>(index);
    UnitCell& target = record.units[size_t(column) * size_t(level.height) + size_t(row)];
    // A cell is free while its definitionIndex is negative, so this must be tested before the cell
    // is written. One tile holds one unit per layer.
    if (target.definitionIndex >= 0) return properties.failHere("stands on a tile that another unit holds");
    target = cell;
  }
}

// Fills the objects of the layer just appended, turning their places and sizes from the map's
// pixels into the game's. "Animations" and "SpineSkins" layers look names up in their own lists;
// other layers are named after a sprite sheet.
void LevelBuilder::readObjects(const TmxLayer& layer, LevelRecord& level) {
  LevelLayerRecord& record = level.layers.back();
  const bool animations = layer.name == "Animations";
  const bool skeletons = layer.name == "SpineSkins";
  // Clearing the lowest bit makes the tile size even. The max() keeps a width of 0 or 1 from
  // causing a division by zero.
  const double scaleX = gameTileWidth() / std::max(1, m_map->tileWidth & ~1);
  // Distance between rows of the Tiled hex map. A tile height of 54 with a side length of 27 gives
  // (54 - 27) / 2 + 27 = 40 in whole numbers, so scaleY becomes 40.5 / 40 = 1.0125.
  const int tiledRowHeight = ((m_map->tileHeight & ~1) - m_map->hexSideLength) / 2 + m_map->hexSideLength;
  const double scaleY = gameRowHeight() / std::max(1, tiledRowHeight);
  for (const TmxObject& object : layer.objects) {
    PropertyReader properties(m_context, m_mapFile, object.properties, owner(layer, object), object.line);
    LevelObjectRecord o;
    int column = 0;
    int row = 0;
    double dx = 0;
    double dy = 0;
    if (!objectTile(object, properties, column, row, dx, dy)) return;
    // Odd game rows are shifted right by half a tile, so the parity is that of the flipped row and
    // not of the Tiled row.
    o.x = static_cast<int32_t>(std::lround(column * gameTileWidth() + (row & 1) * gameTileWidth() * 0.5 + dx * scaleX));
    // dy grows downwards and game rows grow upwards, hence the minus. For row 2, dy 10 and scale
    // 1.0125 this is 81 - 10.125 = 70.875, rounded to 71.
    o.y = static_cast<int32_t>(std::lround(row * gameRowHeight() - dy * scaleY));
    // Despite their names, offsetX and offsetY receive the object's scaled width and height.
    o.offsetX = static_cast<int32_t>(std::lround(object.width * scaleX));
    o.offsetY = static_cast<int32_t>(std::lround(object.height * scaleY));
    o.height = properties.integer("elevation", 0, kElevation);
    o.value4 = properties.integer("value4", 0, kAnyInt);
    if (animations) {
      // The object's own property comes first, the one on its tile is the fallback.
      std::string name = properties.text("animation", tileText(object.gid, "animation"));
      o.nameIndex = -1;
      for (size_t a = 0; m_db.animations && a < m_db.animations->size(); ++a) {
        if ((*m_db.animations)[a].name == name) o.nameIndex = static_cast<int32_t>(a);
      }
      if (o.nameIndex < 0) properties.failHere("unknown animation \"" + name + "\" (animations.yaml lists them)");
    } else if (skeletons) {
      const std::string name = properties.text("skeleton");
      o.nameIndex = -1;
      for (const SkeletonBoundsRecord& skeleton : *m_db.skeletons) {
        // This stores the index kept in the skeleton record, whereas animations above use their
        // place in the list.
        if (skeleton.name == name) o.nameIndex = skeleton.index;
      }
      if (o.nameIndex < 0) properties.failHere("unknown skeleton \"" + name + "\" (skeletons.yaml lists them)");
      o.skin = properties.text("skin");
      o.animation = properties.text("animation");
      o.interactive = properties.boolean("interactive", false);
      // The properties in this block are known only for interactive objects. On any other object
      // they are never asked for, so finish() rejects them as unknown.
      if (o.interactive) {
        o.text1 = properties.text("script");
        o.text2 = properties.text("name");
        o.value1 = properties.integer("activation", 0, kAnyInt);
        o.value3 = properties.integer("state", 0, kAnyInt);
        o.value2 = properties.integer("rewardMode", 0, kAnyInt);
        o.value5 = properties.integer("radius", 0, kTileDistance);
        o.text3 = properties.text("value0");
        o.text4 = properties.text("value1");
        o.text5 = properties.text("value2");
        o.text6 = properties.text("value3");
        // A saved battle finds the object's state again by this id.
        o.text7 = properties.text("id");
        if (o.text7.empty()) properties.failHere("an interactive object needs its \"id\"");
        o.tileColumn = column;
        o.tileRow = row;
        const std::string icon = properties.text("icon");
        for (const SkeletonBoundsRecord& skeleton : *m_db.skeletons) {
          if (!icon.empty() && skeleton.name == icon) o.iconIndex = skeleton.index;
        }
      }
    } else {
      // sheetIndex() records its own error, so the -1 it may return needs no test here.
      o.nameIndex = sheetIndex(layer.name, properties.text("frame", tileText(object.gid, "frame")), properties);
    }
    properties.finish();
    // Failures above do not return at once; this test keeps an object with an unresolved name out
    // of the record.
    if (m_context.failed()) return;
    record.objects.push_back(o);
  }
}

}  // namespace

// Each copy builds the whole list again under its own suffix. The first error ends the work, and
// the records built so far stay in the database.
void readCampaigns(SourceContext& context, const std::string& dir, int copies) {
  using namespace fields;
  // Created before any test, so the section exists, though empty, even when there is no
  // campaigns.yaml.
  auto& campaigns = context.database().campaigns.emplace();
  if (context.failed()) return;
  const std::string file = "campaigns.yaml";
  struct stat info;
  // A missing campaigns.yaml is not an error; it means there are no campaigns.
  if (stat((dir + "/" + file).c_str(), &info) != 0) return;
  YAML::Node document;
  try {
    document = YAML::LoadFile(dir + "/" + file);
  } catch (const YAML::Exception& error) {
    return context.fail(file, error.mark.line + 1, "campaigns", "not valid YAML: " + error.msg);
  }
  YamlRecordReader top(context, file, document, "");
  const YAML::Node list = top.field("campaigns");
  top.finish();
  if (context.failed()) return;
  if (!list.IsSequence()) return context.fail(file, lineOf(document), "campaigns", "expected a list");
  // Lives across all copies and campaigns, so a map used by several levels is parsed once.
  std::map<std::string, TmxMap> maps;
  // Sized for all copies at once, so the references into it taken below stay valid.
  campaigns.resize(list.size() * static_cast<size_t>(copies));
  for (int copy = 0; copy < copies && !context.failed(); ++copy) {
    // Has to come before the copy's ids are built, as suffix() depends on the current copy.
    context.setCopy(copy);
    for (size_t i = 0; i < list.size() && !context.failed(); ++i) {
      // Copies lie one after another: with 3 campaigns, campaign 1 of copy 2 is record 2 * 3 + 1 =
      // 7.
      CampaignRecord& campaign = campaigns[copy * list.size() + i];
      YamlRecordReader reader(context, file, list[i], "campaigns[" + std::to_string(i) + "]");
      visitCampaignHeader(reader, campaign);
      std::vector<std::string> levelFiles;
      const YAML::Node levels = reader.field("levels");
      reader.finish();
      if (context.failed()) return;
      // As with levels, the empty id has to be caught before the suffix is added.
      if (campaign.id.empty()) return context.fail(file, lineOf(list[i]), "campaigns[" + std::to_string(i) + "]", "has no id");
      campaign.id += context.suffix();
      if (!levels.IsSequence()) return reader.fail("levels", list[i], "expected a list of level files");
      campaign.levels.resize(levels.size());
      for (size_t l = 0; l < levels.size() && !context.failed(); ++l) {
        if (!levels[l].IsScalar()) return reader.fail("levels", levels[l], "expected a level file name");
        // A new builder per level starts without a map; only the cache is carried over.
        LevelBuilder builder(context, dir, maps);
        builder.build(levels[l].Scalar(), campaign.levels[l]);
      }
    }
  }
  // Code that uses the context after this gets the suffix of copy 0 again, not that of the last
  // copy.
  context.setCopy(0);
}

}  // namespace content
}  // namespace vorrak

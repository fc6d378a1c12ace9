#ifndef VORRAK_DATA_WORLDDATA_H
#define VORRAK_DATA_WORLDDATA_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorrak {

/// Index-to-name tables by table name: one per sprite sheet (frame index to frame name),
/// "Animations" and "SpineSkins". The boot scene passes one set to all five loads.
class NameTableSet {
 public:
  using Table = std::map<int32_t, std::string>;

  /// The table of that name; an empty one when there is none.
  const Table& getTable(const std::string& name) const;
  /// The name at an index of a table; "" when either is missing.
  const std::string& getName(const std::string& table, int32_t index) const;
  void setTable(const std::string& name, Table table) { m_tables[name] = std::move(table); }
  bool hasTable(const std::string& name) const { return m_tables.count(name) != 0; }

 private:
  std::map<std::string, Table> m_tables;
};

/// A sprite sheet's frame table as the database lists it.
struct SpriteSheetRecord {
  std::string tag = "SSHT";  ///< entries with another tag carry nothing
  std::string sheetName;
  std::vector<std::pair<std::string, int32_t>> frames;  ///< frame name, frame index
};

/// A frame animation of level objects.
struct FrameAnimationData {
  /// The animation of that name, or null.
  static const FrameAnimationData* find(const std::string& name);
  static const std::map<std::string, FrameAnimationData>& getTable();

  std::string name;
  bool loops = false;
  int32_t pauseMin = 0;  ///< seconds
  int32_t pauseMax = 0;  ///< seconds; above 0 waits a random pause after each run
  int32_t frameRate = 0;
  std::vector<std::string> frames;
  float frameDelay = 0.0f;  ///< 1 / frameRate, set when read
};

/// A skeleton's bounds in pixels and its entry in "SpineSkins".
struct SkeletonBoundsRecord {
  std::string name;
  int32_t index = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t x = 0;
  int32_t y = 0;
};

/// A rectangle in points.
struct LevelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const LevelRect& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
};

/// A map theme: colours, shaders, music and ambience.
struct ThemeData {
  /// The first theme whose name equals `name` exactly, or null.
  static const ThemeData* getByName(const std::string& name);
  /// The first theme whose resource name (altName, stored in lower case) equals `name`
  /// lower-cased, or null.
  static const ThemeData* getByResourceName(const std::string& name);
  /// Null for an index outside the table.
  static const ThemeData* getByIndex(int index);
  static const std::vector<ThemeData>& getTable();

  /// A colour's four bytes in memory order (red in the low byte, alpha in the high one): kind 0
  /// colour 0, kind 1 colour 1, any other kind colour 1 with alpha 0.
  uint32_t getColor(int kind) const;

  std::string name;
  std::string altName;  ///< the resource name
  /// Red, green, blue, alpha: 0 the battle's clear colour and the fog's tint, 3 and 4 the range
  /// border backgrounds, 5 ability range, 6 fire range, 7 impact preview.
  std::array<std::array<uint8_t, 4>, 8> colours{};
  std::string layerShader;
  std::string objectShader;
  std::string unitShader;
  int32_t ambientSetId = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  std::vector<std::string> music;
  std::vector<std::string> music2;
  std::vector<std::string> ambientLoops;
  std::vector<std::string> ambientEffects;
};

/// A tile type, indexed by its number in the table.
struct TileTypeData {
  static const std::vector<TileTypeData>& getTable();

  int32_t wayCost = 1;  ///< -1: impassable
  int32_t value2 = 0;
  int32_t value3 = 0;
  int32_t sightBonus = 0;
  bool blocksSightMode1 = false;
  bool blocksSightMode0 = false;
  bool overlooksBlockers = false;
  std::string name;
  bool flag9 = false;
  bool flag10 = false;
  bool allowsSupply = false;
  bool flag13 = false;
};

}  // namespace vorrak

#endif

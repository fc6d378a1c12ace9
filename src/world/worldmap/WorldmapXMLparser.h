#ifndef VORRAK_WORLDMAP_WORLDMAPXMLPARSER_H
#define VORRAK_WORLDMAP_WORLDMAPXMLPARSER_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "files/GxSAXParser.h"

namespace vorrak {

class WorldMapData;

/// Reads the world map's TMX file into a WorldMapData: the picture of the tileset "map_gfx",
/// the terrain grid of the tile layer (stored as `tile` elements; the gid is the terrain kind),
/// the properties `startX`/`startY` and the objects of the object group "locations", whose
/// tile numbers become icon names through the icon table. Lives for one parse.
class WorldmapXMLparser : public gx::GxSAXDelegator {
 public:
  static constexpr const char* kIconTable = "gfx/worldmap/world_map_icons/icon_table.csv";
  /// A layer larger than this is refused: one log line, and the parse leaves an empty model.
  static constexpr int kMaxGridSide = 1024;
  static constexpr int64_t kMaxGridCells = 256 * 1024;

  WorldmapXMLparser() = default;
  WorldmapXMLparser(const WorldmapXMLparser&) = delete;
  WorldmapXMLparser& operator=(const WorldmapXMLparser&) = delete;

  /// Reads the icon table, then the file at the full path into the data; the engine parser's
  /// answer (false, with nothing read, for a missing or malformed file).
  bool parse(const std::string& path, WorldMapData& data);
  /// The same for a document in memory.
  bool parseText(const std::string& xml, WorldMapData& data);

  void startElement(void* context, const char* name, const char** attributes) override;
  void endElement(void* context, const char* name) override;
  void textHandler(void* context, const char* text, int length) override {}

  /// The kept lines of the icon table as the last parse read them: every line that does not
  /// begin with '#', unchanged. Icon index n names entry n.
  static const std::vector<std::string>& getIconList();
  /// Replaces the icon list by the kept lines of a table's text.
  static void readIconTable(const std::string& text);

 private:
  enum Tag : int {
    kTagOther = 0,
    kTagMap = 1,
    kTagTileset = 2,
    kTagObjectGroup = 3,
    kTagLayer = 4,
    kTagData = 5,
    kTagTile = 6,
    kTagImage = 7,
    kTagObject = 8,
    kTagProperties = 9,
    kTagProperty = 10,
  };
  enum class PropertyTarget { kNone, kMap, kLocation };
  using Attributes = std::map<std::string, std::string>;

  void begin(WorldMapData& data);
  bool finish(bool parsed);
  void startLayer(const Attributes& attributes);
  void startObject(const Attributes& attributes);
  void applyProperty(const Attributes& attributes);
  std::string iconForGid(int gid) const;

  WorldMapData* m_data = nullptr;
  Tag m_current = kTagOther;
  std::vector<Tag> m_enclosing;
  bool m_inMapPicture = false;
  bool m_inLocationGroup = false;
  PropertyTarget m_propertyTarget = PropertyTarget::kNone;
  int m_currentLocation = -1;  ///< index into the data's locations; -1 for none
  std::string m_currentTileset;
  std::map<std::string, int> m_firstGids;  ///< "locations_" tileset name → first gid
  bool m_refused = false;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_TOOLS_CONTENT_TMXMAP_H
#define VORRAK_TOOLS_CONTENT_TMXMAP_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorrak {
namespace content {

/// A custom property of a map, layer, tile or object as Tiled writes it.
struct TmxProperty {
  std::string type = "string";  ///< string, int, float, bool, ...
  std::string value;
  int line = 0;
};
using TmxProperties = std::map<std::string, TmxProperty>;

struct TmxTile {
  TmxProperties properties;
  std::string image;  ///< image file of a collection tile
};

struct TmxTileset {
  uint32_t firstGid = 1;
  std::string name;
  std::map<uint32_t, TmxTile> tiles;  ///< by local id
};

struct TmxObject {
  int id = 0;
  std::string name;
  std::string type;  ///< "type" or "class"
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  uint32_t gid = 0;  ///< a tile object's tile, else 0
  TmxProperties properties;
  int line = 0;
};

struct TmxLayer {
  enum Kind { Tiles, Objects };
  Kind kind = Tiles;
  std::string name;
  TmxProperties properties;
  std::vector<uint32_t> gids;  ///< row by row from the top, flip bits cleared
  std::vector<TmxObject> objects;
  int line = 0;
};

/// What the content compiler reads of a Tiled map: a hexagonal map, its tilesets and its layers.
struct TmxMap {
  int width = 0;
  int height = 0;
  int tileWidth = 0;
  int tileHeight = 0;
  int hexSideLength = 0;
  std::vector<TmxTileset> tilesets;
  std::vector<TmxLayer> layers;

  /// The tile of a gid and the tileset it belongs to; null for gid 0 or an unknown gid.
  const TmxTile* tileOf(uint32_t gid, const TmxTileset** tileset = nullptr) const;
  /// The tile (column, row counted from the top) whose centre lies nearest to a pixel position;
  /// false for a position that is no number or lies further than two tiles off the map.
  bool pixelToTile(double x, double y, int& column, int& row) const;
  /// The centre of a tile in Tiled's pixels.
  void tileCentre(int column, int row, double& x, double& y) const;
  /// Whether Tiled shifts that row (counted from the top) right by half a tile.
  bool isShifted(int row) const { return (row & 1) == (staggerEven ? 0 : 1); }

  bool staggerEven = false;
};

/// Most tiles all the tile layers of one map may hold together (16 MiB of tile numbers).
constexpr size_t kMaxMapTiles = size_t(1) << 22;
/// The largest tile width or height in pixels.
constexpr int kMaxTilePixels = 1024;

/// The folder part of a path, ending in '/'; "" when the path names none.
std::string folderOf(const std::string& path);

/// Reads a TMX file; "" on success, else "file:line: message".
std::string readTmxMap(const std::string& path, TmxMap& map);

}  // namespace content
}  // namespace vorrak

#endif

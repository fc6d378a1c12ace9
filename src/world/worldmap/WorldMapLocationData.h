#ifndef VORRAK_WORLDMAP_WORLDMAPLOCATIONDATA_H
#define VORRAK_WORLDMAP_WORLDMAPLOCATIONDATA_H

#include <cstdint>
#include <string>
#include <vector>

#include "battle/FixedLocationData.h"

namespace vorrak {

class DataChunkInputStream;
class DataChunkOutputStream;

/// A location object of the world map: its name (also its id in the location table), icon,
/// state, position and the table rows of that id.
struct WorldMapLocationData {
  virtual ~WorldMapLocationData() = default;

  /// Name, icon, then state, x and y as int16; reading finds the table rows again.
  void load(DataChunkInputStream& stream);
  void save(DataChunkOutputStream& stream) const;
  /// One of the fixed rows whose variant (such as "MAP_NORMAL") is the name, drawn with the
  /// global generator when several fit; null when none does.
  FixedLocationData::Handle pickFixedData(const std::string& variant) const;

  std::string name;
  std::string icon;
  int32_t state = 1;  ///< 1 normal, 2 locked, 3 invisible
  int32_t x = 0;
  int32_t y = 0;
  bool start = false;  ///< where a new game begins; not saved
  std::vector<FixedLocationData::Handle> fixedData;
};

}  // namespace vorrak

#endif

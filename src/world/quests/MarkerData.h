#ifndef VORRAK_QUESTS_MARKERDATA_H
#define VORRAK_QUESTS_MARKERDATA_H

#include <string>

#include "core/Coordinate.h"

namespace vorrak {

/// A quest marker to put on the map (messages 189 and 191): on a tile, or on the objects of a
/// name.
struct MarkerData {
  std::string name;
  Coordinate tile;
  std::string targetName;
  bool crosshair = false;
  bool visible = true;
  /// Units named like the target with "_spawn" after it count as well.
  bool withSpawnSuffix = false;
};

}  // namespace vorrak

#endif

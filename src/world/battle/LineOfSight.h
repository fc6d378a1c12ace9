#ifndef VORRAK_BATTLE_LINEOFSIGHT_H
#define VORRAK_BATTLE_LINEOFSIGHT_H

#include <functional>
#include <set>
#include <vector>

#include "core/Coordinate.h"

namespace vorrak {

class ActorObject;
class HexMap;
class Unit;

/// What a line of sight is for: seeing, or an ability's line.
enum TileMode : int { kTileModeSight = 0, kTileModeAbilityLine = 1 };

// The line of sight on the hex map. A line walks the tiles between two tile centres (both of a
// pair it passes between) and is stopped by a tile within half a tile width of the straight
// line whose type blocks the mode, unless the line starts on a tile that sees over blockers.
// Main thread and the planner's worker; they only read the map.
namespace Utility {

/// False when either end is not a tile of the map. The target itself is tested only for ability
/// lines. `visitor`, when given, hears every tile on the line that does not block.
bool testLineOfSight(TileMode mode, HexMap* map, const Coordinate& from, const Coordinate& to,
                     const std::function<void(const Coordinate&)>& visitor = nullptr);
/// The candidates in line of sight of any source on the current map, and the sources themselves
/// when `keepSources` (never otherwise, even when they are candidates).
std::set<Coordinate> filterTilesInLineOfSight(TileMode mode, const std::vector<Coordinate>& sources,
                                              const std::set<Coordinate>& candidates, bool keepSources);
/// The same on the given map.
std::set<Coordinate> filterTilesInLineOfSight(TileMode mode, HexMap* map, const std::vector<Coordinate>& sources,
                                              const std::set<Coordinate>& candidates, bool keepSources);
/// The same from the tiles the unit occupies; `range` is not used.
std::set<Coordinate> filterTilesInLineOfSightOfUnit(TileMode mode, Unit* unit, int range,
                                                    const std::set<Coordinate>& candidates, bool keepSources);
/// Whether a tile of the actor's map object lies within `range` steps of a source (a range of 0
/// or less reaches nothing), is not a source and is in line of sight of one.
bool isObjectInSightRange(TileMode mode, const std::vector<Coordinate>& sources, ActorObject* object, int range);

}  // namespace Utility

}  // namespace vorrak

#endif

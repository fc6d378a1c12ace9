#ifndef VORRAK_CORE_LINEOFSIGHT_H
#define VORRAK_CORE_LINEOFSIGHT_H

#include <functional>
#include <set>

#include "core/Coordinate.h"

namespace vorrak {

class Unit;

/// The candidates visible from any of the unit's occupied tiles in a line-of-sight mode (0 or
/// 1), the unit's own tiles only with `keepSources`.
using LineOfSightFilter = std::function<std::set<Coordinate>(int mode, Unit* unit, int range,
                                                             const std::set<Coordinate>& candidates, bool keepSources)>;

/// Installs the battle's line-of-sight test; an empty one restores the default, which sees
/// every candidate.
void setLineOfSightFilter(LineOfSightFilter filter);
/// The installed test, used by the sight range and the threat map.
std::set<Coordinate> filterTilesInLineOfSight(int mode, Unit* unit, int range, const std::set<Coordinate>& candidates,
                                              bool keepSources);

}  // namespace vorrak

#endif

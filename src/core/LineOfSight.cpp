/*
 * Sends visibility questions to a replaceable test. Without one, mode and range are ignored and
 * the candidates come back, less the unit's own tiles unless keepSources is set.
 */
#include "core/LineOfSight.h"

#include "units/Unit.h"

namespace vorrak {

namespace {

LineOfSightFilter& installedFilter() {
  static LineOfSightFilter filter;
  return filter;
}

}  // namespace

void setLineOfSightFilter(LineOfSightFilter filter) { installedFilter() = std::move(filter); }

std::set<Coordinate> filterTilesInLineOfSight(int mode, Unit* unit, int range, const std::set<Coordinate>& candidates,
                                              bool keepSources) {
  if (const LineOfSightFilter& filter = installedFilter()) return filter(mode, unit, range, candidates, keepSources);
  std::set<Coordinate> visible = candidates;
  if (!keepSources && unit) {
    // With candidates A and B and the unit standing on A, only B remains.
    for (const Coordinate& source : unit->getOccupiedTiles()) visible.erase(source);
  }
  return visible;
}

}  // namespace vorrak

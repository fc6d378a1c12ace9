#ifndef VORRAK_MAP_IMAPTARGETING_H
#define VORRAK_MAP_IMAPTARGETING_H

#include "core/Coordinate.h"

namespace vorrak {

class AbilityData;
class Unit;

/// The cast that waits for a target, as the map's taps and crosshair drags read it. The map's
/// ability casting component provides it.
class IMapTargeting {
 public:
  /// 0 nothing is being cast; 1 a unit target is awaited; 2 a tile target, chosen with the
  /// crosshair.
  enum State { kNotTargeting = 0, kUnitTarget = 1, kTileTarget = 2 };

  virtual ~IMapTargeting() = default;
  virtual int getTargetingState() const = 0;
  /// The valid tiles are the GxArray of tiles under "ability.range" in the caster's context.
  virtual bool hasRangeList() const = 0;
  virtual Unit* getCaster() const = 0;
  /// The ability of the current cast; null when there is none.
  virtual const AbilityData* getCastAbility() const = 0;
  /// The cast's target tiles hold exactly one tile.
  virtual bool hasSingleTargetTile() const = 0;
  /// The first of the cast's target tiles; false when it has none.
  virtual bool getFirstTargetTile(Coordinate& tile) const = 0;
};

}  // namespace vorrak

#endif

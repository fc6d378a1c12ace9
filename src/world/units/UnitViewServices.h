#ifndef VORRAK_UNITS_UNITVIEWSERVICES_H
#define VORRAK_UNITS_UNITVIEWSERVICES_H

#include <vector>

#include "base/GxGeometry.h"
#include "core/ServiceSlot.h"

namespace vorrak {

class AbilityData;
class AbilityTaskData;
class BuffEffectData;
class MapObject;
class Unit;
class UnitSaveState;

/// What a unit's pictures and voice ask of parts of the battle that are built apart: the action
/// recorder, the effect anchor points, the magical link and the cast records; the unit's effect
/// list and save state are read from the unit, anchors and links are placed through the battle
/// utilities and MagicalLink. A battle installs the full one for the recorder; tests install
/// doubles.
class UnitViewServices : public ServiceSlot<UnitViewServices> {
 public:
  virtual ~UnitViewServices() = default;

  /// True while a replay, a hidden computer turn or a load runs: visuals jump to their end.
  virtual bool isActionHidden() { return false; }
  /// True while a recorded turn is replayed.
  virtual bool isReplaying() { return false; }
  /// Whether the save state holds the record of a channelled ability in progress (chunk 45).
  virtual bool holdsChannelRecord(UnitSaveState* state);
  /// The definitions of the effects acting on the unit, in the order of its effect list.
  virtual std::vector<const BuffEffectData*> getEffectDefinitions(Unit& unit);
  /// A random point of the unit's visual for an anchor mode (in the visual node's parent's
  /// space), retried until the visual contains it: Utility::getEffectAnchorPosition within the
  /// visual's bounds; (0, 0) without a visual.
  virtual gx::GxPoint getEffectAnchorPosition(Unit* unit, int mode);
  /// The beam between a summoned unit and its summoner (autoreleased), or null: a MagicalLink of
  /// type 1 when `outward` (the summoner pays for the unit's death), else of type 0.
  virtual MapObject* createMagicalLink(Unit* from, Unit* to, bool outward);
  virtual bool linkConnects(MapObject* link, Unit* unit);
  /// Fades the link out over the seconds (at once for 0) and removes it from the map.
  virtual void fadeOutLink(MapObject* link, float seconds);
  /// The ability a cast task executes, or null.
  virtual const AbilityData* getCastAbility(const AbilityTaskData& task);
};

}  // namespace vorrak

#endif

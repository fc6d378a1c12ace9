#ifndef VORRAK_CORE_PLAYERSERVICES_H
#define VORRAK_CORE_PLAYERSERVICES_H

#include <memory>

#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "core/ServiceSlot.h"

namespace gx {
class GxAction;
}

namespace vorrak {

struct AbilityCastingInfo;
class HexMap;
class HexTile;
class Player;
class Unit;

/// What players ask of battle parts that are built apart: the action recorder, the units'
/// effects and queued casts, and the moves of the map's view. The defaults answer for a battle
/// without recorder, effects or queued casts, and move the map node directly; a battle
/// installs the full services, tests install doubles.
class PlayerServices : public ServiceSlot<PlayerServices> {
 public:
  virtual ~PlayerServices() = default;

  /// A recorded turn waits to be replayed.
  virtual bool hasReplay() { return false; }
  /// The battle's actions are being recorded; the units' answer by default.
  virtual bool isRecording();
  /// One of the unit's active buffs holds a direct effect.
  virtual bool hasActiveDirectEffect(Unit* unit) { return false; }
  /// Counts down the buffs that the player's units put on the unit; true when one changed.
  virtual bool countDownBuffs(Unit* unit, Player* player) { return false; }
  /// The casting fields of the channelled cast the unit's ability component holds, or null.
  virtual std::shared_ptr<AbilityCastingInfo> copyQueuedCast(Unit* unit);

  /// The map position that puts the tile in the middle of the screen at the scale.
  virtual gx::GxPoint getPositionCentring(HexMap* map, const Coordinate& tile, float scale);
  /// Fits the map's view to the visible part of the screen at the scale.
  virtual void centreView(HexMap* map, float scale);
  /// An action that moves the map's view to the tile in `duration` seconds.
  virtual gx::GxAction* createMoveAction(HexMap* map, HexTile* tile, float duration);
};

}  // namespace vorrak

#endif

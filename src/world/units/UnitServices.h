#ifndef VORRAK_UNITS_UNITSERVICES_H
#define VORRAK_UNITS_UNITSERVICES_H

#include <string>
#include <vector>

#include "core/Coordinate.h"
#include "core/ServiceSlot.h"

namespace vorrak {

class AbilityData;
class AbilityFormula;
class AbilityProgress;
class ActorObject;
class BuffEffectData;
class Effect;
class GameObject;
class MapObject;
class Player;
class Unit;
class UnitCooldowns;
struct AbilityCastingInfo;
struct AbilityTargetInfo;
struct CustomTooltipInfo;
struct DamageRecord;
struct FactionData;
struct PassiveModifierSet;

/// What units ask of the players, the ability formulas and effects, the balance rules and the
/// achievements. The default asks the players, the formulas, the effects and the balance rules
/// themselves; achievements hear nothing until they are built. Tests install doubles.
class UnitServices : public ServiceSlot<UnitServices> {
 public:
  virtual ~UnitServices() = default;

  // The owning player.
  /// Null without faction.
  virtual const FactionData* getFactionData(Player* player);
  virtual std::string getFactionId(Player* player);
  /// True for the computer and the neutral player.
  virtual bool isAi(Player* player);
  /// The human player class.
  virtual bool isHuman(Player* player);
  /// The player's list of units; adds when absent and retains.
  virtual void addUnit(Player* player, Unit* unit);
  /// The player's list of map objects (dead units among them); adds when absent and retains.
  virtual void addMapObject(Player* player, Unit* unit);
  /// Takes the unit out of both lists.
  virtual void removeUnit(Player* player, Unit* unit);
  /// The player's units, read in place; empty without a player.
  virtual const std::vector<Unit*>& getUnits(Player* player);

  // Ability numbers, evaluated for a caster (and a target, either may be null) at a progress.
  /// The ability's cost in one resource (0 health, 1 action points, 2 mana); the default is the
  /// ability's own, as are the cast conditions.
  virtual float getResourceCost(const AbilityData& ability, Unit& unit, const AbilityProgress& progress, int kind);
  virtual bool checkCastConditions(const AbilityData& ability, Unit& caster, const AbilityProgress& progress);
  virtual float getFloat(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                         const AbilityProgress& progress);
  /// Truncated toward zero.
  virtual int getInt(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                     const AbilityProgress& progress);
  /// A condition formula; an empty one is true.
  virtual bool getBool(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                       const AbilityProgress& progress);
  /// A new autoreleased cooldown handler for a unit; the default is the abilities' handler.
  virtual UnitCooldowns* createCooldowns(Unit& unit);
  /// Whether one of the target's tiles lies within `radius` of the source tiles and is seen from
  /// them in the line-of-sight mode; the default cannot test sight and checks the distance only.
  virtual bool isInRangeAndSight(int mode, const std::vector<Coordinate>& sourceTiles, Unit& target, int radius);

  // Effects of buffs, auras and passive abilities; the defaults are the effects' own operations.
  /// Adds the holder's modifiers for the unit.
  virtual void collectModifiers(const BuffEffectData& holder, PassiveModifierSet& into, Unit& unit,
                                ActorObject* source, const AbilityCastingInfo& cast);
  /// True when the buff has effects that can be resisted and the unit resists all of them.
  virtual bool isResisted(const BuffEffectData& buff, Unit& unit, const AbilityCastingInfo& cast);
  virtual void onBuffApplied(const BuffEffectData& buff, Unit& unit, ActorObject* source,
                             const AbilityCastingInfo& cast);
  /// One effect's per-turn action on the target info's units.
  virtual void applyOnTurn(const Effect& effect, ActorObject* source, const AbilityTargetInfo& target);
  /// The effect's visibility test.
  virtual bool isEffectVisible(const Effect& effect) { return true; }

  // The HUD.
  /// A tooltip node made from the info, attached to the unit's representation and shown
  /// (message 205); nothing without a HUD.
  virtual void showTooltip(Unit& unit, const CustomTooltipInfo& info) {}

  // Balance.
  virtual int computeRandomGoldValue(int minimum, int maximum, int level);
  virtual int computeGoldLoot(int base, int level);
  /// True while the battle's actions are recorded.
  virtual bool isRecordingActions() { return false; }

  // Achievement triggers.
  virtual void onUnitRevived(Unit& unit, int deathCount) {}
  virtual void onUnitHit(Unit& unit, int kind, const AbilityTargetInfo& target, Unit* source,
                         const DamageRecord& record) {}
  virtual void onUnitKilled(GameObject* killer, Unit& unit) {}
  /// The unit died of the holder's turn effect.
  virtual void onKilledByEffect(Unit& unit, const BuffEffectData& holder) {}
  /// Healing by a unit (null: by none), and a stun put on a unit.
  virtual void onUnitHealed(Unit* healer, Unit& unit, const DamageRecord& record) {}
  virtual void onUnitStunned(Unit* caster, Unit& unit) {}
};

}  // namespace vorrak

#endif

#ifndef VORRAK_UNITS_UNITDEFINITIONS_H
#define VORRAK_UNITS_UNITDEFINITIONS_H

#include <functional>
#include <string>
#include <vector>

#include "core/Coordinate.h"

namespace vorrak {

class AbilityProgress;
class ActorObject;
class Unit;

// What units make of their definitions and factions: resource names, relations, target tests.
// Relations: 0 same side or allied, 1 hostile, 2 a third kind.

/// The localised name of resource kinds 0 to 2; empty for any other kind.
std::string getResourceName(int kind);
/// 0 for the same actor; else a's faction towards b's. An actor without faction counts as a
/// faction with an empty id and no relations.
int getFactionRelation(ActorObject* a, ActorObject* b);
/// Kind 0: the relation is 0; kind 1: it is 1; kind 2: it is not 2; any other kind: false.
bool isFactionRelation(ActorObject* a, ActorObject* b, int kind);
/// Flag bit of isValidTarget: the target passed only because friendly fire is on.
constexpr int kFriendlyFireFlag = 0x20;
/// The target must be alive (dead when wantDead) and stand in the relation `kind`, or friendly
/// fire must be on, which sets kFriendlyFireFlag in `flags` (when given).
bool isValidTarget(ActorObject* source, ActorObject* target, int kind, int* flags, bool wantDead);
/// A living unit in the ability's relation to the caster that meets its condition formula.
bool canAbilityAffect(Unit* caster, Unit* unit, const AbilityProgress& progress);

/// Whether the tile lies in the path-finding range of `radius` around the centre: none for a
/// radius of 0 or less, else the rows of the offset layout narrowing by one tile per row.
bool isTileInRange(const Coordinate& centre, const Coordinate& tile, int radius);
/// Toward zero, held to the int range; 0 for not-a-number. Amounts from formulas may be anything.
int truncateToInt(double value);

namespace UnitUtils {

/// The units the predicate accepts, in list order.
std::vector<Unit*> filterUnits(const std::vector<Unit*>& units, const std::function<bool(Unit*)>& predicate);
/// The units with life state 1.
std::vector<Unit*> filterUnitsAlive(const std::vector<Unit*>& units);

}  // namespace UnitUtils

}  // namespace vorrak

#endif

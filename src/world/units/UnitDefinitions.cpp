/*
 * Answers the rule questions that the unit code shares: how two actors' factions stand to each
 * other, who may be targeted, which tiles lie within a radius, and how a number becomes an int.
 * The target checks build on one another, from getFactionRelation through isFactionRelation to
 * isValidTarget and canAbilityAffect. Names are looked up as localized text, and sounds are picked
 * from a unit's data. Nothing here changes a unit; the only outputs besides return values are the
 * optional target flags.
 */
#include "units/UnitDefinitions.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "units/Unit.h"
#include "units/UnitServices.h"

namespace vorrak {

std::string UnitData::getDisplayName(const UnitData* definition) {
  return definition ? getLocalizedText(definition->nameKey.c_str()) : std::string();
}

std::string UnitFamilyData::getDisplayName() const { return getLocalizedText(nameKey.c_str()); }

const UnitSoundEntry* UnitData::pickSound(const UnitData* definition, int32_t eventKind, const std::string& key,
                                          bool skipDelayed) {
  if (!definition) return nullptr;
  std::vector<const UnitSoundEntry*> matches;
  for (const UnitSoundEntry& entry : definition->sounds) {
    if (entry.trigger != eventKind || entry.key != key) continue;
    // Entries with a cooldown drop out here, before the draw, so they do not lower the chance of
    // finding a sound.
    if (skipDelayed && entry.cooldown > 0.0f) continue;
    matches.push_back(&entry);
  }
  if (matches.empty()) return nullptr;
  // A single match is returned without drawing, so it uses up no number of the global generator.
  if (matches.size() == 1) return matches.front();
  const int last = static_cast<int>(matches.size()) - 1;
  return matches[static_cast<size_t>(RandomGenerator::getGlobal().nextIntInRange(0, last))];
}

std::string getResourceName(int kind) {
  switch (kind) {
    case kResourceHealth:
      return getLocalizedText("T_GAME_RESOURCE_HEALTH");
    case kResourceActionPoints:
      return getLocalizedText("T_GAME_RESOURCE_AP");
    case kResourceMana:
      return getLocalizedText("T_GAME_RESOURCE_MANA");
    default:
      return std::string();
  }
}

int getFactionRelation(ActorObject* a, ActorObject* b) {
  // An actor is friendly to itself whatever its faction data says; two nulls also end here.
  if (a == b) return kFactionFriendly;
  // Stands in for a missing actor or missing faction data, so the lookup below needs no null
  // checks.
  static const FactionData kNoFaction;
  const FactionData* own = a ? a->getFactionData() : nullptr;
  const FactionData* other = b ? b->getFactionData() : nullptr;
  return (own ? own : &kNoFaction)->getRelation((other ? other : &kNoFaction)->id);
}

bool isFactionRelation(ActorObject* a, ActorObject* b, int kind) {
  const int relation = getFactionRelation(a, b);
  switch (kind) {
    case kTargetFriendly:
      return relation == kFactionFriendly;
    case kTargetHostile:
      return relation == kFactionHostile;
    case kTargetAnyRelation:
      return relation != kFactionNeutral;
    default:
      return false;
  }
}

bool isValidTarget(ActorObject* source, ActorObject* target, int kind, int* flags, bool wantDead) {
  // With wantDead false the target must be active, with true it must not be. This comes before
  // friendly fire, which therefore cannot admit a target in the wrong state.
  if (!target || target->isActorActive() == wantDead) return false;
  if (isFactionRelation(source, target, kind)) return true;
  if (!PlayerProfile::getInstance()->isFriendlyFireOn()) return false;
  // Set only when friendly fire alone admits the target. It is added by OR, so flags already set
  // by the caller remain.
  if (flags) *flags |= kFriendlyFireFlag;
  return true;
}

bool canAbilityAffect(Unit* caster, Unit* unit, const AbilityProgress& progress) {
  if (!caster || !unit || !unit->isAlive()) return false;
  const AbilityData* ability = AbilityData::getById(progress.getAbilityId());
  if (!ability || !isFactionRelation(caster, unit, ability->targetRelation)) return false;
  return UnitServices::get().getBool(ability->targetCondition, caster, unit, progress);
}

// Radius 0 reaches no tile, not even the centre.
bool isTileInRange(const Coordinate& centre, const Coordinate& tile, int radius) {
  if (radius <= 0) return false;
  const int rows = std::abs(tile.y - centre.y);
  if (rows > radius) return false;
  // Walking away from the centre's row, an odd row loses a tile on the right and an even row
  // one on the left, alike above and below.
  const bool centreOdd = (centre.y & 1) != 0;
  // For radius 1 around (5, 4), row 4 covers x 4 to 6, while rows 3 and 5 cover 4 to 5. Around (5,
  // 5) the neighbouring rows cover 5 to 6.
  const int oddRows = centreOdd ? rows / 2 : (rows + 1) / 2;
  const int evenRows = rows - oddRows;
  return tile.x >= centre.x - radius + evenRows && tile.x <= centre.x + radius - oddRows;
}

int truncateToInt(double value) {
  if (std::isnan(value)) return 0;
  // Casting a double outside the int range is undefined in C++, so such values are held at the
  // limits.
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

namespace UnitUtils {

std::vector<Unit*> filterUnits(const std::vector<Unit*>& units, const std::function<bool(Unit*)>& predicate) {
  std::vector<Unit*> accepted;
  for (Unit* unit : units) {
    if (predicate(unit)) accepted.push_back(unit);
  }
  return accepted;
}

std::vector<Unit*> filterUnitsAlive(const std::vector<Unit*>& units) {
  return filterUnits(units, [](Unit* unit) { return unit && unit->getLifeState() == 1; });
}

}  // namespace UnitUtils

}  // namespace vorrak

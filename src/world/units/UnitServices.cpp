/*
 * Supplies the default answers behind the unit service slot, mostly by forwarding to the player,
 * formula, ability, buff or balance code that holds the rule. Calls about a player accept null and
 * then answer null, empty or false, or do nothing, so a unit without an owner can ask without
 * checking first. Integer formulas are built on getFloat, while conditions take their own path
 * that settles empty and constant text before anything is evaluated. Gold amounts are narrowed to
 * int on the way out.
 */
#include "units/UnitServices.h"

#include <algorithm>
#include <cstdint>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/CooldownHandler.h"
#include "battle/GameConfig.h"
#include "battle/Player.h"
#include "data/AbilityData.h"
#include "data/AbilityFormula.h"
#include "data/BuffEffectData.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

// Taking the minimum in 64 bits before the cast keeps a huge amount from wrapping negative:
// 3,000,000,000 comes back as 2,147,483,647, while 500 stays 500.
int toGold(uint64_t gold) { return static_cast<int>(std::min<uint64_t>(gold, INT32_MAX)); }

}  // namespace

const FactionData* UnitServices::getFactionData(Player* player) {
  return player ? player->getFactionData() : nullptr;
}

std::string UnitServices::getFactionId(Player* player) { return player ? player->getFactionId() : std::string(); }

bool UnitServices::isAi(Player* player) { return player && player->isAi(); }

bool UnitServices::isHuman(Player* player) { return player && player->isHuman(); }

void UnitServices::addUnit(Player* player, Unit* unit) {
  if (player) player->addUnit(unit);
}

void UnitServices::addMapObject(Player* player, Unit* unit) {
  if (player) player->addInactiveUnit(unit);
}

void UnitServices::removeUnit(Player* player, Unit* unit) {
  if (player) player->removeUnit(unit, true);
}

const std::vector<Unit*>& UnitServices::getUnits(Player* player) {
  // The result is a reference, so the empty list must outlive the call; one static list serves
  // every call without a player.
  static const std::vector<Unit*> none;
  return player ? player->getUnitList() : none;
}

float UnitServices::getResourceCost(const AbilityData& ability, Unit& unit, const AbilityProgress& progress, int kind) {
  return ability.getResourceCost(&unit, progress, kind);
}

bool UnitServices::checkCastConditions(const AbilityData& ability, Unit& caster, const AbilityProgress& progress) {
  // The casting info is a temporary made from the ability and the progress, and it is gone once
  // this check returns.
  return ability.checkCastConditions(&caster, AbilityCastingInfo(&ability, progress));
}

float UnitServices::getFloat(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                             const AbilityProgress& progress) {
  return formula.getFloat(caster, target, progress);
}

int UnitServices::getInt(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                         const AbilityProgress& progress) {
  // Calls the virtual getFloat, so an override of that method changes the integers too. A result
  // of 2.9 gives 2 and -2.9 gives -2.
  return truncateToInt(getFloat(formula, caster, target, progress));
}

bool UnitServices::getBool(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                           const AbilityProgress& progress) {
  // The database stores a missing condition as "0", so that text means "always true"; any other
  // constant is read as stored (Lua would take every number as true).
  if (formula.getExpression().empty() || formula.getExpression() == "0") return true;
  // A constant whose value is zero but whose text is not exactly "0" reaches this line and is
  // false.
  if (formula.isConstant()) return formula.getConstant() != 0.0f;
  return formula.getBool(caster, target, progress);
}

UnitCooldowns* UnitServices::createCooldowns(Unit& unit) { return CooldownHandler::create(); }

void UnitServices::collectModifiers(const BuffEffectData& holder, PassiveModifierSet& into, Unit& unit,
                                    ActorObject* source, const AbilityCastingInfo& cast) {
  holder.applyPassive(into, &unit, source, cast);
}

// The cast plays no part in the default answer, which rests on the buff's immunity test for this
// unit.
bool UnitServices::isResisted(const BuffEffectData& buff, Unit& unit, const AbilityCastingInfo& cast) {
  return buff.isImmune(&unit);
}

void UnitServices::onBuffApplied(const BuffEffectData& buff, Unit& unit, ActorObject* source,
                                 const AbilityCastingInfo& cast) {
  buff.onApplied(&unit, source, cast);
}

void UnitServices::applyOnTurn(const Effect& effect, ActorObject* source, const AbilityTargetInfo& target) {
  effect.invoke(source, target);
}

// Compares target tiles with source tiles and stops at the first pair within the radius, so one
// reachable tile of a large unit is enough. If either side has no tiles the answer is false.
bool UnitServices::isInRangeAndSight(int mode, const std::vector<Coordinate>& sourceTiles, Unit& target,
                                     int radius) {
  for (const Coordinate& tile : target.getOccupiedTiles()) {
    for (const Coordinate& source : sourceTiles) {
      if (isTileInRange(source, tile, radius)) return true;
    }
  }
  return false;
}

int UnitServices::computeRandomGoldValue(int minimum, int maximum, int level) {
  return toGold(GameConfig::computeRandomGoldValue(minimum, maximum, level));
}

int UnitServices::computeGoldLoot(int base, int level) {
  // A negative base must be caught before the unsigned cast, which would turn -1 into
  // 18,446,744,073,709,551,615.
  return base < 0 ? 0 : toGold(GameConfig::computeGoldLoot(static_cast<uint64_t>(base), level));
}

}  // namespace vorrak

/*
 * Answers what units ask about players, formulas and balance through one replaceable object. get
 * returns the installed services or a shared default; the default keeps no player lists, reads
 * constant formulas and passes ability and buff questions on to the data objects. A subclass can
 * override single answers and inherit the others.
 */
#include "units/UnitServices.h"

#include "abilities/AbilityCastingInfo.h"
#include "data/AbilityData.h"
#include "data/AbilityFormula.h"
#include "data/BuffEffectData.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

UnitServices* s_installed = nullptr;

// A formula that is not constant counts as 0.
float constantValue(const AbilityFormula& formula) { return formula.isConstant() ? formula.getConstant() : 0.0f; }

}  // namespace

UnitServices& UnitServices::get() {
  static UnitServices defaults;
  return s_installed ? *s_installed : defaults;
}

// The caller keeps ownership and must install null before destroying the services, or get would
// return a dangling reference.
void UnitServices::install(UnitServices* services) { s_installed = services; }

const FactionData* UnitServices::getFactionData(Player* player) { return nullptr; }

std::string UnitServices::getFactionId(Player* player) { return std::string(); }

bool UnitServices::isAi(Player* player) { return false; }

void UnitServices::addUnit(Player* player, Unit* unit) {}

void UnitServices::addMapObject(Player* player, Unit* unit) {}

void UnitServices::removeUnit(Player* player, Unit* unit) {}

const std::vector<Unit*>& UnitServices::getUnits(Player* player) {
  // Static, because the caller gets a reference that must stay valid after the return.
  static const std::vector<Unit*> none;
  return none;
}

float UnitServices::getResourceCost(const AbilityData& ability, Unit& unit, const AbilityProgress& progress, int kind) {
  return ability.getResourceCost(&unit, progress, kind);
}

bool UnitServices::checkCastConditions(const AbilityData& ability, Unit& caster, const AbilityProgress& progress) {
  return ability.checkCastConditions(&caster, AbilityCastingInfo(&ability, progress));
}

float UnitServices::getFloat(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                             const AbilityProgress& progress) {
  return constantValue(formula);
}

int UnitServices::getInt(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                         const AbilityProgress& progress) {
  // Goes through the virtual getFloat, so a subclass that overrides only getFloat changes the
  // whole-number results as well.
  return truncateToInt(getFloat(formula, caster, target, progress));
}

// Only a constant 0 that has an expression text is false; an empty formula is true.
bool UnitServices::getBool(const AbilityFormula& formula, ActorObject* caster, ActorObject* target,
                           const AbilityProgress& progress) {
  // An expression cannot be evaluated here and refuses nothing.
  return formula.getExpression().empty() || !formula.isConstant() || formula.getConstant() != 0.0f;
}

// Null here, so callers have to manage without a handler.
UnitCooldowns* UnitServices::createCooldowns(Unit& unit) { return nullptr; }

void UnitServices::collectModifiers(const BuffEffectData& holder, PassiveModifierSet& into, Unit& unit,
                                    ActorObject* source, const AbilityCastingInfo& cast) {
  holder.applyPassive(into, &unit, source, cast);
}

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

bool UnitServices::isInRangeAndSight(int mode, const std::vector<Coordinate>& sourceTiles, Unit& target,
                                     int radius) {
  // One pair of tiles within the radius is enough, so a large target counts by its nearest tile.
  // Mode and sight play no part here, and an empty source list gives false.
  for (const Coordinate& tile : target.getOccupiedTiles()) {
    for (const Coordinate& source : sourceTiles) {
      if (isTileInRange(source, tile, radius)) return true;
    }
  }
  return false;
}

// The lower bound each time, which keeps the default free of chance.
int UnitServices::computeRandomGoldValue(int minimum, int maximum, int level) { return minimum; }

int UnitServices::computeGoldLoot(int base, int level) { return base; }

}  // namespace vorrak

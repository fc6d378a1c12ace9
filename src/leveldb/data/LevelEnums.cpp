/*
 * Holds the tables that pair the names used by content sources with stored numbers, and the two
 * lookups between them. Both lookups scan a table from the front and work on whichever table the
 * caller passes. Within each table the names and the numbers are unique, so a listed value
 * survives the trip to its name and back.
 */
#include "data/LevelEnums.h"

namespace vorrak {

// The extern declarations in the header give these const tables external linkage. They are vectors
// filled at start-up, so static initialisers in other source files must not count on them being
// ready.
const EnumNames kRelationNames = {{"friendly", 0}, {"hostile", 1}, {"any", 2}};
// Differs from kRelationNames at 2, which is "neutral" here and "any" there, so the tables cannot
// stand in for each other.
const EnumNames kFactionRelationNames = {{"friendly", 0}, {"hostile", 1}, {"neutral", 2}};
const EnumNames kResourceKindNames = {{"health", 0},    {"actionPoints", 1}, {"mana", 2},
                                      {"resource3", 3}, {"resource4", 4},    {"movePoints", 5}};
// The numbers must match the Stat enum, by which statRange picks the range of each formula.
const EnumNames kStatNames = {{"maxHealth", 0},    {"maxActionPoints", 1}, {"maxMana", 2},
                              {"maxResource3", 3}, {"maxResource4", 4},    {"movePerActionPoint", 5},
                              {"sightRange", 6},   {"damageDealt", 7},     {"damageTaken", 8},
                              {"critChance", 9}};
const EnumNames kDamageTypeNames = {{"physical", 0}, {"none", 1},   {"fire", 2},   {"frost", 3},
                                    {"storm", 4},    {"arcane", 5}, {"holy", 6},   {"shadow", 7},
                                    {"poison", 8},   {"bleeding", 9}, {"acid", 10}};
const EnumNames kUnitStateNames = {{"shackled", 0}, {"silenced", 1}, {"stunned", 2}, {"frozen", 3}};
const EnumNames kTargetingTypeNames = {{"self", 0},   {"unit", 1},   {"tile", 2}, {"nova", 3},
                                       {"cone", 4},   {"corpse", 5}, {"area", 6}, {"emptyTile", 7}};
const EnumNames kEffectTypeNames = {
    {"damage", 0},      {"drain", 1},           {"regenerate", 2},  {"addBuff", 3},     {"removeBuff", 4},
    {"visual", 5},      {"modifyStat", 6},      {"modifyArmor", 7}, {"modifyResistance", 8},
    {"applyState", 9},  {"summonUnit", 10},     {"audio", 11},      {"taunt", 12},      {"revive", 13},
    {"summonObject", 14}, {"instantKill", 15},  {"suicide", 16}};
const EnumNames kProcTriggerNames = {{"attacked", 0}, {"casts", 1}, {"sighted", 2}, {"dies", 3}};
const EnumNames kControllerNames = {{"human", 0}, {"neutral", 1}, {"computer", 2}};
const EnumNames kUnitClassNames = {{"building", 0}, {"airplane", 1}, {"antiAirplane", 2}, {"artillery", 3},
                                   {"truck", 4},    {"tank", 5},     {"infantry", 6}};

// The match is exact, including case. On failure value is left untouched, and decimal text such as
// "2" is not parsed, so a caller that accepts numbers has to handle them itself.
bool findEnumValue(const EnumNames& names, const std::string& name, int32_t& value) {
  for (const auto& entry : names) {
    if (entry.first == name) {
      value = entry.second;
      return true;
    }
  }
  return false;
}

// An unlisted value is not an error: 7 in kRelationNames gives "7".
std::string enumName(const EnumNames& names, int32_t value) {
  for (const auto& entry : names) {
    if (entry.second == value) return entry.first;
  }
  return std::to_string(value);
}

}  // namespace vorrak

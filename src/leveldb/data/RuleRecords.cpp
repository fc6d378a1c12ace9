// Lookups of the rule records in the process-wide stores.
#include "data/AbilityData.h"
#include "data/BuffEffectData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"

namespace vorrak {

namespace {

// Scans from the front, so the first of several records with the same id wins. The result points
// into the vector itself and dangles once the table is cleared or reallocated.
template <class T>
const T* findById(const std::vector<T>& table, const std::string& id) {
  for (const T& record : table) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

}  // namespace

const AuraData* AuraData::getById(const std::string& id) { return findById(levelStores().auras, id); }

const BuffData* BuffData::getById(const std::string& id) { return findById(levelStores().buffs, id); }

const EffectList& PassiveAbilityWrapper::getEffects() const { return m_ability->effects; }

const AbilityData* AbilityData::getById(const std::string& id) { return findById(levelStores().abilities, id); }

const std::vector<AbilityData>& AbilityData::getTable() { return levelStores().abilities; }

void AbilityData::clearTable() {
  // Swapping with an empty vector destroys the records and frees their storage when `none` goes
  // out of scope, whereas clear() would keep the capacity. Pointers obtained from getById dangle
  // afterwards.
  std::vector<AbilityData> none;
  levelStores().abilities.swap(none);
}

// Without level entries the maximum is 6, yet getLevelEntry(1) still returns null, so callers
// can't take a level within the maximum as proof of an entry.
int AbilityData::getMaxLevel() const { return levelEntries.empty() ? 6 : static_cast<int>(levelEntries.size()); }

const AbilityLevelEntry* AbilityData::getLevelEntry(int level) const {
  // Levels count from 1: with three entries, level 1 reads index 0, level 3 reads index 2, and
  // levels 0 and 4 give null. Testing the sign first keeps a negative level out of the unsigned
  // cast.
  if (level <= 0 || static_cast<size_t>(level) > levelEntries.size()) return nullptr;
  return &levelEntries[static_cast<size_t>(level - 1)];
}

const UnitFamilyData* UnitFamilyData::findByName(const std::string& name) {
  for (const UnitFamilyData& family : levelStores().families) {
    if (family.name == name) return &family;
  }
  return nullptr;
}

int32_t FactionData::getRelation(const std::string& otherId) const {
  // Only this faction's own map is consulted, so the relation can differ in the other direction. A
  // stored entry wins even for the faction's own id.
  const auto found = relations.find(otherId);
  if (found != relations.end()) return found->second;
  return otherId == id ? kFactionFriendly : kFactionHostile;
}

const FactionData* findFactionData(const std::string& id) {
  const auto& factions = levelStores().factions;
  const auto found = factions.find(id);
  return found == factions.end() ? nullptr : &found->second;
}

const std::map<std::string, FactionData>& getFactionTable() { return levelStores().factions; }

const UnitData* UnitData::find(const std::string& id) { return findById(levelStores().units, id); }

const std::vector<UnitData>& UnitData::getTable() { return levelStores().units; }

void UnitData::clearTable() {
  // UnitData can't be copied, but swap only exchanges the buffers and needs no copies.
  std::vector<UnitData> none;
  levelStores().units.swap(none);
}

int UnitData::indexOf(const UnitData* definition) {
  const std::vector<UnitData>& table = levelStores().units;
  for (size_t i = 0; i < table.size(); ++i) {
    // Compares addresses, not ids, so a null definition also ends at -1.
    if (&table[i] == definition) return static_cast<int>(i);
  }
  return -1;
}

const AbilityData* UnitData::findAbility(const UnitData* definition, const std::string& abilityId) {
  if (!definition) return nullptr;
  for (const AbilityData* ability : definition->abilities) {
    if (ability->id == abilityId) return ability;
  }
  return nullptr;
}

const AbilityData* UnitData::findPassiveAbility(const UnitData* definition, const std::string& abilityId) {
  if (!definition) return nullptr;
  for (const AbilityData* ability : definition->passiveAbilityData) {
    if (ability->id == abilityId) return ability;
  }
  return nullptr;
}

const AbilityData* UnitData::findAnyAbility(const UnitData* definition, const std::string& abilityId) {
  const AbilityData* ability = findAbility(definition, abilityId);
  // An ordinary ability hides a passive one with the same id. Both lookups handle a null
  // definition, so none is checked here.
  return ability ? ability : findPassiveAbility(definition, abilityId);
}

void UnitData::resolve() {
  // Starting again from the family's grades makes repeated calls give the same maps. If the family
  // has grade 3 for type 2 and an entry gives type 2 grade 7 and factor 0, the results are 7 and
  // 0; types known only from the family get no factor. The last entry for a type wins.
  resistances = family ? family->resistances : std::map<int32_t, int32_t>();
  damageTypeFactors.clear();
  for (const DamageTypeEntry& entry : damageTypes) {
    resistances[entry.damageType] = entry.grade;
    damageTypeFactors[entry.damageType] = entry.factor;
  }
  // Destroys the earlier wrappers, so pointers to them must not outlive this call.
  // passiveAbilityData must hold no null, as each pointer is dereferenced below.
  passiveAbilities.clear();
  for (const AbilityData* ability : passiveAbilityData) {
    passiveAbilities.push_back(std::make_unique<PassiveAbilityWrapper>(*ability));
  }
}

const UnitSpawnList* UnitSpawnList::findByName(const std::string& name) {
  for (const UnitSpawnList& list : levelStores().spawnLists) {
    if (list.name == name) return &list;
  }
  return nullptr;
}

}  // namespace vorrak

// A unit's ability list, its generation for a character level and the usability test.
#include <algorithm>

#include "core/FlagHandler.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "party/Character.h"
#include "units/Unit.h"
#include "units/UnitCooldowns.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

/// Only the first three entries can be used in battle.
constexpr int kBattleSlots = 3;

/// The battle's rule flags 3, 4 and 5 lock slots 0, 1 and 2 (the tutorial does).
bool isAbilitySlotLocked(HexMap* map, int slot) {
  // Without a map or a flag handler nothing counts as locked, so a display-only unit passes this
  // test.
  FlagHandler* flags = map ? map->getFlagHandler() : nullptr;
  return flags && flags->isFlagSet(FlagHandler::kAbilitySlot1 + slot);
}

const AbilityProgress& emptyProgress() {
  static const AbilityProgress none;
  return none;
}

}  // namespace

const AbilityProgress& Unit::getAbilityProgress(const AbilityData* ability) const {
  const int index = getAbilityIndex(ability);
  return index < 0 ? emptyProgress() : m_abilities[static_cast<size_t>(index)];
}

int Unit::getAbilityIndex(const AbilityData* ability) const {
  if (!ability) return -1;
  for (size_t i = 0; i < m_abilities.size(); ++i) {
    if (m_abilities[i].getAbilityId() == ability->id) return static_cast<int>(i);
  }
  return -1;
}

const AbilityData* Unit::getAbilityAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_abilities.size()) return nullptr;
  return UnitData::findAbility(m_unitData, m_abilities[static_cast<size_t>(index)].getAbilityId());
}

void Unit::setAbilityProgressList(const std::vector<AbilityProgress>& list) {
  m_abilities = list;
  // Buffs of learned passives go on first, so that the rebuild in refreshEffects finds them in
  // place.
  applyAbilityBuffs();
  refreshEffects();
}

void Unit::setAbilityLevel(const AbilityData* ability, int level) {
  if (!ability) return;
  const int index = getAbilityIndex(ability);
  if (index < 0) {
    m_abilities.emplace_back(ability->id);
    m_abilities.back().setLevel(level);
  } else {
    m_abilities[static_cast<size_t>(index)].setLevel(level);
  }
  refreshEffects();
}

void Unit::updateCharacterLevel() {
  m_characterLevel = 0;
  for (const AbilityProgress& entry : m_abilities) m_characterLevel += entry.getLevel();
}

void Unit::autoLevel(int level, int flag, int mode) {
  std::vector<AbilityProgress> list;
  if (m_unitData) {
    for (const AbilityData* ability : m_unitData->abilities) {
      list.emplace_back(ability->id);
      // The size is read after the append, so only the first ability starts learned, at level 1.
      list.back().setLevel(list.size() == 1 ? 1 : 0);
    }
  }
  // The total is abilities times level over six, rounded up, less the level the first ability
  // already has. Four abilities at level 5: (20 + 5) / 6 = 4, so 3 points are left to spend.
  // Without abilities the result is -1 and the loop is skipped.
  int points = (static_cast<int>(list.size()) * level + 5) / 6 - 1;
  while (points > 0) {
    // Gathered anew for each point, since a raised level can change what isLevelUnlocked answers
    // for the list. The pointers stay valid because the list does not grow inside the loop.
    std::vector<AbilityProgress*> candidates;
    for (AbilityProgress& entry : list) {
      const AbilityData* ability = UnitData::findAnyAbility(m_unitData, entry.getAbilityId());
      if (ability && ability->isLevelUnlocked(entry.getLevel() + 1, level, list)) candidates.push_back(&entry);
    }
    // Points that no ability can take are dropped.
    if (candidates.empty()) break;
    AbilityProgress* chosen = nullptr;
    if (mode == 1) {
      // Among equal levels min_element returns the first, so ties go by the order of the
      // definition.
      chosen = *std::min_element(
          candidates.begin(), candidates.end(),
          [](const AbilityProgress* a, const AbilityProgress* b) { return a->getLevel() < b->getLevel(); });
    } else if (mode == 0) {
      // A lone candidate is taken without a draw, which leaves the global generator's sequence
      // untouched.
      const int count = static_cast<int>(candidates.size());
      chosen =
          candidates[count == 1 ? 0 : static_cast<size_t>(RandomGenerator::getGlobal().nextIntInRange(0, count - 1))];
    } else {
      break;
    }
    chosen->setLevel(chosen->getLevel() + 1);
    --points;
  }
  // Stores the requested level, not the sum updateCharacterLevel would give: four abilities at
  // level 5 sum to at most 4.
  m_characterLevel = level;
  m_levelFlag = static_cast<uint8_t>(flag);
  setAbilityProgressList(list);
  // Has to follow the new list, whose refresh recalculates the maxima that the resources are
  // filled to.
  resetResources(this);
}

void Unit::addCharacterAbilities(const Character& character) {
  const size_t limit = static_cast<size_t>(std::min(character.countLearnedAbilities(), kBattleSlots));
  for (const AbilityProgress& entry : character.getAbilityProgressList()) {
    // The limit counts entries the unit already holds: with one held and three learned, at most
    // two are added.
    if (m_abilities.size() >= limit) break;
    const bool held = std::any_of(m_abilities.begin(), m_abilities.end(), [&entry](const AbilityProgress& own) {
      return own.getAbilityId() == entry.getAbilityId();
    });
    if (!held) m_abilities.push_back(entry);
  }
}

int Unit::isAbilityOnCooldown(const AbilityData* ability) const {
  return m_cooldowns && ability ? m_cooldowns->getCooldown(ability) : 0;
}

bool Unit::isAbilitySlotOpen(const AbilityData* ability) const {
  const int index = getAbilityIndex(ability);
  return index >= 0 && index < kBattleSlots && !isAbilitySlotLocked(m_hexMap, index);
}

// The first failing test decides the code, in the order written and not by number: a unit short of
// mana during the cooldown gets 8, not 6.
int Unit::checkAbilityUsable(const AbilityData* ability) const {
  if (!isAbilitySlotOpen(ability)) return kSlotDisabled;
  // An open slot implies an index from 0 to 2, so the lookup needs no check of its own.
  const AbilityProgress& progress = m_abilities[static_cast<size_t>(getAbilityIndex(ability))];
  if (progress.getLevel() <= 0) return kNotLearned;
  if (!isAlive()) return kDead;
  if (isInState(kSilenced) || isInState(kStunned) || isInState(kFrozen)) return kCastingBlocked;
  UnitServices& services = UnitServices::get();
  Unit& self = const_cast<Unit&>(*this);
  if (static_cast<float>(getMana()) < services.getResourceCost(*ability, self, progress, 2)) return kNotEnoughMana;
  if (static_cast<float>(getAP()) < services.getResourceCost(*ability, self, progress, 1))
    return kNotEnoughActionPoints;
  if (isAbilityOnCooldown(ability) > 0) return kOnCooldown;
  if (!services.checkCastConditions(*ability, self, progress)) return kConditionsRefuse;
  return kUsable;
}

}  // namespace vorrak

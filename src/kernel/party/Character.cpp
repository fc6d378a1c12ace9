/*
 * Keeps one party character's lasting state and answers questions about it by pairing that state
 * with the unit definition, which is looked up by id on each call rather than cached. save and
 * loadAll are a matched pair over one sequential stream, so both have to handle the fields in the
 * same order, and the record version decides which later fields are read. Levels and unlocks live
 * in m_abilities while m_abilitySlots holds only ids; getBattleAbilities joins the two. An empty
 * id marks a free slot, a rule the slot methods share.
 */
#include "party/Character.h"

#include <algorithm>
#include <cmath>

#include "core/DataChunk.h"
#include "data/AbilityData.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"

namespace vorrak {

namespace {

constexpr uint16_t kCharacterVersion = 2;

// Toward zero, as the record stores it; values no int32 holds are clamped.
int32_t truncateToInt(float value) {
  // NaN fails both range tests below and would reach the cast, so it is dealt with first.
  if (std::isnan(value)) return 0;
  // Casting a float outside int32's range is undefined, hence the tests before the cast. The
  // literal rounds to 2147483648 as a float, so >= catches the first value that does not fit.
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool listsAbility(const std::vector<const AbilityData*>& abilities, const std::string& id) {
  return std::any_of(abilities.begin(), abilities.end(),
                     [&id](const AbilityData* ability) { return ability && ability->id == id; });
}

}  // namespace

Character::Character(const UnitData& definition) : m_id(definition.id), m_abilitySlots(kSlotCount) {
  for (const AbilityData* ability : definition.abilities) {
    m_abilities.emplace_back(ability->id);
    // The size is 1 only after the first active ability. The passives are appended after this
    // loop, so a definition without active abilities starts with nothing trained.
    if (m_abilities.size() == 1) m_abilities.back().setLevel(1);
  }
  for (const AbilityData* ability : definition.passiveAbilityData) m_abilities.emplace_back(ability->id);
}

DataChunk* Character::save() const {
  DataChunk* record = DataChunk::create(kCharacterChunk, kCharacterVersion);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeString(m_id);
  out.writeFloat(m_missingHealth);
  // Mana is stored as a whole number while health keeps its fraction: 12.7 missing mana comes back
  // as 12.
  out.writeInt(truncateToInt(m_missingMana));
  out.writeLong(m_storedValue1);
  out.writeLong(m_storedValue2);
  out.writeShort(m_isNew ? 1 : 0);
  out.writeShort(m_unlocked ? 1 : 0);
  out.writeShort(m_knockedOut ? 1 : 0);
  out.writeInt(m_levelEndCount);
  // The count goes ahead of the ids so that loadAll can tell how many it may read.
  out.writeInt(static_cast<int32_t>(m_abilitySlots.size()));
  for (const std::string& slot : m_abilitySlots) out.writeString(slot);
  for (const AbilityProgress& ability : m_abilities) record->addChild(ability.toDataChunk());
  return record;
}

void Character::loadAll(DataChunk* record, std::vector<Character>& roster) {
  if (!record) return;
  DataChunkInputStream& in = *record->getInputStream();
  const std::string id = in.readString();
  // The id has to be the first field, since it picks the character that takes all the others.
  // Without a match nothing in the roster has been changed yet.
  const auto found = std::find_if(roster.begin(), roster.end(), [&id](const Character& c) { return c.m_id == id; });
  if (found == roster.end()) return;
  Character& character = *found;
  character.m_missingHealth = in.readFloat();
  character.m_missingMana = static_cast<float>(in.readInt());
  character.m_storedValue1 = in.readLong();
  character.m_storedValue2 = in.readLong();
  character.m_isNew = in.readShort() != 0;
  character.m_unlocked = in.readShort() != 0;
  character.m_knockedOut = in.readShort() != 0;
  // Version 0 records have no such count, and reading one would shift every later read; the
  // character then keeps the count it had.
  if (record->getVersion() >= 1) character.m_levelEndCount = in.readInt();
  // A locked character keeps the ability levels it was built with, even if its record carries
  // ability children.
  if (character.m_unlocked) {
    for (DataChunk* ability : record->getChildren(kAbilityProgressChunk)) {
      AbilityProgress::readIntoList(ability, character.m_abilities);
    }
  }
  if (record->getVersion() >= 2) {
    character.m_abilitySlots.clear();
    const int32_t stored = in.readInt();
    // The list ends up with kSlotCount entries whatever the record says: with 2 stored ids the
    // third slot becomes free, with 5 the last two stay unread, which does no harm because nothing
    // is read after them.
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
      character.m_abilitySlots.push_back(slot < stored ? in.readString() : std::string());
    }
  }
}

const UnitData* Character::getDefinition() const { return UnitData::find(m_id); }

std::string Character::getNameKey() const {
  const UnitData* definition = getDefinition();
  return definition ? definition->nameKey : std::string();
}

std::string Character::getDefinitionText6() const {
  const UnitData* definition = getDefinition();
  return definition ? definition->skeletonPath : std::string();
}

std::string Character::getPortraitName() const { return UnitData::getPortraitName(getDefinition()); }

bool Character::hasNewAbility() const {
  return std::any_of(m_abilities.begin(), m_abilities.end(), [](const AbilityProgress& a) { return a.hasFlag(0); });
}

int32_t Character::getTotalAbilityLevel() const {
  int32_t total = 0;
  for (const AbilityProgress& ability : m_abilities) total += ability.getLevel();
  return total;
}

float Character::getHealingPerHour() { return PlayerProfile::getInstance()->hasBonus(10) ? 1200.0f : 600.0f; }

float Character::getManaHealingPerHour() { return PlayerProfile::getInstance()->hasBonus(10) ? 700.0f : 350.0f; }

int32_t Character::getSecondsUntilHealed() const {
  // The division comes out even at both rates: 3600 / 600 is 6 seconds per point and 3600 / 1200
  // is 3. A character missing 50.5 health thus needs 303 seconds, or 151 with the bonus. Missing
  // mana does not count.
  const int32_t secondsPerPoint = static_cast<int32_t>(3600.0f / getHealingPerHour());
  return truncateToInt(m_missingHealth * static_cast<float>(secondsPerPoint));
}

bool Character::isActiveAbility(const std::string& abilityId) const {
  const UnitData* definition = getDefinition();
  return definition && listsAbility(definition->abilities, abilityId);
}

bool Character::isPassiveAbility(const std::string& abilityId) const {
  const UnitData* definition = getDefinition();
  return definition && listsAbility(definition->passiveAbilityData, abilityId);
}

int Character::countLearnedAbilities() const { return static_cast<int>(getLearnedActiveAbilities().size()); }

// Keeps the order of m_abilities, which Group::fillAbilitySlots relies on to decide what gets
// equipped first. The entries are copies, so changing them leaves the character as it was.
std::vector<AbilityProgress> Character::getLearnedActiveAbilities() const {
  std::vector<AbilityProgress> learned;
  for (const AbilityProgress& ability : m_abilities) {
    if (ability.isUnlocked() && ability.getLevel() > 0 && isActiveAbility(ability.getAbilityId())) {
      learned.push_back(ability);
    }
  }
  return learned;
}

int Character::countAvailableUpgrades() const {
  const UnitData* definition = getDefinition();
  if (!definition) return 0;
  const int playerLevel = PlayerProfile::getInstance()->getPlayerLevel();
  int upgrades = 0;
  const auto countUpgrade = [&](const AbilityData* ability) {
    // The definition supplies the rules and the character's own entry the current level. An
    // ability without an entry, or with one still locked, offers no upgrade.
    const auto held = std::find_if(m_abilities.begin(), m_abilities.end(),
                                   [ability](const AbilityProgress& a) { return a.getAbilityId() == ability->id; });
    if (held == m_abilities.end() || !held->isUnlocked()) return;
    // Asks about the level after the current one only, so an ability several levels behind still
    // adds just one.
    if (ability->isLevelUnlocked(held->getLevel() + 1, playerLevel, m_abilities)) ++upgrades;
  };
  std::for_each(definition->abilities.begin(), definition->abilities.end(), countUpgrade);
  std::for_each(definition->passiveAbilityData.begin(), definition->passiveAbilityData.end(), countUpgrade);
  return upgrades;
}

AbilityProgress Character::getAbilityProgress(const std::string& abilityId) const {
  for (const AbilityProgress& ability : m_abilities) {
    if (ability.getAbilityId() == abilityId) return ability;
  }
  return AbilityProgress(abilityId);
}

std::vector<AbilityProgress> Character::getBattleAbilities() const {
  std::vector<AbilityProgress> abilities;
  for (const std::string& slot : m_abilitySlots) {
    if (slot.empty()) continue;
    const auto held = std::find_if(m_abilities.begin(), m_abilities.end(),
                                   [&slot](const AbilityProgress& a) { return a.getAbilityId() == slot; });
    if (held != m_abilities.end()) abilities.push_back(*held);
  }
  // Passives need no slot and are not filtered by level or unlock here, so level 0 entries are
  // handed over too.
  for (const AbilityProgress& ability : m_abilities) {
    if (isPassiveAbility(ability.getAbilityId())) abilities.push_back(ability);
  }
  return abilities;
}

int Character::countStoredStrings() const {
  return static_cast<int>(
      std::count_if(m_abilitySlots.begin(), m_abilitySlots.end(), [](const std::string& s) { return !s.empty(); }));
}

bool Character::hasAbilityInSlot(const std::string& abilityId) const {
  // Free slots hold empty strings, so without this test an empty id would be found in any free
  // slot.
  return !abilityId.empty() &&
         std::find(m_abilitySlots.begin(), m_abilitySlots.end(), abilityId) != m_abilitySlots.end();
}

void Character::setAbilitySlot(int index, const std::string& abilityId, bool equip) {
  if (index == -1) {
    // One search serves both directions: equipping looks for an empty string, removing looks for
    // the id. With slots a, free, b, equipping c gives a, c, b. With no match nothing changes. An
    // id that already sits in another slot is not noticed, so callers that want it only once ask
    // hasAbilityInSlot first.
    const std::string wanted = equip ? std::string() : abilityId;
    const auto slot = std::find(m_abilitySlots.begin(), m_abilitySlots.end(), wanted);
    if (slot != m_abilitySlots.end()) *slot = equip ? abilityId : std::string();
  } else if (index >= 0 && static_cast<size_t>(index) < m_abilitySlots.size()) {
    // When freeing a slot by index the id is ignored; whatever the slot holds is removed.
    m_abilitySlots[static_cast<size_t>(index)] = equip ? abilityId : std::string();
  }
}

}  // namespace vorrak

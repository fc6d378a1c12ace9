#include "party/Group.h"

#include <algorithm>
#include <memory>

#include "base/GxLog.h"
#include "core/DataChunk.h"
#include "data/AbilityData.h"
#include "data/ProfileClock.h"
#include "data/SaveGames.h"
#include "data/UnitData.h"
#include "services/GameAnalytics.h"

namespace vorrak {

namespace {

constexpr uint16_t kGroupVersion = 1;

std::unique_ptr<Group> s_instance;

}  // namespace

Group::Group() : m_lastHealTime(systemMicroseconds()) {
  for (const UnitData& definition : UnitData::getTable()) m_roster.emplace_back(definition);
}

Group* Group::getInstance(DataChunk* record) {
  if (!s_instance) {
    s_instance.reset(new Group());
    s_instance->load(record ? record : DataChunk::loadFromFile(SaveGames::getFilePath("group.sav")));
  }
  return s_instance.get();
}

void Group::purgeInstance() { s_instance.reset(); }

Character* Group::getCharacter(const std::string& id) {
  for (Character& character : m_roster) {
    if (character.getId() == id) return &character;
  }
  return nullptr;
}

void Group::setSelectedCharacters(const std::vector<Character*>& characters) {
  m_selectedCharacters.clear();
  for (Character* character : characters) {
    if (character) m_selectedCharacters.push_back(character);
  }
}

void Group::fillAbilitySlots() {
  for (Character& character : m_roster) {
    const std::vector<AbilityProgress> learned = character.getLearnedActiveAbilities();
    const int wanted = std::min(static_cast<int>(learned.size()), Character::kSlotCount);
    for (const AbilityProgress& ability : learned) {
      if (character.countStoredStrings() >= wanted) break;
      if (!character.hasAbilityInSlot(ability.getAbilityId())) character.setAbilitySlot(-1, ability.getAbilityId(), true);
    }
  }
}

AbilityProgress* Group::findProgress(const Character* character, const std::string& abilityId) {
  Character* held = character ? getCharacter(character->getId()) : nullptr;
  if (!held) return nullptr;
  for (AbilityProgress& progress : held->getAbilityProgressList()) {
    if (progress.getAbilityId() == abilityId) return &progress;
  }
  return nullptr;
}

AbilityProgress Group::getAbilityProgress(const Character* character, const std::string& abilityId) {
  AbilityProgress* progress = findProgress(character, abilityId);
  if (!progress) return AbilityProgress();
  progress->setFlag(0, false);
  return *progress;
}

AbilityProgress Group::upgradeAbility(const Character* character, const std::string& abilityId) {
  AbilityProgress* progress = findProgress(character, abilityId);
  if (!progress) return AbilityProgress();
  progress->setLevel(progress->getLevel() + 1);
  progress->setFlag(0, false);
  GameAnalytics::logAbilityUpgraded(getCharacter(character->getId()), AbilityData::getById(abilityId), progress);
  return *progress;
}

void Group::setSkillSlot(int slot, const Character* character, const std::string& abilityId, bool put) {
  if (Character* held = character ? getCharacter(character->getId()) : nullptr) {
    held->setAbilitySlot(slot, abilityId, put);
  }
}

bool Group::isAbilityUnlocked(const std::string& abilityId) const {
  const AbilityData* ability = AbilityData::getById(abilityId);
  if (ability && ability->unlockKind == 0) return true;
  return std::find(m_unlockedAbilityIds.begin(), m_unlockedAbilityIds.end(), abilityId) != m_unlockedAbilityIds.end();
}

void Group::unlockAbility(const std::string& abilityId) {
  if (!isAbilityUnlocked(abilityId)) m_unlockedAbilityIds.push_back(abilityId);
}

DataChunk* Group::createDataChunk() const {
  if (m_roster.empty()) {
    gx::engineLog("NO CHARACTERS FOUND! I'M NOT SAVING THIS!");
    return nullptr;
  }
  DataChunk* record = DataChunk::create(kGroupChunk, kGroupVersion);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeShort(static_cast<int16_t>(m_selectedCharacters.size()));
  for (const Character* member : m_selectedCharacters) out.writeString(member->getId());
  out.writeShort(static_cast<int16_t>(m_unlockedAbilityIds.size()));
  for (const std::string& id : m_unlockedAbilityIds) out.writeString(id);
  out.writeLong(m_lastHealTime * 1000);
  for (const Character& character : m_roster) record->addChild(character.save());
  return record;
}

void Group::save() const {
  if (DataChunk* record = createDataChunk()) DataChunk::saveToFile(record, SaveGames::getFilePath("group.sav"));
}

void Group::load(DataChunk* record) {
  if (!record) return;
  DataChunkInputStream& in = *record->getInputStream();
  m_selectedCharacters.clear();
  const int16_t members = in.readShort();
  for (int16_t i = 0; i < members && !in.hasFailed(); ++i) {
    if (Character* member = getCharacter(in.readString())) m_selectedCharacters.push_back(member);
  }
  if (record->getVersion() == 1) {
    m_unlockedAbilityIds.clear();
    const int16_t unlocked = in.readShort();
    for (int16_t i = 0; i < unlocked; ++i) {
      std::string id = in.readString();
      if (in.hasFailed()) break;
      m_unlockedAbilityIds.push_back(std::move(id));
    }
  }
  const int64_t healTime = in.readLong();
  if (!in.hasFailed()) m_lastHealTime = healTime / 1000;
  for (DataChunk* character : record->getChildren(kCharacterChunk)) Character::loadAll(character, m_roster);
}

}  // namespace vorrak

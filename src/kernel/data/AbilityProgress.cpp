/*
 * Saves and restores an ability's id, level and flags, and decides whether a level's requirements
 * are met. write() and read() share one field order, which must change in both together.
 * readIntoList() only updates entries a list already holds, so the list must contain its abilities
 * before records are read into it.
 */
#include "data/AbilityProgress.h"

#include "base/GxLog.h"
#include "core/DataChunk.h"
#include "data/AbilityData.h"
#include "party/Group.h"

namespace vorrak {

const AbilityProgress emptyAbilityProgress;

void AbilityProgress::setFlag(int bit, bool on) {
  // The bit number is taken modulo 32, which keeps the shift defined: 35 addresses bit 3.
  const uint32_t mask = 1u << (static_cast<unsigned>(bit) % 32u);
  m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
}

AbilityProgress AbilityProgress::withNextLevel() const {
  AbilityProgress next(*this);
  ++next.m_level;
  return next;
}

bool AbilityProgress::isUnlocked() const { return Group::getInstance()->isAbilityUnlocked(m_abilityId); }

void AbilityProgress::write(DataChunkOutputStream& stream) const {
  stream.writeString(m_abilityId);
  stream.writeInt(m_level);
  stream.writeInt(static_cast<int32_t>(m_flags));
}

bool AbilityProgress::read(DataChunkInputStream& stream) {
  std::string abilityId = stream.readString();
  const int32_t level = stream.readInt();
  const uint32_t flags = static_cast<uint32_t>(stream.readInt());
  // The fields are read into locals first, so a record that ends early leaves this object
  // unchanged.
  if (stream.hasFailed()) return false;
  m_abilityId = std::move(abilityId);
  m_level = level;
  m_flags = flags;
  return true;
}

DataChunk* AbilityProgress::toDataChunk() const {
  DataChunk* record = DataChunk::create(kAbilityProgressChunk, 0);
  write(*record->getOutputStream());
  return record;
}

void AbilityProgress::readIntoList(DataChunk* record, std::vector<AbilityProgress>& list) {
  if (!record) return;
  AbilityProgress stored;
  if (!stored.read(*record->getInputStream())) {
    gx::engineLog("Ability progress record too short; ignored");
    return;
  }
  // The first entry with the same id is overwritten; a record whose id is not in the list is
  // dropped.
  for (AbilityProgress& entry : list) {
    if (entry.m_abilityId == stored.m_abilityId) {
      entry = stored;
      return;
    }
  }
}

bool AbilityData::isLevelUnlocked(int level, int playerLevel, const std::vector<AbilityProgress>& progress) const {
  if (level > getMaxLevel()) return false;
  const AbilityLevelEntry* entry = getLevelEntry(level);
  // A level up to the maximum that has no entry carries no requirements.
  if (!entry) return true;
  if (playerLevel < entry->requiredPlayerLevel) return false;
  if (entry->requiredAbilityId.empty()) return true;
  for (const AbilityProgress& held : progress) {
    // The first entry with the required id decides; an ability missing from the list counts as not
    // meeting the requirement.
    if (held.getAbilityId() == entry->requiredAbilityId) return held.getLevel() >= entry->requiredAbilityLevel;
  }
  return false;
}

}  // namespace vorrak

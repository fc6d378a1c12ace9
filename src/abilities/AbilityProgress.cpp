/*
 * Saves and restores an ability's id, level and flag bits through data chunk streams, and asks the
 * group whether the ability is unlocked. Reading must follow the order of writing: id, level,
 * flags.
 */
#include "abilities/AbilityProgress.h"

#include "core/DataChunk.h"
#include "worldmap/Group.h"

namespace vorrak {

// The bit number wraps at 32, which keeps the shift defined: 33 changes bit 1.
void AbilityProgress::setFlag(int bit, bool on) {
  const uint32_t mask = 1u << (static_cast<unsigned>(bit) % 32u);
  m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
}

bool AbilityProgress::isUnlocked() const { return Group::getInstance()->isAbilityUnlocked(m_abilityId); }

void AbilityProgress::write(DataChunkOutputStream& stream) const {
  stream.writeString(m_abilityId);
  stream.writeInt(m_level);
  stream.writeInt(static_cast<int32_t>(m_flags));
}

void AbilityProgress::read(DataChunkInputStream& stream) {
  m_abilityId = stream.readString();
  m_level = stream.readInt();
  m_flags = static_cast<uint32_t>(stream.readInt());
}

DataChunk* AbilityProgress::toDataChunk() const {
  DataChunk* record = DataChunk::create(kAbilityProgressChunk, 0);
  write(*record->getOutputStream());
  return record;
}

// Overwrites only the first entry with the stored id; a record whose id is not in the list is
// dropped.
void AbilityProgress::readIntoList(DataChunk* record, std::vector<AbilityProgress>& list) {
  if (!record) return;
  AbilityProgress stored;
  stored.read(*record->getInputStream());
  for (AbilityProgress& entry : list) {
    if (entry.m_abilityId == stored.m_abilityId) {
      entry = stored;
      return;
    }
  }
}

}  // namespace vorrak

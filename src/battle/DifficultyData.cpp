#include "battle/DifficultyData.h"

#include "core/DataChunkStreams.h"
#include "data/PlayerProfile.h"

namespace vorrak {

namespace {

constexpr int32_t kOffsets[] = {-4, 0, 2, 5};

}  // namespace

int32_t DifficultyData::getLevel() const {
  if (m_fixedLevel > 0) return m_fixedLevel;
  int32_t level = computeBaseLevel();
  if (m_offsetIndex >= 0 && m_offsetIndex < 4) level += kOffsets[m_offsetIndex];
  return level > 1 ? level : 1;
}

// The party's strength takes over when the profile has no campaign difficulty; until the roster
// computes it, such a battle starts from level 1.
int32_t DifficultyData::computeBaseLevel() {
  const int32_t stored = PlayerProfile::getInstance()->getCampaignDifficulty();
  return stored != 0 ? stored : 1;
}

void DifficultyData::write(DataChunkOutputStream& stream) const {
  stream.writeInt(m_fixedLevel);
  stream.writeInt(m_offsetIndex);
}

bool DifficultyData::read(DataChunkInputStream& stream) {
  m_fixedLevel = stream.readInt();
  m_offsetIndex = stream.readInt();
  return true;
}

}  // namespace vorrak

/*
 * Turns a battle's stored difficulty into an enemy level and grades that level against a party. A
 * fixed level above 0 wins outright; otherwise the level starts from the profile or the selected
 * party and is shifted by an offset. The grading reuses the same strength formula, but for the
 * characters its caller passes in.
 */
#include "battle/DifficultyData.h"

#include <algorithm>

#include "core/DataChunkStreams.h"
#include "data/PlayerProfile.h"
#include "party/Character.h"
#include "party/Group.h"

namespace vorrak {

namespace {

constexpr int32_t kOffsets[] = {-4, 0, 2, 5};

}  // namespace

int32_t DifficultyData::getLevel() const {
  if (m_fixedLevel > 0) return m_fixedLevel;
  int32_t level = computeBaseLevel();
  // read() accepts any index from the stream, so the bounds are checked here before the table is
  // used.
  if (m_offsetIndex >= 0 && m_offsetIndex < 4) level += kOffsets[m_offsetIndex];
  return level > 1 ? level : 1;
}

int32_t DifficultyData::computeBaseLevel() {
  const int32_t stored = PlayerProfile::getInstance()->getCampaignDifficulty();
  return stored != 0 ? stored : computeGroupStrength(Group::getInstance()->getSelectedCharacters());
}

int32_t DifficultyData::computeGroupStrength(const std::vector<Character*>& characters) {
  // Without characters the mean is no number and the strength ends at its floor.
  if (characters.empty()) return 1;
  int abilityLevels = 0;
  for (const Character* character : characters) {
    // A null entry adds no ability levels but still counts in the divisor below, so it lowers the
    // mean.
    if (character) abilityLevels += character->getTotalAbilityLevel();
  }
  const float playerLevel = static_cast<float>(PlayerProfile::getInstance()->getPlayerLevel());
  const float strength =
      0.2f * playerLevel + (0.8f * static_cast<float>(abilityLevels)) / static_cast<float>(characters.size());
  int unlocked = 0;
  for (const Character& character : Group::getInstance()->getRoster()) {
    if (character.isUnlocked()) ++unlocked;
  }
  // The share looks at the whole roster, not at the characters passed in. Player level 10, two
  // characters with totals 10 and 20 and two unlocked give 0.5 × (2 + 12) = 7.
  const float share = std::min(0.25f * static_cast<float>(unlocked), 1.0f);
  const int32_t result = static_cast<int32_t>(share * strength);
  return result < 1 ? 1 : result;
}

int32_t DifficultyData::compareWithGroup(const std::vector<Character*>& characters) const {
  const int32_t strength = computeGroupStrength(characters);
  const int32_t level = getLevel();
  // The tests run from the highest grade down. For strength 10, level 16 gives 3, 11 to 15 give 2,
  // 6 to 10 give 1, and 5 or less gives 0.
  if (level > strength + 5) return 3;
  if (level > strength) return 2;
  if (level > strength - 5) return 1;
  return 0;
}

void DifficultyData::raiseCampaignDifficulty(int32_t level) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  if (level >= profile->getCampaignDifficulty()) profile->setCampaignDifficulty(level);
}

void DifficultyData::write(DataChunkOutputStream& stream) const {
  stream.writeInt(m_fixedLevel);
  stream.writeInt(m_offsetIndex);
}

bool DifficultyData::read(DataChunkInputStream& stream) {
  // The fields carry no tags, so the order must match write().
  m_fixedLevel = stream.readInt();
  m_offsetIndex = stream.readInt();
  return true;
}

}  // namespace vorrak

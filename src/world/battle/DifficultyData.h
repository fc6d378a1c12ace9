#ifndef VORRAK_BATTLE_DIFFICULTYDATA_H
#define VORRAK_BATTLE_DIFFICULTYDATA_H

#include <cstdint>
#include <vector>

namespace vorrak {

class Character;
class DataChunkInputStream;
class DataChunkOutputStream;

/// How hard a battle or location is: a fixed enemy level (0: computed from the player) and an
/// index into the difficulty offsets (0 → −4, 1 → 0, 2 → +2, 3 → +5; others add nothing).
class DifficultyData {
 public:
  DifficultyData() = default;
  explicit DifficultyData(int32_t fixedLevel, int32_t offsetIndex = 1)
      : m_fixedLevel(fixedLevel), m_offsetIndex(offsetIndex) {}

  int32_t getFixedLevel() const { return m_fixedLevel; }
  int32_t getOffsetIndex() const { return m_offsetIndex; }
  /// The effective enemy level: the fixed level when above 0, else the base level plus the
  /// offset of the index, at least 1.
  int32_t getLevel() const;
  /// The level a computed difficulty starts from: the profile's campaign difficulty, or the
  /// strength of the selected party when there is none.
  static int32_t computeBaseLevel();
  /// int(f × (0.2 × player level + 0.8 × the characters' mean total ability level)), f being a
  /// quarter per unlocked roster character up to 1; at least 1 (also for no characters).
  static int32_t computeGroupStrength(const std::vector<Character*>& characters);
  /// Warning grade 0 to 3 of this level against the characters' strength g: 3 above g + 5,
  /// 2 above g, 1 above g − 5, else 0.
  int32_t compareWithGroup(const std::vector<Character*>& characters) const;
  bool isTooHard(const std::vector<Character*>& characters) const { return compareWithGroup(characters) == 3; }
  /// Stores the level as the profile's campaign difficulty unless the stored one is higher.
  static void raiseCampaignDifficulty(int32_t level);

  /// Two big-endian int32: fixed level, offset index.
  void write(DataChunkOutputStream& stream) const;
  bool read(DataChunkInputStream& stream);

  bool operator==(const DifficultyData& other) const {
    return m_fixedLevel == other.m_fixedLevel && m_offsetIndex == other.m_offsetIndex;
  }

 private:
  int32_t m_fixedLevel = 0;
  int32_t m_offsetIndex = 1;
};

}  // namespace vorrak

#endif

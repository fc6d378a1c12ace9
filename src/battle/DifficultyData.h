#ifndef VORRAK_BATTLE_DIFFICULTYDATA_H
#define VORRAK_BATTLE_DIFFICULTYDATA_H

#include <cstdint>

namespace vorrak {

class DataChunkInputStream;
class DataChunkOutputStream;

/// How hard a battle or location is: a fixed enemy level (0: computed from the player) and an
/// index into the difficulty offsets.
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
  /// The level a computed difficulty starts from: the profile's campaign difficulty.
  static int32_t computeBaseLevel();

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

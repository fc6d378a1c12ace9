#ifndef VORRAK_ABILITIES_ABILITYPROGRESS_H
#define VORRAK_ABILITIES_ABILITYPROGRESS_H

#include <cstdint>
#include <string>
#include <vector>

namespace vorrak {

class DataChunk;
class DataChunkInputStream;
class DataChunkOutputStream;

/// A unit's or character's state of one ability: its level (0: not learned) and flag bits
/// (bit 0: a new upgrade is available).
class AbilityProgress {
 public:
  AbilityProgress() = default;
  explicit AbilityProgress(std::string abilityId) : m_abilityId(std::move(abilityId)) {}
  virtual ~AbilityProgress() = default;
  AbilityProgress(const AbilityProgress&) = default;
  AbilityProgress& operator=(const AbilityProgress&) = default;
  bool operator==(const AbilityProgress& other) const {
    return m_level == other.m_level && m_abilityId == other.m_abilityId && m_flags == other.m_flags;
  }

  int32_t getLevel() const { return m_level; }
  void setLevel(int32_t level) { m_level = level; }
  const std::string& getAbilityId() const { return m_abilityId; }
  uint32_t getFlags() const { return m_flags; }
  /// The bit is taken modulo 32.
  void setFlag(int bit, bool on);
  bool hasFlag(int bit) const { return (m_flags >> (static_cast<unsigned>(bit) % 32u)) & 1u; }
  /// A copy one level higher, with the same id and flags.
  AbilityProgress withNextLevel() const;
  /// True when the ability needs no unlock or the party has unlocked it.
  bool isUnlocked() const;

  /// Ability id, level, flags.
  void write(DataChunkOutputStream& stream) const;
  /// False, with this progress unchanged, when the stream does not hold all three fields.
  bool read(DataChunkInputStream& stream);
  /// A new autoreleased record of type 30.
  DataChunk* toDataChunk() const;
  /// Reads a type-30 record over the list entry with the same ability id; a stored ability that
  /// the list does not hold, or a record too short for its fields, is dropped (the latter with
  /// a log line).
  static void readIntoList(DataChunk* record, std::vector<AbilityProgress>& list);

 private:
  int32_t m_level = 0;
  std::string m_abilityId;
  uint32_t m_flags = 0;
};

/// Level 0, no id, no flags: what lookups answer for an ability that has no entry. Lives for the
/// whole program.
extern const AbilityProgress emptyAbilityProgress;

}  // namespace vorrak

#endif

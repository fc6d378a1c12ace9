#ifndef VORRAK_ABILITIES_ABILITYPROGRESS_H
#define VORRAK_ABILITIES_ABILITYPROGRESS_H

#include <cstdint>
#include <string>

namespace vorrak {

/// A unit's or character's state of one ability: its level (0: not learned) and flag bits.
class AbilityProgress {
 public:
  explicit AbilityProgress(std::string abilityId) : m_abilityId(std::move(abilityId)) {}
  virtual ~AbilityProgress() = default;
  AbilityProgress(const AbilityProgress&) = default;
  AbilityProgress& operator=(const AbilityProgress&) = default;

  int32_t getLevel() const { return m_level; }
  void setLevel(int32_t level) { m_level = level; }
  const std::string& getAbilityId() const { return m_abilityId; }
  uint32_t getFlags() const { return m_flags; }

 private:
  int32_t m_level = 0;
  std::string m_abilityId;
  uint32_t m_flags = 0;
};

}  // namespace vorrak

#endif

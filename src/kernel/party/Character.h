#ifndef VORRAK_CORE_CHARACTER_H
#define VORRAK_CORE_CHARACTER_H

#include <cstdint>
#include <string>
#include <vector>

#include "data/AbilityProgress.h"
#include "services/AnalyticsSubjects.h"

namespace vorrak {

class DataChunk;
class UnitData;

/// The persistent record of one party character: its unit definition, the health and mana it
/// has lost, whether it is unlocked, new or knocked out, its abilities and the ability ids
/// equipped in its three slots (an empty id is a free slot). The roster holds one per playable
/// unit definition, by value, and saves each as a record of type 29.
class Character : public IAnalyticsCharacter {
 public:
  /// A new, locked character of the definition: its first ability at level 1, the others and
  /// the passive abilities at level 0, three free slots.
  explicit Character(const UnitData& definition);
  ~Character() override = default;
  Character(const Character&) = default;
  Character& operator=(const Character&) = default;
  Character(Character&&) = default;
  Character& operator=(Character&&) = default;

  /// A new autoreleased record of type 29 with one ability record (type 30) per ability.
  DataChunk* save() const;
  /// Applies a saved character to the roster character with the same id; a record for an id
  /// the roster does not hold is ignored. Abilities are restored only for an unlocked character.
  static void loadAll(DataChunk* record, std::vector<Character>& roster);
  /// Party regeneration per hour: health 600 and mana 350, doubled by bonus 10.
  static float getHealingPerHour();
  static float getManaHealingPerHour();

  std::string getId() const { return m_id; }
  float getMissingHealth() const { return m_missingHealth; }
  void setMissingHealth(float health) { m_missingHealth = health; }
  float getMissingMana() const { return m_missingMana; }
  void setMissingMana(float mana) { m_missingMana = mana; }
  bool isNew() const { return m_isNew; }
  void setNew(bool isNew) { m_isNew = isNew; }
  bool isUnlocked() const { return m_unlocked; }
  void setUnlocked(bool unlocked) { m_unlocked = unlocked; }
  bool isKnockedOut() const { return m_knockedOut; }
  void setKnockedOut(bool knockedOut) { m_knockedOut = knockedOut; }
  int32_t getLevelEndCount() const { return m_levelEndCount; }
  void setLevelEndCount(int32_t count) { m_levelEndCount = count; }
  std::vector<AbilityProgress>& getAbilityProgressList() { return m_abilities; }
  const std::vector<AbilityProgress>& getAbilityProgressList() const { return m_abilities; }
  /// The ability slots.
  std::vector<std::string>& getStoredStrings() { return m_abilitySlots; }
  const std::vector<std::string>& getStoredStrings() const { return m_abilitySlots; }

  /// The unit definition of the id, or null.
  const UnitData* getDefinition() const override;
  /// The definition's display-name key; empty without a definition.
  std::string getNameKey() const;
  /// The definition's skeleton file; empty without a definition.
  std::string getDefinitionText6() const;
  std::string getPortraitName() const;
  bool isNewlyUnlocked() const { return m_unlocked && m_isNew; }
  /// True when some ability has a new upgrade (flag bit 0).
  bool hasNewAbility() const;
  int32_t getTotalAbilityLevel() const;
  /// Seconds until the lost health has come back at the party's healing rate.
  int32_t getSecondsUntilHealed() const;
  /// Unlocked abilities above level 0 that the definition offers as active abilities.
  int countLearnedAbilities() const;
  std::vector<AbilityProgress> getLearnedActiveAbilities() const;
  /// Abilities whose next level may be learned now.
  int countAvailableUpgrades() const;
  /// A copy of the entry of the ability; a level-0 entry of that id when the list has none.
  AbilityProgress getAbilityProgress(const std::string& abilityId) const;
  /// What a battle unit of the character gets: the equipped abilities in slot order, then every
  /// passive ability. A slot naming an ability the list no longer holds is skipped.
  std::vector<AbilityProgress> getBattleAbilities() const;

  /// Number of equipped slots.
  int countStoredStrings() const;
  bool hasAbilityInSlot(const std::string& abilityId) const;
  /// Slot -1 equips into the first free slot or frees the first slot holding the id; another
  /// index sets or frees that slot. Indexes past the slots are ignored.
  void setAbilitySlot(int index, const std::string& abilityId, bool equip);

  static constexpr int kSlotCount = 3;

 private:
  bool isActiveAbility(const std::string& abilityId) const;
  bool isPassiveAbility(const std::string& abilityId) const;

  std::string m_id;
  float m_missingHealth = 0.0f;
  float m_missingMana = 0.0f;
  // Saved and loaded unchanged; nothing reads them.
  int64_t m_storedValue1 = 0;
  int64_t m_storedValue2 = 0;
  bool m_isNew = true;
  bool m_unlocked = false;
  bool m_knockedOut = false;
  int32_t m_levelEndCount = 0;
  std::vector<AbilityProgress> m_abilities;
  std::vector<std::string> m_abilitySlots;
};

}  // namespace vorrak

#endif

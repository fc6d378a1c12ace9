#ifndef VORRAK_WORLDMAP_GROUP_H
#define VORRAK_WORLDMAP_GROUP_H

#include <cstdint>
#include <string>
#include <vector>

#include "party/Character.h"

namespace vorrak {

class DataChunk;

/// The party roster: one character per unit definition, the chosen party and the abilities
/// unlocked for the whole roster, saved in "group.sav" as a record of type 28. So far what the
/// profile, its save bundles and the characters need of it.
class Group {
 public:
  /// The roster, built on first use from the unit definitions and then read from the record when
  /// one is given, else from "group.sav". Later records are ignored.
  static Group* getInstance(DataChunk* record = nullptr);
  static void purgeInstance();
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  /// A new autoreleased record of type 28 with a character record per roster character; null,
  /// with a log line, when the roster has none.
  DataChunk* createDataChunk() const;
  /// Writes "group.sav" when there is a record.
  void save() const;

  /// True when the ability needs no unlock, or the roster has unlocked it.
  bool isAbilityUnlocked(const std::string& abilityId) const;
  /// Adds the id unless the ability is unlocked already.
  void unlockAbility(const std::string& abilityId);

  std::vector<Character>& getRoster() { return m_roster; }
  /// The first roster character with the id, or null.
  Character* getCharacter(const std::string& id);
  /// Pointers into the roster, in party order.
  std::vector<Character*>& getSelectedCharacters() { return m_selectedCharacters; }
  /// Replaces the party; null entries are dropped, the order kept.
  void setSelectedCharacters(const std::vector<Character*>& characters);
  /// Clears the new-upgrade flag of the roster character's ability (the character with the same
  /// id as `character`) and returns a copy; a default progress when either is missing.
  AbilityProgress getAbilityProgress(const Character* character, const std::string& abilityId);
  /// Raises that ability by one level, clears its new-upgrade flag, reports the upgrade and
  /// returns a copy; a default progress when either is missing. Payment is the caller's affair.
  AbilityProgress upgradeAbility(const Character* character, const std::string& abilityId);
  /// Puts the ability into a slot of the roster character or takes it out
  /// (Character::setAbilitySlot); nothing for a character the roster does not hold.
  void setSkillSlot(int slot, const Character* character, const std::string& abilityId, bool put);
  /// Equips every roster character's learned active abilities that are not slotted yet into its
  /// free slots, until min(learned abilities, 3) slots are filled.
  void fillAbilitySlots();

 private:
  Group();
  void load(DataChunk* record);
  /// The roster's entry of that ability of the character with the same id, or null.
  AbilityProgress* findProgress(const Character* character, const std::string& abilityId);

  std::vector<Character> m_roster;
  std::vector<Character*> m_selectedCharacters;
  int64_t m_lastHealTime;  ///< system-clock microseconds
  std::vector<std::string> m_unlockedAbilityIds;
};

}  // namespace vorrak

#endif

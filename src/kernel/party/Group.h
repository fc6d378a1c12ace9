#ifndef VORRAK_WORLDMAP_GROUP_H
#define VORRAK_WORLDMAP_GROUP_H

#include <cstdint>
#include <string>
#include <vector>

#include "data/LocalNotification.h"
#include "party/Character.h"

namespace vorrak {

class AbilityData;
class DataChunk;
class UnitData;

/// The party roster: one character per party-capable unit definition, the chosen party, the
/// abilities unlocked for the whole roster and the time of its last healing, saved in
/// "group.sav" as a record of type 28. Characters heal over real time, also while the game is
/// closed, and the roster keeps a notification scheduled for when everybody is whole again.
class Group : public NotificationListener {
 public:
  /// What a battle leaves of one of the party's units.
  struct UnitOutcome {
    const UnitData* definition = nullptr;
    bool alive = true;
    int maxHealth = 0;
    int health = 0;
    int maxMana = 0;
    int mana = 0;
  };

  /// The roster, built on first use from the unit definitions and then read from the record when
  /// one is given, else from "group.sav"; it then registers for notifications. Later records are
  /// ignored.
  static Group* getInstance(DataChunk* record = nullptr);
  /// Drops the roster; it leaves the notification listeners as it goes.
  static void purgeInstance();
  /// The clock healing reads, in system-clock microseconds; null restores the system clock.
  static void setClock(int64_t (*clock)());
  /// That clock's time now, in microseconds.
  static int64_t now();
  ~Group() override;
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
  /// Pointers to every roster character, in roster order.
  std::vector<Character*> getCharacters();
  /// The first roster character with the id, or null.
  Character* getCharacter(const std::string& id);
  /// False when the roster has no such character. A first unlock adds the character to a party
  /// with room and is reported to analytics and achievements.
  bool unlockCharacter(const std::string& id);
  bool isCharacterUnlocked(const std::string& id);
  void clearNewFlag(const std::string& id);
  int countUnlockedCharacters() const;

  /// Pointers into the roster, in party order.
  std::vector<Character*>& getSelectedCharacters() { return m_selectedCharacters; }
  /// The party members that point into the roster, in party order.
  std::vector<Character*> getValidSelectedCharacters() const;
  /// Replaces the party; null entries are dropped, the order kept.
  void setSelectedCharacters(const std::vector<Character*>& characters);
  static std::vector<Character*> copyParty(const std::vector<Character*>& party) { return party; }
  /// 5 with the fifth-slot bonus, else 4.
  static int getMaxPartySize();

  /// Characters, locked ones too, that miss health or are knocked out.
  int countNeedingCare() const;
  /// Gold for healing every unlocked character.
  int getHealAllPrice() const;
  void healAll();
  void clearKnockedOut();
  /// Heals the unlocked characters for the time since the last healing; a whole point of change
  /// sends 265 and renews the notifications. A clock set back heals nothing.
  void updateHealing();
  /// Heals first, then the party's unlocked characters take over the state of their units.
  void applyBattleResult(const std::vector<UnitOutcome>& units);
  int64_t getLastHealTime() const { return m_lastHealTime; }

  /// Roster characters with an entry of the ability, once per entry, in roster order.
  std::vector<Character*> getCharactersWithAbility(const AbilityData* ability);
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

  /// The all-healed reminder, timed for the most wounded character.
  void scheduleNotifications() override;

 private:
  Group();
  void buildRoster(DataChunk* record);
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

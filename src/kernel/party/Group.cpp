/*
 * Owns the roster and keeps it in step with real time, battles and the save file. getInstance
 * builds the characters from the unit table, lays the saved state over them and then fills gaps
 * such as an empty party. The party is a list of pointers into m_roster, so the roster must not
 * grow or be reordered once it is built. Healing is worked out on demand: updateHealing turns the
 * time since m_lastHealTime into restored points and moves that time forward. Changes to health
 * end by rescheduling the notifications, whose delay comes from the missing health.
 */
#include "party/Group.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/GxLog.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ProfileClock.h"
#include "data/SaveGames.h"
#include "data/UnitData.h"
#include "party/AchievementTriggers.h"
#include "services/GameAnalytics.h"

namespace vorrak {

namespace {

constexpr uint16_t kGroupVersion = 1;
constexpr int kRosterPartySize = 4;
constexpr int kRosterFifthSlotBonus = 2;
constexpr float kRosterMicrosecondsPerHour = 3.6e9f;
constexpr float kRosterBattleHealthCap = 0.9f;

// Roles 0 and 7 get no roster character; any other value does, including those not listed here.
enum RosterRole : int32_t {
  kRoleNoCharacter = 0,
  kRoleStarting = 1,
  kRoleBought = 6,
  kRoleNoCharacterToo = 7,
};

std::unique_ptr<Group> s_instance;
int64_t (*s_rosterClock)() = nullptr;

// The single source of time for this class, so a clock given to setClock governs healing, the
// start time of a new roster and now() alike.
int64_t rosterNow() { return s_rosterClock ? s_rosterClock() : systemMicroseconds(); }

bool hasRosterCharacter(const UnitData& definition) {
  return definition.role != kRoleNoCharacter && definition.role != kRoleNoCharacterToo;
}

// Lowers a missing amount by what the hours bring back; true when its whole part changed.
bool healMissing(float& missing, float hours, float ratePerHour) {
  const float healed = hours * ratePerHour;
  // Written as a negated test so that a NaN amount is turned away as well.
  if (!(healed > 0.0f)) return false;
  const int before = static_cast<int>(missing);
  missing = std::max(missing - healed, 0.0f);
  // The fraction is kept in missing even when this returns false, so short steps add up: 12.4 less
  // 0.3 is 12.1 and reports nothing, another 0.3 gives 11.8 and reports a change. Going from 0.5
  // to 0 reports nothing either.
  return static_cast<int>(missing) != before;
}

}  // namespace

// Starting from the present means a roster without a saved time has no past hours to heal; load
// replaces the value when the record has one.
Group::Group() : m_lastHealTime(rosterNow()) {}

Group::~Group() { NotificationListener::unregisterListener(this); }

Group* Group::getInstance(DataChunk* record) {
  if (!s_instance) {
    // The instance is set before the roster is built, so a getInstance call made during the build
    // gets this object instead of starting a second one.
    s_instance.reset(new Group());
    s_instance->buildRoster(record);
    NotificationListener::registerListener(s_instance.get());
  }
  return s_instance.get();
}

// Nothing is saved here, and every Character pointer handed out earlier is invalid afterwards.
void Group::purgeInstance() { s_instance.reset(); }

void Group::setClock(int64_t (*clock)()) { s_rosterClock = clock; }

int64_t Group::now() { return rosterNow(); }

void Group::buildRoster(DataChunk* record) {
  const std::vector<UnitData>& definitions = UnitData::getTable();
  if (definitions.empty()) {
    gx::engineLog("NO UNITS AVAVIABLE");
    // Leaving before load keeps the roster empty, and createDataChunk refuses to write an empty
    // roster, so an existing save is not replaced.
    return;
  }
  // All characters are added before any pointer to one is taken. Growing the vector later could
  // move them and leave m_selectedCharacters dangling.
  for (const UnitData& definition : definitions) {
    if (!hasRosterCharacter(definition)) continue;
    m_roster.emplace_back(definition);
    if (definition.role == kRoleStarting) m_roster.back().setUnlocked(true);
  }
  load(record ? record : DataChunk::loadFromFile(SaveGames::getFilePath("group.sav")));
  // Reached without a usable save and also when none of the saved members is in the roster. The
  // first starting characters in table order then form the party, up to four even when the fifth
  // slot is available.
  if (m_selectedCharacters.empty()) {
    for (const UnitData& definition : definitions) {
      if (static_cast<int>(m_selectedCharacters.size()) >= kRosterPartySize) break;
      if (definition.role != kRoleStarting) continue;
      if (Character* character = getCharacter(definition.id)) m_selectedCharacters.push_back(character);
    }
  }
  // Bought characters arrive trained in what needs no unlock, also with an older save.
  for (Character& character : m_roster) {
    const UnitData* definition = character.getDefinition();
    if (!definition || definition->role != kRoleBought) continue;
    for (AbilityProgress& progress : character.getAbilityProgressList()) {
      const AbilityData* ability = AbilityData::getById(progress.getAbilityId());
      const int floor = ability && ability->unlockKind == 0 ? 2 : 0;
      // Raises but never lowers: level 0 becomes 2, level 3 stays 3, and abilities that do need an
      // unlock keep their level. Characters still locked are included, so a later purchase needs
      // no training step.
      progress.setLevel(std::max(progress.getLevel(), floor));
    }
  }
}

std::vector<Character*> Group::getCharacters() {
  std::vector<Character*> characters;
  for (Character& character : m_roster) characters.push_back(&character);
  return characters;
}

Character* Group::getCharacter(const std::string& id) {
  for (Character& character : m_roster) {
    if (character.getId() == id) return &character;
  }
  return nullptr;
}

bool Group::unlockCharacter(const std::string& id) {
  Character* character = getCharacter(id);
  if (!character) return false;
  const bool wasUnlocked = character->isUnlocked();
  character->setUnlocked(true);
  // Unlocking twice counts as success, but only the first time changes the party or is reported.
  if (wasUnlocked) return true;
  const bool inParty = std::any_of(m_selectedCharacters.begin(), m_selectedCharacters.end(),
                                   [&id](const Character* member) { return member->getId() == id; });
  if (!inParty && static_cast<int>(m_selectedCharacters.size()) < getMaxPartySize()) {
    // Works on a copy because setSelectedCharacters empties m_selectedCharacters before reading
    // its argument.
    std::vector<Character*> party = m_selectedCharacters;
    party.push_back(character);
    setSelectedCharacters(party);
  }
  GameAnalytics::logCharacterUnlocked(character);
  onCharacterUnlocked();
  return true;
}

bool Group::isCharacterUnlocked(const std::string& id) {
  const Character* character = getCharacter(id);
  return character && character->isUnlocked();
}

void Group::clearNewFlag(const std::string& id) {
  if (Character* character = getCharacter(id)) character->setNew(false);
}

int Group::countUnlockedCharacters() const {
  return static_cast<int>(std::count_if(m_roster.begin(), m_roster.end(),
                                        [](const Character& character) { return character.isUnlocked(); }));
}

std::vector<Character*> Group::getValidSelectedCharacters() const {
  std::vector<Character*> valid;
  for (Character* member : m_selectedCharacters) {
    // Compares addresses without following the pointer, so an entry that does not belong to the
    // roster is dropped without being read.
    const bool inRoster = std::any_of(m_roster.begin(), m_roster.end(),
                                      [member](const Character& character) { return &character == member; });
    if (inRoster) valid.push_back(member);
  }
  return valid;
}

// The argument must not be m_selectedCharacters itself, which is cleared first. Party size and
// duplicates are not checked here; unlockCharacter looks at both before calling.
void Group::setSelectedCharacters(const std::vector<Character*>& characters) {
  m_selectedCharacters.clear();
  for (Character* character : characters) {
    if (character) m_selectedCharacters.push_back(character);
  }
}

int Group::getMaxPartySize() {
  return PlayerProfile::getInstance()->hasBonus(kRosterFifthSlotBonus) ? kRosterPartySize + 1 : kRosterPartySize;
}

int Group::countNeedingCare() const {
  return static_cast<int>(std::count_if(m_roster.begin(), m_roster.end(), [](const Character& character) {
    return character.getMissingHealth() > 0.0f || character.isKnockedOut();
  }));
}

int Group::getHealAllPrice() const {
  int missing = 0;
  for (const Character& character : m_roster) {
    // The sum drops its fraction after each character: two of them missing 10.6 each add up to 20,
    // not 21.
    if (character.isUnlocked()) missing = static_cast<int>(static_cast<float>(missing) + character.getMissingHealth());
  }
  // Six per missing point, rounded to the nearest ten: 33 points make 198, which becomes 19.8,
  // then 20, then 200.
  return static_cast<int>(std::round(static_cast<float>(missing) * 6.0f * 0.1f) * 10.0);
}

void Group::healAll() {
  // Locked characters are restored as well, although getHealAllPrice leaves them out.
  for (Character& character : m_roster) {
    character.setKnockedOut(false);
    character.setMissingHealth(0.0f);
    character.setMissingMana(0.0f);
  }
  const Message healed(kMsgPartyHealingUpdated);
  GameEventDispatcher::getInstance()->dispatch(&healed);
  NotificationListener::rescheduleAll();
}

void Group::clearKnockedOut() {
  for (Character& character : m_roster) character.setKnockedOut(false);
}

void Group::updateHealing() {
  const int64_t time = rosterNow();
  // Subtracts as integers before converting, since a float is too coarse to hold microsecond
  // timestamps. Half an hour gives 0.5, worth 300 health and 175 mana at the basic rates.
  const float hours = static_cast<float>(time - m_lastHealTime) / kRosterMicrosecondsPerHour;
  if (hours <= 0.0f || m_roster.empty()) {
    // After the clock has gone back, healing restarts from the new time; keeping the old one would
    // stop it until the clock had caught up.
    m_lastHealTime = time;
    return;
  }
  const float healthRate = Character::getHealingPerHour();
  const float manaRate = Character::getManaHealingPerHour();
  bool changed = false;
  for (Character& character : m_roster) {
    if (!character.isUnlocked()) continue;
    float health = character.getMissingHealth();
    float mana = character.getMissingMana();
    // The |= runs both calls every time. A short-circuiting || would skip the mana once health had
    // changed.
    changed |= healMissing(health, hours, healthRate);
    changed |= healMissing(mana, hours, manaRate);
    character.setMissingHealth(health);
    character.setMissingMana(mana);
  }
  // Moved forward even without a whole point of change, as the fractions are already stored, and
  // before the dispatch, so a listener that calls updateHealing again does not heal the same span
  // twice.
  m_lastHealTime = time;
  if (!changed) return;
  const Message healed(kMsgPartyHealingUpdated);
  GameEventDispatcher::getInstance()->dispatch(&healed);
  NotificationListener::rescheduleAll();
}

void Group::applyBattleResult(const std::vector<UnitOutcome>& units) {
  // Settles the time up to now against the old wounds. Otherwise the next update would apply those
  // past hours to the damage from this battle.
  updateHealing();
  for (const UnitOutcome& unit : units) {
    Character* character = unit.definition ? getCharacter(unit.definition->id) : nullptr;
    if (!character || !character->isUnlocked()) continue;
    character->setKnockedOut(!unit.alive);
    // No one leaves a battle missing more than nine tenths of their health. With a maximum of 200
    // the cap is 180: a survivor at 5 misses 180 rather than 195, and a fallen unit misses exactly
    // 180. Mana has no such cap.
    const int cap = static_cast<int>(static_cast<float>(unit.maxHealth) * kRosterBattleHealthCap);
    const int missing = unit.alive ? std::min(cap, unit.maxHealth - unit.health) : cap;
    character->setMissingHealth(static_cast<float>(missing));
    character->setMissingMana(static_cast<float>(unit.maxMana - unit.mana));
  }
  NotificationListener::rescheduleAll();
}

std::vector<Character*> Group::getCharactersWithAbility(const AbilityData* ability) {
  std::vector<Character*> characters;
  if (!ability) return characters;
  for (Character& character : m_roster) {
    for (const AbilityProgress& progress : character.getAbilityProgressList()) {
      if (progress.getAbilityId() == ability->id) characters.push_back(&character);
    }
  }
  return characters;
}

void Group::fillAbilitySlots() {
  for (Character& character : m_roster) {
    const std::vector<AbilityProgress> learned = character.getLearnedActiveAbilities();
    // Slots already filled count towards this number. With b slotted and a, b, c, d learned,
    // wanted is 3: a is added, b is skipped, c is added and the loop stops before d.
    const int wanted = std::min(static_cast<int>(learned.size()), Character::kSlotCount);
    for (const AbilityProgress& ability : learned) {
      if (character.countStoredStrings() >= wanted) break;
      if (!character.hasAbilityInSlot(ability.getAbilityId())) character.setAbilitySlot(-1, ability.getAbilityId(), true);
    }
  }
}

AbilityProgress* Group::findProgress(const Character* character, const std::string& abilityId) {
  // Goes by id rather than by the pointer, so a copy of a character also leads to the roster's own
  // entry. The result points into that character's ability list and holds only while the list is
  // not resized.
  Character* held = character ? getCharacter(character->getId()) : nullptr;
  if (!held) return nullptr;
  for (AbilityProgress& progress : held->getAbilityProgressList()) {
    if (progress.getAbilityId() == abilityId) return &progress;
  }
  return nullptr;
}

AbilityProgress Group::getAbilityProgress(const Character* character, const std::string& abilityId) {
  AbilityProgress* progress = findProgress(character, abilityId);
  if (!progress) return AbilityProgress();
  progress->setFlag(0, false);
  return *progress;
}

AbilityProgress Group::upgradeAbility(const Character* character, const std::string& abilityId) {
  AbilityProgress* progress = findProgress(character, abilityId);
  if (!progress) return AbilityProgress();
  // Neither a top level nor the learning conditions are checked here; the caller has to settle
  // both beforehand.
  progress->setLevel(progress->getLevel() + 1);
  progress->setFlag(0, false);
  // Reported after the level is raised, so analytics receives the new one. A progress was found,
  // so character is not null and is in the roster.
  GameAnalytics::logAbilityUpgraded(getCharacter(character->getId()), AbilityData::getById(abilityId), progress);
  onAbilityUpgraded();
  return *progress;
}

void Group::setSkillSlot(int slot, const Character* character, const std::string& abilityId, bool put) {
  if (Character* held = character ? getCharacter(character->getId()) : nullptr) {
    held->setAbilitySlot(slot, abilityId, put);
  }
}

bool Group::isAbilityUnlocked(const std::string& abilityId) const {
  const AbilityData* ability = AbilityData::getById(abilityId);
  if (ability && ability->unlockKind == 0) return true;
  // Also reached for an id without ability data, which then counts as unlocked only if it is in
  // the list.
  return std::find(m_unlockedAbilityIds.begin(), m_unlockedAbilityIds.end(), abilityId) != m_unlockedAbilityIds.end();
}

void Group::unlockAbility(const std::string& abilityId) {
  // The check keeps the list free of duplicates and of abilities that need no unlock.
  if (!isAbilityUnlocked(abilityId)) m_unlockedAbilityIds.push_back(abilityId);
}

void Group::scheduleNotifications() {
  if (SaveGames::hasOldRestartSave()) return;
  int32_t delay = 0;
  // The longest wait decides: with 100 and 250 health missing at 600 per hour the delay is 1500
  // seconds. Locked characters count too, and a delay below one second schedules nothing.
  for (const Character& character : m_roster) delay = std::max(delay, character.getSecondsUntilHealed());
  if (delay < 1) return;
  LocalNotification(delay, getLocalizedText("T_APPNAME"), getLocalizedText("T_GAME_NOTIFICATION_ALLHEALED"), "", 1)
      .schedule();
}

DataChunk* Group::createDataChunk() const {
  if (m_roster.empty()) {
    gx::engineLog("NO CHARACTERS FOUND! I'M NOT SAVING THIS!");
    GX_ASSERT(false, "roster is empty");
    return nullptr;
  }
  DataChunk* record = DataChunk::create(kGroupChunk, kGroupVersion);
  DataChunkOutputStream& out = *record->getOutputStream();
  // load reads these fields in this order: party ids, unlocked ability ids, heal time. Each list
  // is preceded by its length.
  out.writeShort(static_cast<int16_t>(m_selectedCharacters.size()));
  for (const Character* member : m_selectedCharacters) out.writeString(member->getId());
  out.writeShort(static_cast<int16_t>(m_unlockedAbilityIds.size()));
  for (const std::string& id : m_unlockedAbilityIds) out.writeString(id);
  // Stored in thousandths of a microsecond; load divides by the same 1000.
  out.writeLong(m_lastHealTime * 1000);
  for (const Character& character : m_roster) record->addChild(character.save());
  return record;
}

void Group::save() const {
  if (DataChunk* record = createDataChunk()) DataChunk::saveToFile(record, SaveGames::getFilePath("group.sav"));
}

void Group::load(DataChunk* record) {
  if (!record) return;
  for (DataChunk* character : record->getChildren(kCharacterChunk)) Character::loadAll(character, m_roster);
  DataChunkInputStream& in = *record->getInputStream();
  m_selectedCharacters.clear();
  const int16_t members = in.readShort();
  for (int16_t i = 0; i < members && !in.hasFailed(); ++i) {
    // The id is read even when the roster no longer has the character, which keeps the stream in
    // step; that member is then left out of the party.
    if (Character* member = getCharacter(in.readString())) m_selectedCharacters.push_back(member);
  }
  // For any other version the heal time is read straight after the party, and the unlocked list
  // stays as it was.
  if (record->getVersion() == 1) {
    m_unlockedAbilityIds.clear();
    const int16_t unlocked = in.readShort();
    for (int16_t i = 0; i < unlocked; ++i) {
      std::string id = in.readString();
      // Checked after the read so that a truncated record does not add a bogus id.
      if (in.hasFailed()) break;
      m_unlockedAbilityIds.push_back(std::move(id));
    }
  }
  const int64_t healTime = in.readLong();
  // If the time cannot be read, the one set at construction stays, so no hours are credited for
  // the unknown gap. A time that was read lets the next updateHealing cover the hours the game was
  // closed.
  if (!in.hasFailed()) m_lastHealTime = healTime / 1000;
}

}  // namespace vorrak

/*
 * Turns the arena table into a shared list of arenas and answers which of them a player may use.
 * Each accepted row becomes one object whose rules also receive the paths and names that the wave
 * handling reads later. The list is replaced as a whole on every load, while the unlocked and new
 * marks live in the player profile under the arena's id and so outlast a reload. Unlocking picks
 * from the list, so the table has to be loaded first for arenas to be marked as new.
 */
#include "battle/ArenaLocationData.h"

#include "base/GxLog.h"
#include "battle/TextTableRows.h"
#include "core/FileHelpers.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"

namespace vorrak {

namespace {

constexpr const char* kArenaDirectory = "data/arena";

std::vector<ArenaLocationData::Handle>& arenas() {
  static std::vector<ArenaLocationData::Handle> list;
  return list;
}

}  // namespace

bool ArenaLocationData::loadTable() {
  // Emptied before the file is read, so a failed load cannot leave the previous arenas in place.
  arenas().clear();
  const ByteArray table = readFileData(std::string(kArenaDirectory) + "/arena_table.csv");
  if (table.empty()) return false;
  readTableText(std::string(reinterpret_cast<const char*>(table.getData()), table.getLength()));
  return true;
}

void ArenaLocationData::readTableText(const std::string& text) {
  arenas().clear();
  for (const TextTableRow& row : parseTextTableRows(text)) {
    // Fields 0 to 7 are indexed without a check in parseRow, so shorter rows must be stopped here.
    if (row.fields.size() >= 8 && !row.fields[0].empty()) {
      parseRow(row.fields);
    } else {
      gx::engineLog("arena_table.csv, line %d: needs 8 fields and an id; skipped", row.line);
    }
  }
}

// Fields 8 and 15 are read for every row; a row without them reads them as empty.
void ArenaLocationData::parseRow(const std::vector<std::string>& fields) {
  const auto field = [&fields](size_t index) { return index < fields.size() ? fields[index] : std::string(); };
  auto arena = std::make_shared<ArenaLocationData>();
  arena->m_id = fields[0];
  arena->m_extraText = fields[1];
  arena->m_rewardTable = field(15);
  arena->m_text1 = fields[2];
  arena->m_levelId = fields[3];
  arena->m_questFile = fields[6];
  arena->m_encounterTableFile = fields[7];
  arena->m_value3 = readTableInt(fields[4]);
  arena->m_difficulty = DifficultyData(readTableInt(fields[5]), 1);
  arena->loadRules(field(8));
  solvane::Properties& rules = arena->m_rules.getProperties();
  // Set after loadRules, so the row's own columns decide these two keys. The encounter table is
  // stored with its directory, the reward table as a bare name, because the reward loader adds its
  // own directory.
  rules.setValue("EncounterTable", std::string(kArenaDirectory) + "/" + arena->m_encounterTableFile);
  rules.setValue("RewardTable", arena->m_rewardTable);
  // The later columns are optional and each is tested by itself: a row of 11 fields sets two icons
  // and leaves the third, the name and the description at their defaults.
  if (fields.size() >= 10) arena->m_iconName = fields[9];
  if (fields.size() >= 11) arena->m_icon2Name = fields[10];
  if (fields.size() >= 12) arena->m_icon3Name = fields[11];
  if (fields.size() >= 13) arena->m_nameKey = fields[12];
  if (fields.size() >= 14) arena->m_descriptionKey = fields[13];
  if (fields.size() >= 17) arena->m_entryFee = readTableInt(fields[16]);
  for (size_t i = 14; i < fields.size(); ++i) arena->m_characterIds.insert(fields[i]);
  arenas().push_back(std::move(arena));
}

const std::vector<ArenaLocationData::Handle>& ArenaLocationData::getAll() { return arenas(); }

std::vector<ArenaLocationData::Handle> ArenaLocationData::getForLevel(int32_t level) {
  std::vector<Handle> usable;
  for (const Handle& arena : arenas()) {
    if (arena->m_difficulty.getLevel() <= level || arena->m_rules.getProperties().getBool("IsTutorialArena", false)) {
      usable.push_back(arena);
    }
  }
  return usable;
}

bool ArenaLocationData::isArenaUnlocked() {
  // An existing save unlocks the arena as a side effect, so the next call normally ends at this
  // first test.
  if (PlayerProfile::getInstance()->getArenaUnlocked()) return true;
  if (!SaveGames::userSaveExists()) return false;
  setArenaUnlocked(true);
  return true;
}

void ArenaLocationData::setArenaUnlocked(bool unlocked) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  // Without this return a second unlock would mark arenas as new again that the player has already
  // seen.
  if (unlocked == profile->getArenaUnlocked()) return;
  if (unlocked) {
    for (const auto& arena : getForLevel(profile->getPlayerLevel())) arena->setNew(true);
  }
  profile->setArenaUnlocked(unlocked);
}

// Can be const because the mark is stored in the profile, not in this object.
void ArenaLocationData::setNew(bool isNew) const { PlayerProfile::getInstance()->setArenaLocationNew(m_id, isNew); }

bool ArenaLocationData::isNew() const { return PlayerProfile::getInstance()->isArenaLocationNew(m_id); }

std::string ArenaLocationData::getQuestFilePath() const {
  return m_questFile.empty() ? std::string() : std::string(kArenaDirectory) + "/" + m_questFile;
}

}  // namespace vorrak

/*
 * Loads the arenas from a semicolon-separated table and answers queries about them. loadTable
 * fills one shared list, row by row through parseRow, so the queries find nothing until it has
 * run. getAll exposes that list itself, which a later load changes, while getForLevel returns a
 * list of its own. Whether an arena is new is kept in the player profile.
 */
#include "battle/ArenaLocationData.h"

#include <cstdlib>

#include "core/FileHelpers.h"
#include "core/StringHelpers.h"
#include "data/PlayerProfile.h"

namespace vorrak {

namespace {

constexpr const char* kArenaDirectory = "data/arena";

std::vector<ArenaLocationData::Handle>& arenas() {
  static std::vector<ArenaLocationData::Handle> list;
  return list;
}

// Text without a leading number, including an empty field, gives 0.
int32_t parseInt(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

// Lines end at "\n", "\r" or "\r\n".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    // Skips two characters for "\r\n", so that the pair does not produce an extra empty line.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace

bool ArenaLocationData::loadTable() {
  // Cleared before reading, so a missing or empty table leaves no arenas from an earlier load.
  arenas().clear();
  const ByteArray table = readFileData(std::string(kArenaDirectory) + "/arena_table.csv");
  if (table.empty()) return false;
  for (const std::string& line :
       splitLines(std::string(reinterpret_cast<const char*>(table.begin()), table.getLength()))) {
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> fields;
    splitString(line, ";", fields, true);
    for (std::string& field : fields) field = trimString(field);
    // A row needs fields 0 to 7 and an id; shorter rows are skipped without failing the load.
    if (fields.size() >= 8 && !fields[0].empty()) parseRow(fields);
  }
  return true;
}

void ArenaLocationData::parseRow(const std::vector<std::string>& fields) {
  // Optional columns past the end of a row read as empty text.
  const auto field = [&fields](size_t index) { return index < fields.size() ? fields[index] : std::string(); };
  auto arena = std::make_shared<ArenaLocationData>();
  arena->m_id = fields[0];
  arena->m_extraText = fields[1];
  arena->m_rewardTable = field(15);
  arena->m_text1 = fields[2];
  arena->m_levelId = fields[3];
  arena->m_questFile = fields[6];
  arena->m_encounterTableFile = fields[7];
  arena->m_value3 = parseInt(fields[4]);
  arena->m_difficulty = DifficultyData(parseInt(fields[5]), 1);
  arena->loadRules(field(8));
  solvane::Properties& rules = arena->m_rules.getProperties();
  // Set after loadRules, so that these two columns are written last. The table name gets the arena
  // directory in front, the reward table stays as it is.
  rules.setValue("EncounterTable", std::string(kArenaDirectory) + "/" + arena->m_encounterTableFile);
  rules.setValue("RewardTable", arena->m_rewardTable);
  // From here on a row may stop at any column; each size test is one more than the index it
  // guards, and fields left out keep their defaults.
  if (fields.size() >= 10) arena->m_iconName = fields[9];
  if (fields.size() >= 11) arena->m_icon2Name = fields[10];
  if (fields.size() >= 12) arena->m_icon3Name = fields[11];
  if (fields.size() >= 13) arena->m_nameKey = fields[12];
  if (fields.size() >= 14) arena->m_descriptionKey = fields[13];
  if (fields.size() >= 17) arena->m_entryFee = parseInt(fields[16]);
  for (size_t i = 14; i < fields.size(); ++i) arena->m_characterIds.insert(fields[i]);
  arenas().push_back(std::move(arena));
}

const std::vector<ArenaLocationData::Handle>& ArenaLocationData::getAll() { return arenas(); }

// For level 5, an arena of difficulty level 5 is included, and one of level 6 only if its rules
// mark it as a tutorial arena.
std::vector<ArenaLocationData::Handle> ArenaLocationData::getForLevel(int32_t level) {
  std::vector<Handle> usable;
  for (const Handle& arena : arenas()) {
    if (arena->m_difficulty.getLevel() <= level || arena->m_rules.getProperties().getBool("IsTutorialArena", false)) {
      usable.push_back(arena);
    }
  }
  return usable;
}

// Can be const because the mark is stored in the profile under the arena's id, not in this object.
void ArenaLocationData::setNew(bool isNew) const { PlayerProfile::getInstance()->setArenaLocationNew(m_id, isNew); }

bool ArenaLocationData::isNew() const { return PlayerProfile::getInstance()->isArenaLocationNew(m_id); }

// An empty name stays empty instead of becoming the bare directory path.
std::string ArenaLocationData::getQuestFilePath() const {
  return m_questFile.empty() ? std::string() : std::string(kArenaDirectory) + "/" + m_questFile;
}

}  // namespace vorrak

/*
 * Builds the list of world map locations from a semicolon-separated table and answers lookups by
 * id. Loading empties the list, turns each usable row into a shared location with its own copy of
 * the game rules, and then appends the arenas. Paths and text keys are not stored complete but put
 * together from the row's short names when they are asked for.
 */
#include "battle/FixedLocationData.h"

#include <cstdlib>

#include "battle/ArenaLocationData.h"
#include "core/FileHelpers.h"
#include "core/StringHelpers.h"

namespace vorrak {

namespace {

// The list is created on the first call and shared by loading and lookups; a reload changes what
// references from getAll() show.
std::vector<FixedLocationData::Handle>& locations() {
  static std::vector<FixedLocationData::Handle> list;
  return list;
}

// A table without any line feed is still one line: the last line of a file need not end.
std::vector<std::string> tableLines(const std::string& text) {
  std::vector<std::string> lines;
  if (splitString(text, "\n", lines, false) == 0 && !text.empty()) lines.push_back(text);
  return lines;
}

}  // namespace

bool FixedLocationData::loadAll() {
  // Clearing first makes a second load replace the list instead of doubling it. Handles kept
  // elsewhere keep their old locations alive.
  locations().clear();
  const ByteArray table = readFileData("location_table.csv");
  if (table.empty()) return false;
  // The length is passed along, so the file data needs no terminating zero.
  parseTable(std::string(reinterpret_cast<const char*>(table.begin()), table.getLength()));
  if (!ArenaLocationData::loadTable()) return false;
  for (const auto& arena : ArenaLocationData::getAll()) locations().push_back(arena);
  return true;
}

void FixedLocationData::parseTable(const std::string& text) {
  for (const std::string& line : tableLines(text)) {
    if (line.front() == '#') continue;
    std::vector<std::string> fields;
    splitString(line, ";", fields, true);
    for (std::string& field : fields) field = trimString(field);
    // Five fields and an id are the minimum; each later column is tested by itself, so a short row
    // keeps the defaults for the rest.
    if (fields.size() < 5 || fields[0].empty()) continue;
    auto location = std::make_shared<FixedLocationData>();
    location->m_id = fields[0];
    location->m_text1 = fields[1];
    location->m_levelId = fields[2];
    // Text that does not start with a number gives 0.
    location->m_value3 = static_cast<int32_t>(std::strtol(fields[3].c_str(), nullptr, 10));
    location->m_questFile = fields[4];
    location->loadRules(fields.size() > 5 ? fields[5] : std::string());
    if (fields.size() > 6) location->m_icon2Name = fields[6];
    if (fields.size() > 7) location->m_icon3Name = fields[7];
    if (fields.size() > 8) location->m_nameKey = fields[8];
    if (fields.size() > 9) location->m_descriptionKey = fields[9];
    // All fields from the eleventh on are character ids; the set keeps a repeated id once.
    for (size_t i = 10; i < fields.size(); ++i) location->m_characterIds.insert(fields[i]);
    locations().push_back(std::move(location));
  }
}

const std::vector<FixedLocationData::Handle>& FixedLocationData::getAll() { return locations(); }

std::vector<FixedLocationData::Handle> FixedLocationData::findAll(const std::string& id) {
  std::vector<Handle> found;
  for (const Handle& location : locations()) {
    // Loading does not reject repeated ids, so the search goes through the whole list instead of
    // stopping at the first match.
    if (location->m_id == id) found.push_back(location);
  }
  return found;
}

void FixedLocationData::loadRules(const std::string& name) {
  const GameRules rules = GameRules::load(name.empty() ? GameRules::kDefaultRulesFile : name);
  m_rules.getProperties() = rules.getProperties();
  m_rules.setSource(rules.getSource());
}

std::string FixedLocationData::iconPath(const std::string& name) {
  // An empty name stays empty, so callers do not get the bare folder as a path.
  return name.empty() ? std::string() : "gfx/worldmap/worldmap_other_icons_graphics/" + name;
}

std::string FixedLocationData::getQuestFilePath() const {
  return m_questFile.empty() ? std::string() : "data/quests/ingame/" + m_questFile;
}

std::string FixedLocationData::getNameKey() const {
  // Without a key in the table, the id completes a standard one: "harbor" gives
  // "T_GAME_WORLDMAP_LOCATION_NAME_harbor". One of the two literals must be a std::string, because
  // two plain literals cannot be added.
  return m_nameKey.empty() ? "T_GAME_WORLDMAP_LOCATION_" + std::string("NAME_") + m_id : m_nameKey;
}

std::string FixedLocationData::getDescriptionKey() const {
  return m_descriptionKey.empty() ? "T_GAME_WORLDMAP_LOCATION_" + std::string("DESC_") + m_id : m_descriptionKey;
}

}  // namespace vorrak

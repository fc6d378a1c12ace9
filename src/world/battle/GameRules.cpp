/*
 * Turns key = value text, from a rules file or a savegame record, into one property set and back,
 * and sums up an arena's rules for display. Both loaders fill the same properties and differ in
 * the source name they leave. A file's text is first scanned for lines without a value, which are
 * logged, and then parsed. Nothing is validated beyond that: each reader takes a key with its own
 * default, so empty rules are usable.
 */
#include "battle/GameRules.h"

#include <sstream>

#include "base/GxLog.h"
#include "battle/ArenaLocationData.h"
#include "battle/TextTableRows.h"
#include "battle/Utility.h"
#include "core/DataChunk.h"
#include "core/FileHelpers.h"
#include "core/StringHelpers.h"
#include "data/Localization.h"

namespace vorrak {

namespace {

constexpr char kRulesDirectory[] = "data/rules/";
constexpr char kArenaRulesIcon[] = "shop_progress_01";

// The properties parser passes over lines without '='; a rules file should not have any.
void logLinesWithoutValue(const std::string& name, const std::string& text) {
  LineTokenizer lines(text);
  std::string line;
  // Blank lines and comments are counted too, so the logged number matches the line in the file.
  for (int number = 1; lines.next(line); ++number) {
    const std::string trimmed = trimString(line);
    if (trimmed.empty() || trimmed.front() == '#' || startsWith(trimmed, "//")) continue;
    if (trimmed.find('=') == std::string::npos) {
      gx::engineLog("Rules file %s, line %d: \"%s\" is not key = value; skipped", name.c_str(), number,
                    trimmed.c_str());
    }
  }
}

}  // namespace

GameRules GameRules::load(const std::string& name) {
  GameRules rules;
  // Set before the read, so that rules whose file was missing or empty still tell which file was
  // asked for.
  rules.m_source = name;
  const ByteArray bytes = readFileData(kRulesDirectory + name);
  if (bytes.empty()) return rules;
  const std::string text(reinterpret_cast<const char*>(bytes.getData()), bytes.getLength());
  logLinesWithoutValue(name, text);
  rules.m_properties.loadFromString(text);
  return rules;
}

GameRules GameRules::loadDefault() { return load(kDefaultRulesFile); }

GameRules GameRules::fromDataChunk(DataChunk* chunk) {
  GameRules rules;
  // A null chunk gives empty rules that still carry the savegame source name.
  if (chunk) rules.m_properties.loadFromString(chunk->getPayload());
  rules.m_source = "[from savegame]";
  return rules;
}

DataChunk* GameRules::toDataChunk() const {
  std::ostringstream text;
  m_properties.write(text);
  DataChunk* chunk = DataChunk::create(kGameRulesChunk, 0);
  chunk->setPayload(text.str());
  return chunk;
}

std::vector<GameRules::DescriptionLine> GameRules::createArenaRulesDescription(const GameRules& rules,
                                                                               const ArenaLocationData& arena) {
  const solvane::Properties& properties = rules.getProperties();
  std::vector<DescriptionLine> lines;
  auto add = [&lines](std::string text) { lines.emplace_back(std::move(text), kArenaRulesIcon); };

  const std::string fee = Utility::formatNumber(arena.getEntryFee());
  add(getLocalizedTextWithParams("T_ARENA_RULES_ENTRYFEE", "FEE", fee.c_str(), nullptr));
  if (properties.getInt(kIsEndlessArena, 0) == 1) {
    add(getLocalizedText("T_ARENA_RULES_ENDLESS"));
  } else {
    // The wave count is the number of rows in the encounter table: a table of 12 rows shows 12
    // waves. An endless arena skips this read.
    const std::string waves =
        std::to_string(readTextTable(std::string("data/arena/") + arena.getEncounterTableFile()).size());
    add(getLocalizedTextWithParams("T_ARENA_RULES_ARENA_WAVES", "WAVES", waves.c_str(), nullptr));
  }
  const int potions = properties.getInt(kPotionCountAtStart, 0);
  if (potions > 0) {
    add(getLocalizedTextWithParams("T_ARENA_RULES_START_POTIONS", "POTIONS", std::to_string(potions).c_str(), nullptr));
  }
  // These two keys default to 1, so a file without them adds no line.
  if (properties.getInt(kPotionRebuyEnabled, 1) == 0) add(getLocalizedText("T_ARENA_RULES_POTION_REBUY"));
  if (properties.getInt(kRevivesEnabled, 1) == 0) add(getLocalizedText("T_ARENA_RULES_REVIVES_DISABLED"));
  return lines;
}

}  // namespace vorrak

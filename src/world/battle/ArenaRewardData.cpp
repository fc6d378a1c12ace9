/*
 * Reads an arena's reward table into a list of shared reward entries and tells whether a given
 * wave has one. The loader builds the path from the bare table name, and the parsing works on
 * plain text, so it needs no file. Row order is kept.
 */
#include "battle/ArenaRewardData.h"

#include "base/GxLog.h"
#include "battle/TextTableRows.h"
#include "core/FileHelpers.h"
#include "files/GxFileUtils.h"

namespace vorrak {

namespace {

// The match is exact, including case, and any other text becomes an ability upgrade without a log
// line.
int32_t kindOf(const std::string& text) {
  if (text == "ForceUnlock") return ArenaRewardData::kForceUnlock;
  if (text == "CharacterList") return ArenaRewardData::kCharacterList;
  if (text == "AbilityList") return ArenaRewardData::kAbilityList;
  if (text == "Gold") return ArenaRewardData::kGold;
  return ArenaRewardData::kAbilityUpgrade;
}

}  // namespace

ArenaRewardList ArenaRewardLoaderTableFile::readTable(const std::string& tableName) {
  // An arena without a reward table is normal: no notice for a missing file.
  const std::string path = "data/arena/arena_rewards/arena_reward_data/" + tableName;
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  // The empty name is tested first, since the path would then be only the directory. Both cases
  // give an empty list.
  if (tableName.empty() || !files->fileExists(files->fullPathForFilename(path.c_str()))) return {};
  const ByteArray bytes = readFileData(path);
  return parseTable(std::string(reinterpret_cast<const char*>(bytes.getData()), bytes.getLength()));
}

ArenaRewardList ArenaRewardLoaderTableFile::parseTable(const std::string& text) {
  ArenaRewardList rewards;
  for (const TextTableRow& row : parseTextTableRows(text)) {
    const std::vector<std::string>& fields = row.fields;
    if (fields.empty() || fields[0].empty()) {
      gx::engineLog("Arena reward table, line %d: no reward kind; skipped", row.line);
      continue;
    }
    const auto field = [&fields](size_t index) { return index < fields.size() ? fields[index] : std::string(); };
    auto reward = std::make_shared<ArenaRewardData>();
    reward->kind = kindOf(fields[0]);
    reward->text = field(1);
    reward->weight = readTableInt(field(2));
    reward->wave = readTableInt(field(3));
    rewards.push_back(std::move(reward));
  }
  return rewards;
}

bool hasArenaRewardForWave(const ArenaRewardList& rewards, int wave) {
  // Wave 0 never has a reward, even if a row of the table holds 0 in its wave column.
  if (wave == 0) return false;
  for (const auto& reward : rewards) {
    if (reward->wave == wave) return true;
  }
  return false;
}

}  // namespace vorrak

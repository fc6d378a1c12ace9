/*
 * Turns a battle named on the command line into a checked BattleLaunch, with an empty string for
 * success and a one-line reason for failure. The level tables come first: loadBattleDatabase fills
 * the stores in which prepareBattleLaunch looks up the level, its variants and its player slots. A
 * save to resume goes through checkResumeFile, whose record can replace the seed. A failure can
 * leave the launch partly filled, so it is usable only after an empty result.
 */
#include "BattleLaunch.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CommandLine.h"
#include "battle/BattleSaveRecord.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/FileHelpers.h"
#include "data/LevelDatabase.h"

namespace vorrak {

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Counts through the enum's values, so the sections must be numbered from 0 without gaps up to
// Count.
bool holdsAnySection(const LevelDatabaseContent& content) {
  for (int section = 0; section < static_cast<int>(LevelSection::Count); ++section) {
    if (content.has(static_cast<LevelSection>(section))) return true;
  }
  return false;
}

}  // namespace

std::string loadBattleDatabase(const std::string& resourceDir, LevelStores& stores) {
  // One set of name tables serves all five files, so it lives outside the loop.
  NameTableSet names;
  for (const char* file : {"data/level_animations.dat", "data/level_tiles.dat", "data/level_common.dat",
                           "data/level.dat", "data/level_units.dat"}) {
    std::ifstream in(resourceDir + "/" + file, std::ios::binary);
    if (!in) return std::string("the level database file ") + file + " is missing from " + resourceDir;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LevelDatabaseContent content;
    std::string failure = parseLevelDatabase(bytes.data(), bytes.size(), stores, content);
    // The reader stops quietly at a tag it does not know: a damaged first tag would leave
    // the file's whole content unread.
    if (failure.empty() && !holdsAnySection(content)) failure = "it starts with no known section";
    if (!failure.empty()) return std::string("the level database file ") + file + " is damaged: " + failure;
    // Commits file by file: when the third file is damaged, the first two are already in the
    // stores, so stores are not usable after a failure.
    commitLevelDatabase(content, stores, names, 1.0f);
  }
  return {};
}

std::string prepareBattleLaunch(const CommandLine& commandLine, const LevelStores& stores, BattleLaunch& launch) {
  std::vector<std::string> ids;
  for (const LevelData::Handle& level : stores.levels) {
    // The loop runs on after a match because the error text lists every id; of two levels with the
    // same id the later one is taken. The launch must come in without a level, since an unknown id
    // leaves the old handle in place.
    if (level->getLevelId() == commandLine.battle) launch.level = level;
    ids.push_back(level->getLevelId());
  }
  if (!launch.level) return "there is no level \"" + commandLine.battle + "\"; the levels are: " + joined(ids);
  const std::vector<LevelVariant>& variants = launch.level->getVariants();
  std::vector<std::string> variantNames;
  launch.variantIndex = -1;
  for (size_t i = 0; i < variants.size(); ++i) {
    // The first match wins. An empty request matches an unnamed variant here, wherever it stands:
    // with variants "a" and "" it picks index 1, while with "a" and "b" nothing matches and the
    // fallback below picks 0.
    if (variants[i].name == commandLine.variant && launch.variantIndex < 0) launch.variantIndex = static_cast<int>(i);
    if (!variants[i].name.empty()) variantNames.push_back(variants[i].name);
  }
  if (launch.variantIndex < 0 && commandLine.variant.empty()) launch.variantIndex = 0;
  if (launch.variantIndex < 0) {
    return "level " + commandLine.battle + " has no variant \"" + commandLine.variant + "\"" +
           (variantNames.empty() ? std::string("; it has none") : "; its variants are: " + joined(variantNames));
  }
  const size_t slots = launch.level->getPlayerSlots().size();
  if (commandLine.sides.size() != slots) {
    return "level " + commandLine.battle + " has " + std::to_string(slots) + " sides, but --sides names " +
           std::to_string(commandLine.sides.size());
  }
  launch.human.clear();
  // Entry i belongs to player slot i, which the count check above ensures. Any word other than
  // "human" means the computer.
  for (const std::string& side : commandLine.sides) launch.human.push_back(side == "human");
  // Two computer players may circle each other forever; a person decides when to stop.
  const bool computersOnly = std::find(launch.human.begin(), launch.human.end(), true) == launch.human.end();
  if (!computersOnly && commandLine.maxTurns > 0) {
    return "--max-turns bounds battles of computer players only, but --sides names a human";
  }
  // For computers only, a negative limit means not given and becomes 200, 0 stays unbounded and 50
  // stays 50. With a person the result is 0.
  launch.maxRounds = !computersOnly ? 0 : commandLine.maxTurns < 0 ? kDefaultComputerRounds : commandLine.maxTurns;
  launch.seed = commandLine.seed;
  launch.saveAtTurn = commandLine.saveAtTurn;
  launch.saveAtTurnPath = commandLine.saveAtTurnPath;
  launch.endSavePath = commandLine.endSavePath;
  launch.resumePath = commandLine.resumePath;
  if (launch.resumePath.empty()) return {};
  BattleSaveRecord record;
  const std::string failure = checkResumeFile(launch.resumePath, commandLine.battle, &record);
  // Covers two cases: a failed check returns its reason, and a good save without a seed returns
  // the empty string, keeping the command line's seed set above.
  if (!failure.empty() || !record.hasTurnSeed) return failure;
  // Only a seed that was really given can conflict. For a save played with seed 7, --seed 7
  // passes, --seed 3 is refused, and no --seed takes 7.
  if (commandLine.seedGiven && commandLine.seed != record.turnSeed) {
    return "the battle save " + launch.resumePath + " was played with seed " + std::to_string(record.turnSeed) +
           ", not " + std::to_string(commandLine.seed) + "; leave --seed out to resume it";
  }
  launch.seed = record.turnSeed;
  return {};
}

std::string chooseQuestFile(const CommandLine& commandLine, const std::string& resourceDir, BattleLaunch& launch) {
  namespace fs = std::filesystem;
  launch.questFile.clear();
  if (commandLine.quests == "none") return {};
  // With an error code the file tests do not throw; a path that cannot be examined counts as no
  // file.
  std::error_code ignored;
  if (commandLine.quests.empty()) {
    const std::string own = "data/quests/ingame/" + commandLine.battle + ".xml";
    // A level without its own quest file is no error; questFile just stays empty.
    if (fs::is_regular_file(resourceDir + "/" + own, ignored)) launch.questFile = own;
    return {};
  }
  if (fs::is_regular_file(commandLine.quests, ignored)) {
    launch.questFile = fs::absolute(commandLine.quests, ignored).lexically_normal().string();
  } else if (fs::is_regular_file(resourceDir + "/" + commandLine.quests, ignored)) {
    launch.questFile = commandLine.quests;
  } else {
    return "the quest file " + commandLine.quests + " is missing, here and in " + resourceDir;
  }
  return {};
}

// Checks from the outside in, so that each message names the first thing wrong: reading, chunk
// structure, chunk type, record, level. The caller's record is written only after all of them
// pass.
std::string checkResumeFile(const std::string& path, const std::string& levelId, BattleSaveRecord* read) {
  std::string reason;
  std::string bytes;
  if (!readWholeFile(path, bytes)) return "the battle save " + path + " cannot be read";
  DataChunk* root = DataChunk::parseFile(bytes.data(), bytes.size(), &reason);
  if (!root) return "the battle save " + path + " is damaged: " + reason;
  if (root->getType() != kBattleChunk) return "the file " + path + " holds no battle save";
  BattleSaveRecord record;
  if (!record.read(*root, &reason)) return "the battle save " + path + " is damaged: " + reason;
  if (record.levelId != levelId) {
    return "the battle save " + path + " is a battle on " + record.levelId + ", not on " + levelId;
  }
  if (read) *read = record;
  return {};
}

}  // namespace vorrak

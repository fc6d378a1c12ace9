/*
 * Checks the path from a parsed command line to a battle that is ready to start. The database
 * files are loaded into level stores, a launch is worked out from those stores and the options,
 * and start parameters are made from the launch. The loading, launch, resume and quest steps
 * report through a string: empty means success, anything else is the reason for refusing, so
 * comparing it with an empty string also prints that reason. Stores have to be loaded before a
 * launch is prepared from them. Damaged databases, saves and a sample quest file are written to
 * temporary directories, and no test leaves state for another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BattleLaunch.h"
#include "BattleStart.h"
#include "CommandLine.h"
#include "GxTempDir.h"
#include "battle/BattleSave.h"
#include "battle/BattleSaveRecord.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/LevelDatabase.h"
#include "data/LevelLayer.h"

namespace vorrak {
namespace {

// The damage test copies these files into a temporary resource folder. It skips level.dat in that
// loop and writes its own variant, so the list has to stay complete for the other four.
const char* const kDatabaseFiles[] = {"level_animations.dat", "level_tiles.dat", "level_common.dat", "level.dat",
                                      "level_units.dat"};

// Reads a whole file of the built resources as bytes. A file that cannot be opened gives an empty
// string and no error, so a caller that depends on the content has to check the size.
std::string readBuilt(const std::string& name) {
  std::ifstream in(std::string(VORRAK_RESOURCE_DIR) + "/data/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A command line as if already parsed, with seed 7. The default two sides fit the two-sided levels
// used here; the number of sides must match the level or the launch is refused. The seedGiven flag
// is left alone, so a test that depends on it sets it itself.
CommandLine battle(const std::string& level, const std::string& variant = "",
                   std::vector<std::string> sides = {"human", "computer"}) {
  CommandLine commandLine;
  commandLine.battle = level;
  commandLine.variant = variant;
  commandLine.sides = std::move(sides);
  commandLine.seed = 7;
  return commandLine;
}

TEST(BattleLaunchTest, TheBuiltLevelsStartWithTheirVariantAndSides) {
  LevelStores stores;
  ASSERT_EQ("", loadBattleDatabase(VORRAK_RESOURCE_DIR, stores));
  BattleLaunch launch;
  ASSERT_EQ("", prepareBattleLaunch(battle("ford_of_ash", "night", {"computer", "computer"}), stores, launch));
  ASSERT_TRUE(launch.level);
  EXPECT_EQ(launch.level->getLevelId(), "ford_of_ash");
  // Index 0 means no variant was asked for, as the tutorial launch below shows, so the only named
  // variant of this level has index 1.
  EXPECT_EQ(launch.variantIndex, 1);
  // One flag for each side in the order of the command line, true where a person plays.
  EXPECT_EQ(launch.human, (std::vector<bool>{false, false}));
  EXPECT_EQ(launch.seed, 7u);

  BattleLaunch tutorial;
  ASSERT_EQ("", prepareBattleLaunch(battle("tutorial_crossing"), stores, tutorial));
  EXPECT_EQ(tutorial.variantIndex, 0);
  EXPECT_EQ(tutorial.human, (std::vector<bool>{true, false}));
}

// At the lowest level the level-up rule gives only a unit's first ability a level; the developer
// start plays where each placed unit has a point to spend on each of its other abilities.
TEST(BattleLaunchTest, TheDeveloperStartLevelsEveryAbilityOfThePlacedUnits) {
  LevelStores stores;
  ASSERT_EQ("", loadBattleDatabase(VORRAK_RESOURCE_DIR, stores));
  for (const LevelData::Handle& level : stores.levels) {
    SCOPED_TRACE(level->getLevelId());
    BattleLaunch launch;
    ASSERT_EQ("", prepareBattleLaunch(battle(level->getLevelId()), stores, launch));
    const GameStartParameters::Handle parameters = BattleStart::createParameters(launch.level, launch);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->level, launch.level);
    EXPECT_TRUE(parameters->versusAi);
    const int unitLevel = parameters->difficulty.getLevel();
    int severalAbilities = 0;
    for (const UnitPlacement& placement : level->getUnitPlacements()) {
      // The check comes before the index is used below. The cast would turn a negative index into
      // a huge number, so that fails here too.
      ASSERT_LT(static_cast<size_t>(placement.unitDefinitionIndex), stores.units.size());
      const int count = static_cast<int>(stores.units[placement.unitDefinitionIndex].abilities.size());
      // A unit with one ability or none has no other ability that would need a point.
      if (count < 2) continue;
      ++severalAbilities;
      // A sixth of count times level, rounded up, less the one that goes to the first ability.
      // Four abilities at level 5 give (20 + 5) / 6 - 1 = 3 points, just enough for the other
      // three; at level 1 they give 9 / 6 - 1 = 0. From level 6 on, the points suffice for any
      // number of abilities.
      const int points = (count * unitLevel + 5) / 6 - 1;
      EXPECT_GE(points, count - 1) << stores.units[placement.unitDefinitionIndex].id << " at level " << unitLevel;
    }
    // Without this a level whose units all have fewer than two abilities would pass with nothing
    // checked.
    EXPECT_GT(severalAbilities, 0);
  }
  BattleLaunch computers;
  ASSERT_EQ("", prepareBattleLaunch(battle("ford_of_ash", "", {"computer", "computer"}), stores, computers));
  // A computer side alone does not set the flag: it is true above for a person against a computer
  // and false for two computers.
  EXPECT_FALSE(BattleStart::createParameters(computers.level, computers)->versusAi);
}

// A unit placed on a crate's or chest's tile hides the object and blocks its use.
TEST(BattleLaunchTest, NoPlacedUnitStandsOnAScriptedObject) {
  LevelStores stores;
  ASSERT_EQ("", loadBattleDatabase(VORRAK_RESOURCE_DIR, stores));
  // With no levels the loops below would pass without comparing anything.
  ASSERT_FALSE(stores.levels.empty());
  for (const LevelData::Handle& level : stores.levels) {
    SCOPED_TRACE(level->getLevelId());
    for (const std::unique_ptr<LevelLayer>& layer : level->getLayers()) {
      const std::vector<std::unique_ptr<LevelObject>>* objects = layer->getObjects();
      // A layer may have no object list at all, which is a null pointer and not an empty list.
      if (!objects) continue;
      for (const std::unique_ptr<LevelObject>& object : *objects) {
        const auto* scripted = dynamic_cast<const InteractableObjectData*>(object.get());
        if (!scripted) continue;
        for (const UnitPlacement& unit : level->getUnitPlacements()) {
          // Only the same column and the same row together are a clash; sharing one of them is
          // fine.
          EXPECT_FALSE(unit.column == scripted->tileColumn && unit.row == scripted->tileRow)
              << unit.unitName << " stands on " << scripted->objectName << " at (" << unit.column << ", " << unit.row
              << ")";
        }
      }
    }
  }
}

// The messages are compared whole, so a change to the content's levels, their variants or their
// order in the message needs the rows changed as well. The side count is tried both one below and
// one above the level's two.
TEST(BattleLaunchTest, AWrongLevelVariantOrSideCountIsOneLineNamingTheChoices) {
  LevelStores stores;
  ASSERT_EQ("", loadBattleDatabase(VORRAK_RESOURCE_DIR, stores));
  const struct {
    CommandLine commandLine;
    const char* message;
  } rows[] = {
      {battle("ford_of_mud"), "there is no level \"ford_of_mud\"; the levels are: tutorial_crossing, ford_of_ash, "
       "9b73a75e-01a9-4d72-9966-638cdff7252c, shrine_of_dawn, blackfen, cinder_keep, ashen_gate, "
       "arena_proving_grounds, arena_ashen_pit, arena_grim_altar"},
      {battle("ford_of_ash", "day"), "level ford_of_ash has no variant \"day\"; its variants are: night"},
      {battle("tutorial_crossing", "night"), "level tutorial_crossing has no variant \"night\"; it has none"},
      {battle("ford_of_ash", "", {"human"}), "level ford_of_ash has 2 sides, but --sides names 1"},
      {battle("ford_of_ash", "", {"human", "computer", "computer"}), "level ford_of_ash has 2 sides, but --sides names 3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    BattleLaunch launch;
    EXPECT_EQ(prepareBattleLaunch(row.commandLine, stores, launch), row.message);
  }
}

// Two computer players may circle each other forever; with a person at the table the person
// decides when to stop.
TEST(BattleLaunchTest, OnlyABattleOfComputerPlayersHasARoundBound) {
  LevelStores stores;
  ASSERT_EQ("", loadBattleDatabase(VORRAK_RESOURCE_DIR, stores));
  const struct {
    std::vector<std::string> sides;
    // -1 stands for an option that was not given and takes the default bound for computer players.
    // A positive number is used as it is, and 0 leaves the battle unbounded.
    int maxTurns;
    int maxRounds;
  } rows[] = {
      {{"computer", "computer"}, -1, kDefaultComputerRounds},
      {{"computer", "computer"}, 12, 12},
      {{"computer", "computer"}, 0, 0},
      {{"human", "computer"}, -1, 0},
      {{"human", "computer"}, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.sides[0] << " --max-turns " << row.maxTurns);
    CommandLine commandLine = battle("ford_of_ash", "", row.sides);
    commandLine.maxTurns = row.maxTurns;
    BattleLaunch launch;
    ASSERT_EQ(prepareBattleLaunch(commandLine, stores, launch), "");
    EXPECT_EQ(launch.maxRounds, row.maxRounds);
  }
  // With a person playing, the rows above accept 0, which asks for no bound; a positive number is
  // refused instead of being silently dropped.
  CommandLine withPerson = battle("ford_of_ash");
  withPerson.maxTurns = 30;
  BattleLaunch refused;
  EXPECT_EQ(prepareBattleLaunch(withPerson, stores, refused),
            "--max-turns bounds battles of computer players only, but --sides names a human");
}

// A damaged database is refused with one line before anything starts; nothing crashes.
TEST(BattleLaunchTest, AMissingTruncatedOrBitFlippedDatabaseIsRefused) {
  const std::string level = readBuilt("level.dat");
  // Keeps the write to offset 0x40 below inside the string, and stops here if the built file could
  // not be read.
  ASSERT_GT(level.size(), 0x44u);
  std::string flipped = level;
  // The file keeps its size and every other byte, so the damage shows only when the content is
  // read.
  flipped[0x40] = static_cast<char>(flipped[0x40] ^ 0x80);  // the high bit of the first level id's length
  const struct {
    const char* why;
    std::string bytes;
    bool present;
  } rows[] = {
      {"truncated", level.substr(0, level.size() / 2), true},
      {"bit flipped", flipped, true},
      {"missing", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // Each row gets a directory of its own; in a shared one the missing row would find the
    // level.dat of the row before.
    gxtest::TempDir dir;
    for (const char* file : kDatabaseFiles) {
      // The other files are copied unchanged, so a failure can only come from level.dat.
      if (std::string(file) != "level.dat") dir.write(std::string("data/") + file, readBuilt(file));
    }
    if (row.present) dir.write("data/level.dat", row.bytes);
    LevelStores stores;
    const std::string failure = loadBattleDatabase(dir.path(), stores);
    const std::string expected = row.present ? "the level database file data/level.dat is damaged: "
                                             : "the level database file data/level.dat is missing from ";
    // Only the start of the message is fixed, since a detail or the folder's path follows it. An
    // empty or shorter message does not match either.
    EXPECT_EQ(failure.compare(0, expected.size(), expected), 0) << failure;
    EXPECT_EQ(failure.find('\n'), std::string::npos);
  }
}

// A save to resume is checked before any window opens: it must be a whole battle save of the
// level asked for.
TEST(BattleLaunchTest, ASaveToResumeMustBeAWholeBattleOfTheLevel) {
  gxtest::TempDir dir;
  // Writes the smallest record these checks need: head, id counter and tail, in that order. The
  // chunk type is a parameter so that a file can hold the same record and still not be a battle
  // save.
  auto saveOf = [&](const std::string& name, uint16_t type, const std::string& levelId) {
    DataChunk* root = DataChunk::create(type, BattleSaveRecord::kVersion);
    BattleSaveRecord record;
    record.levelId = levelId;
    record.writeHead(*root);
    record.writeIdCounter(*root);
    record.writeTail(*root);
    const std::string path = dir.file(name);
    // An ASSERT macro returns without a value, which a lambda returning the path cannot do, so a
    // failed write is only recorded and the test goes on.
    EXPECT_TRUE(DataChunk::saveToFile(root, path));
    return path;
  };
  const std::string good = saveOf("good.sav", kBattleChunk, "ford_of_ash");
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  dir.write("cut.sav", bytes.substr(0, bytes.size() - 3));
  // A file of the good save's bytes and sparse zeros up to one byte past any battle save.
  const std::string huge = dir.write("huge.sav", bytes);
  std::filesystem::resize_file(huge, BattleSave::kLargestFileBytes + 1);
  const struct {
    std::string path;
    // A fragment the failure must contain; an empty one means the file must be accepted.
    const char* expected;
  } rows[] = {
      {good, ""},
      {dir.file("none.sav"), "cannot be read"},
      {dir.file("cut.sav"), "is damaged"},
      // Read without end, or not at all, were they not refused before reading.
      {"/dev/zero", "is not a regular file"},
      {dir.path(), "is not a regular file"},
      {huge, "is larger than any battle save"},
      {saveOf("profile.sav", kPlayerProfileChunk, "ford_of_ash"), "holds no battle save"},
      {saveOf("other.sav", kBattleChunk, "tutorial_crossing"), "is a battle on tutorial_crossing, not on ford_of_ash"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string failure = checkResumeFile(row.path, "ford_of_ash");
    // Accepted files need their own branch: searching for an empty fragment succeeds in any
    // string, so the check below would pass whatever the failure said.
    if (*row.expected == 0) {
      EXPECT_EQ(failure, "");
    } else {
      EXPECT_NE(failure.find(row.expected), std::string::npos) << failure;
    }
  }
}

// The developer start runs the level's own quest file when the resource folder has one; the
// command line may name another file, by its path or inside the resource folder, or none.
TEST(BattleLaunchTest, TheQuestFileIsTheLevelsOwnUnlessTheCommandLineNamesOneOrNone) {
  gxtest::TempDir dir;
  const std::string own = dir.write("own.xml", "<questdb/>");
  // A file inside the resource folder is kept as a path relative to that folder, while one
  // elsewhere is kept as the command line gave it.
  const struct {
    const char* level;
    std::string quests;
    std::string chosen;
    const char* failure;
  } rows[] = {
      {"ford_of_ash", "", "data/quests/ingame/ford_of_ash.xml", ""},
      {"tutorial_crossing", "", "data/quests/ingame/tutorial_crossing.xml", ""},
      {"ford_of_ash", "none", "", ""},
      {"ford_of_ash", own, own, ""},
      {"tutorial_crossing", "data/quests/ingame/ford_of_ash.xml", "data/quests/ingame/ford_of_ash.xml", ""},
      {"ford_of_ash", dir.file("missing.xml"), "", "is missing"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.level) + " " + row.quests);
    CommandLine commandLine = battle(row.level);
    commandLine.quests = row.quests;
    BattleLaunch launch;
    // A leftover value shows that the choice is always written: "none" and a missing file must
    // both clear it, not leave it as it was.
    launch.questFile = "stale";
    const std::string failure = chooseQuestFile(commandLine, VORRAK_RESOURCE_DIR, launch);
    EXPECT_NE(failure.find(row.failure), std::string::npos) << failure;
    // The search above finds an empty fragment in any message, so this line is what makes an
    // expected success fail on an unexpected message.
    EXPECT_EQ(failure.empty(), *row.failure == 0) << failure;
    EXPECT_EQ(launch.questFile, row.chosen);
    // No level is needed here, as only the quest file's way into the start parameters is checked.
    if (failure.empty()) EXPECT_EQ(BattleStart::createParameters(nullptr, launch)->questFile, row.chosen);
  }
}

// A resumed battle goes on with the seed it was saved with, so --seed may be left out; one that
// contradicts the save is refused, and a save from before the seed was kept takes the command
// line's.
TEST(BattleLaunchTest, AResumedBattleTakesTheSeedOfItsSave) {
  LevelStores stores;
  ASSERT_EQ("", loadBattleDatabase(VORRAK_RESOURCE_DIR, stores));
  gxtest::TempDir dir;
  // Writes a save with turn seed 9 in the record. For versions below 4 the seed is then cut off
  // the file, so 9 can only come back from the newer save.
  auto saveWith = [&](const std::string& name, uint16_t version, bool withSeed) {
    DataChunk* root = DataChunk::create(kBattleChunk, version);
    BattleSaveRecord record;
    record.levelId = "ford_of_ash";
    record.hasTurnSeed = withSeed;
    record.turnSeed = 9;
    record.writeHead(*root);
    record.writeIdCounter(*root);
    record.writeTail(*root);
    if (version < 4) {
      // The seed's two items are the last ones; an older save ends before them.
      std::string payload = root->getPayload();
      // The ten bytes must stay the size of what the record writes last for the seed; an item
      // added after it would make this cut the wrong data.
      root->setPayload(payload.substr(0, payload.size() - 10));
    }
    const std::string path = dir.file(name);
    EXPECT_TRUE(DataChunk::saveToFile(root, path));
    return path;
  };
  const std::string seeded = saveWith("seeded.sav", BattleSaveRecord::kVersion, true);
  const std::string older = saveWith("older.sav", 3, false);
  const struct {
    const char* name;
    std::string path;
    int seedOption;  ///< -1: no --seed
    // Compared only when the launch succeeds; the 0 of the refused row is not looked at.
    uint64_t seed;
    const char* failure;
  } rows[] = {
      {"no --seed", seeded, -1, 9, ""},
      {"the same --seed", seeded, 9, 9, ""},
      {"another --seed", seeded, 7, 0, "was played with seed 9, not 7; leave --seed out to resume it"},
      {"an older save without --seed", older, -1, 1, ""},
      {"an older save with --seed", older, 7, 7, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CommandLine commandLine = battle("ford_of_ash");
    commandLine.seed = row.seedOption < 0 ? 1 : static_cast<uint32_t>(row.seedOption);
    // Tells a seed that was asked for from one that is merely filled in. The first row has seed 1
    // here and 9 in the save, yet it is no contradiction because the flag is false; the third row
    // gives 7 with the flag set and is refused.
    commandLine.seedGiven = row.seedOption >= 0;
    commandLine.resumePath = row.path;
    BattleLaunch launch;
    const std::string failure = prepareBattleLaunch(commandLine, stores, launch);
    if (*row.failure == 0) {
      EXPECT_EQ(failure, "");
      EXPECT_EQ(launch.seed, row.seed);
    } else {
      EXPECT_NE(failure.find(row.failure), std::string::npos) << failure;
      EXPECT_EQ(failure.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vorrak

/*
 * Checks where saves lie on disk, how they are backed up, recovered and moved from an older folder
 * layout, and how a bookmark survives a save and a load. The older layout keeps its files directly
 * in the writable folder; migrateOldSaves moves them into savegames and leaves copies in a backup
 * folder. Saving over an existing file turns the earlier one into a ".bak", and many tests write
 * the same path twice to get that pair. The bookmark tests add a level to the shared level stores,
 * because a saved bookmark finds its level again through them.
 */
#include <filesystem>
#include <fstream>

#include "ProfileTestSupport.h"
#include "battle/BookmarkSavegame.h"
#include "core/DataChunk.h"
#include "data/LevelDatabase.h"
#include "data/SaveGames.h"

namespace vorrak::test {
namespace {

namespace fs = std::filesystem;

// A valid save file whose root holds one string.
void writeSave(const std::string& path, const std::string& text, uint16_t type = kBattleChunk) {
  DataChunk* root = DataChunk::create(type, 0);
  root->getOutputStream()->writeString(text);
  ASSERT_TRUE(DataChunk::saveToFile(root, path));
}

// Gives "(none)" for a file that can't be read, so a missing save shows up as a plain text
// mismatch.
std::string textOf(const std::string& path) {
  DataChunk* root = DataChunk::readFile(path);
  return root ? root->getInputStream()->readString() : "(none)";
}

// Moves the file's modification time into the past, so that which save is newer doesn't depend on
// how quickly the test writes them. Call it after writing, because a write sets the time anew.
void setAge(const std::string& path, int secondsAgo) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

using SaveGamesTest = ProfileTest;

TEST_F(SaveGamesTest, FoldersAndSlotFilesLieBelowTheWritableFolder) {
  const std::string writable = m_folder.file("data/vorrak");
  EXPECT_EQ(SaveGames::getWritableDir(), writable);
  EXPECT_EQ(SaveGames::getSaveDir(), writable + "/savegames");
  EXPECT_EQ(SaveGames::getIncomingDir(), writable + "/savegames.incoming");
  EXPECT_EQ(SaveGames::getBackupDir(), writable + "/backup_before_arena");
  EXPECT_EQ(SaveGames::getFilePath("user.sav"), writable + "/savegames/user.sav");

  // Only the multiplayer name uses the level and the number: "L7" and 3 give multiplayer_L7_3,
  // without an extension. The other slots are passed the same arguments and ignore them.
  LevelData level;
  level.levelId = "L7";
  const struct {
    int32_t slot;
    std::string name;
  } slots[] = {{kCampaignSlot, "campaign_level.sav"},
               {kCampaignRestartSlot, "campaign_restart.sav"},
               {kMultiplayerSlot, "multiplayer_L7_3"},
               {kArenaSlot, "arena_level.sav"}};
  for (const auto& row : slots) {
    SCOPED_TRACE(row.slot);
    EXPECT_EQ(SaveGames::getSlotFileName(row.slot, &level, 3), writable + "/savegames/" + row.name);
  }
  // One below and one past the valid slots. Both give an empty file name, and slotExists must
  // answer false for it.
  for (int32_t slot : {-1, 4}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(SaveGames::getSlotFileName(slot, &level, 3), "");
    EXPECT_FALSE(SaveGames::slotExists(slot, &level, 3));
  }
}

TEST_F(SaveGamesTest, ASlotExistsThroughItsBackupAndIsDeletedWithIt) {
  const std::string path = SaveGames::getSlotFileName(kCampaignSlot);
  // The second write moves "older" into the backup, so removing the main file still leaves a copy
  // to load.
  writeSave(path, "older");
  writeSave(path, "newer");
  fs::remove(path);
  EXPECT_TRUE(SaveGames::slotExists(kCampaignSlot));

  writeSave(path, "again");
  // Both files have to go: a backup left behind would make the deleted slot count as existing
  // again.
  SaveGames::deleteSlot(kCampaignSlot);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + ".bak"));
  EXPECT_FALSE(SaveGames::slotExists(kCampaignSlot));
}

// saveBattleStart takes the number before the level, while getSlotFileName takes the level first;
// both calls mean multiplayer_duel_2 here. A record of another type or a null record is refused,
// and the battle already in the slot stays readable.
TEST_F(SaveGamesTest, ABattleStartReplacesTheSlotFileAndOnlyAStartRecordIsWritten) {
  LevelData level;
  level.levelId = "duel";
  const std::string path = SaveGames::getSlotFileName(kMultiplayerSlot, &level, 2);
  writeSave(path, "a battle under way");
  EXPECT_FALSE(SaveGames::saveBattleStart(kMultiplayerSlot, 2, &level, DataChunk::create(kBattleChunk, 0)));
  EXPECT_EQ(DataChunk::loadFromFile(path)->getType(), kBattleChunk) << "a battle record is refused";
  EXPECT_FALSE(SaveGames::saveBattleStart(kMultiplayerSlot, 2, &level, nullptr));

  DataChunk* start = DataChunk::create(kGameStartParametersChunk, 0);
  start->getOutputStream()->writeString("duel");
  EXPECT_TRUE(SaveGames::saveBattleStart(kMultiplayerSlot, 2, &level, start));
  DataChunk* written = DataChunk::loadFromFile(path);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->getType(), kGameStartParametersChunk);
  EXPECT_FALSE(SaveGames::saveBattleStart(7, 0, nullptr, start)) << "no such slot";
}

// The file name is the same in both cases, so the type of the root record decides: a start record
// is a bookmark, a battle record is an old full save, and no file at all counts as neither.
TEST_F(SaveGamesTest, AnOldRestartSaveIsAFullBattleSaveNotABookmark) {
  const std::string path = SaveGames::getSlotFileName(kCampaignRestartSlot);
  EXPECT_FALSE(SaveGames::hasOldRestartSave());
  writeSave(path, "bookmark", kGameStartParametersChunk);
  EXPECT_FALSE(SaveGames::hasOldRestartSave());
  writeSave(path, "battle", kBattleChunk);
  EXPECT_TRUE(SaveGames::hasOldRestartSave());
  // The restart file alone doesn't count as a user's save; the world map does.
  EXPECT_FALSE(SaveGames::userSaveExists());
  writeSave(savePath("worldmap.sav"), "map", kWorldMapChunk);
  EXPECT_TRUE(SaveGames::userSaveExists());
}

// A damaged world-map save loads its backup and is kept aside; with both copies damaged the
// campaign starts afresh and both stay aside.
TEST_F(SaveGamesTest, ADamagedWorldMapSaveLoadsItsBackupAndIsKeptAside) {
  const std::string path = savePath("worldmap.sav");
  const auto textOfRoot = [](DataChunk* root) { return root ? root->getInputStream()->readString() : "(none)"; };
  for (const bool flip : {false, true}) {
    SCOPED_TRACE(flip ? "a flipped bit" : "cut short");
    DataChunk::deleteFile(path);
    // After these two writes "visited" is the backup and "travelled" the main file, which is
    // damaged next. Reading "visited" therefore proves that the backup was used.
    writeSave(path, "visited", kWorldMapChunk);
    writeSave(path, "travelled", kWorldMapChunk);
    std::string damaged = m_folder.read(path);
    // A flipped bit leaves the length as it was, so only a check of the contents can find it;
    // cutting off the last byte changes the length instead.
    if (flip) {
      damaged[damaged.size() - 6] ^= 0x01;
    } else {
      damaged.resize(damaged.size() - 1);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    const std::string log = gxtest::captureStdout([&] { EXPECT_EQ(textOfRoot(SaveGames::readWorldMapSave()), "visited"); });
    EXPECT_NE(log.find(path + " is damaged"), std::string::npos) << log;
    // The copy kept aside must hold the damaged bytes exactly as they were found.
    EXPECT_EQ(m_folder.read(path + ".damaged"), damaged);
    EXPECT_TRUE(SaveGames::userSaveExists());
    // The damaged file has been moved aside by now, so this save has nothing to turn into a
    // backup. Left in place, it could have pushed out "visited", the one good copy.
    writeSave(path, "returned", kWorldMapChunk);
    EXPECT_EQ(textOf(path + ".bak"), "visited");
    EXPECT_EQ(textOfRoot(SaveGames::readWorldMapSave()), "returned");
  }
  // With both copies unreadable the result is null. Both are then renamed, which is why
  // userSaveExists turns false and a new campaign can start.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "ZQSV";
  std::ofstream(path + ".bak", std::ios::binary | std::ios::trunc) << "ZQSV";
  gxtest::captureStdout([] { EXPECT_EQ(SaveGames::readWorldMapSave(), nullptr); });
  EXPECT_FALSE(SaveGames::userSaveExists());
  EXPECT_TRUE(fs::exists(path + ".damaged"));
  EXPECT_TRUE(fs::exists(path + ".bak.damaged"));
}

TEST_F(SaveGamesTest, TheOldLayoutMovesIntoTheSaveFolderOnce) {
  writeSave(writablePath("user.sav"), "old user");
  // Written twice so that the old layout has a group.sav.bak as well; the move has to take the
  // backup along with its save.
  writeSave(writablePath("group.sav"), "old group, first");
  writeSave(writablePath("group.sav"), "old group");

  SaveGames::migrateOldSaves();
  EXPECT_EQ(textOf(savePath("user.sav")), "old user");
  EXPECT_EQ(textOf(savePath("group.sav")), "old group");
  EXPECT_EQ(textOf(savePath("group.sav.bak")), "old group, first");
  EXPECT_EQ(textOf(SaveGames::getBackupDir() + "/user.sav"), "old user");
  EXPECT_EQ(textOf(SaveGames::getBackupDir() + "/group.sav"), "old group");
  EXPECT_FALSE(fs::exists(writablePath("user.sav")));
  EXPECT_FALSE(fs::exists(writablePath("group.sav.bak")));

  // No old files remain for the second run, so it must leave both the newer save and the copy in
  // the backup folder alone.
  writeSave(savePath("user.sav"), "played since");
  SaveGames::migrateOldSaves();
  EXPECT_EQ(textOf(savePath("user.sav")), "played since");
  EXPECT_EQ(textOf(SaveGames::getBackupDir() + "/user.sav"), "old user");
}

// The old layout's move overwrote whatever the save folder held.
TEST_F(SaveGamesTest, TheMigrationNeverReplacesANewerSave) {
  writeSave(writablePath("user.sav"), "old user");
  writeSave(writablePath("worldmap.sav"), "old map");
  // The two files cover both outcomes. The old user.sav is an hour old and the one in the save
  // folder is fresh, so the latter stays; the old worldmap.sav is 60 seconds old against 7200, so
  // it replaces the one in the save folder.
  setAge(writablePath("user.sav"), 3600);
  setAge(writablePath("worldmap.sav"), 60);
  writeSave(savePath("user.sav"), "newer user");
  writeSave(savePath("worldmap.sav"), "older map");
  setAge(savePath("worldmap.sav"), 7200);

  SaveGames::migrateOldSaves();
  EXPECT_EQ(textOf(savePath("user.sav")), "newer user");
  EXPECT_EQ(textOf(savePath("worldmap.sav")), "old map");
  // The stale file is kept aside, and the migration is done with.
  EXPECT_EQ(textOf(SaveGames::getBackupDir() + "/user.sav"), "old user");
  EXPECT_FALSE(fs::exists(writablePath("user.sav")));
}

// The old layout's migration started only while the old "user.sav" was there, so files after
// it stayed behind for good when it stopped once that one had moved.
TEST_F(SaveGamesTest, AnInterruptedMigrationFinishesAtTheNextStart) {
  // The state after a stop: user.sav is already in the save folder and two others still wait in
  // the old place. Each remaining file has to be moved on its own account, whether or not an old
  // user.sav exists.
  writeSave(savePath("user.sav"), "moved before the stop");
  writeSave(writablePath("group.sav"), "old group");
  writeSave(writablePath("arena_level.sav"), "old arena");

  SaveGames::migrateOldSaves();
  EXPECT_EQ(textOf(savePath("user.sav")), "moved before the stop");
  EXPECT_EQ(textOf(savePath("group.sav")), "old group");
  EXPECT_EQ(textOf(savePath("arena_level.sav")), "old arena");
  EXPECT_FALSE(fs::exists(writablePath("group.sav")));
}

// With nothing to move, not even empty folders may appear.
TEST_F(SaveGamesTest, NoOldLayoutCreatesNothing) {
  SaveGames::migrateOldSaves();
  EXPECT_FALSE(fs::exists(SaveGames::getSaveDir()));
  EXPECT_FALSE(fs::exists(SaveGames::getBackupDir()));
}

// Puts one level into the shared stores, so that a bookmark read back can find it there, and
// empties them again so that later tests don't see it.
class BookmarkSavegameTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    m_level = std::make_shared<LevelData>();
    m_level->levelId = "forest_03";
    levelStores().levels.push_back(m_level);
  }
  void TearDown() override {
    levelStores().levels.clear();
    ProfileTest::TearDown();
  }

  LevelData::Handle m_level;
};

TEST_F(BookmarkSavegameTest, ABookmarkReadsBackAsItWasWritten) {
  auto parameters = GameStartParameters::create(m_level);
  parameters->questFile = "data/quests/ingame/forest.xml";
  // Parameters created without changes read back with this flag true, as the next test shows, so
  // false is the value that reveals a flag lost on the way.
  parameters->versusAi = false;
  parameters->showAi = true;
  parameters->startIndex = 2;
  parameters->extraValue = -7;
  parameters->freeSurrender = true;
  parameters->difficulty = DifficultyData(12, 3);
  parameters->characters = {"knight", "archer"};
  parameters->rules.getProperties().setValue("RevivesEnabled", "0");
  parameters->rules.getProperties().setValue("PotionCountAtStart", "2");

  ASSERT_TRUE(BookmarkSavegame::saveToSlot(kCampaignRestartSlot, 0, BookmarkSavegame(parameters)));
  DataChunk* record = DataChunk::loadFromFile(SaveGames::getSlotFileName(kCampaignRestartSlot));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getType(), kGameStartParametersChunk);
  const auto read = BookmarkSavegame::fromDataChunk(record).getParameters();
  ASSERT_NE(read, nullptr);
  // This compares handles, not contents: reading must return the level object from the stores
  // rather than a new one.
  EXPECT_EQ(read->level, m_level);
  EXPECT_EQ(read->questFile, parameters->questFile);
  EXPECT_FALSE(read->versusAi);
  EXPECT_TRUE(read->showAi);
  EXPECT_EQ(read->startIndex, 2);
  EXPECT_EQ(read->extraValue, -7);
  EXPECT_TRUE(read->freeSurrender);
  EXPECT_EQ(read->difficulty, DifficultyData(12, 3));
  EXPECT_EQ(read->characters, parameters->characters);
  EXPECT_EQ(read->rules.getProperties().getTable(), parameters->rules.getProperties().getTable());
  EXPECT_EQ(read->rules.getSource(), "[from savegame]");
  // The bookmark lies in the restart slot but is a start record, so it isn't taken for an old
  // battle save.
  EXPECT_FALSE(SaveGames::hasOldRestartSave());
}

// Two kinds of emptiness that a caller must tell apart: a record of the wrong type gives no
// parameters at all, while a bookmark saved without a level gives parameters whose level is null.
// An empty bookmark has no record to write.
TEST_F(BookmarkSavegameTest, OtherRecordsAndUnknownLevelsGiveEmptyOrLevelLessBookmarks) {
  EXPECT_EQ(BookmarkSavegame::fromDataChunk(DataChunk::create(kBattleChunk, 3)).getParameters(), nullptr);
  EXPECT_EQ(BookmarkSavegame().toDataChunk(), nullptr);

  auto parameters = GameStartParameters::create();
  DataChunk* record = BookmarkSavegame(parameters).toDataChunk();
  const auto read = BookmarkSavegame::fromDataChunk(record).getParameters();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->level, nullptr);
  EXPECT_TRUE(read->versusAi);
}

}  // namespace
}  // namespace vorrak::test

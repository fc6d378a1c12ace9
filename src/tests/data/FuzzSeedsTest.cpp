// Writes the seed files of the save-file fuzz targets (fuzz/corpus/<target>) from saves made by
// the game's own code: run with VORRAK_FUZZ_SEED_DIR set to the corpus folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../abilities/EffectFixtureDatabase.h"
#include "ProfileTestSupport.h"
#include "battle/BookmarkSavegame.h"
#include "data/LevelDatabase.h"
#include "data/SaveGameBundle.h"

namespace vorrak::test {
namespace {

namespace fs = std::filesystem;

// Offers three ways to place a seed at <corpus>/<target>/<name>: copying a file the game saved,
// writing raw bytes, or saving a record through a scratch file. The test must set m_seeds before
// using any of them, because the paths are built from it.
class FuzzSeedsTest : public ProfileTest {
 protected:
  void copySeed(const std::string& from, const std::string& target, const std::string& name) {
    fs::create_directories(m_seeds + "/" + target);
    // Overwriting lets a second run refresh the corpus; by default copy_file treats an existing
    // target as an error.
    fs::copy_file(from, m_seeds + "/" + target + "/" + name, fs::copy_options::overwrite_existing);
  }
  void writeSeed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(m_seeds + "/" + target);
    // Binary mode keeps the bytes unchanged on platforms that translate line ends, and the
    // temporary stream closes the file at the end of the statement.
    std::ofstream(m_seeds + "/" + target + "/" + name, std::ios::binary) << bytes;
  }
  void writeRecordSeed(const std::string& target, const std::string& name, DataChunk* record) {
    // The record goes through DataChunk::saveToFile so that the seed has the same form as a real
    // save. One scratch name serves all records, which is why the file is removed after the copy.
    const std::string scratch = m_folder.file("seed.sav");
    ASSERT_TRUE(DataChunk::saveToFile(record, scratch));
    copySeed(scratch, target, name);
    fs::remove(scratch);
  }

  std::string m_seeds;
};

TEST_F(FuzzSeedsTest, WriteTheSeeds) {
  const char* seeds = std::getenv("VORRAK_FUZZ_SEED_DIR");
  // Ordinary test runs leave the variable unset and skip here, before any shared state is touched.
  if (!seeds) GTEST_SKIP() << "set VORRAK_FUZZ_SEED_DIR to the corpus folder to write the seeds";
  m_seeds = seeds;

  levelStores().units = std::vector<UnitData>(1);
  levelStores().units[0].id = "knight";
  gameDataLoaded = true;
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setPlayerName("Seed");
  profile->getInventory()->setCount(kItemGold, 120);
  profile->setBonus(3);
  profile->setRateMeTimeout("RateMe.rateme.timeout.0", 30);
  // The profile has to be saved before the copies below, which take the files from disk.
  profile->save();
  copySeed(savePath("user.sav"), "profile_user", "user_v12.sav");
  writeRecordSeed("profile_user", "user_v4.sav", userRecordOfVersion(4));
  copySeed(writablePath("onlinecfg.sav"), "profile_online", "onlinecfg_v1.sav");
  writeRecordSeed("profile_online", "onlinecfg_v0.sav", onlineRecordOfVersion(0));
  copySeed(writablePath("device.sav"), "profile_device", "device.sav");

  auto parameters = GameStartParameters::create();
  parameters->questFile = "data/quests/ingame/seed.xml";
  parameters->characters = {"knight"};
  parameters->rules.getProperties().setValue("RevivesEnabled", "0");
  DataChunk* bookmark = BookmarkSavegame(parameters).toDataChunk();
  writeRecordSeed("save_slot", "bookmark.sav", bookmark);
  DataChunk* battle = DataChunk::create(kBattleChunk, 3);
  battle->addChild(DataChunk::create(kTurnHandlerChunk, 1));
  writeRecordSeed("save_slot", "battle.sav", battle);

  // The restart slot and the world map are put on disk before the bundle is built, so that there
  // are saves for it to gather.
  ASSERT_TRUE(DataChunk::saveToFile(bookmark, SaveGames::getSlotFileName(kCampaignRestartSlot)));
  ASSERT_TRUE(DataChunk::saveToFile(DataChunk::create(kWorldMapChunk, 2), savePath("worldmap.sav")));
  const SaveGameBundle::Built built = SaveGameBundle::build();
  ASSERT_NE(built.bundle, nullptr);
  std::ostringstream tree;
  ASSERT_TRUE(DataChunk::write(built.bundle.get(), tree));
  // The zero bytes need the counted constructor; a string literal would end at the first of them.
  writeSeed("save_bundle", "bundle.bin", tree.str() + "Debug Padding" + std::string(64, '\0') + "Debug Padding");
  levelStores().units.clear();

  // Every effect code, auras, buffs with an aura and a proc, in the rule sections' order.
  const std::vector<uint8_t> rules = writeLevelDatabase(
      effectFixtureDatabase(), {LevelSection::Auras, LevelSection::Buffs, LevelSection::Abilities});
  writeSeed("level_database", "rules.dat", std::string(rules.begin(), rules.end()));
}

}  // namespace
}  // namespace vorrak::test

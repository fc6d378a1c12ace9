/*
 * Checks how one device's saves are packed into a bundle, turned into a byte block of fixed size,
 * and applied over another device's saves. build takes the profile and roster from the live
 * singletons and the map and battle records from the save folder; serialize pads the tree to
 * 3000000 bytes; apply stages the files in an incoming folder and swaps it in for the save folder.
 * otherDevice plays both sides in one process: it builds as the sender, wipes that state, then
 * sets up the receiver. The last test leaves the swap half done and lets migrateOldSaves sort out
 * the folders.
 */
#include <filesystem>
#include <set>
#include <sstream>

#include "ProfileTestSupport.h"
#include "battle/BookmarkSavegame.h"
#include "core/MessageTypes.h"
#include "data/LevelDatabase.h"
#include "data/SaveGameBundle.h"
#include "data/UnitData.h"
#include "files/GxAtomicFile.h"

namespace vorrak::test {
namespace {

namespace fs = std::filesystem;

// A roster of one character, "knight", and saves on disk to pack.
class SaveGameBundleTest : public ProfileTest {
 protected:
  // The units have to be in the level stores before a test first asks for Group, whose characters
  // come from them. The receiver is added for the two bundle messages alone, so m_log shows no
  // other traffic.
  void SetUp() override {
    ProfileTest::SetUp();
    levelStores().units = std::vector<UnitData>(1);
    levelStores().units[0].id = "knight";
    gameDataLoaded = true;
    bus->addReceiver(&m_receiver, kMsgSaveBundleBuilt, 0);
    bus->addReceiver(&m_receiver, kMsgSaveBundleApplied, 0);
  }
  // The bus was given a pointer to a member of this fixture, so the receiver has to leave it
  // before the fixture is destroyed.
  void TearDown() override {
    bus->removeReceiver(&m_receiver);
    ProfileTest::TearDown();
    levelStores().units.clear();
  }

  static DataChunk* savedRecord(uint16_t type, const std::string& text) {
    DataChunk* record = DataChunk::create(type, 0);
    record->getOutputStream()->writeString(text);
    return record;
  }
  static void writeSave(const std::string& path, uint16_t type, const std::string& text) {
    ASSERT_TRUE(DataChunk::saveToFile(savedRecord(type, text), path));
  }
  // An unreadable or absent file gives "(none)", so a failed comparison prints a text instead of
  // following a null pointer.
  static std::string textOf(const std::string& path) {
    DataChunk* root = DataChunk::readFile(path);
    return root ? root->getInputStream()->readString() : "(none)";
  }
  static std::vector<uint16_t> childTypes(DataChunk* record) {
    std::vector<uint16_t> types;
    for (auto child = record->childrenBegin(); child != record->childrenEnd(); ++child) {
      types.push_back((*child)->getType());
    }
    return types;
  }
  // A set, because directory iteration has no fixed order. The directory must exist, or the
  // iterator throws.
  static std::set<std::string> filesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
  }

  // A bundle from "another device": level 40, 999 gold, a map, a battle in slot 0 and a
  // bookmark in slot 1.
  SaveGameBundle::Built otherDevice() {
    // Nothing saves the profile before build runs, so the level and gold reach the bundle from the
    // live singletons, while the three files below reach it from disk.
    PlayerProfile::getInstance()->setPlayerLevel(40);
    PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, 999);
    Group::getInstance()->getCharacter("knight")->setLevelEndCount(40);
    writeSave(savePath("worldmap.sav"), kWorldMapChunk, "their map");
    writeSave(SaveGames::getSlotFileName(kCampaignSlot), kBattleChunk, "their battle");
    writeSave(SaveGames::getSlotFileName(kCampaignRestartSlot), kGameStartParametersChunk, "their bookmark");
    SaveGameBundle::Built built = SaveGameBundle::build();
    // Back to this device's state.
    fs::remove_all(SaveGames::getSaveDir());
    // The sender's files are gone by now, so a profile created after this reset can't load level
    // 40 back from them.
    resetSingletons();
    gameDataLoaded = true;
    PlayerProfile::getInstance()->setPlayerLevel(3);
    writeSave(savePath("worldmap.sav"), kWorldMapChunk, "my map");
    writeSave(SaveGames::getSlotFileName(kArenaSlot), kBattleChunk, "my arena");
    // The second save finds a file already there, which is when a backup is made. Applying a
    // bundle must clear such backups too.
    PlayerProfile::getInstance()->save();
    PlayerProfile::getInstance()->save();
    LevelData level;
    level.levelId = "duel";
    // This becomes multiplayer_duel_1. A bundle has no record for it, so an apply has to remove
    // the file rather than write over it.
    writeSave(SaveGames::getSlotFileName(kMultiplayerSlot, &level, 1), kBattleChunk, "my duel");
    // build has already posted its own message; clearing the log leaves the tests with what apply
    // posts.
    m_log.clear();
    return built;
  }

  // Declared before the receiver that is given its address, so it is constructed first and
  // destroyed last.
  Log m_log;
  RecordingReceiver m_receiver{&m_log, "bus"};
};

TEST_F(SaveGameBundleTest, ABundleHoldsTheProfileRosterMapAndBattleSlots) {
  PlayerProfile::getInstance()->setPlayerLevel(12);
  PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, 3400);
  SaveGameBundle::Built built = SaveGameBundle::build();
  ASSERT_NE(built.bundle, nullptr);
  // An entry is the receiver's name and the message number: 275 for a bundle built, 276 for one
  // applied.
  EXPECT_EQ(m_log, (Log{"bus:275"}));
  // With no files written yet, the bundle still has these two records, since both come from
  // memory.
  EXPECT_EQ(childTypes(built.bundle.get()), (std::vector<uint16_t>{kPlayerProfileChunk, kGroupChunk}));
  EXPECT_EQ(built.bundle->getVersion(), 0);
  // The stream gives values back in the order they were written, so the device id has to be read
  // before the time.
  DataChunkInputStream* in = built.bundle->getInputStream();
  EXPECT_EQ(in->readString(), PlayerProfile::getInstance()->getDeviceId());
  EXPECT_GT(in->readLong(), 1600000000000);
  EXPECT_EQ(built.description.name, "");
  // rfind from position 0 matches only at the start, which leaves the changing date after the
  // prefix unchecked.
  EXPECT_EQ(built.description.description.rfind("Level: 12\nGold: 3400\nCreated on: ", 0), 0u);
  EXPECT_EQ(built.description.description.back(), '\n');
  EXPECT_EQ(built.description.value, PlayerProfile::getInstance()->getTotalPlayTime());
  EXPECT_TRUE(SaveGameBundle::isValid(built.bundle.get()));

  // The files are written in another order than the records expected below: the order in the
  // bundle is fixed and doesn't follow the folder.
  writeSave(savePath("worldmap.sav"), kWorldMapChunk, "map");
  writeSave(SaveGames::getSlotFileName(kArenaSlot), kBattleChunk, "arena");
  writeSave(SaveGames::getSlotFileName(kCampaignRestartSlot), kGameStartParametersChunk, "bookmark");
  writeSave(SaveGames::getSlotFileName(kCampaignSlot), kBattleChunk, "battle");
  built = SaveGameBundle::build();
  ASSERT_NE(built.bundle, nullptr);
  EXPECT_EQ(childTypes(built.bundle.get()),
            (std::vector<uint16_t>{kPlayerProfileChunk, kGroupChunk, kWorldMapChunk, kBundleCampaignRestartChunk,
                                   kBundleCampaignLevelChunk, kBundleArenaLevelChunk}));
  // Campaign and arena saves can both be battle records, so the record's own type can't tell the
  // slot. A wrapper whose type names the slot holds the saved record unchanged as its one child.
  DataChunk* wrapper = built.bundle->getChild(kBundleCampaignRestartChunk);
  ASSERT_EQ(wrapper->getChildCount(), 1u);
  EXPECT_EQ((*wrapper->childrenBegin())->getType(), kGameStartParametersChunk);
}

TEST_F(SaveGameBundleTest, WithoutARosterThereIsNoBundle) {
  levelStores().units.clear();
  // Purged after the units are cleared, so that the next Group is made from an empty roster. build
  // then returns a null bundle with an empty description, and serialize must accept that and give
  // empty data.
  Group::purgeInstance();
  SaveGameBundle::Built built = SaveGameBundle::build();
  EXPECT_EQ(built.bundle, nullptr);
  EXPECT_EQ(built.description.description, "");
  EXPECT_EQ(built.description.timestamp, 0);
  EXPECT_TRUE(SaveGameBundle::serialize(built).data.empty());
}

// The profile and roster are added one at a time to show that neither is enough alone. The last
// record has both children but the wrong type, and apply refuses it as isValid does.
TEST_F(SaveGameBundleTest, ValidBundlesHaveTheirTypeAProfileAndARoster) {
  DataChunk* bundle = DataChunk::create(kSaveBundleChunk, 0);
  EXPECT_FALSE(SaveGameBundle::isValid(nullptr));
  EXPECT_FALSE(SaveGameBundle::isValid(bundle));
  bundle->addChild(DataChunk::create(kPlayerProfileChunk, 12));
  EXPECT_FALSE(SaveGameBundle::isValid(bundle));
  bundle->addChild(DataChunk::create(kGroupChunk, 1));
  EXPECT_TRUE(SaveGameBundle::isValid(bundle));
  DataChunk* other = DataChunk::create(kBattleChunk, 0);
  other->addChild(DataChunk::create(kPlayerProfileChunk, 12));
  other->addChild(DataChunk::create(kGroupChunk, 1));
  EXPECT_FALSE(SaveGameBundle::isValid(other));
  EXPECT_FALSE(SaveGameBundle::apply(other));
}

// A bundle whose tree takes `size` bytes.
SaveGameBundle::Built bundleOfSize(size_t size) {
  DataChunk* bundle = DataChunk::create(kSaveBundleChunk, 0);
  bundle->addChild(DataChunk::create(kPlayerProfileChunk, 12));
  bundle->addChild(DataChunk::create(kGroupChunk, 1));
  // The tree is written once without a payload to measure what its headers take; the string then
  // fills the rest. size must be at least the overhead, because the unsigned subtraction would
  // otherwise wrap round to a huge length.
  std::ostringstream empty;
  DataChunk::write(bundle, empty);
  const size_t overhead = empty.str().size() + 4;  // the payload's run length
  bundle->getOutputStream()->writeString(std::string(size - overhead, 'x'));
  SaveGameBundle::Built built;
  built.bundle = gx::gxShared(bundle);
  // The four values differ from one another, so fields swapped in serialize would show.
  built.description = SaveGameBundleDescription("t", "text", 5, 6);
  return built;
}

// For a tree of 10000 bytes, the first 13-byte marker fills 10000 to 10012, zeros run from 10013
// to 2999986, and the second marker fills the last 13 bytes from 2999987. The tree stays at the
// front, so reading one record from the start ignores the padding.
TEST_F(SaveGameBundleTest, ASerialisedBundleIsPaddedToExactlyThreeMillionBytes) {
  const SaveGameBundle::Serialized serialized = SaveGameBundle::serialize(bundleOfSize(10000));
  ASSERT_EQ(serialized.data.getLength(), 3000000u);
  // The length is passed explicitly because the data contains zero bytes, which would end a C
  // string early.
  const std::string bytes(reinterpret_cast<const char*>(serialized.data.begin()), serialized.data.getLength());
  EXPECT_EQ(bytes.substr(10000, 13), "Debug Padding");
  EXPECT_EQ(bytes.find_first_not_of('\0', 10013), 3000000u - 13);
  EXPECT_EQ(bytes.substr(3000000 - 13), "Debug Padding");
  EXPECT_EQ(serialized.name, "t");
  EXPECT_EQ(serialized.description, "text");
  EXPECT_EQ(serialized.timestamp, 5);
  EXPECT_EQ(serialized.value, 6);
  std::istringstream in(bytes);
  DataChunk* read = DataChunk::read(in);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(SaveGameBundle::isValid(read));

  // These leave 26, 20, 10 and 0 bytes for padding: exactly two markers, one marker and a bit,
  // less than one marker, and nothing. The length has to come out the same in each case.
  for (size_t size : {size_t{2999974}, size_t{2999980}, size_t{2999990}, size_t{3000000}}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(SaveGameBundle::serialize(bundleOfSize(size)).data.getLength(), 3000000u);
  }
}

TEST_F(SaveGameBundleTest, OnlyTheCloudManagersDebugFlagPutsFileLinesBeforeTheDescription) {
  const SaveGameBundle::Built built = bundleOfSize(10000);
  EXPECT_EQ(SaveGameBundle::serialize(built).description, "text") << "the game's cloud manager has no debug flag";
  const SaveGameBundle::Serialized serialized = SaveGameBundle::serialize(built, true);
  // FileSize and the checksum cover the padded data, while OriginalSize is the tree before
  // padding.
  EXPECT_EQ(serialized.description, "Timestamp: 5\nFileSize: 3000000\nOriginalSize: 10000\nCRC32: " +
                                        std::to_string(serialized.data.crc32().getValue()) + "\ntext");
}

// A tree past the size was padded with nothing and handed on larger than a bundle may be.
TEST_F(SaveGameBundleTest, ATreeLargerThanABundleIsRefused) {
  // One byte past the limit gives empty data, while a tree of exactly 3000000 bytes is still
  // accepted above.
  EXPECT_TRUE(SaveGameBundle::serialize(bundleOfSize(3000001)).data.empty());
}

TEST_F(SaveGameBundleTest, ApplyingABundleReplacesEverySaveAndTheProfile) {
  SaveGameBundle::Built bundle = otherDevice();
  ASSERT_NE(bundle.bundle, nullptr);
  PlayerProfile* before = PlayerProfile::getInstance();
  ASSERT_TRUE(SaveGameBundle::apply(bundle.bundle.get()));
  EXPECT_EQ(m_log, (Log{"bus:276"}));
  // apply replaces the profile object, so a pointer fetched before it must not be used afterwards.
  EXPECT_NE(PlayerProfile::getInstance(), before);
  EXPECT_EQ(PlayerProfile::getInstance()->getPlayerLevel(), 40);
  EXPECT_EQ(PlayerProfile::getInstance()->getInventory()->getCount(kItemGold), 999u);
  EXPECT_EQ(Group::getInstance()->getCharacter("knight")->getLevelEndCount(), 40);
  // Two-player saves and every backup of this device are gone; the bookmark came too.
  EXPECT_EQ(filesIn(SaveGames::getSaveDir()), (std::set<std::string>{"user.sav", "group.sav", "worldmap.sav",
                                                                     "campaign_level.sav", "campaign_restart.sav"}));
  EXPECT_EQ(textOf(savePath("worldmap.sav")), "their map");
  EXPECT_EQ(textOf(savePath("campaign_level.sav")), "their battle");
  EXPECT_EQ(textOf(savePath("campaign_restart.sav")), "their bookmark");
  EXPECT_FALSE(fs::exists(SaveGames::getIncomingDir()));
  // Dropping the instance forces a load from disk, which shows that level 40 was saved and not
  // just set in memory.
  PlayerProfile::purgeInstance();
  EXPECT_EQ(PlayerProfile::getInstance()->getPlayerLevel(), 40);
}

// The restore emptied the save folder, backups included, before it knew whether the incoming
// files could be written at all.
TEST_F(SaveGameBundleTest, ABundleThatCannotBeWrittenLeavesEverySaveAsItWas) {
  SaveGameBundle::Built bundle = otherDevice();
  const std::set<std::string> mine = filesIn(SaveGames::getSaveDir());
  PlayerProfile* before = PlayerProfile::getInstance();
  for (const char* failing : {"user.sav", "worldmap.sav", "campaign_restart.sav"}) {
    SCOPED_TRACE(failing);
    // Fails for one file name and really writes the others, so files already staged have to be
    // cleaned up. It compares the name alone, because apply chooses the folder.
    const auto writer = [failing](const std::string& path, const void* data, size_t size) {
      if (fs::path(path).filename() == failing) return false;
      return gx::gxWriteFileAtomically(path, data, size);
    };
    EXPECT_FALSE(SaveGameBundle::apply(bundle.bundle.get(), writer));
    EXPECT_EQ(filesIn(SaveGames::getSaveDir()), mine);
    EXPECT_EQ(textOf(savePath("worldmap.sav")), "my map");
    EXPECT_EQ(textOf(savePath("arena_level.sav")), "my arena");
    // The live profile must survive as well: the same object, still at level 3, and no applied
    // message on the bus. The next round relies on this, since it starts from the state this one
    // leaves.
    EXPECT_EQ(PlayerProfile::getInstance(), before);
    EXPECT_EQ(PlayerProfile::getInstance()->getPlayerLevel(), 3);
    EXPECT_FALSE(fs::exists(SaveGames::getIncomingDir()));
    EXPECT_TRUE(m_log.empty());
  }
}

// The folders present tell how far an apply got. Saves beside incoming means the writing never
// finished, so incoming is dropped; incoming without saves means the swap had begun, so it is
// completed; saves beside previous means only the clean-up is left.
TEST_F(SaveGameBundleTest, AnApplyStoppedBetweenItsStepsIsFinishedOrUndoneAtTheNextStart) {
  SaveGameBundle::Built bundle = otherDevice();
  const std::string saves = SaveGames::getSaveDir();
  const std::string incoming = SaveGames::getIncomingDir();
  const std::string previous = saves + ".previous";

  // Stopped while writing: the half-written incoming folder goes.
  fs::create_directories(incoming);
  writeSave(incoming + "/user.sav", kPlayerProfileChunk, "half");
  SaveGames::migrateOldSaves();
  EXPECT_FALSE(fs::exists(incoming));
  EXPECT_EQ(textOf(savePath("worldmap.sav")), "my map");

  // Stopped between the renames: the verified incoming files take the place of the saves.
  fs::create_directories(incoming);
  writeSave(incoming + "/worldmap.sav", kWorldMapChunk, "their map");
  // Moving the save folder away is what marks the incoming files as complete; with the save folder
  // still there, the same files would be thrown away as in the first case.
  fs::rename(saves, previous);
  SaveGames::migrateOldSaves();
  EXPECT_EQ(textOf(savePath("worldmap.sav")), "their map");
  EXPECT_FALSE(fs::exists(previous));
  EXPECT_FALSE(fs::exists(incoming));

  // Stopped after the renames: the old folder goes.
  fs::create_directories(previous);
  SaveGames::migrateOldSaves();
  EXPECT_FALSE(fs::exists(previous));
  EXPECT_EQ(textOf(savePath("worldmap.sav")), "their map");
}

}  // namespace
}  // namespace vorrak::test

/*
 * Saves a small two-sided battle through BattleSave, restores it and compares bytes, units and
 * records. The fixture is itself the IBattleSaveHost: on saving, BattleSave asks it for the
 * record, the players and the parts; on restoring, it calls beginRestore, then hands over players
 * and parts, then calls finishRestore, and the fixture logs these calls so that their order can be
 * checked. BattleSave::check turns a root chunk into a BattleSaveFile or gives a reason for
 * refusing it. The level must be registered in levelStores first, since a save of an unknown level
 * is refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../units/UnitTestSupport.h"
#include "battle/BattleSave.h"
#include "battle/BookmarkSavegame.h"
#include "battle/TriggerManager.h"
#include "battle/Utility.h"
#include "core/ActorObject.h"
#include "core/ChunkTypes.h"
#include "core/FileHelpers.h"
#include "data/SaveGames.h"

namespace vorrak::test {
namespace {

/// The battle of these tests: a map, two sides and the units the factory made; restoring builds
/// everything anew, as a new process would.
class BattleSaveTest : public UnitBattleTest, public IBattleSaveHost {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    level = std::make_shared<LevelData>();
    level->levelId = "test_level";
    levelStores().levels.push_back(level);
    makeMap(6, 5);
    seat("red", false);
    seat("blue", true);
    // Actor ids start again at 1, so the tests can name units by number: the first three spawned
    // are 1, 2 and 3.
    ActorObject::resetRegistry();
    Unit::clearRegistry();
    record.levelId = "test_level";
    // Listed in reverse here; the payload holds both collections in sorted order, hero1 before
    // hero2 and a before b.
    record.characters = {"hero2", "hero1"};
    record.variantChoices = {{"b", "two"}, {"a", "one"}};
    record.hudMarks = {{kHudTile, "t1", 4}, {kHudElementNone, "m2", 0}};
    record.tooltipInfos = {{13, "soldier", "tip_close", 1}};
    record.freeSurrender = true;
    record.questPanelShown = true;
  }
  void TearDown() override {
    dropUnits();
    levelStores().levels.clear();
    TriggerManager::purge();
    UnitBattleTest::TearDown();
  }

  /// A player as a restore makes it again: named after the profile's player.
  void seat(const std::string& factionId, bool ai) {
    auto* player = new SidePlayer(ai);
    player->initWithNames(factionId, PlayerProfile::getInstance()->getPlayerName(), "", "", 0, 0);
    players.push_back(player);
    playerList()->addObject(player);
  }
  void dropUnits() {
    // A copy of the list, so that the loop does not walk a container removeUnit may change under
    // it.
    const std::vector<Unit*> made = UnitFactory::getInstance()->getBattleUnits();
    for (Unit* unit : made) UnitFactory::getInstance()->removeUnit(unit);
  }

  // IBattleSaveHost
  void describe(BattleSaveRecord& into) override { into = record; }
  std::vector<DataChunk*> savePlayers() override {
    std::vector<DataChunk*> chunks;
    for (gx::GxObject* object : *playerList()) chunks.push_back(static_cast<Player*>(object)->save());
    return chunks;
  }
  DataChunk* savePart(uint16_t type) override {
    if (type == kHexMapChunk) return map->save();
    // A null part stands for one this battle does not have; the arena part then leaves no entry in
    // the restore log, not even as missing.
    if (type == kArenaChunk && !withArena) return nullptr;
    if (type == kTriggersChunk) return TriggerManager::getInstance()->toDataChunk();
    DataChunk* chunk = DataChunk::create(type, 0);
    chunk->setPayload("part " + std::to_string(type));
    return chunk;
  }
  bool beginRestore(const BattleSaveRecord& restored) override {
    dropUnits();
    makeMap(6, 5);
    // The restored players go into a new, empty list; the players vector keeps the old ones as
    // well, so the newest are at its end.
    Utility::getBlackboard()->setObject(kKeyPlayerList, gx::GxArray::create());
    record = restored;
    log.push_back("begin");
    return true;
  }
  void restorePlayer(DataChunk* chunk) override {
    auto* player = new SidePlayer(chunk->getType() == kAiPlayerChunk);
    players.push_back(player);
    player->initFromChunk(chunk);
    playerList()->addObject(player);
    log.push_back("player " + std::to_string(chunk->getType()));
  }
  void restorePart(uint16_t type, DataChunk* chunk) override {
    if (type == kHexMapChunk && chunk) map->load(*chunk);
    log.push_back(std::to_string(type) + (chunk ? "" : " missing"));
  }
  bool takeHealthRefill() override { return refill; }
  void finishRestore(const BattleSaveRecord& restored, Unit* unit) override {
    record = restored;
    selected = unit;
    log.push_back("finish");
  }

  /// Three units, the middle one since removed: its registry entry stays without a unit.
  void populate() {
    spawn(kSoldierUnit, 1, 1, 0, "red");
    Unit* gone = spawn(kSoldierUnit, 2, 1, 0, "red");
    Unit* tower = spawn(kTowerUnit, 4, 3, 1, "blue");
    tower->setResource(0, 37, nullptr);
    UnitFactory::getInstance()->removeUnit(gone);
    record.selectedUnit = 1;
    Utility::setBattleRandomState(0x123456789abcdefULL);
  }

  std::string slotPath() const { return SaveGames::getSlotFileName(kCampaignSlot); }
  static std::string fileBytes(const std::string& path) {
    std::string bytes;
    readWholeFile(path, bytes);
    return bytes;
  }

  LevelData::Handle level;
  BattleSaveRecord record;
  bool withArena = false;
  bool refill = false;
  Unit* selected = nullptr;
  Log log;
};

TEST_F(BattleSaveTest, SaveRestoreSaveGivesTheSameBytesAndTheSameBattle) {
  populate();
  BattleSave save(*this);
  ASSERT_TRUE(save.save(kCampaignSlot, 0, level.get()));
  const std::string first = fileBytes(slotPath());
  ASSERT_TRUE(save.save(kCampaignSlot, 0, level.get()));
  EXPECT_EQ(fileBytes(slotPath()), first) << "saving twice without a change";

  // The record and the random state are overwritten first, so the values checked below can only
  // have come from the file.
  record = BattleSaveRecord();
  Utility::setBattleRandomState(5);
  const BattleSaveFile file = save.load(kCampaignSlot, level.get(), 0);
  ASSERT_TRUE(file.root);
  // Three, though one unit was removed: its registry entry is saved too, without a unit.
  ASSERT_EQ(file.units.size(), 3u);
  ASSERT_TRUE(save.restore(file));

  // Restoring does not follow the order of the root's children, where 16 stands first and 26 last:
  // here 26 comes after 5 and before 7, and 16 waits until the end.
  EXPECT_EQ(log, (Log{"begin", "player 2", "player 3", "43", "10", "5", "26", "7", "8", "6", "22", "33", "25", "16",
                      "finish"}));
  EXPECT_EQ(Utility::getBattleRandomState(), 0x123456789abcdefULL);
  EXPECT_EQ(record.characters, (std::set<std::string>{"hero1", "hero2"}));
  ASSERT_EQ(record.hudMarks.size(), 2u);
  EXPECT_EQ(record.hudMarks[0].targetKey, "t1");
  ASSERT_EQ(record.tooltipInfos.size(), 1u);
  EXPECT_EQ(record.tooltipInfos[0].text, "tip_close");
  EXPECT_TRUE(record.freeSurrender);
  EXPECT_TRUE(record.questPanelShown);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->getActorId(), 1);
  ASSERT_NE(Unit::findById(3), nullptr);
  EXPECT_EQ(Unit::findById(3)->getResource(0), 37);
  // The last player pushed is the restored "blue" one, so this shows the tower tied to the new
  // player, not the one from before the restore.
  EXPECT_EQ(Unit::findById(3)->getPlayer(), players.back());
  EXPECT_EQ(Unit::findById(2), nullptr);
  EXPECT_EQ(Unit::getRegistry().count(2), 1u) << "the removed unit's entry stays";

  ASSERT_TRUE(save.save(kCampaignSlot, 0, level.get()));
  EXPECT_EQ(fileBytes(slotPath()), first) << "save, restore, save";
}

TEST_F(BattleSaveTest, ActorsMadeAfterARestoreNeverTakeARestoredId) {
  populate();
  BattleSave save(*this);
  DataChunk* root = save.buildRoot();
  // A save whose counter fell behind its units.
  BattleSaveFile file;
  std::string problem;
  ASSERT_TRUE(BattleSave::check(root, file, &problem)) << problem;
  // Restoring must raise a counter that is too low past the highest restored id: with units 1 to 3
  // and a counter of 1, the next unit is 4, not a second 2.
  file.record.actorIdCounter = 1;
  ASSERT_TRUE(save.restore(file));
  Unit* fresh = spawn(kSoldierUnit, 0, 0, 0, "red");
  EXPECT_EQ(fresh->getActorId(), 4);
}

TEST_F(BattleSaveTest, TheRootPayloadKeepsItsItemOrder) {
  withArena = true;
  record.hasTurnSeed = true;
  record.turnSeed = 0x1234567890ULL;
  Utility::setBattleRandomState(9);
  BattleSave save(*this);
  DataChunk* root = save.buildRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getVersion(), 4);

  // Written item by item by hand instead of through BattleSaveRecord, so a change in the order or
  // width of an item shows up even if reading and writing still agree with each other.
  DataChunk* expected = DataChunk::create(kBattleChunk, 4);
  DataChunkOutputStream& out = *expected->getOutputStream();
  out.writeString("test_level");
  out.writeInt(0);
  out.writeInt(0);
  out.writeInt(1);
  out.writeInt(2);
  out.writeString("hero1");
  out.writeString("hero2");
  out.writeString("");
  out.writeInt(2);
  for (const char* text : {"a", "one", "b", "two"}) out.writeString(text);
  out.writeString("");
  // The actor id counter, 0 because no unit has been made, comes right before the random state.
  out.writeInt(0);
  out.writeLong(9);
  out.writeInt(2);
  out.writeInt(kHudTile);
  out.writeString("t1");
  out.writeInt(4);
  out.writeInt(kHudElementNone);
  out.writeString("m2");
  out.writeInt(0);
  out.writeInt(1);
  out.writeInt(13);
  for (const char* text : {"soldier", "tip_close"}) out.writeString(text);
  out.writeInt(1);
  // From here on the items are those that later root versions added: freeSurrender, the selected
  // unit (-1 for none), questPanelShown, then the turn seed behind its flag.
  out.writeShort(1);
  out.writeInt(-1);
  out.writeShort(1);
  out.writeShort(1);
  out.writeLong(0x1234567890LL);
  EXPECT_EQ(root->getPayload(), expected->getPayload());
  BattleSaveFile file;
  std::string problem;
  ASSERT_TRUE(BattleSave::check(root, file, &problem)) << problem;
  EXPECT_TRUE(file.record.hasTurnSeed);
  EXPECT_EQ(file.record.turnSeed, 0x1234567890ULL);

  std::vector<int> types;
  for (auto child = root->childrenBegin(); child != root->childrenEnd(); ++child) types.push_back((*child)->getType());
  EXPECT_EQ(types, (std::vector<int>{16, 2, 3, 10, 5, 43, 44, 7, 8, 6, 22, 33, 25, 26}));
}

TEST_F(BattleSaveTest, OlderRootsLoadWithoutTheItemsTheyLack) {
  populate();
  record.hasTurnSeed = true;
  record.turnSeed = 5;
  for (uint16_t version = 0; version <= 4; ++version) {
    SCOPED_TRACE(version);
    // Version 0 has the head, the counter, the random state and two empty lists; each later
    // version adds to the end, so version 2 has freeSurrender and the selected unit but no panel
    // flag.
    DataChunk* root = DataChunk::create(kBattleChunk, version);
    BattleSaveRecord old = record;
    old.writeHead(*root);
    old.writeIdCounter(*root);
    DataChunkOutputStream& out = *root->getOutputStream();
    out.writeLong(1);
    out.writeInt(0);
    out.writeInt(0);
    if (version >= 1) out.writeShort(1);
    if (version >= 2) out.writeInt(1);
    if (version >= 3) out.writeShort(1);
    if (version >= 4) {
      out.writeShort(1);
      out.writeLong(5);
    }
    BattleSaveFile file;
    std::string problem;
    ASSERT_TRUE(BattleSave::check(root, file, &problem)) << problem;
    EXPECT_EQ(file.record.freeSurrender, version >= 1);
    // A version too old for an item must give its default, not the value in record: -1 for the
    // selected unit, false or 0 for the rest.
    EXPECT_EQ(file.record.selectedUnit, version >= 2 ? 1 : -1);
    EXPECT_EQ(file.record.questPanelShown, version >= 3);
    EXPECT_EQ(file.record.hasTurnSeed, version >= 4);
    EXPECT_EQ(file.record.turnSeed, version >= 4 ? 5u : 0u);
  }
}

TEST_F(BattleSaveTest, ADamagedSaveGivesWayToItsBackupThenToNoSave) {
  populate();
  BattleSave save(*this);
  // The two saves differ in freeSurrender, so the flag tells which one a later load returned.
  record.freeSurrender = false;
  ASSERT_TRUE(save.save(kCampaignSlot, 0, level.get()));
  record.freeSurrender = true;
  ASSERT_TRUE(save.save(kCampaignSlot, 0, level.get()));

  // A well-framed file whose hud-mark count claims more than the payload holds.
  DataChunk* damaged = save.buildRoot();
  DataChunk* tail = DataChunk::create(kBattleChunk, 3);
  record.writeTail(*tail);
  std::string payload = damaged->getPayload();
  // Finds the tail's start by subtracting its length from the end, skips the 8-byte random state
  // and changes the last byte of the four-byte hud-mark count, 2 until now. This holds only while
  // the tail written on its own is as long as the one in the root.
  payload[payload.size() - tail->getPayload().size() + 8 + 3] = 0x7f;
  damaged->setPayload(payload);
  ASSERT_TRUE(DataChunk::saveToFile(damaged, slotPath()));
  testing::internal::CaptureStdout();
  BattleSaveFile file = save.load(kCampaignSlot, level.get(), 0);
  const std::string output = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(file.root);
  EXPECT_NE(output.find("BattleSave: refused"), std::string::npos);
  EXPECT_TRUE(file.record.freeSurrender) << "the backup holds the second save";

  // A level the database lacks, in both files: no save.
  levelStores().levels.clear();
  file = save.load(kCampaignSlot, level.get(), 0);
  EXPECT_FALSE(file.root);
  EXPECT_FALSE(save.restore(file));
  // No file at all.
  DataChunk::deleteFile(slotPath());
  EXPECT_FALSE(save.load(kCampaignSlot, level.get(), 0).root);
}

TEST_F(BattleSaveTest, RefusesRootsThatWouldReachOutsideTheirFolderOrRepeatIds) {
  BattleSave save(*this);
  // One path starts by climbing, one is absolute, and one climbs out midway: a/../../b goes down
  // one folder and up two.
  for (const char* quest : {"../../user.sav", "/etc/passwd", "a/../../b"}) {
    SCOPED_TRACE(quest);
    record.questFile = quest;
    BattleSaveFile file;
    std::string problem;
    EXPECT_FALSE(BattleSave::check(save.buildRoot(), file, &problem));
  }
  record.questFile = "chapter1/quests.lua";
  DataChunk* root = save.buildRoot();
  UnitSaveState twin;
  twin.actorId = 7;
  root->addChild(twin.toDataChunk());
  root->addChild(twin.toDataChunk());
  BattleSaveFile file;
  std::string problem;
  EXPECT_FALSE(BattleSave::check(root, file, &problem));
  EXPECT_NE(problem.find("actor id 7"), std::string::npos);
}

TEST_F(BattleSaveTest, AWriteCutShortKeepsTheOldFile) {
  populate();
  BattleSave save(*this);
  ASSERT_TRUE(save.save(kCampaignSlot, 0, level.get()));
  const std::string before = fileBytes(slotPath());
  record.freeSurrender = false;
  // This writer puts half of the bytes in a file of its own and reports failure; save must then
  // return false and leave the slot file as it was.
  save.setFileWriter([](const std::string& path, const void* data, size_t size) {
    std::ofstream out(path + ".partial", std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size / 2));
    return false;
  });
  EXPECT_FALSE(save.save(kCampaignSlot, 0, level.get()));
  EXPECT_EQ(fileBytes(slotPath()), before);
  EXPECT_TRUE(save.load(kCampaignSlot, level.get(), 0).record.freeSurrender);
}

TEST_F(BattleSaveTest, ABookmarkStartsANewBattle) {
  GameStartParameters::Handle parameters = GameStartParameters::create(level);
  ASSERT_TRUE(BookmarkSavegame::saveToSlot(kCampaignRestartSlot, 0, BookmarkSavegame(parameters)));
  BattleSave save(*this);
  const BattleSaveFile file = save.load(kCampaignRestartSlot, level.get(), 0);
  ASSERT_TRUE(file.root);
  EXPECT_TRUE(file.isBookmark);
  ASSERT_NE(file.bookmarkParameters, nullptr);
  // A bookmark carries start parameters, not a battle, so restore refuses it before it calls the
  // host; the empty log shows that.
  EXPECT_FALSE(save.restore(file));
  EXPECT_TRUE(log.empty());
}

TEST_F(BattleSaveTest, ANewBattleKeepsItsRestartPointAndAResumedOneGoesOnInSlotZero) {
  BattleSave save(*this);
  save.setSlot(kCampaignSlot, 0);
  ASSERT_TRUE(save.saveAfterSetUp(false, level.get()));
  EXPECT_TRUE(SaveGames::slotExists(kCampaignRestartSlot));
  // A new battle writes the restart slot and leaves the campaign slot alone. That slot is first
  // written when the battle is resumed, even though the load before it read from the restart slot.
  EXPECT_FALSE(SaveGames::slotExists(kCampaignSlot));

  save.load(kCampaignRestartSlot, level.get(), 0);
  ASSERT_TRUE(save.saveAfterSetUp(true, level.get()));
  EXPECT_EQ(save.getSlot(), kCampaignSlot);
  EXPECT_TRUE(SaveGames::slotExists(kCampaignSlot));

  record.levelId.clear();
  EXPECT_FALSE(save.save(kArenaSlot, 0, level.get())) << "no level, nothing written";
  EXPECT_FALSE(SaveGames::slotExists(kArenaSlot));
}

TEST_F(BattleSaveTest, TheHealthRefillFillsOnlyLivingUnitsOfPeople) {
  spawn(kSoldierUnit, 1, 1, 0, "red")->setResource(0, 5, nullptr);
  spawn(kSoldierUnit, 2, 2, 1, "blue")->setResource(0, 5, nullptr);
  BattleSave save(*this);
  BattleSaveFile file;
  std::string problem;
  ASSERT_TRUE(BattleSave::check(save.buildRoot(), file, &problem)) << problem;
  refill = true;
  ASSERT_TRUE(save.restore(file));
  // The person's "red" soldier goes from 5 to its full 40, while the computer's stays at 5.
  EXPECT_EQ(Unit::findById(1)->getResource(0), 40);
  EXPECT_EQ(Unit::findById(2)->getResource(0), 5);
}

TEST_F(BattleSaveTest, TheFuzzSeedIsAWholeBattleOfTheFuzzLevel) {
  auto fuzzLevel = std::make_shared<LevelData>();
  fuzzLevel->levelId = "fuzz_level";
  // Registered under the id the stored save names; without it the load would be refused like that
  // of any unknown level.
  levelStores().levels.push_back(fuzzLevel);
  const BattleSaveFile file = BattleSave::loadFile(std::string(VORRAK_SOURCE_DIR) + "/fuzz/corpus/battle_save/v3_units.sav");
  ASSERT_TRUE(file.root);
  EXPECT_EQ(file.units.size(), 3u);
  EXPECT_EQ(file.record.tooltipInfos.size(), 1u);
  EXPECT_TRUE(file.record.questPanelShown);
}

}  // namespace
}  // namespace vorrak::test

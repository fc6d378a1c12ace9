/*
 * Saves battles, lets them go, restores them into new scenes and compares the result with what was
 * saved. A restore goes one way throughout: drop the scene, clear the unit and actor registries,
 * read the file, prepare the scene from it and initialise it with the information that comes back.
 * The registries are shared by all scenes, so leftovers of the old battle would mix with the
 * restored units and their ids. The level must also be in the level stores, because the save is
 * refused when it is not found there. Other tests cover a damaged slot, a resumed session, quest
 * markers and edited object records.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameSceneTestSupport.h"
#include "battle/BattleSave.h"
#include "battle/BattleSession.h"
#include "battle/GameMessages.h"
#include "battle/HumanPlayer.h"
#include "battle/PassiveAiPlayer.h"
#include "battle/Utility.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "battle/scripting/InteractalbeObjectSerializable.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/FileHelpers.h"
#include "data/SaveGames.h"
#include "data/UnitData.h"
#include "map/MapServices.h"
#include "quests/MapMarker.h"
#include "quests/ScriptMission.h"
#include "units/UnitFactory.h"

namespace vorrak::test {
namespace {

/// A battle of a person ("red") and the computer ("blue") on a small level with one unit
/// definition; restoring builds a second scene as a new process would.
class GameSceneSaveTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    LevelStores& stores = levelStores();
    stores.units = std::vector<UnitData>(1);
    stores.units[0].id = "soldier";
    stores.units[0].statFormulas[0] = AbilityFormula("40");
    level = makeLevel({{"red", 0}, {"blue", 2}});
    stores.levels.push_back(level);
    // The campaign slot's own file, so that tests can write through the slot and read or damage
    // the file directly.
    path = SaveGames::getSlotFileName(kCampaignSlot);
  }
  void TearDown() override {
    // Released before the base teardown, as a session holds the scene it runs. It stays null in
    // tests that create none.
    GX_SAFE_RELEASE_NULL(session);
    GameSceneTest::TearDown();
    levelStores().levels.clear();
    levelStores().units.clear();
  }

  Unit* spawnSoldier(const std::string& faction, int x, int y) {
    // Ids are handed out in order, so the first two soldiers of a battle are 1 and 2, which the
    // restore test relies on.
    return UnitFactory::getInstance()->spawnUnit(ActorObject::nextId(), 0, "soldier", faction, x, y, -1, "", 1);
  }
  /// A battle in its second turn with a unit a side, a hurt one among them, and some of the
  /// scene's own state.
  void buildBattle() {
    build(level);
    // Lowers the resource from the 40 of the definition's formula, so a restore that merely
    // rebuilt the unit would show a different number than 17.
    spawnSoldier("red", 1, 1)->setResource(0, 17, nullptr);
    spawnSoldier("blue", 4, 3);
    startBattle();
    pressEndTurn(120);
    scene->getGlobalKeys().setKey("bridge_down", true);
    scene->getFlags().setFlag(3, true);
    // This and the next message leave one HUD mark and one tooltip in the scene, which the save
    // has to carry.
    send(CustomValueMessage<CustomHudElementInfo>(kMsgHighlightHudElement, {kHudTile, "t1", 4}));
    send(CustomValueMessage<CustomTooltipInfo>(kMsgShowCustomTooltip, {13, "soldier", "tip", 1}));
    // Set after the turns have run, so that nothing drawn while playing them moves it before the
    // save.
    Utility::setBattleRandomState(0xfeedULL);
    ScriptMission* mission = ScriptMission::create();
    mission->setId(5);
    mission->setName("Hold the ford");
    mission->setMandatory(true);
    MissionManager::getInstance()->addMission(mission);
    mission->setState(kMissionRunning);
  }
  /// Lets the battle go and restores the file into a new scene.
  void restoreFrom(const std::string& file) {
    dropScene();
    // Both registries are emptied once the old units are gone; otherwise the saved ids would meet
    // those of the old battle.
    Unit::clearRegistry();
    ActorObject::resetRegistry();
    std::string problem;
    const BattleSaveFile saved = BattleSave::readFile(file, &problem);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(saved.root) << problem;
    scene = GameScene::create();
    // The fixture keeps its own reference to the scene, as it does for a battle it built itself.
    scene->retain();
    BattleLoadInfo info = scene->prepareFromSaveFile(saved);
    // Without a resume state there is no battle to go on with, so the initialisation below depends
    // on it.
    ASSERT_TRUE(info.resumeState);
    ASSERT_TRUE(scene->initFromSavegame(info));
    director->replaceScene(scene);
    frame();
  }
  static std::string bytesOf(const std::string& file) {
    std::string bytes;
    readWholeFile(file, bytes);
    return bytes;
  }

  LevelData::Handle level;
  std::string path;
  BattleSession* session = nullptr;  ///< retained
};

TEST_F(GameSceneSaveTest, ARestoredBattleIsTheSavedOneAndSavesTheSameBytes) {
  buildBattle();
  const int counter = turns()->getTurnCounter();
  const int turnIndex = turns()->getTurnIndex();
  ASSERT_TRUE(scene->writeSave(kCampaignSlot, 0));
  const std::string first = bytesOf(path);
  ASSERT_TRUE(scene->writeSave(kCampaignSlot, 0));
  EXPECT_EQ(bytesOf(path), first) << "saving twice without a change";
  // Changed after writing, so the old name can only come back if the missions are read from the
  // file.
  MissionManager::getInstance()->getMissions().at(5)->setName("changed after the save");

  restoreFrom(path);
  ASSERT_EQ(scene->getPlayers().size(), 2u);
  // The kinds of the seats are restored too: 0 gives a person and 2 the computer.
  EXPECT_NE(dynamic_cast<HumanPlayer*>(player(0)), nullptr);
  EXPECT_NE(dynamic_cast<PassiveAiPlayer*>(player(1)), nullptr);
  EXPECT_EQ(turns()->getTurnCounter(), counter);
  EXPECT_EQ(turns()->getTurnIndex(), turnIndex);
  ASSERT_NE(Unit::findById(1), nullptr);
  EXPECT_EQ(Unit::findById(1)->getResource(0), 17);
  EXPECT_EQ(Unit::findById(1)->getPlayer(), player(0));
  EXPECT_EQ(Unit::findById(2)->getPlayer(), player(1));
  EXPECT_TRUE(scene->getGlobalKeys().getKey("bridge_down"));
  EXPECT_EQ(scene->getHudMarks().size(), 1u);
  EXPECT_EQ(scene->getTooltipInfos().size(), 1u);
  EXPECT_EQ(Utility::getBattleRandomState(), 0xfeedULL);
  EXPECT_EQ(Utility::getBlackboard()->getInt(kKeyAiVersus), 1);
  const std::map<int32_t, ScriptMission*> missions = MissionManager::getInstance()->getMissions();
  ASSERT_EQ(missions.size(), 1u) << "the missions go with the old battle and come back from the save";
  EXPECT_EQ(missions.at(5)->getName(), "Hold the ford");
  EXPECT_EQ(missions.at(5)->getState(), kMissionRunning);
  EXPECT_TRUE(missions.at(5)->isMandatory());

  // A restored player takes the profile's player name, so the bytes repeat from the first
  // restore on.
  const std::string restored = path + ".restored";
  ASSERT_TRUE(scene->writeSaveFile(restored));
  // The second round starts from the restored battle's own file. The very first file is left out
  // of the comparison because its player name may differ.
  restoreFrom(restored);
  const std::string again = path + ".again";
  ASSERT_TRUE(scene->writeSaveFile(again));
  EXPECT_EQ(bytesOf(again), bytesOf(restored)) << "save, restore, save";

  // The saved turn goes on under its own number; new actors take ids past the restored ones.
  startBattle(1);
  EXPECT_EQ(turns()->getTurnCounter(), counter);
  EXPECT_EQ(active(), player(turnIndex));
  // Ids 1 and 2 came back with the save, so the next one handed out has to be 3.
  EXPECT_EQ(spawnSoldier("red", 2, 2)->getActorId(), 3);
}

TEST_F(GameSceneSaveTest, TheSelectedUnitIsSavedOnlyWhenItIsNotTheComputers) {
  build(level);
  Unit* own = spawnSoldier("red", 1, 1);
  Unit* theirs = spawnSoldier("blue", 4, 3);
  // The computer's unit and no selection at all are both stored as -1.
  const struct {
    Unit* selected;
    int saved;
  } rows[] = {{own, own->getActorId()}, {theirs, -1}, {nullptr, -1}};
  for (const auto& row : rows) {
    // The scene asks its services for the selection when it writes, so changing this field is
    // enough for the next save.
    services.selectedUnit = row.selected;
    ASSERT_TRUE(scene->writeSaveFile(path));
    std::string problem;
    EXPECT_EQ(BattleSave::readFile(path, &problem).record.selectedUnit, row.saved);
  }
  // Cleared so that the services do not keep a pointer to a unit that goes with the battle.
  services.selectedUnit = nullptr;
}

TEST_F(GameSceneSaveTest, ASlotLoadsFromItsBackupWhenDamagedAndOtherwiseGivesNoSave) {
  build(level);
  spawnSoldier("red", 1, 1);
  // The service's own save, as the turn switch and message 143 reach it.
  services.GameSceneServices::saveBattle(scene, kCampaignSlot, 0);
  ASSERT_TRUE(SaveGames::slotExists(kCampaignSlot));
  // After this second write the slot has a backup as well as its main file.
  ASSERT_TRUE(scene->writeSave(kCampaignSlot, 0));
  const std::string saved = bytesOf(path);
  {
    // Half of the bytes make the main file unreadable as a save. The block closes the stream, so
    // the cut is on disk before anything is loaded.
    std::ofstream cut(path, std::ios::binary | std::ios::trunc);
    cut.write(saved.data(), static_cast<std::streamsize>(saved.size() / 2));
  }
  dropScene();

  GameScene* loader = GameScene::create();
  BattleLoadInfo info = loader->loadSavegame(kCampaignSlot, level, 0);
  EXPECT_TRUE(info.resumeState) << "the backup";
  // The loader remembers its slot even though the data came from the backup.
  EXPECT_EQ(loader->getSavegameSlot(), kCampaignSlot);
  EXPECT_EQ(loader->getLevelData(), level.get());

  // A level the database lacks: neither file is used.
  levelStores().levels.clear();
  loader = GameScene::create();
  // Both the damaged file and the intact backup are at hand, but the level they name is gone, so
  // no state, file or level may come back.
  info = loader->loadSavegame(kCampaignSlot, level, 0);
  EXPECT_FALSE(info.resumeState);
  EXPECT_FALSE(info.saveFile);
  EXPECT_EQ(loader->getLevelData(), nullptr);
  // Information without a save must make the initialisation fail instead of building an empty
  // battle.
  EXPECT_FALSE(loader->initFromSavegame(info));

  // No file at all.
  levelStores().levels.push_back(level);
  // The level is known again by now, so the missing save comes from the deleted file alone.
  DataChunk::deleteFile(path);
  info = GameScene::create()->loadSavegame(kCampaignSlot, level, 0);
  EXPECT_FALSE(info.saveFile);
}

TEST_F(GameSceneSaveTest, ASessionResumesTheSavedTurnAndHearsEachTurnStart) {
  buildBattle();
  ASSERT_TRUE(scene->writeSaveFile(path));
  const int counter = turns()->getTurnCounter();
  dropScene();
  Unit::clearRegistry();
  ActorObject::resetRegistry();

  std::string problem;
  const BattleSaveFile saved = BattleSave::readFile(path, &problem);
  ASSERT_TRUE(saved.root) << problem;
  session = BattleSession::create();
  session->retain();
  Log turnsHeard;
  // Notes each turn the session reports, to be compared with the saved counter.
  session->setTurnStartHook([&](int turn) { turnsHeard.push_back(std::to_string(turn)); });
  int startValue = -1;
  int turnStartValue = -1;
  listen("start", {kMsgBattleStarted})->onEvent = [&](const Message& message) { startValue = message.getFirstValue(); };
  listen("turn", {kMsgTurnStarted})->onEvent = [&](const Message& message) {
    // Later turn starts are ignored; only the first value heard after the resume counts.
    if (turnStartValue < 0) turnStartValue = message.getFirstValue();
  };
  ASSERT_TRUE(session->resume(saved, 7));
  // Handing the session's scene to the fixture with a reference of its own lets the normal
  // teardown release it.
  scene = session->getScene();
  scene->retain();
  run(10);
  ASSERT_TRUE(session->hasBegun());
  // Exactly one turn is heard, under the saved number: resuming neither skips ahead nor starts
  // counting again.
  EXPECT_EQ(turnsHeard, Log{std::to_string(counter)});
  // The save was taken as the turn began, before anyone heard of it: the turn starts afresh and
  // its units run their turn-start pass.
  EXPECT_EQ(startValue, 0);
  EXPECT_EQ(turnStartValue, 0);
  // The resumed frames have run and the random state is still the saved one.
  EXPECT_EQ(Utility::getBattleRandomState(), 0xfeedULL);

  // A file that holds no battle.
  BattleSession* other = BattleSession::create();
  // A default save file has no root chunk, so the session must refuse it.
  EXPECT_FALSE(other->resume(BattleSaveFile(), 7));
}

// The quests' markers go with the battle save; the map hears of them again only when it may have
// lost them.
TEST_F(GameSceneSaveTest, ARestoredBattlesMarkersComeBackAtTheBattleStartTheHumanTurnAndANewUnit) {
  buildBattle();
  // The last three arguments are the crosshair, the arrow and the inclusion of spawned children.
  // This marker is tied to a tile, while the next two are tied to names.
  scene->showMarker("gate", {2, 1}, "", 1, 1, 0);
  // "soldier" is the definition id, so the marker applies to both units, one on each side.
  scene->showMarker("foes", {-1, -1}, "soldier", 0, 1, 0);
  // No unit matches "ghost" yet; the last argument lets it match "ghost_spawn" later.
  scene->showMarker("later", {-1, -1}, "ghost", 0, 0, 1);
  ASSERT_TRUE(scene->writeSave(kCampaignSlot, 0));

  restoreFrom(path);
  MarkerManager& markers = scene->getMarkerManager();
  ASSERT_EQ(markers.getTileMarkers().size(), 1u);
  EXPECT_EQ(markers.getTileMarkers()[0].tile, (Coordinate{2, 1}));
  EXPECT_TRUE(markers.getTileMarkers()[0].crosshair);
  ASSERT_EQ(markers.getTargetMarkers().size(), 2u);
  EXPECT_EQ(markers.getTargetMarkers()[1].targetName, "ghost");
  EXPECT_FALSE(markers.getTargetMarkers()[1].visible);
  EXPECT_TRUE(markers.getTargetMarkers()[1].withSpawnSuffix);
  // The manager already holds all three markers, but the map has no views for them until the
  // battle starts.
  EXPECT_TRUE(scene->getMap()->getMarkers().empty()) << "nothing is announced while restoring";

  // Counts the map's marker views by target name; an empty name finds the tile marker.
  auto named = [this](const std::string& name) {
    int count = 0;
    for (MapObject* marker : scene->getMap()->getMarkers()) {
      auto* view = dynamic_cast<IMapMarker*>(marker);
      if (view && view->getTargetName() == name) ++count;
    }
    return count;
  };
  startBattle(1);
  // The target markers wait for the human player's turn. The loop stops as soon as one is there
  // and gives up after 600 frames.
  for (int i = 0; i < 600 && named("soldier") == 0; ++i) frame();
  EXPECT_EQ(named(""), 1) << "the tile marker, at the battle start";
  EXPECT_EQ(named("soldier"), 2) << "both soldiers, at the human player's turn";
  // The tile marker was announced first, so its view is the first in the map's list.
  auto* gate = dynamic_cast<MapMarker*>(scene->getMap()->getMarkers()[0]);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->getTilePosition(), (Coordinate{2, 1}));
  EXPECT_NE(gate->getCompanionNode(), nullptr) << "its crosshair";

  // Spawned during the battle: its name is the marked one plus the suffix, so it must get its view
  // at once, without waiting for another turn.
  UnitFactory::getInstance()->spawnUnit(ActorObject::nextId(), 0, "ghost_spawn", "blue", 3, 3, -1, "", 1);
  EXPECT_EQ(named("ghost"), 1) << "a unit spawned later with a marked name";
}

// A save edited (its checks made again) so that a run-time object's record (chunk 27 in the
// script host's chunk 26) names a script outside lua/: no object comes back running it, whether
// the restore leaves out the record or the whole save. The drop with its own script comes back.
TEST_F(GameSceneSaveTest, AnObjectRecordWhoseScriptLeavesTheLuaFolderIsRefused) {
  buildBattle();
  ASSERT_TRUE(scene->writeSaveFile(path));
  dropScene();
  const std::string saved = bytesOf(path);
  struct Case {
    const char* script;
    bool restored;
  };
  // The first script lies in the Lua folder. The others leave it by an absolute path, by going up
  // directly, or by entering "loot" and then going up twice, which ends one level above the
  // folder.
  for (const Case& c : {Case{"GoldDrop.lua", true}, Case{"/tmp/Probe.lua", false}, Case{"../Probe.lua", false},
                        Case{"loot/../../Probe.lua", false}}) {
    SCOPED_TRACE(c.script);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      // Each case starts again from the untouched bytes, so records added by earlier cases do not
      // pile up.
      out.write(saved.data(), static_cast<std::streamsize>(saved.size()));
    }
    DataChunk* root = DataChunk::readFile(path);
    ASSERT_NE(root, nullptr);
    DataChunk* scripts = root->getChild(kInteractableScriptsChunk);
    ASSERT_NE(scripts, nullptr);
    InteractalbeObjectSerializable drop;
    drop.tile = {2, 2};
    drop.customValues[0] = "350";
    drop.lootKind = InteractableObject::kGoldLoot;
    drop.name = "gold";
    drop.spineFile = "objects/random_objects_animations/loot.json";
    drop.scriptFile = c.script;
    // The record joins the script host's chunk as one more child, just as a running object's
    // would.
    scripts->addChild(drop.toDataChunk());
    ASSERT_TRUE(DataChunk::saveToFile(root, path));

    // The scene restored by the previous case is still there and has to go before the registries
    // are cleared.
    dropScene();
    Unit::clearRegistry();
    ActorObject::resetRegistry();
    const std::string output = gxtest::captureStdout([&] {
      std::string problem;
      const BattleSaveFile file = BattleSave::readFile(path, &problem);
      // Leaving here ends only the lambda. A save refused as a whole is an accepted outcome, and
      // the checks below still run.
      if (!file.root) return;
      scene = GameScene::create();
      scene->retain();
      BattleLoadInfo info = scene->prepareFromSaveFile(file);
      if (!info.resumeState || !scene->initFromSavegame(info)) return;
      director->replaceScene(scene);
      frame();
    });
    InteractableObjectScriptManager* host = InteractableObjectScriptManager::getInstance();
    int running = 0;
    // The script host may not exist when nothing was restored; an empty list then gives a count of
    // zero.
    for (InteractableObject* object : host ? host->getObjects() : std::vector<InteractableObject*>()) {
      if (object->getScriptName() == c.script) ++running;
    }
    EXPECT_EQ(running, c.restored ? 1 : 0);
    // The message has to appear for each refused script and must be missing for the one that is
    // restored.
    EXPECT_EQ(output.find("is not under lua/") != std::string::npos, !c.restored) << output;
  }
}

}  // namespace
}  // namespace vorrak::test

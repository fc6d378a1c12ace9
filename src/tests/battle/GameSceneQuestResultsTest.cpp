/*
 * Calls on a battle scene what quest results ask of it and checks the outcome: spawns, level ends,
 * markers, unit states, keys, themes, selection, tooltips, sounds, conversations and camera moves.
 * The fixture puts its own scene services in place before it builds the battle, so HUD calls and
 * listened messages end up in one log, in the order they happen. Some requests act at once, others
 * wait for a turn start or for time to pass, so the tests send the turn message or run frames
 * before they look again. The names used in the calls are looked up in the level stores, the level
 * or the units on the map.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../data/ScopedTexts.h"
#include "GameSceneTestSupport.h"
#include "abilities/AbilityMessages.h"
#include "battle/CameraMoveQueue.h"
#include "battle/LevelFinishMessage.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/HexRange.h"
#include "data/LevelLayer.h"
#include "data/UnitData.h"
#include "data/WorldData.h"
#include "quests/Conversation.h"
#include "quests/Quest.h"
#include "quests/QuestTracker.h"
#include "quests/ResultFactory.h"

namespace vorrak::test {
namespace {

/// The HUD as the quest results reach it, logged; while `hudBusy`, work for the HUD waits.
class QuestSceneServices : public RecordingSceneServices {
 public:
  explicit QuestSceneServices(Log* log) : RecordingSceneServices(log), m_out(log) {}

  // Busy work is only stored; nothing here runs it later, so a test calls the entry in `held`
  // itself to play the HUD becoming ready.
  void runWhenHudReady(gx::GxNode* hud, std::function<void()> work) override {
    if (hudBusy) {
      held.push_back(std::move(work));
    } else {
      work();
    }
  }
  void playSound(gx::GxNode* hud, const Statement::SoundEntry& entry) override {
    m_out->push_back("sound " + entry.soundName);
  }
  void enqueueSound(gx::GxNode* hud, const Statement::SoundEntry& entry, int priority) override {
    m_out->push_back("queued sound " + entry.soundName + " " + std::to_string(priority));
  }
  // Writes kind, text, flags, key, time and delay in that order. std::to_string gives floats six
  // decimals, so a time of 8 reads "8.000000" in the expected lines.
  void addQueuedText(gx::GxNode* hud, int kind, const std::string& text, int flags, int key, float time,
                     float delay) override {
    m_out->push_back("text " + std::to_string(kind) + " " + text + " " + std::to_string(flags) + " " +
                     std::to_string(key) + " " + std::to_string(time) + " " + std::to_string(delay));
  }
  void openConversation(gx::GxNode* hud, Conversation* conversation, QuestResultTarget* target) override {
    m_out->push_back("conversation " + conversation->getId());
    // Kept so that a test can compare the conversation's target with the scene.
    conversationTarget = target;
  }

  bool hudBusy = false;
  std::vector<std::function<void()>> held;
  QuestResultTarget* conversationTarget = nullptr;

 private:
  // The same log the base class writes to; it belongs to the fixture and is not owned here.
  Log* m_out;
};

/// A battle of red (a person) against blue (the computer) at difficulty 3, with a knight and a
/// ghoul to spawn, the list "ambush" of one ghoul, the quest-only pool "reinforcements" and a
/// follow-up level.
class GameSceneQuestResultsTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // The services have to be in place before the battle is built at the end of this method.
    questServicesScope.emplace(&questServices);
    std::vector<UnitData>& definitions = levelStores().units;
    // Sized once: the spawn list below keeps a pointer to an element, which a later resize would
    // leave dangling.
    definitions = std::vector<UnitData>(2);
    const char* ids[][2] = {{"knight", "red"}, {"ghoul", "blue"}};
    for (size_t i = 0; i < definitions.size(); ++i) {
      definitions[i].id = ids[i][0];
      definitions[i].defaultFaction = ids[i][1];
      definitions[i].statFormulas[0] = AbilityFormula("40");
    }
    UnitSpawnList ambush;
    ambush.name = "ambush";
    // With this budget the list yields a single ghoul, the count the spawn test asserts for each
    // spawn.
    ambush.budget = 1;
    ambush.entries = {{&definitions[1], 1, 1}};
    levelStores().spawnLists = {ambush};
    auto next = std::make_shared<LevelData>();
    next->levelId = "next_level";
    // The follow-up's quest file name, which mapFinished turns into "data/quests/ingame/next.xml"
    // when it is given none.
    next->text2 = "next.xml";
    levelStores().levels = {next};
    // The two names of the second theme differ, so looking up "Desert" shows that the alternative
    // name is the one compared.
    levelStores().themes.resize(2);
    levelStores().themes[0].name = "plain";
    levelStores().themes[0].altName = "plains";
    levelStores().themes[1].name = "dunes";
    levelStores().themes[1].altName = "desert";

    LevelData::Handle level = makeLevel({{"red", 0}, {"blue", 2}});
    level->nextLevelId = "next_level";
    SpawnPoolData pool;
    pool.name = "reinforcements";
    pool.alwaysPreload = true;  // only a quest spawns it
    pool.value2 = 1;            // the blue seat
    pool.count = AbilityFormula("1");
    SpawnPoolEntry entry;
    entry.column = 4;
    entry.row = 3;
    entry.value5 = 1;
    // Refers to the list by name: triggering the pool leads from this entry to "ambush" and from
    // there to the ghoul's definition, placed at or beside (4, 3).
    entry.spawnListName = "ambush";
    pool.entries = {entry};
    level->spawnPools = {pool};
    auto parameters = GameStartParameters::create(level);
    // Spawned units take this as their character level, and the follow-up battle inherits it when
    // no other difficulty is given.
    parameters->difficulty = DifficultyData(3);
    build(parameters);
    log.clear();
  }
  void TearDown() override {
    // The battle goes first; the definitions, lists, levels and themes it refers to are emptied
    // after it, so that the next test starts from its own data.
    GameSceneTest::TearDown();
    levelStores().units.clear();
    levelStores().spawnLists.clear();
    levelStores().levels.clear();
    levelStores().themes.clear();
  }

  /// The units of that name, in id order.
  static std::vector<Unit*> named(const std::string& name) { return Unit::findByName(name); }

  // Declared before the scope below, so the scope is destroyed first, while these services still
  // exist.
  QuestSceneServices questServices{&log};
  std::optional<ServiceScope<GameSceneServices>> questServicesScope;
};

TEST_F(GameSceneQuestResultsTest, SpawnsComeFromTheLevelsPoolsAndListsAtTheBattlesDifficulty) {
  // Warnings go to standard output, so the capture has to begin before the first spawn.
  testing::internal::CaptureStdout();
  scene->triggerSpawnList("ambush", {3, 2}, "blue", "raiders");
  scene->triggerSpawnPool("reinforcements");
  // No name and no faction are given here: the unit is called "lua_spawned_unit" and goes to blue,
  // the ghoul's default faction.
  scene->spawnList(UnitSpawnList::findByName("ambush"), scene->getMap()->getTile(1, 1));
  // No pool has this name, so the call places nothing and leaves a warning to be checked below.
  scene->triggerSpawnPool("stragglers");
  const std::string out = testing::internal::GetCapturedStdout();

  struct Case {
    const char* name;
    Player* owner;
    Coordinate near;
  };
  const Case cases[] = {
      {"raiders", player(1), {3, 2}},
      {"reinforcements", player(1), {4, 3}},
      {"lua_spawned_unit", player(1), {1, 1}},  // no faction: the ghoul's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Unit*> spawned = named(c.name);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->getUnitData()->id, "ghoul");
    EXPECT_EQ(spawned[0]->getPlayer(), c.owner);
    EXPECT_EQ(spawned[0]->getCharacterLevel(), 3);
    // A distance of one is allowed, since the unit may stand beside the requested tile.
    EXPECT_LE(hexDistance(spawned[0]->getTilePosition().x, spawned[0]->getTilePosition().y, c.near.x, c.near.y), 1);
  }
  EXPECT_NE(out.find("Gx: Warning: Spawn Pool Entry \"stragglers\" not found in List!\n"), std::string::npos);
  // "ambush" was found each time, so no warning about a missing list may appear next to the one
  // about the pool.
  EXPECT_EQ(out.find("Spawn List Entry"), std::string::npos);
}

TEST_F(GameSceneQuestResultsTest, ASpawnListNamedLikeAUnitPlacesThatOneUnitAndStillWarns) {
  testing::internal::CaptureStdout();
  // "knight" is a unit definition and not a list. The faction given wins over the definition's
  // own, so the deserter belongs to blue although knights default to red.
  scene->triggerSpawnList("knight", {2, 2}, "blue", "deserter");
  // Neither a list nor a definition has this name, so the warning is all that comes of it.
  scene->triggerSpawnList("dragon", {2, 3}, "blue", "nothing");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Gx: Warning: Spawn List Entry \"knight\" not found!\n"), std::string::npos);
  EXPECT_NE(out.find("Gx: Warning: Spawn List Entry \"dragon\" not found!\n"), std::string::npos);
  const std::vector<Unit*> deserters = named("deserter");
  ASSERT_EQ(deserters.size(), 1u);
  EXPECT_EQ(deserters[0]->getUnitData()->id, "knight");
  EXPECT_EQ(deserters[0]->getPlayer(), player(1));
  EXPECT_EQ(deserters[0]->getTilePosition(), (Coordinate{2, 2}));
  EXPECT_EQ(deserters[0]->getCharacterLevel(), 3);
  EXPECT_TRUE(named("nothing").empty());
}

/// Keeps what each message 36 carried: whether it had parameters, their quest file and the
/// difficulty's fixed level, the reward flag and the cutscene.
struct FinishLog {
  void hear(const Message& message) {
    // Gives null for a message of another kind, which is then ignored.
    const auto* finish = messageAs(message, kMsgLevelFinished);
    if (!finish) return;
    const GameStartParameters::Handle& next = finish->getNextBattle();
    // One line per message, with the next battle first and the flag and cutscene last. A given
    // difficulty of 7 reads "next_level special.xml 7 rewards intro"; without the reward flag a
    // single space stands in its place.
    lines.push_back((next ? next->level->getLevelId() + " " + next->questFile + " " +
                                std::to_string(next->difficulty.getFixedLevel())
                          : std::string("no parameters")) +
                    (finish->showsRewardScreen() ? " rewards " : " ") + finish->getCinematic());
  }
  Log lines;
};

TEST_F(GameSceneQuestResultsTest, AFinishedMapAnnouncesTheNextLevelNowAndAgainAtTheNextTurn) {
  scene->setLevelEndShown(true);  // the scene stays to be looked at
  FinishLog finishes;
  listen("won", {kMsgLevelFinished})->onEvent = [&finishes](const Message& message) { finishes.hear(message); };

  const DifficultyData hard(7);
  struct Case {
    const char* name;
    std::string questFile;
    std::string mapId;
    const DifficultyData* difficulty;
    std::string heard;
  };
  // Empty arguments fall back to the level's own follow-up: its text2 gets the quest folder in
  // front and the battle's difficulty 3 stays. A quest file given by the caller is passed on as it
  // is, without the folder. An unknown map id still announces the end, but without parameters for
  // a next battle.
  const Case cases[] = {
      {"the level's follow-up", "", "", nullptr, "next_level data/quests/ingame/next.xml 3 rewards intro"},
      {"given quest file and difficulty", "special.xml", "next_level", &hard, "next_level special.xml 7 rewards intro"},
      {"a map no level has", "special.xml", "atlantis", &hard, "no parameters rewards intro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    finishes.lines.clear();
    scene->mapFinished(c.questFile, "", c.mapId, c.difficulty, 1, "intro");
    EXPECT_EQ(finishes.lines, Log({c.heard}));
    ASSERT_NE(scene->getPendingLevelFinish(), nullptr);
    // The first player's turn start sends the kept message once more and clears it, so the next
    // row begins with nothing pending.
    send(PlayerMessage(kMsgTurnStartComplete, 1, 0, player(0)));
    EXPECT_EQ(finishes.lines, Log({c.heard, c.heard})) << "sent again at the turn start";
    EXPECT_EQ(scene->getPendingLevelFinish(), nullptr);
  }
}

TEST_F(GameSceneQuestResultsTest, AFailedMapIsLostNowAndAgainAtTheNextTurnStart) {
  scene->setLevelEndShown(true);
  listen("lost", {kMsgLevelLost});
  scene->mapFailed();
  EXPECT_EQ(logged("lost"), Log({"lost:37"}));
  // Two turn starts follow but only one more message is expected: the pending loss is sent again
  // once and then forgotten.
  send(PlayerMessage(kMsgTurnStartComplete, 1, 0, player(1)));
  send(PlayerMessage(kMsgTurnStartComplete, 1, 0, player(0)));
  EXPECT_EQ(logged("lost"), Log({"lost:37", "lost:37"}));
}

TEST_F(GameSceneQuestResultsTest, MarkersGoThroughTheScenesMarkerManager) {
  RecordingReceiver* map = listen("marker", {kMsgTileMarkerAdded, kMsgTileMarkerRemoved, kMsgTargetMarkerAdded});
  map->onEvent = [this](const Message& message) {
    // The cast picks out the messages that carry marker data. The removal carries none, so it
    // appears only as the listener's own "marker:" line.
    if (const auto* marker = dynamic_cast<const CustomValueMessage<MarkerData>*>(&message)) {
      const MarkerData& data = marker->getValue();
      log.push_back("marker " + data.name + " " + std::to_string(data.tile.x) + "," + std::to_string(data.tile.y) +
                    " " + data.targetName + (data.crosshair ? " crosshair" : "") + (data.visible ? " arrow" : "") +
                    (data.withSpawnSuffix ? " children" : ""));
    }
  };
  // The last three arguments are the crosshair, the arrow and the inclusion of spawned children,
  // as the expected lines show. An empty target name makes this a tile marker, and its empty field
  // leaves two spaces in the log.
  scene->showMarker("gate", {2, 3}, "", 1, 0, 0);
  // A target name makes this a target marker, so it is announced under another message number than
  // the gate.
  scene->showMarker("boss", {0, 0}, "chief", 0, 1, 1);
  scene->hideMarker("gate");
  EXPECT_EQ(logged("marker "), Log({"marker gate 2,3  crosshair", "marker boss 0,0 chief arrow children"}));
  EXPECT_EQ(logged("marker:"), Log({"marker:189", "marker:191", "marker:190"}));
  // Hiding the gate leaves the boss marker in the manager.
  EXPECT_EQ(scene->getMarkerManager().getTargetMarkers().size(), 1u);
}

TEST_F(GameSceneQuestResultsTest, HeroStatesAbilitiesKeysFlagsAndUnitsAreChangedByName) {
  Unit* hero = addUnit(player(0), 0, 0);
  Unit* reserve = addUnit(player(0), 1, 0);
  Unit* enemy = addUnit(player(1), 4, 4);
  enemy->setName("coward");
  listen("key", {kMsgGlobalKeyChanged});

  scene->inflictStateOnHeroes(Unit::kFrozen);
  EXPECT_TRUE(hero->isInState(Unit::kFrozen));
  EXPECT_TRUE(reserve->isInState(Unit::kFrozen)) << "every unit of the first player";
  EXPECT_FALSE(enemy->isInState(Unit::kFrozen));
  scene->cureStateOfHeroes(Unit::kFrozen);
  EXPECT_FALSE(reserve->isInState(Unit::kFrozen));

  scene->markAbility("fireball", true);
  scene->markAbility("fireball", true);
  scene->markAbility("fireball", false);
  // Marking the ability twice leaves one entry, and the later call with false does not take it out
  // of this list.
  EXPECT_EQ(player(0)->getSavedStringsA(), (std::vector<std::string>{"fireball"}));

  scene->setGlobalKey("bridge_down", true);
  scene->setGlobalKey("bridge_down", true);
  EXPECT_TRUE(scene->getGlobalFlag("bridge_down"));
  // Setting the key to the value it already has sends no second message.
  EXPECT_EQ(logged("key"), Log({"key:229"}));
  scene->setLockFlag("NO_LOOT", 1);
  EXPECT_TRUE(scene->getFlags().isFlagSet(FlagHandler::kNoLoot));
  scene->setLockFlag("NO_LOOT", 0);
  EXPECT_FALSE(scene->getFlags().isFlagSet(FlagHandler::kNoLoot));

  scene->switchInvincibleState("coward", true, 0.25f);
  EXPECT_TRUE(enemy->isInvincible());
  EXPECT_FLOAT_EQ(enemy->getInvincibleFraction(), 0.25f);
  // The unit keeps its name when it changes sides, so the retreat below still finds it.
  scene->setFaction("coward", "red", false);
  EXPECT_EQ(enemy->getPlayer(), player(0));
  scene->tacticalRetreat("coward", "");
  EXPECT_FALSE(enemy->isAlive());
}

TEST_F(GameSceneQuestResultsTest, ASwitchedThemeIsFoundByItsResourceNameInAnyCase) {
  // Matches the second theme's altName "desert"; its other name is "dunes".
  scene->switchTheme("Desert");
  EXPECT_EQ(scene->getMap()->getTheme(), &levelStores().themes[1]);
  scene->switchTheme("swamp");
  EXPECT_EQ(scene->getMap()->getTheme(), &levelStores().themes[1]) << "an unknown theme changes nothing";
}

TEST_F(GameSceneQuestResultsTest, ASelectionDuringTheComputersTurnWaitsForTheFirstPlayersNextTurn) {
  Unit* hero = addUnit(player(0), 0, 0);
  hero->setName("Hilda");
  RecordingTaskHandler tasks(&log, "hilda");
  hero->registerTaskHandler(OBJECT_TASK_TAP, &tasks);
  Utility::getBlackboard()->setObject(kKeyActivePlayer, player(1));

  scene->selectUnit("Hilda");
  // A name no unit has must not displace the selection already waiting.
  scene->selectUnit("nobody");
  EXPECT_TRUE(logged("hilda").empty());
  EXPECT_EQ(scene->getPendingSelection(), hero);
  // The waiting selection is carried out here as a tap, type 6, on the unit.
  send(PlayerMessage(kMsgTurnStartComplete, 1, 0, player(0)));
  EXPECT_EQ(logged("hilda"), Log({"hilda task 6 0 0"}));

  // On the first player's own turn it happens at once, unless the HUD has the unit already.
  Utility::getBlackboard()->setObject(kKeyActivePlayer, player(0));
  // This adds the second tap at once and leaves nothing pending. The next call adds no third,
  // because the HUD already reports the hero as selected.
  scene->selectUnit("Hilda");
  EXPECT_EQ(scene->getPendingSelection(), nullptr);
  questServices.selectedUnit = hero;
  scene->selectUnit("Hilda");
  hero->unregisterTaskHandler(&tasks);
  EXPECT_EQ(logged("hilda"), Log({"hilda task 6 0 0", "hilda task 6 0 0"}));
}

TEST_F(GameSceneQuestResultsTest, TheEndTurnTooltipReachesTheHudNoEarlierThanATenthOfASecondLater) {
  listen("tooltip", {kMsgShowCustomTooltip});
  CustomTooltipInfo other;
  // Any kind but the end-turn button takes the plain way: the message is posted and arrives with
  // the next frame.
  other.kind = kHudButtonNext - 1;
  scene->showTooltip(other);
  EXPECT_TRUE(logged("tooltip").empty()) << "posted, not dispatched";
  frame();
  EXPECT_EQ(logged("tooltip").size(), 1u);
  log.clear();

  CustomTooltipInfo endTurn;
  endTurn.kind = kHudButtonNext;
  questServices.hudBusy = true;
  scene->showTooltip(endTurn);
  // Still short of the tenth of a second, so the HUD has not even been asked yet. The next wait
  // brings the total to 0.15 seconds, past the delay.
  runSeconds(0.05);
  EXPECT_TRUE(questServices.held.empty());
  runSeconds(0.1);
  ASSERT_EQ(questServices.held.size(), 1u) << "handed to the HUD after the delay";
  run(5);
  EXPECT_TRUE(logged("tooltip").empty()) << "the busy HUD keeps it";
  questServices.held[0]();
  // The released work does not reach the listener by itself; frames have to run before the message
  // is checked.
  run(2);
  EXPECT_EQ(logged("tooltip").size(), 1u);
}

TEST_F(GameSceneQuestResultsTest, SoundsMessagesAndConversationsGoToTheHud) {
  Conversation talk("intro");
  scene->playSound({"horn", "", -1, -1});
  scene->enqueueSound({"drums", "{current_unit}", 0, 0}, 4);
  scene->showMessage("Hello");
  scene->startConversation(&talk);
  // The whole log is compared, so these four calls may cause no other logged line and must arrive
  // in this order.
  EXPECT_EQ(log,
            Log({"sound horn", "queued sound drums 4", "text 7 Hello 0 5 8.000000 0.000000", "conversation intro"}));
  EXPECT_EQ(questServices.conversationTarget, scene) << "its sounds come back to the scene";
}

// The battle carries out what the quest files ask of it through the result kinds, and nothing of
// what they ask of the world map.
TEST_F(GameSceneQuestResultsTest, AMessageResultShowsItsTextAndWorldMapResultsChangeNothing) {
  const ScopedTexts texts({{"T_QUEST_HELLO", "Hello"}});
  std::vector<int> everyType;
  for (int type = 1; type < 300; ++type) everyType.push_back(type);
  // Listens to the message numbers 1 to 299, so one sent by a world map result would show up in
  // the log.
  listen("msg", everyType);
  const std::pair<const char*, QuestAttributes> worldMapResults[] = {
      {"show-location", {{"name", "mill"}}},
      {"lock-location", {{"name", "mill"}}},
      {"override-location", {{"location", "mill"}, {"map", "next_level"}}},
      {"generate-event", {{"x", "1"}, {"y", "1"}, {"keys", "a;"}}},
      {"enable-worldevent-spawning", {{"subtitle", "T_SUB"}}},
      {"show-popup", {{"text", "T_POPUP"}}},
  };
  for (const auto& [tag, attributes] : worldMapResults) {
    SCOPED_TRACE(tag);
    std::unique_ptr<Result> result = createResult(tag, attributes);
    ASSERT_TRUE(result);
    // The battle scene is the target here, and it has to accept these results without sending a
    // message or calling the HUD.
    result->execute(scene);
  }
  EXPECT_EQ(log, Log{});
  // The text key is resolved through the scoped texts, so the HUD gets "Hello" and not
  // "T_QUEST_HELLO".
  createResult("message", {{"text", "T_QUEST_HELLO"}})->execute(scene);
  EXPECT_EQ(logged("text"), Log{"text 7 Hello 0 5 8.000000 0.000000"});
}

TEST_F(GameSceneQuestResultsTest, OnlyAVisibleQuestAsksForTheQuestPanel) {
  Quest hidden;
  hidden.visible = false;
  QuestTracker hiddenRun(&hidden);
  scene->questStarted(&hiddenRun);
  EXPECT_FALSE(scene->isQuestPanelShown());
  // A quest is visible unless told otherwise, so this one needs no setting.
  Quest shown;
  QuestTracker shownRun(&shown);
  scene->questStarted(&shownRun);
  EXPECT_TRUE(scene->isQuestPanelShown());
}

TEST_F(GameSceneQuestResultsTest, ACameraMoveTravelsToANamedUnitAndFreesTheInputWhenDone) {
  Unit* scout = addUnit(player(1), 4, 3);
  scout->setName("scout");
  listen("camera", {kMsgCameraMoveStarts.value, kMsgCameraMoveReturned.value});
  // The map keeps its view inside its bounds every frame: the start is where a frame left it.
  runSeconds(0.05);
  const gx::GxPoint start = scene->getMap()->getPosition();
  // The unit's name takes precedence over the tile: the queue must aim at the scout on (4, 3) and
  // not at (0, 0).
  scene->moveCamera({0, 0}, -1, true, "look", "scout", "", false, 0.5f, 0.2f);
  ASSERT_NE(scene->getCameraQueue(), nullptr);
  ASSERT_EQ(scene->getCameraQueue()->getQueue().size(), 1u);
  EXPECT_EQ(scene->getCameraQueue()->getQueue()[0]->target, (Coordinate{4, 3}));
  EXPECT_TRUE(Utility::isInputBlocked());
  // Long enough for the move to be under way and the map to have shifted, but not for it to be
  // back.
  runSeconds(0.4);
  EXPECT_EQ(logged("camera"), Log({"camera:195"}));
  EXPECT_FALSE(scene->getMap()->getPosition().equals(start));
  // By now the return has been announced, the view is back and the input block has been lifted.
  runSeconds(1.5);
  EXPECT_EQ(logged("camera"), Log({"camera:195", "camera:196"}));
  // Back where it was, but for the rounding of the map's per-frame bounds check.
  EXPECT_NEAR(scene->getMap()->getPosition().x, start.x, 0.1f);
  EXPECT_NEAR(scene->getMap()->getPosition().y, start.y, 0.1f);
  EXPECT_FALSE(Utility::isInputBlocked());
}

TEST_F(GameSceneQuestResultsTest, TheLevelsLayerGroupsAreChosenOnceAndKept) {
  LevelData::Handle level = makeLevel({{"red", 0}});
  for (const char* name : {"ground", "summer", "winter"}) {
    auto layer = std::make_unique<SpriteLayer>();
    layer->name = name;
    // Ground has no tag and is always used; summer and winter share one, which makes them
    // alternatives of a single group.
    layer->requiredTag = std::string(name) == "ground" ? "" : "season";
    level->layers.push_back(std::move(layer));
  }
  GameScene* prepared = GameScene::create();
  BattleLoadInfo info = prepared->prepareFromStartParameters(GameStartParameters::create(level));
  // Three layers give two variants: ground and one of the two seasons.
  ASSERT_EQ(info.mapVariants.size(), 2u);
  EXPECT_EQ(info.mapVariants[0]->name, "ground");
  // Either season may be picked, so the choice is read here and compared with what the scene
  // recorded under the group's tag.
  const std::string season = info.mapVariants[1]->name;
  EXPECT_EQ(prepared->getVariantChoices().at("season"), season);
  // The content tags carry both the group's tag and the name of the chosen layer.
  EXPECT_EQ(info.contentTags.count("season"), 1u);
  EXPECT_EQ(info.contentTags.count(season), 1u);
}

}  // namespace
}  // namespace vorrak::test

/*
 * Checks how a battle is prepared from its start parameters, set up, and let go again. The tests
 * drive GameScene through prepareFromStartParameters, which yields a BattleLoadInfo, then
 * initNewGame, which seats players and units; the fixture's helpers stop after the first step or
 * go on to run the scene for a frame. Results are read back from process-wide state such as the
 * blackboard, the message bus, the global random generator and the script host, so tests that
 * change such state put it back themselves or leave it to TearDown. The teardown tests depend on
 * exact ownership: the battle dies only when the director, the test's own reference and the
 * autorelease pool have each let go.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameSceneTestSupport.h"
#include "GxTempDir.h"
#include "actions/GxActionInterval.h"
#include "abilities/AbilityProcHandlerComponent.h"
#include "battle/CheatMenuManager.h"
#include "battle/HumanPlayer.h"
#include "battle/NeutralPlayer.h"
#include "battle/PassiveAiPlayer.h"
#include "battle/Utility.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/Context.h"
#include "battle/GameMessages.h"
#include "core/HexRange.h"
#include "core/RandomGenerator.h"
#include "data/InventoryManager.h"
#include "data/WorldData.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/analytics/AnalyticsManager.h"
#include "hud/BattleScreenServices.h"
#include "hud/HUDComponent.h"
#include "party/Character.h"
#include "party/Group.h"
#include "services/GameAnalytics.h"
#include "units/UnitEffectComponent.h"

namespace vorrak::test {
namespace {

class GameSceneSetUpTest : public GameSceneTest {
 protected:
  // The base SetUp comes first because it creates the faction entries that are extended here. Grey
  // gets no side. Each theme gets a name, by which levels list it, and a different altName, which
  // is matched against the character set.
  void SetUp() override {
    GameSceneTest::SetUp();
    levelStores().factions["red"].side = "good";
    levelStores().factions["blue"].side = "evil";
    std::vector<ThemeData>& themes = levelStores().themes;
    themes.resize(3);
    const char* names[][2] = {{"plain", "plains"}, {"dunes", "desert"}, {"woods", "forest"}};
    for (size_t i = 0; i < themes.size(); ++i) {
      themes[i].name = names[i][0];
      themes[i].altName = names[i][1];
    }
  }
  // The theme table outlives the base TearDown, which still drops a running scene. The base clears
  // factions and tile types but not themes, so without the last line they would stay in the level
  // stores for later tests.
  void TearDown() override {
    GameSceneTest::TearDown();
    levelStores().themes.clear();
  }
  // The level has a human red and a computer blue player. Since characters is a std::set, its
  // entries are visited in ascending order whatever order a test writes them in, which the theme
  // cases rely on.
  GameStartParameters::Handle parametersFor(const std::vector<std::string>& themes,
                                            const std::set<std::string>& characters) {
    LevelData::Handle level = makeLevel({{"red", 0}, {"blue", 2}});
    level->themes = themes;
    auto parameters = GameStartParameters::create(level);
    parameters->characters = characters;
    return parameters;
  }
  // Runs only the preparation step, so no map or players are needed to see which theme was picked.
  // The scene is not retained here and never becomes the fixture's scene, so dropScene does not
  // deal with it.
  const ThemeData* themeChosenFor(const std::vector<std::string>& themes, const std::set<std::string>& characters,
                                  BattleLoadInfo* loadInfo = nullptr) {
    GameScene* prepared = GameScene::create();
    BattleLoadInfo info = prepared->prepareFromStartParameters(parametersFor(themes, characters));
    if (loadInfo) *loadInfo = info;
    return info.theme;
  }
  static int blackboardInt(const char* key) { return Utility::getBlackboard()->getInt(key); }
  /// The level's one unit kind: a red knight with 40 health.
  UnitData& defineKnight() {
    // Replaces the whole unit table, so a second call invalidates the reference returned by the
    // first. The same goes for clearing the table, which the tests using this do as their last
    // step.
    levelStores().units = std::vector<UnitData>(1);
    UnitData& knight = levelStores().units[0];
    knight.id = "knight";
    knight.role = 2;  // a party character, locked
    knight.defaultFaction = "red";
    knight.statFormulas[0] = AbilityFormula("40");
    return knight;
  }
  /// Builds and runs the battle of the parameters, one frame in; false when it does not start.
  bool startBattle(const GameStartParameters::Handle& parameters, BattleLoadInfo* loadInfo = nullptr) {
    // This overload hides the base class's startBattle(int, int), which sends the battle-start
    // message; here the turn handler is not started. The scene is retained in the fixture's member
    // before anything can fail, so TearDown releases it even when false is returned. The load info
    // is likewise copied out before the check.
    scene = GameScene::create();
    scene->retain();
    BattleLoadInfo info = scene->prepareFromStartParameters(parameters);
    const bool started = scene->initNewGame(info, 0);
    if (loadInfo) *loadInfo = info;
    if (!started) return false;
    director->runWithScene(scene);
    frame();
    return true;
  }
};

TEST_F(GameSceneSetUpTest, ANewBattleSetsTheBlackboardAndSeatsOnePlayerPerSlot) {
  // Four slots give three players: controller 0 is human, 2 computer, 1 neutral, and 7 is unknown
  // and dropped. The player names expected below are the sides set in SetUp, not the faction ids.
  build(makeLevel({{"red", 0}, {"blue", 2}, {"grey", 1}, {"red", 7}}));
  Context* blackboard = Utility::getBlackboard();
  EXPECT_EQ(blackboardInt(kKeyAiVersus), 1);
  EXPECT_EQ(blackboardInt(kKeyAiShow), 0);
  EXPECT_EQ(blackboardInt(kKeyGameTutorial), 0);
  EXPECT_EQ(blackboardInt(kKeyGameState), 0);
  EXPECT_EQ(blackboardInt(kKeyDamageModifier), 100);
  EXPECT_FLOAT_EQ(blackboard->getFloat(kKeyAnimationSpeed), 1.0f);
  // build runs one frame but does not start the first turn, so there is no active player yet and
  // the game state is still 0.
  EXPECT_EQ(blackboard->getObject(kKeyActivePlayer), nullptr);
  EXPECT_EQ(blackboard->getObject(kKeyPlayerList), scene->getPlayerArray());

  // A slot of an unknown kind makes no player.
  const std::vector<Player*> players = scene->getPlayers();
  ASSERT_EQ(players.size(), 3u);
  EXPECT_NE(dynamic_cast<HumanPlayer*>(players[0]), nullptr);
  EXPECT_NE(dynamic_cast<PassiveAiPlayer*>(players[1]), nullptr);
  EXPECT_NE(dynamic_cast<NeutralPlayer*>(players[2]), nullptr);
  EXPECT_EQ(players[0]->getName(), "good");
  EXPECT_EQ(players[1]->getName(), "evil");
  for (Player* player : players) EXPECT_EQ(player->getContext()->getInt(kKeyAiVersus), 1);

  EXPECT_EQ(scene->getMap()->getParent(), scene);
  EXPECT_FLOAT_EQ(scene->getMap()->getScale(), 0.75f);
  EXPECT_EQ(scene->getMap()->getContext()->getInt(kKeyAiVersus), 1);
  EXPECT_NE(AbilityProcHandlerComponent::getFrom(scene->getMap()), nullptr);
  EXPECT_EQ(scene->getHud()->getParent(), scene);
  EXPECT_EQ(scene->getTurnHandler()->getStartIndex(), 0);
}

// Without its update the map's culling area stays empty and no scenery is ever drawn.
TEST_F(GameSceneSetUpTest, TheMapsViewFollowsItEveryFrame) {
  // build already runs one frame, and the next one gives the view a settled rectangle to compare
  // with. Moving the map by 40 must shift the culling origin on the following frame.
  build(makeLevel({{"red", 0}, {"blue", 2}}, 30, 20));
  frame();
  HexMap* map = scene->getMap();
  const gx::GxRect first = map->getCullingRect();
  EXPECT_GT(first.size.width, 0);
  EXPECT_GT(first.size.height, 0);
  map->setPosition(map->getPosition() - gx::GxPoint(40, 0));
  frame();
  EXPECT_NE(map->getCullingRect().origin.x, first.origin.x);
}

TEST_F(GameSceneSetUpTest, TwoPlayersOnOneDeviceAreSaidSoOnTheBlackboard) {
  // The arguments after the level are versusAi = false and start index 1, so the second human
  // begins.
  build(makeLevel({{"red", 0}, {"blue", 0}}), false, 1);
  EXPECT_EQ(blackboardInt(kKeyAiVersus), 0);
  EXPECT_TRUE(scene->isMultiplayer());
  EXPECT_EQ(scene->getTurnHandler()->getStartIndex(), 1);
}

TEST_F(GameSceneSetUpTest, EveryHumanPlayerStartsWithThePotionsTheRulesGive) {
  auto parameters = parametersFor({}, {});
  // Replaces the two-slot level from the helper, so that two humans and a computer player can be
  // compared. The rule has to be in place before build, since the potions are handed out during
  // setup.
  parameters->level = makeLevel({{"red", 0}, {"blue", 0}, {"grey", 2}});
  parameters->rules.getProperties().loadFromString("PotionCountAtStart = 2", '=');
  build(parameters);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(player(i)->getInventory()->getTotalCount(kItemHealthPotion), 2u);
    EXPECT_EQ(player(i)->getInventory()->getTotalCount(kItemManaPotion), 2u);
  }
  EXPECT_EQ(player(2)->getInventory()->getCount(kItemHealthPotion), 0u);
}

TEST_F(GameSceneSetUpTest, TheThemeFollowsTheCharactersThenTheDraw) {
  struct Case {
    const char* name;
    std::vector<std::string> themes;
    std::set<std::string> characters;
    const char* chosen;
  };
  // Worked example for the second case: the characters are visited as desert, then forest. Desert
  // matches dunes, forest then matches woods, and the later match stands, although woods is listed
  // first. In the last case swamp is not in the table and forest cannot match because woods is no
  // candidate, so the result is plain, the table's first entry.
  const Case cases[] = {
      {"one resource name among the characters", {"plain", "dunes"}, {"desert", "knight"}, "dunes"},
      // Entries in ascending order, candidates in list order: the last matching pair wins.
      {"two resource names among the characters", {"woods", "dunes"}, {"desert", "forest"}, "woods"},
      {"themes the table lacks are skipped", {"swamp", "dunes"}, {"desert"}, "dunes"},
      {"a single candidate", {"woods"}, {}, "woods"},
      {"no candidate", {"swamp"}, {"forest"}, "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A known seed before each case lets the state comparison at the end prove that no random
    // number was used up. A needless draw would shift every later result of the global generator.
    RandomGenerator::getGlobal() = RandomGenerator(11);
    BattleLoadInfo info;
    const ThemeData* theme = themeChosenFor(c.themes, c.characters, &info);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->name, c.chosen);
    EXPECT_EQ(info.contentTags.count(theme->altName), 1u);
    EXPECT_EQ(RandomGenerator::getGlobal().getState(), RandomGenerator(11).getState()) << "no draw";
  }

  // Without a match one of the candidates is drawn from the global generator.
  std::set<std::string> drawn;
  // Knight is no theme's altName, so nothing matches and a draw is needed. The multiplier is odd,
  // so the 40 seeds stay distinct even where the product wraps around. The seeds are fixed, so the
  // outcome repeats from run to run; both candidates must turn up, and the generator must have
  // advanced each time.
  for (uint64_t i = 1; i <= 40; ++i) {
    const uint64_t seed = i * 0x9E3779B97F4A7C15ull;
    RandomGenerator::getGlobal() = RandomGenerator(seed);
    drawn.insert(themeChosenFor({"plain", "woods"}, {"knight"})->name);
    EXPECT_NE(RandomGenerator::getGlobal().getState(), RandomGenerator(seed).getState());
  }
  EXPECT_EQ(drawn, std::set<std::string>({"plain", "woods"}));
}

TEST_F(GameSceneSetUpTest, AThemeTheDeveloperMenuForcesIsTakenForOneBattleWhenTheLevelListsIt) {
  const struct {
    const char* name;
    const char* forced;
    const char* chosen;
  } cases[] = {
      {"listed: over the characters' match", "woods", "woods"},
      {"not listed: as if none were forced", "NONE", "dunes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The forced theme is static state outside the fixture. Desert alone would pick dunes, so
    // woods in the first case can only come from the forced value. In the second case the unlisted
    // value is ignored but must still be emptied, or it would carry over into the next battle.
    CheatMenuManager::setForcedTheme(c.forced);
    const ThemeData* theme = themeChosenFor({"woods", "dunes"}, {"desert"});
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->name, c.chosen);
    EXPECT_TRUE(CheatMenuManager::getForcedTheme().empty()) << "the map's layer choice empties it";
  }
}

struct ConsentingProfile : IAnalyticsProfile {
  // The mode here stays 0, so the modes the cases tell apart come from PlayerProfile instead.
  int getPlayerLevel() const override { return 1; }
  bool isAnalyticsEnabled() const override { return true; }
  int getGameMode() const override { return 0; }
};

TEST_F(GameSceneSetUpTest, TheAnalyticsScreenOfAnArenaBattleIsTheArenasWhateverTheOpponent) {
  gxtest::TempDir dir;
  ConsentingProfile consenting;
  // The hit file and the consenting profile are set before configure is called, so that it finds
  // both in place.
  zqplatform::serviceSettings().analyticsHitFile = dir.file("hits.jsonl");
  GameAnalytics::setProfile(&consenting);
  GameAnalytics::configure();
  struct Case {
    int gameMode;
    bool versusAi;
    const char* screen;
  };
  const Case cases[] = {{1, false, "GameSceneArena"},
                        {1, true, "GameSceneArena"},
                        {2, true, "GameSceneSingleplayer"},
                        {2, false, "GameSceneMultiplayer"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    PlayerProfile::getInstance()->setGameMode(c.gameMode);
    build(makeLevel({{"red", 0}, {"blue", c.versusAi ? 2 : 0}}), c.versusAi);
    // The battle is left first, then the queue is drained so that pending work has reached the
    // file before it is read.
    dropScene();
    zqplatform::MainDispatchQueue::drain();
    std::ifstream file(dir.file("hits.jsonl"));
    std::stringstream hits;
    hits << file.rdbuf();
    EXPECT_NE(hits.str().find(std::string("\"screen\":\"") + c.screen + "\""), std::string::npos) << hits.str();
    // Empties the file between cases. The first two expect the same screen, so the second could
    // otherwise pass on the hit left by the first.
    std::ofstream(dir.file("hits.jsonl"), std::ios::trunc);
  }
  // The profile is a local of this test, so the analytics must drop its pointer before the
  // function returns. The queue is drained once more before the file path is cleared.
  GameAnalytics::enterRootScreen("");
  GameAnalytics::setProfile(nullptr);
  zqutil::AnalyticsManager::purgeInstance();
  zqplatform::MainDispatchQueue::drain();
  zqplatform::serviceSettings().analyticsHitFile.clear();
}

TEST_F(GameSceneSetUpTest, TheBattlesKeysAndInputBlockGoWithTheScene) {
  build(makeLevel({{"red", 0}, {"blue", 2}}));
  // Deliberately left without a matching pop: the end of the scene has to lift the block.
  Utility::pushInputBlock();
  director->replaceScene(gx::GxScene::create());
  frame();
  // The director let go of the battle in the frame above; this drops the test's own reference, and
  // clearing the pool drops the autoreleased ones. With scene now null, dropScene in TearDown has
  // nothing to do.
  GX_SAFE_RELEASE_NULL(scene);
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_EQ(Utility::getBlackboard()->getObject(kKeyPlayerList), nullptr);
  EXPECT_EQ(Utility::getBlackboard()->getInt(kKeyAiVersus), 0);
  EXPECT_FALSE(Utility::isInputBlocked());
  EXPECT_EQ(HexMap::getCurrent(), nullptr);
}

// A battle left before it showed (its loading scene dropped) is never cleaned up by the director:
// what still runs on its map, as the music's next-track wait does, must not keep the map alive
// and listening to later battles.
TEST_F(GameSceneSetUpTest, ABattleThatNeverShowedLetsItsMapGoWithActionsRunningOnIt) {
  // The scene is set up but never handed to the director, which is why build is not used here.
  scene = GameScene::create();
  scene->retain();
  BattleLoadInfo info = scene->prepareFromStartParameters(GameStartParameters::create(makeLevel({{"red", 0}, {"blue", 2}})));
  ASSERT_TRUE(scene->initNewGame(info, info.startIndex));
  HexMap* map = scene->getMap();
  ASSERT_NE(map, nullptr);
  map->runAction(gx::GxDelayTime::create(1000));
  // This reference keeps the map valid after the scene is gone, so that its count can be read. A
  // count above 1 would mean something else, such as the long-running delay action, still holds
  // it.
  map->retain();
  GX_SAFE_RELEASE_NULL(scene);
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_EQ(map->retainCount(), 1u) << "only this test holds the map";
  map->release();
}

/// A posted message that notes when it is deleted.
class SetUpNotedMessage : public Message {
 public:
  SetUpNotedMessage(Log* log, std::string name) : Message(kMsgSaveBattleNow), m_log(log), m_name(std::move(name)) {}
  // Logging from the destructor shows when the bus frees the message, whether it was delivered or
  // discarded. The log must outlive the message.
  ~SetUpNotedMessage() override { m_log->push_back(m_name + " deleted"); }

 private:
  Log* m_log;
  std::string m_name;
};

// What the battle posted and the bus has not delivered names its players and units: it goes
// with the battle, while what the next scene posts stays.
TEST_F(GameSceneSetUpTest, TheBattlesUndeliveredPostsGoWithItAndTheNextScenesStay) {
  build(makeLevel({{"red", 0}, {"blue", 2}}));
  Log deleted;
  bus->holdPosts();  // nothing is delivered until the battle is gone
  bus->post(new SetUpNotedMessage(&deleted, "battle"));
  bus->post(new PlayerMessage(kMsgEndTurnRequested, 0, 0, player(1)));
  director->replaceScene(gx::GxScene::create());
  frame();
  bus->post(new SetUpNotedMessage(&deleted, "next scene"));
  // Replacing the scene is not enough: the test still retains the battle, so its posts must still
  // be waiting. They go when the battle itself is destroyed.
  EXPECT_TRUE(deleted.empty());
  GX_SAFE_RELEASE_NULL(scene);
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_EQ(deleted, Log{"battle deleted"});
  // Three messages were posted. The count of 1 shows that the end-turn message naming a player of
  // the battle went too, although it writes nothing to the log.
  EXPECT_EQ(bus->getPostedCount(), 1u);
  bus->releasePosts();
  bus->update(0);
  EXPECT_EQ(deleted, (Log{"battle deleted", "next scene deleted"})) << "delivered, then deleted";
}

TEST_F(GameSceneSetUpTest, EachBattleHasAScriptHostOfItsOwnThatGoesWithIt) {
  const LevelData::Handle level = makeLevel({{"red", 0}, {"blue", 2}});
  build(level);
  InteractableObjectScriptManager* first = InteractableObjectScriptManager::getInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getScene(), scene);

  // The next battle is set up while the one before is still held, as a scene change does.
  GameScene* next = GameScene::create();
  next->retain();
  auto parameters = GameStartParameters::create(level);
  parameters->versusAi = true;
  BattleLoadInfo info = next->prepareFromStartParameters(parameters);
  ASSERT_TRUE(next->initNewGame(info, info.startIndex));
  InteractableObjectScriptManager* second = InteractableObjectScriptManager::getInstance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getScene(), next);

  // The older battle goes after the newer one has installed its host. Its cleanup must leave the
  // current instance alone and may clear it only if it is its own, or the new battle would lose
  // its scripts.
  dropScene();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_EQ(InteractableObjectScriptManager::getInstance(), second);
  next->release();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_EQ(InteractableObjectScriptManager::getInstance(), nullptr);
}

TEST(GameSceneStartingHealthTest, APartyMemberNeverStartsBelowATenthOfItsHealth) {
  struct Case {
    const char* name;
    float missing;
    bool knockedOut;
    bool fullRule;
    int health;
  };
  // With 40 health a tenth is 4. Missing 10 leaves 30; missing 39 would leave 1 and is raised to
  // 4; missing 36 lands on 4 exactly. Being knocked out gives 4 even with nothing missing, and the
  // full-health rule overrides both and gives 40.
  const Case cases[] = {
      {"a little missing", 10.0f, false, false, 30},
      {"more than nine tenths missing", 39.0f, false, false, 4},
      {"exactly nine tenths missing", 36.0f, false, false, 4},
      {"knocked out without missing health", 0.0f, true, false, 4},
      {"knocked out under the full-health rule", 0.0f, true, true, 40},
      {"wounded under the full-health rule", 25.0f, false, true, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GameScene::startingHealth(40, c.missing, c.knockedOut, c.fullRule), c.health);
  }
}

TEST_F(GameSceneSetUpTest, ThePartyStartsAtAStartPositionItsTagsAllow) {
  UnitData& knight = defineKnight();
  knight.statFormulas[2] = AbilityFormula("10");
  std::vector<std::unique_ptr<Character>> characters;
  for (int i = 0; i < 3; ++i) characters.push_back(std::make_unique<Character>(knight));
  characters[0]->setKnockedOut(true);
  characters[1]->setMissingHealth(10.0f);
  characters[1]->setMissingMana(3.0f);
  characters[2]->setMissingHealth(39.0f);
  // The group is a process-wide singleton given raw pointers to characters owned by this test, so
  // the selection is emptied again before they are destroyed.
  Group::getInstance()->setSelectedCharacters({characters[0].get(), characters[1].get(), characters[2].get()});

  auto parameters = parametersFor({}, {"knight"});
  // The locked variant comes first but asks for dragon, which the character set lacks. Gate asks
  // for knight and must be taken, so picking simply the first variant would fail the tile checks.
  LevelVariant locked;
  locked.startColumn = 5;
  locked.name = "locked";
  locked.tags = {"dragon"};
  LevelVariant gate;
  gate.startColumn = 2;
  gate.startRow = 1;
  gate.name = "gate";
  gate.tags = {"knight"};
  parameters->level->variants = {locked, gate};
  BattleLoadInfo info;
  ASSERT_TRUE(startBattle(parameters, &info));

  EXPECT_EQ(info.contentTags.count("gate"), 1u);
  const std::vector<Unit*> party = player(0)->getUnitList();
  ASSERT_EQ(party.size(), 3u);
  std::set<std::pair<int, int>> tiles;
  for (Unit* unit : party) {
    EXPECT_EQ(unit->getName(), "player_character");
    // The first member stands on the start tile itself and the others at most one hex away, with
    // no tile shared.
    EXPECT_LE(hexDistance(unit->getTilePosition().x, unit->getTilePosition().y, 2, 1), 1);
    tiles.insert({unit->getTilePosition().x, unit->getTilePosition().y});
  }
  EXPECT_EQ(tiles.size(), 3u) << "one tile each";
  EXPECT_EQ(party[0]->getTilePosition(), (Coordinate{2, 1}));
  EXPECT_EQ(party[0]->getHealth(), 4);
  EXPECT_EQ(party[1]->getHealth(), 30);
  // The stat formula gives 10 and 3 are missing, which leaves 7.
  EXPECT_EQ(party[1]->getResource(2), 7);
  EXPECT_EQ(party[2]->getHealth(), 4);
  Group::getInstance()->setSelectedCharacters({});
  levelStores().units.clear();
}

/// The recording services, with each unit's HUD made as the screens make it.
class UnitHudSceneServices : public RecordingSceneServices {
 public:
  using RecordingSceneServices::RecordingSceneServices;
  // Overrides just the unit HUD, which comes from the real screen services; the rest keeps its
  // recording behaviour.
  Component* createUnitHud(Unit* unit) override { return m_screens.createUnitHud(unit); }

 private:
  BattleScreenServices m_screens;
};

// The factory leaves the slots of the unit's HUD and effects to the battle; without them a unit
// shows no bars, floating numbers or selection ring.
TEST_F(GameSceneSetUpTest, EveryUnitOfTheBattleCarriesItsHudAndEffects) {
  UnitHudSceneServices unitHudServices(&log);
  // Put over the fixture's own services for this test. Declared after the object it points to, the
  // scope is destroyed before it.
  const ServiceScope<GameSceneServices> unitHudScope(&unitHudServices);
  Character character(defineKnight());
  Group::getInstance()->setSelectedCharacters({&character});
  auto parameters = parametersFor({}, {"knight"});
  LevelVariant start;
  start.startColumn = 2;
  start.startRow = 1;
  parameters->level->variants = {start};
  ASSERT_TRUE(startBattle(parameters));

  const std::vector<Unit*> party = player(0)->getUnitList();
  ASSERT_EQ(party.size(), 1u);
  EXPECT_NE(dynamic_cast<HUDComponent*>(party[0]->getComponent("hud_component")), nullptr);
  int effects = 0;
  // Each matching component adds 1, so the expected total catches a missing effect component as
  // well as one attached twice.
  for (Component* component : party[0]->getComponents()) effects += dynamic_cast<UnitEffectComponent*>(component) != nullptr;
  EXPECT_EQ(effects, 1);
  Group::getInstance()->setSelectedCharacters({});
  levelStores().units.clear();
}

}  // namespace
}  // namespace vorrak::test

/*
 * Drives an ArenaHandler through its waves with bus messages alone and checks what it asks of the
 * battle in return. The fixture is itself the battle: its overrides append one line per request to
 * a shared log, so a test can compare a run's whole order of calls with a list. A wave runs from a
 * turn-start-complete message to the encounter-finished message, but the handler moves on to the
 * next wave only when its own posted message is delivered. Tests therefore have to deliver posted
 * messages before they look at the wave number or phase.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../units/UnitTestSupport.h"
#include "battle/ArenaHandler.h"
#include "battle/GameMessages.h"
#include "battle/GameRules.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/MessageTypes.h"
#include "files/GxFileUtils.h"

namespace vorrak::test {
namespace {

/// No reward tables: the tests read none.
class NoRewards : public IArenaRewardLoader {
 public:
  // Remembers the name so that a test can check which table the rules led to; the empty list means
  // no wave has a reward.
  ArenaRewardList load(const std::string& tableName) override {
    asked = tableName;
    return {};
  }
  std::string asked;
};

/// An arena battle that records what the waves ask of it.
class ArenaHandlerTest : public UnitBattleTest, public IArenaBattle {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(m_resources.c_str());
    makeMap(6, 5);
    human = addPlayer("red", false);
    enemy = addPlayer("blue", true);
    bus->addReceiver(&waveNames, kMsgArenaWaveBegins, 0);
    // The receiver has already logged the message number when this runs, so each wave start leaves
    // two entries, such as "msg:279" and then "wave one".
    waveNames.onEvent = [this](const Message& message) {
      log.push_back("wave " + messageAs(message, kMsgArenaWaveBegins)->getValue());
    };
  }
  void TearDown() override {
    // The handler holds a reference to this fixture and works with its bus, so it goes before
    // either is taken down.
    handler.reset();
    bus->removeReceiver(&waveNames);
    // The file utilities are shared between tests: a path or cached lookup left behind would lead
    // a later test to this one's folder.
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    files->removeSearchPath(m_resources.c_str());
    files->purgeCachedEntries();
    UnitBattleTest::TearDown();
  }

  // IArenaBattle
  const GameRules& getRules() const override { return rules; }
  int getCurrentPlayerIndex() const override { return currentPlayer; }
  int getFixedDifficultyLevel() const override { return level; }
  // Logged as well as stored. The three-row run below expects no "level" entry, so an arena that
  // is not endless must leave the level alone.
  void setFixedDifficultyLevel(int value) override {
    level = value;
    log.push_back("level " + std::to_string(value));
  }
  void startWaveQuests(const std::string& questFile) override { log.push_back("quests " + questFile); }
  void clearQuests() override { log.push_back("clear quests"); }
  void showObjective(const std::string& textKey, int wave) override {
    log.push_back(textKey + " " + std::to_string(wave));
  }
  void removeMarkers() override { log.push_back("markers"); }
  // The order matches the player indices: 0 is the human, 1 the enemy, as in currentPlayer.
  std::vector<Player*> getPlayers() const override { return {human, enemy}; }
  void finishArena() override { log.push_back("finished"); }
  void offerKillStreak(int kills) override { log.push_back("streak " + std::to_string(kills)); }
  // Flawless without a last survivor gives "end flawless"; the opposite gives "end - last".
  void evaluateArenaEnd(bool flawless, bool lastSurvivor) override {
    log.push_back(std::string("end ") + (flawless ? "flawless" : "-") + (lastSurvivor ? " last" : ""));
  }

  // Writes the table below resources/, which is on the search path, so the handler finds it as
  // data/arena/waves.txt. The rules must be filled before create, which already asks for the
  // reward table.
  void makeHandler(const std::string& table, const std::map<std::string, std::string>& values = {}) {
    m_folder.write("resources/data/arena/waves.txt", table);
    gx::GxFileUtils::sharedFileUtils()->purgeCachedEntries();
    for (const auto& entry : values) rules.getProperties().setValue(entry.first, entry.second);
    handler = ArenaHandler::create(*this, "data/arena/waves.txt", &rewards);
    ASSERT_NE(handler, nullptr);
  }
  // Dispatches at once; what the handler posts in answer still waits for deliverPosted.
  void send(int type, int value = 0) {
    const Message message(type, value);
    bus->dispatch(&message);
  }
  /// The human's turn starts, the wave's quest reports the encounter finished, and the posted
  /// wave-cleared message arrives.
  void fightWave() {
    send(kMsgTurnBegins);
    send(kMsgTurnStartComplete);
    send(kMsgArenaEncounterFinished);
    deliverPosted();
  }

  const std::string m_resources = m_folder.file("resources/");
  GameRules rules;
  NoRewards rewards;
  std::unique_ptr<ArenaHandler> handler;
  Player* human = nullptr;
  Player* enemy = nullptr;
  int currentPlayer = 0;
  int level = 0;
  Log log;
  RecordingReceiver waveNames{&log, "msg"};
};

// With start 3 and interval 2, waves 0 and 1 are fought at level 3, waves 2 and 3 at level 4. The
// single table row serves all four waves.
TEST_F(ArenaHandlerTest, AnEndlessArenaGrowsHarderEveryIntervalOfWaves) {
  makeHandler("first; q1.lua\n", {{"IsEndlessArena", "1"},
                                   {"ArenaDifficultyStartvalue", "3"},
                                   {"ArenaDifficultyIncrementInterval", "2"},
                                   {"RewardTable", "gold"}});
  EXPECT_EQ(rewards.asked, "gold");
  std::vector<int> levels;
  std::vector<bool> harder;
  for (int wave = 0; wave < 4; ++wave) {
    send(kMsgTurnBegins);
    send(kMsgTurnStartComplete);
    levels.push_back(level);
    send(kMsgArenaEncounterFinished);
    // Asked before the wave-cleared message arrives. After wave 1, two waves are done, so the next
    // one is harder; after wave 0 it is not.
    harder.push_back(handler->isNextWaveHarder());
    deliverPosted();
  }
  EXPECT_EQ(levels, (std::vector<int>{3, 3, 4, 4}));
  EXPECT_EQ(harder, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(handler->getWaveNumber(), 4);
  EXPECT_EQ(handler->getPhase(), ArenaHandler::kWaiting) << "an endless arena never ends";
  EXPECT_EQ(PlayerProfile::getInstance()->getArenaBestWaves(), 4);
}

TEST_F(ArenaHandlerTest, AnIntervalOfZeroNeverRaisesTheLevel) {
  makeHandler("first; q1.lua\n",
              {{"IsEndlessArena", "1"}, {"ArenaDifficultyStartvalue", "2"}, {"ArenaDifficultyIncrementInterval", "0"}});
  for (int wave = 0; wave < 3; ++wave) {
    fightWave();
    EXPECT_FALSE(handler->isNextWaveHarder());
  }
  EXPECT_EQ(level, 2);
}

TEST_F(ArenaHandlerTest, AThreeRowTableEndsWithOneLevelWonResult) {
  // The comment row is skipped, and "two;" names no quest file, so the second wave logs no
  // "quests" entry. File names are taken relative to the table's folder: a.lua becomes
  // data/arena/a.lua.
  makeHandler("# waves\none; a.lua\ntwo;\nthree; c.lua\n");
  Unit* enemyUnit = spawn(kTowerUnit, 4, 3, 1, "blue");
  fightWave();
  EXPECT_EQ(enemyUnit->getResource(0), 0) << "what is left of the wave is cleared";
  fightWave();
  fightWave();
  EXPECT_EQ(handler->getPhase(), ArenaHandler::kWon);
  DataChunk* won = handler->toDataChunk();
  // The restored handler is a temporary, gone at the end of this statement, so only the first one
  // hears the messages below.
  EXPECT_EQ(ArenaHandler::fromDataChunk(*this, won, &rewards)->toDataChunk()->getPayload(), won->getPayload());
  // A won arena starts no fourth wave: the expected log has no further quest or wave name.
  send(kMsgArenaNextWave);
  send(kMsgTurnStartComplete);
  // The tower dies in the first clearing: one enemy kill.
  EXPECT_EQ(log, (Log{"quests data/arena/a.lua", "T_GAME_ARENA_QUEST_DEFEAT_WAVE 1", "msg:279", "wave one",
                      "clear quests", "markers", "streak 1", "T_GAME_ARENA_QUEST_NEXT_WAVE 2",
                      "T_GAME_ARENA_QUEST_DEFEAT_WAVE 2", "msg:279", "wave two", "clear quests", "markers",
                      "T_GAME_ARENA_QUEST_NEXT_WAVE 3", "quests data/arena/c.lua", "T_GAME_ARENA_QUEST_DEFEAT_WAVE 3",
                      "msg:279", "wave three", "clear quests", "markers", "T_GAME_ARENA_QUEST_NEXT_WAVE 4",
                      "end flawless", "finished"}));
}

TEST_F(ArenaHandlerTest, WavesStartOnlyOnTheHumanSidesFreshTurn) {
  makeHandler("one; a.lua\n");
  // Neither a message with value 1 nor one sent while the enemy is the current player may start a
  // wave.
  send(kMsgTurnStartComplete, 1);
  currentPlayer = 1;
  send(kMsgTurnStartComplete);
  EXPECT_EQ(handler->getPhase(), ArenaHandler::kWaiting);
  currentPlayer = 0;
  send(kMsgTurnStartComplete);
  EXPECT_EQ(handler->getPhase(), ArenaHandler::kRunning);
  send(kMsgArenaEncounterFinished);
  deliverPosted();
  EXPECT_EQ(handler->getWaveNumber(), 1);
}

TEST_F(ArenaHandlerTest, KillsAndTheRunSurviveTheSaveRecord) {
  makeHandler("one; a.lua\ntwo; b.lua\n");
  Unit* hero = spawn(kSoldierUnit, 1, 1, 0, "red");
  Unit* foe = spawn(kTowerUnit, 4, 3, 1, "blue");
  send(kMsgTurnStartComplete);
  // The handler counts kill messages, not dead units, so the same foe can be reported ten times.
  for (int kill = 0; kill < 10; ++kill) {
    const UnitInteractionMessage killed(kMsgUnitKilled, hero, foe, 0);
    bus->dispatch(&killed);
  }
  EXPECT_EQ(log.back(), "streak 10");
  // Killer and victim swapped: the human side's only unit falls, which marks the party as lost.
  const UnitInteractionMessage lost(kMsgUnitKilled, foe, hero, 0);
  bus->dispatch(&lost);
  send(kMsgEndTurnPressed);

  DataChunk* chunk = handler->toDataChunk();
  // Without this the restored handler would be built while the old one still lives, as assignment
  // destroys the old one last.
  handler.reset();
  handler = ArenaHandler::fromDataChunk(*this, chunk, &rewards);
  ASSERT_NE(handler, nullptr);
  EXPECT_TRUE(handler->isPartyLost());
  EXPECT_EQ(handler->getPhase(), ArenaHandler::kRunning);
  EXPECT_EQ(handler->getTurnsInWave(), 1);
  EXPECT_EQ(handler->getKillsInTurn(), 0);
  EXPECT_EQ(handler->toDataChunk()->getPayload(), chunk->getPayload());

  // Restored tables stay below the data folder; other records restore nothing.
  for (const char* path : {"../../etc/passwd", "/data/arena/waves.txt", ""}) {
    SCOPED_TRACE(path);
    DataChunk* built = DataChunk::create(kArenaChunk, 0);
    built->getOutputStream()->writeString(path);
    // The payload opens with the path, a 4-byte length and 20 characters. Cutting those 24 bytes
    // and putting another path in front leaves a record that differs in its path alone.
    built->setPayload(built->getPayload() + chunk->getPayload().substr(4 + std::string("data/arena/waves.txt").size()));
    EXPECT_EQ(ArenaHandler::fromDataChunk(*this, built, &rewards), nullptr);
  }
  EXPECT_EQ(ArenaHandler::fromDataChunk(*this, DataChunk::create(kMissionsChunk, 0), &rewards), nullptr);
  DataChunk* cut = DataChunk::create(kArenaChunk, 0);
  // Ten bytes end inside the path: its length announces 20 characters and only 6 follow.
  cut->setPayload(chunk->getPayload().substr(0, 10));
  EXPECT_EQ(ArenaHandler::fromDataChunk(*this, cut, &rewards), nullptr);
}

// Calls create directly because makeHandler insists on a handler. A table with only comments and
// blank lines has no wave to run, so it counts as missing.
TEST_F(ArenaHandlerTest, AnEmptyOrMissingTableGivesNoHandler) {
  EXPECT_EQ(ArenaHandler::create(*this, "data/arena/none.txt", &rewards), nullptr);
  m_folder.write("resources/data/arena/empty.txt", "# nothing\n\n");
  EXPECT_EQ(ArenaHandler::create(*this, "data/arena/empty.txt", &rewards), nullptr);
}

}  // namespace
}  // namespace vorrak::test

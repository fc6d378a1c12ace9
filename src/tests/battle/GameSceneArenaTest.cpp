#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSceneTestSupport.h"
#include "GxTempDir.h"
#include "battle/ArenaHandler.h"
#include "quests/Quest.h"
#include "quests/QuestTracker.h"
#include "quests/ResultFactory.h"

namespace game_scene_arena_test {
namespace {

using vorrak::ArenaHandler;

/// A battle whose rules name an encounter table of two waves, each with a quest file of one
/// instant quest, in a folder of the test's own.
class GameSceneArenaTest : public vorrak::test::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    table = files.write("arena/waves.csv", "first;wave_one.xml\nsecond;wave_two.xml\n");
    for (const char* wave : {"wave_one", "wave_two"}) {
      files.write(std::string("arena/") + wave + ".xml",
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<questdb>\n  <quest id=\"") + wave +
                      "\" start=\"instant\" title=\"T\">\n    <objectives>\n      <false/>\n    </objectives>\n"
                      "  </quest>\n</questdb>\n");
    }
  }
  void buildArena() {
    auto parameters = vorrak::GameStartParameters::create(makeLevel({{"red", 0}, {"blue", 2}}));
    parameters->rules.getProperties().setValue("EncounterTable", table);
    build(parameters);
  }
  /// The ids of the running quests.
  std::vector<std::string> runningQuests() const {
    std::vector<std::string> ids;
    for (const auto& tracker : scene->getQuestHandler()->getTrackers()) ids.push_back(tracker->getQuest()->id);
    return ids;
  }
  /// What the wave's quest does when its encounter is over.
  void encounterFinished(int frames = 10) {
    std::unique_ptr<vorrak::Result> result = vorrak::createResult("arena-encounter-finished", vorrak::QuestAttributes());
    ASSERT_NE(result, nullptr);
    result->execute(scene);
    run(frames);
  }
  /// Ends the person's turn and runs until it comes round again.
  void playRound() {
    pressEndTurn();
    for (int frame = 0; frame < 600 && active() != player(0); ++frame) run(1);
    run(30);
  }

  gxtest::TempDir files;
  std::string table;
};

TEST_F(GameSceneArenaTest, TwoWavesRunWithTheirQuestsAndTheSecondClearedWinsTheArena) {
  buildArena();
  if (HasFatalFailure()) return;
  ArenaHandler* arena = scene->getArenaHandler();
  ASSERT_NE(arena, nullptr) << "the rules name an encounter table";
  EXPECT_EQ(arena->getWaveCount(), 2);
  vorrak::Unit* enemy = addUnit(player(1), 4, 2);
  enemy->setResource(0, 30, nullptr);
  listen("won", {vorrak::kMsgLevelFinished});

  // The first wave starts on the person's first turn, with its quests.
  startBattle();
  EXPECT_EQ(arena->getPhase(), ArenaHandler::kRunning);
  EXPECT_EQ(runningQuests(), std::vector<std::string>{"wave_one"});

  // Its encounter over, the wave is cleared: its quests stop and the enemies left fall.
  encounterFinished();
  EXPECT_EQ(arena->getPhase(), ArenaHandler::kWaiting);
  EXPECT_EQ(arena->getWaveNumber(), 1);
  EXPECT_TRUE(runningQuests().empty());
  EXPECT_EQ(enemy->getHealth(), 0);
  EXPECT_TRUE(logged("won").empty());

  // The second wave starts on the person's next turn and, cleared, wins the arena.
  playRound();
  EXPECT_EQ(arena->getPhase(), ArenaHandler::kRunning);
  EXPECT_EQ(runningQuests(), std::vector<std::string>{"wave_two"});
  encounterFinished();
  EXPECT_EQ(arena->getPhase(), ArenaHandler::kWon);
  EXPECT_EQ(arena->getWaveNumber(), 2);
  EXPECT_EQ(logged("won").size(), 1u);
}

TEST_F(GameSceneArenaTest, ABattleWhoseRulesNameNoTableHasNoWaves) {
  build(makeLevel({{"red", 0}, {"blue", 2}}));
  if (HasFatalFailure()) return;
  EXPECT_EQ(scene->getArenaHandler(), nullptr);
}

}  // namespace
}  // namespace game_scene_arena_test

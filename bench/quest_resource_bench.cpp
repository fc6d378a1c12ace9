// Every "low-mana" and "more-hp" tracker hears each resource change (72) of the battle: the
// first walks the first seat's units on its turn, the second every unit of every player. On
// ford_of_ash, headless and logic only, with the level's own quests and N quests more, each
// with one "low-mana" and one "more-hp" objective that never complete:
// - the message: microseconds per 72 dispatched to the whole battle (HUD, unit bars, the level's
//   quests and the N quests), on the first seat's turn; "allocs" counts heap allocations per
//   message;
// - the computer's turn: the wall time of the first seat's first turn, computer on both seats,
//   and the 72s heard in it.
// N = 0 is the same battle without them.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchBattle.h"
#include "GxBenchSupport.h"
#include "battle/BattleSession.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "core/GameEventDispatcher.h"
#include "core/IGameEventReceiver.h"
#include "core/MessageTypes.h"
#include "data/LevelEnums.h"
#include "quests/ObjectiveFactory.h"
#include "quests/Quest.h"
#include "quests/QuestHandler.h"
#include "units/ResourceMessage.h"
#include "units/Unit.h"

namespace {

constexpr char kResourceBenchLevel[] = "ford_of_ash";
constexpr uint32_t kResourceBenchSeed = 7;
constexpr int kResourceBenchTurnFrames = 12000;

/// N quests, each with a "low-mana" and a "more-hp" objective on the first seat's first unit
/// that never complete: its mana is never below 0 % nor its health above 100 %.
struct ResourceQuests {
  std::vector<std::unique_ptr<vorrak::Quest>> quests;
  vorrak::QuestHandler* handler = nullptr;

  bool start(benchmark::State& state, vorrak::GameScene* scene, int count) {
    handler = scene->getQuestHandler();
    const std::vector<vorrak::Player*> players = scene->getPlayers();
    if (!handler || players.empty() || players.front()->getUnitList().empty()) {
      gxbench::fail(state, "the battle has no quest handler or no unit on its first seat");
      return false;
    }
    const std::string name = players.front()->getUnitList().front()->getName();
    const size_t before = handler->getTrackers().size();
    for (int i = 0; i < count; ++i) {
      auto quest = std::make_unique<vorrak::Quest>();
      quest->id = "resource_bench_" + std::to_string(i);
      quest->objectives.push_back(vorrak::createObjective("low-mana", {{"id", name}, {"percent", "0"}}));
      quest->objectives.push_back(vorrak::createObjective("more-hp", {{"name", name}, {"percent", "1"}}));
      if (!quest->objectives[0] || !quest->objectives[1]) {
        gxbench::fail(state, "an objective was refused");
        return false;
      }
      handler->startQuest(quest.get());
      quests.push_back(std::move(quest));
    }
    if (handler->getTrackers().size() != before + static_cast<size_t>(count)) {
      gxbench::fail(state, "the quests do not all run");
      return false;
    }
    return true;
  }
  ~ResourceQuests() {
    // The trackers go before the quests they watch.
    if (handler) handler->stopAll();
  }
};

/// Resource changes heard.
class ResourceChanges : public vorrak::IGameEventReceiver {
 public:
  ResourceChanges() {
    vorrak::GameEventDispatcher::getInstance()->addReceiver(this, vorrak::kMsgResourceChanged.value, 0);
  }
  ~ResourceChanges() override { vorrak::GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const vorrak::Message& message) override { ++count; }
  long count = 0;
};

void BM_ResourceMessage(benchmark::State& state) {
  const vorrak::LevelData::Handle level = gxbench::loadGameLevel(kResourceBenchLevel);
  gxbench::BattleRun run(state, false);
  if (!run.ready()) return;
  if (!level || !run.start(level, kResourceBenchSeed, {true, false})) return;
  run.frame();
  vorrak::Player* first = run.scene()->getPlayers().front();
  if (!run.runUntilTurnOf(first, kResourceBenchTurnFrames)) {
    gxbench::fail(state, "the first seat's turn did not begin");
    return;
  }
  ResourceQuests quests;
  if (!quests.start(state, run.scene(), static_cast<int>(state.range(0)))) return;
  vorrak::Unit* unit = first->getUnitList().front();
  const float mana = static_cast<float>(unit->getResource(vorrak::kResourceMana));
  const vorrak::ResourceMessage change(vorrak::kMsgResourceChanged.value, unit, vorrak::kResourceMana, mana, mana);
  vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
  bus->dispatch(&change);  // settles what the first one builds
  const long before = gxbench::allocations();
  for (auto _ : state) bus->dispatch(&change);
  gxbench::countAllocations(state, before);
  state.counters["quests"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ResourceMessage)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_ComputerTurn(benchmark::State& state) {
  const vorrak::LevelData::Handle level = gxbench::loadGameLevel(kResourceBenchLevel);
  long heard = 0;
  int frames = 0;
  for (auto _ : state) {
    gxbench::BattleRun run(state, false);
    if (!run.ready()) return;
    if (!level || !run.start(level, kResourceBenchSeed, {false, false})) return;
    run.frame();
    const std::vector<vorrak::Player*> players = run.scene()->getPlayers();
    if (players.size() < 2 || !run.runUntilTurnOf(players[0], kResourceBenchTurnFrames)) {
      gxbench::fail(state, "the first seat's turn did not begin");
      return;
    }
    ResourceQuests quests;
    if (!quests.start(state, run.scene(), static_cast<int>(state.range(0)))) return;
    ResourceChanges changes;
    const vorrak::TurnHandler* turns = run.scene()->getTurnHandler();
    frames = 0;
    const auto begin = std::chrono::steady_clock::now();
    while (turns->getCurrentPlayer() == players[0] && frames < kResourceBenchTurnFrames) {
      run.frame();
      ++frames;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    if (frames >= kResourceBenchTurnFrames) {
      gxbench::fail(state, "the first seat's turn did not end");
      return;
    }
    heard = changes.count;
  }
  state.counters["quests"] = static_cast<double>(state.range(0));
  state.counters["frames"] = frames;
  state.counters["messages_72"] = static_cast<double>(heard);
}
BENCHMARK(BM_ComputerTurn)->Arg(0)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }

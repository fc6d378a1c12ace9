// A turn switch of a battle with 30 units on a 40 × 40 map, driven through the director's frame
// loop on a fixed 1/60 s clock so that posted messages arrive one per frame, as they do in play.
// Measured from the end-turn button to the next player's message 141 (its turn-start pass done):
// between two players on one device, and a round against a computer player that ends its turn
// at once (the human's end, the computer's hidden turn, back to the human). Reported: frames per
// switch and milliseconds per switch; and the heap allocations of a frame once the turn runs,
// which must be none.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxValues.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "scheduling/GxScheduler.h"
#include "units/Unit.h"

namespace {

constexpr int kSize = 40;
constexpr int kUnits = 30;
constexpr double kFrame = 1.0 / 60;
constexpr int kFrameLimit = 600;

/// Notes the player of each message 141.
class TurnWatch : public vorrak::IGameEventReceiver {
 public:
  void handleEvent(const vorrak::Message& message) override {
    if (auto* turn = dynamic_cast<const vorrak::PlayerMessage*>(&message)) ready = turn->getPlayer();
  }
  vorrak::Player* ready = nullptr;
};

/// The battle scene built from a small level as the loading scene builds it, with 15 units on
/// each side, started and run by the director.
class Battle {
 public:
  explicit Battle(bool versusComputer) {
    static char folder[] = "/tmp/vorrak-turn-bench-XXXXXX";
    static const char* made = mkdtemp(folder);
    setenv("XDG_DATA_HOME", made, 1);
    setenv("XDG_CACHE_HOME", made, 1);
    m_director = gx::GxDirector::sharedDirector();
    m_director->setClock([this] { return m_now; });
    m_director->setWinSizeInPoints(gx::GxSize(480, 320));
    m_director->startAnimation();
    vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
    bus->addReceiver(&m_watch, vorrak::kMsgTurnStartComplete, 2000);

    vorrak::LevelStores& stores = vorrak::levelStores();
    stores.tileTypes.resize(1);
    for (const char* faction : {"north", "south"}) stores.factions[faction].id = faction;
    stores.units = std::vector<vorrak::UnitData>(1);
    vorrak::UnitData& soldier = stores.units[0];
    soldier.id = "soldier";
    soldier.unitClass = 6;
    soldier.statFormulas[0] = vorrak::AbilityFormula("40");
    soldier.statFormulas[1] = vorrak::AbilityFormula("2");

    auto level = std::make_shared<vorrak::LevelData>();
    level->levelId = "bench";
    level->width = kSize;
    level->height = kSize;
    level->tileWidth = 64;
    level->tileHeight = 20;
    level->tileGrid.assign(kSize * kSize, 0);
    for (const char* faction : {"north", "south"}) {
      vorrak::LevelPlayerSlot slot;
      slot.factionId = faction;
      slot.controller = versusComputer && level->playerSlots.size() == 1 ? 2 : 0;
      level->playerSlots.push_back(slot);
    }
    auto parameters = vorrak::GameStartParameters::create(level);
    parameters->versusAi = versusComputer;
    m_scene = vorrak::GameScene::create();
    m_scene->retain();
    vorrak::BattleLoadInfo info = m_scene->prepareFromStartParameters(parameters);
    m_scene->initNewGame(info, 0);
    m_director->runWithScene(m_scene);
    frame();

    const std::vector<vorrak::Player*> players = m_scene->getPlayers();
    for (int i = 0; i < kUnits; ++i) {
      vorrak::Unit* unit = vorrak::Unit::create(false);
      unit->retain();
      unit->setDataIndex(0);
      unit->recalculateStats();
      unit->resetResources(unit);
      const int id = vorrak::ActorObject::nextId();
      unit->setActorId(id);
      vorrak::Unit::registerUnit(unit, id);
      unit->setTilePosition(10 + (i % 6) * 3, 10 + (i / 6) * 4);
      unit->setPlayer(players[static_cast<size_t>(i % 2)], 0);
      unit->registerForMessages();
      m_units.push_back(unit);
    }
    m_scene->getTurnHandler()->start();
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyGameState, gx::GxInteger::create(1));
    bus->post(new vorrak::Message(vorrak::kMsgBattleStarted, 0));
    runUntilReady(players[0]);
    settle();
  }
  ~Battle() {
    vorrak::GameEventDispatcher::getInstance()->removeReceiver(&m_watch);
    m_director->replaceScene(gx::GxScene::create());
    frame();
    for (vorrak::Unit* unit : m_units) unit->release();
    m_scene->release();
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    vorrak::Unit::clearRegistry();
    vorrak::ActorObject::resetRegistry();
    vorrak::levelStores().units.clear();
    vorrak::levelStores().factions.clear();
    vorrak::levelStores().tileTypes.clear();
  }

  void frame() {
    m_now.microseconds += static_cast<int32_t>(kFrame * 1000000);
    if (m_now.microseconds >= 1000000) {
      m_now.seconds += 1;
      m_now.microseconds -= 1000000;
    }
    m_director->mainLoop();
  }
  /// Frames until the player's turn-start pass is done; the frames it took.
  int runUntilReady(vorrak::Player* player) {
    m_watch.ready = nullptr;
    int frames = 0;
    while (m_watch.ready != player && frames < kFrameLimit) {
      frame();
      ++frames;
    }
    return frames;
  }
  /// The end-turn button, then frames until the player's turn has begun.
  int endTurnUntil(vorrak::Player* next) {
    const vorrak::Message button(vorrak::kMsgEndTurnPressed);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&button);
    return runUntilReady(next);
  }
  /// The overlay's fade-out and the last posted messages.
  void settle() {
    for (int i = 0; i < 90; ++i) frame();
  }
  vorrak::Player* player(size_t index) const { return m_scene->getPlayers().at(index); }

 private:
  gx::GxDirector* m_director = nullptr;
  gx::GxTimeValue m_now = {1000, 0};
  TurnWatch m_watch;
  vorrak::GameScene* m_scene = nullptr;
  std::vector<vorrak::Unit*> m_units;
};

void BM_TurnSwitchBetweenTwoPlayers(benchmark::State& state) {
  Battle battle(false);
  long frames = 0;
  size_t next = 1;
  for (auto _ : state) {
    frames += battle.endTurnUntil(battle.player(next));
    state.PauseTiming();
    battle.settle();
    next = 1 - next;
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TurnSwitchBetweenTwoPlayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TurnRoundAgainstTheComputer(benchmark::State& state) {
  Battle battle(true);
  long frames = 0;
  for (auto _ : state) {
    frames += battle.endTurnUntil(battle.player(0));
    state.PauseTiming();
    battle.settle();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TurnRoundAgainstTheComputer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameOnceTheTurnRuns(benchmark::State& state) {
  Battle battle(false);
  const long before = gxbench::allocations();
  for (auto _ : state) battle.frame();
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_FrameOnceTheTurnRuns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// A whole battle of the game's own levels, the computer on both sides, from the session's start
// to the battle's end: headless, on the fixed step, the computer planning on this thread as the
// command line's fixed-step run has it. One iteration is one battle (map built, every turn
// played, drawn or with the logic only as --skip-drawing runs it); reported are its wall time,
// frames, turns, whether it ended within the frame bound and the units left.
//
// And the computer's planning on the same levels with their own unit definitions, on this
// thread (one core): each planning step (one unit's next actions) of the first 3,000 frames of
// a computer-against-computer battle timed on its own; the time reported is the mean per step,
// and "per_unit_ms" the planning time of the computer's turns per unit they planned.
//
// And the computer's turns as the main thread lives them, over the same 3,000 frames drawn:
// planned in place, and on the calculator's worker with each plan taken in the frame after its
// step began (the fixed-step run's hand-over). Reported per computer turn: the main thread's
// CPU time ("main_ms_per_turn") and the wall time ("wall_ms_per_turn").

#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "GxBenchBattle.h"
#include "GxBenchSupport.h"
#include "battle/BattleSession.h"
#include "battle/GameScene.h"
#include "battle/TurnHandler.h"
#include "battle/ai/AiCalculator.h"
#include "battle/ai/WorkerThreadPool.h"
#include "core/GameEventDispatcher.h"
#include "core/IGameEventReceiver.h"
#include "core/MessageTypes.h"

namespace {

constexpr uint32_t kSeed = 7;
// Three and a half minutes of play at 60 frames a second.
constexpr int kFrameBound = 12600;
constexpr int kPlanningFrames = 3000;

/// Planning steps run so far and their time.
struct Planning {
  long steps = 0;
  double seconds = 0;
};
Planning g_planning;

/// Runs each planning step at once, where it is asked for, and adds up its time.
class TimedInPlaceExecutor : public vorrak::TaskExecutor {
 public:
  void enqueue(Task task) override {
    const auto start = std::chrono::steady_clock::now();
    task();
    g_planning.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++g_planning.steps;
  }
};

/// Units the computer planned in its turns: each turn's count from its last progress message.
class PlannedUnits : public vorrak::IGameEventReceiver {
 public:
  PlannedUnits() {
    vorrak::GameEventDispatcher::getInstance()->addReceiver(this, vorrak::kMsgAiMayAct, 0);
    vorrak::GameEventDispatcher::getInstance()->addReceiver(this, vorrak::kMsgAiPlanningProgress, 0);
  }
  ~PlannedUnits() override { vorrak::GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const vorrak::Message& message) override {
    if (message.getType() == vorrak::kMsgAiMayAct) {
      m_units += m_turnUnits;
      m_turnUnits = 0;
    } else {
      m_turnUnits = message.getSecondValue();
    }
  }
  long units() const { return m_units + m_turnUnits; }

 private:
  long m_units = 0;
  long m_turnUnits = 0;
};

vorrak::LevelData::Handle loadLevel(const char* levelId) {
  vorrak::LevelData::Handle level = gxbench::loadGameLevel(levelId);
  vorrak::AiCalculator::setExecutorFactory([] { return std::make_unique<TimedInPlaceExecutor>(); });
  return level;
}

void BM_ComputerAgainstComputer(benchmark::State& state, const char* levelId, bool drawing) {
  const vorrak::LevelData::Handle level = loadLevel(levelId);
  g_planning = {};
  int frames = 0;
  int turns = 0;
  bool ended = false;
  int unitsLeft = 0;
  for (auto _ : state) {
    gxbench::BattleRun run(state, drawing);
    if (!run.ready() || !run.start(level, kSeed, {false, false})) return;
    frames = 0;
    while (!run.session()->getOutcome().ended && frames < kFrameBound) {
      run.frame();
      ++frames;
    }
    ended = run.session()->getOutcome().ended;
    turns = run.scene()->getTurnHandler()->getTurnCounter();
    unitsLeft = 0;
    for (size_t seat = 0; seat < run.scene()->getPlayers().size(); ++seat) unitsLeft += run.aliveUnits(seat);
  }
  state.counters["frames"] = frames;
  state.counters["turns"] = turns;
  state.counters["ended"] = ended ? 1 : 0;
  state.counters["units_left"] = unitsLeft;
  state.counters["frame_bound"] = kFrameBound;
  state.counters["planning_steps"] = static_cast<double>(g_planning.steps);
}
BENCHMARK_CAPTURE(BM_ComputerAgainstComputer, ford_of_ash, "ford_of_ash", true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ComputerAgainstComputer, ford_of_ash_not_drawn, "ford_of_ash", false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ComputerAgainstComputer, tutorial_crossing, "tutorial_crossing", true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ComputerAgainstComputer, tutorial_crossing_not_drawn, "tutorial_crossing", false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlanningStepOnTheLevel(benchmark::State& state, const char* levelId) {
  const vorrak::LevelData::Handle level = loadLevel(levelId);
  long steps = 0;
  long units = 0;
  double seconds = 0;
  for (auto _ : state) {
    gxbench::BattleRun run(state);
    if (!run.ready() || !run.start(level, kSeed, {false, false})) return;
    g_planning = {};
    PlannedUnits planned;
    for (int frame = 0; frame < kPlanningFrames && !run.session()->getOutcome().ended; ++frame) run.frame();
    if (g_planning.steps == 0 || planned.units() == 0) {
      gxbench::fail(state, "the computer planned nothing");
      return;
    }
    steps = g_planning.steps;
    units = planned.units();
    seconds = g_planning.seconds;
    state.SetIterationTime(g_planning.seconds / static_cast<double>(g_planning.steps));
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["units_planned"] = static_cast<double>(units);
  state.counters["per_unit_ms"] = units ? 1000 * seconds / static_cast<double>(units) : 0;
}
BENCHMARK_CAPTURE(BM_PlanningStepOnTheLevel, ford_of_ash, "ford_of_ash")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PlanningStepOnTheLevel, tutorial_crossing, "tutorial_crossing")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// Computer turns begun.
class ComputerTurns : public vorrak::IGameEventReceiver {
 public:
  ComputerTurns() { vorrak::GameEventDispatcher::getInstance()->addReceiver(this, vorrak::kMsgAiMayAct, 0); }
  ~ComputerTurns() override { vorrak::GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const vorrak::Message&) override { ++m_turns; }
  long turns() const { return m_turns; }

 private:
  long m_turns = 0;
};

void BM_ComputerTurnsOnTheMainThread(benchmark::State& state, const char* levelId, bool worker) {
  const vorrak::LevelData::Handle level = loadLevel(levelId);
  if (worker) vorrak::AiCalculator::setExecutorFactory(nullptr);
  vorrak::AiCalculator::setPlanAwaited(worker);
  long turns = 0;
  double mainSeconds = 0;
  double wallSeconds = 0;
  for (auto _ : state) {
    gxbench::BattleRun run(state);
    if (!run.ready() || !run.start(level, kSeed, {false, false})) return;
    ComputerTurns counted;
    const double mainStart = threadSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kPlanningFrames && !run.session()->getOutcome().ended; ++frame) run.frame();
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    mainSeconds = threadSeconds() - mainStart;
    turns = counted.turns();
    state.SetIterationTime(wallSeconds);
  }
  vorrak::AiCalculator::setPlanAwaited(false);
  if (turns == 0) {
    gxbench::fail(state, "the computer had no turn");
    return;
  }
  state.counters["turns"] = static_cast<double>(turns);
  state.counters["main_ms_per_turn"] = 1000 * mainSeconds / static_cast<double>(turns);
  state.counters["wall_ms_per_turn"] = 1000 * wallSeconds / static_cast<double>(turns);
}
BENCHMARK_CAPTURE(BM_ComputerTurnsOnTheMainThread, ford_of_ash_in_place, "ford_of_ash", false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ComputerTurnsOnTheMainThread, ford_of_ash_on_the_worker, "ford_of_ash", true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ComputerTurnsOnTheMainThread, tutorial_crossing_in_place, "tutorial_crossing", false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ComputerTurnsOnTheMainThread, tutorial_crossing_on_the_worker, "tutorial_crossing", true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }

// A whole battle of the game's own levels, the computer on both sides, from the session's start
// to the battle's end: headless, on the fixed step, the computer planning on this thread as the
// command line's fixed-step run has it. One iteration is one battle (map built, every turn
// played and drawn); reported are its wall time, frames, turns, whether it ended within the
// frame bound and the units left.
//
// And the computer's planning on the same level with its own unit definitions, on this thread
// (one core): each planning step (one unit's next actions) of the first 3,000 frames of a
// computer-against-computer battle timed on its own; the time reported is the mean per step.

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

vorrak::LevelData::Handle loadLevel(const char* levelId) {
  vorrak::LevelData::Handle level = gxbench::loadGameLevel(levelId);
  vorrak::AiCalculator::setExecutorFactory([] { return std::make_unique<TimedInPlaceExecutor>(); });
  return level;
}

void BM_ComputerAgainstComputer(benchmark::State& state, const char* levelId) {
  const vorrak::LevelData::Handle level = loadLevel(levelId);
  g_planning = {};
  int frames = 0;
  int turns = 0;
  bool ended = false;
  int unitsLeft = 0;
  for (auto _ : state) {
    gxbench::BattleRun run(state);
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
BENCHMARK_CAPTURE(BM_ComputerAgainstComputer, ford_of_ash, "ford_of_ash")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ComputerAgainstComputer, tutorial_crossing, "tutorial_crossing")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlanningStepOnTheLevel(benchmark::State& state) {
  const vorrak::LevelData::Handle level = loadLevel("ford_of_ash");
  long steps = 0;
  for (auto _ : state) {
    gxbench::BattleRun run(state);
    if (!run.ready() || !run.start(level, kSeed, {false, false})) return;
    g_planning = {};
    for (int frame = 0; frame < kPlanningFrames && !run.session()->getOutcome().ended; ++frame) run.frame();
    if (g_planning.steps == 0) {
      gxbench::fail(state, "the computer planned nothing");
      return;
    }
    steps = g_planning.steps;
    state.SetIterationTime(g_planning.seconds / static_cast<double>(g_planning.steps));
  }
  state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_PlanningStepOnTheLevel)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }

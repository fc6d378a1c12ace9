#ifndef GX_BENCH_GXBENCHBATTLE_H
#define GX_BENCH_GXBENCHBATTLE_H

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GxBenchSupport.h"
#include "core/ServiceSlot.h"
#include "data/LevelData.h"
#include "hud/BattleScreenServices.h"

namespace vorrak {
class BattleSession;
class GameScene;
class Player;
}  // namespace vorrak

/// A battle of the game's built content, started through the battle session as the command
/// line's battle start does it, on the headless engine with the frame driver's fixed step.
namespace gxbench {

/// The texts, the animation table and the level database of the built resources, read once per
/// process; the level of that id, null when the database has none.
vorrak::LevelData::Handle loadGameLevel(const std::string& levelId);

class BattleRun {
 public:
  /// Skips the benchmark when there is no GL ES context. Without drawing, frames run the
  /// battle's logic only, as the command line's --skip-drawing has it.
  explicit BattleRun(benchmark::State& state, bool drawing = true);
  ~BattleRun();
  BattleRun(const BattleRun&) = delete;
  BattleRun& operator=(const BattleRun&) = delete;

  bool ready() const { return m_engine->ready(); }
  /// Per seat true for a person, false for the computer, which plans on this thread. Fails the
  /// benchmark when the battle cannot be set up.
  bool start(const vorrak::LevelData::Handle& level, uint32_t seed, const std::vector<bool>& human);
  /// One frame at the fixed step.
  void frame() { gxbench::frame(); }
  /// Frames until the battle has begun and `player`'s turn is on, at most `limit`; false then.
  bool runUntilTurnOf(const vorrak::Player* player, int limit);

  vorrak::BattleSession* session() const { return m_session; }
  vorrak::GameScene* scene() const;
  /// Living units of the seat.
  int aliveUnits(size_t seat) const;

 private:
  benchmark::State* m_state;
  std::unique_ptr<Engine> m_engine;
  // The HUD, unit bars and popups come from the screens, as in the game's own battle start.
  vorrak::BattleScreenServices m_screens;
  vorrak::ServiceScope<vorrak::GameSceneServices> m_screensScope{&m_screens};
  vorrak::BattleSession* m_session = nullptr;  ///< retained
};

}  // namespace gxbench

#endif

#ifndef GX_BENCH_GXBENCHWORLDMAP_H
#define GX_BENCH_GXBENCHWORLDMAP_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "GxBenchBattle.h"
#include "WorldMapStart.h"
#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "worldmap/WorldMapLayer.h"

namespace gx {
class GxNode;
class GxScene;
}  // namespace gx

namespace vorrak {
class WorldMapScene;
}  // namespace vorrak

/// The world map of the built game on the headless engine, opened as the command line's
/// world-map start opens it, and the steps a player's touches take on it.
namespace gxbench {

/// The location the benchmarks travel to.
constexpr char kMapRunTarget[] = "ford_of_ash";
/// A minute of frames: the bound of each step (a fade, a walk, a battle's set-up).
constexpr int kMapStepFrames = 60 * 60;

/// The running scene, the incoming one during a transition.
gx::GxScene* runningMapScene();
vorrak::WorldMapScene* worldMapScene();
vorrak::WorldMapLayer* mapLayer();
/// The map is on stage, its fade-ins are over and it takes touches.
bool mapPlayable();
template <typename Popup>
Popup* topMapPopup() {
  return mapLayer() ? dynamic_cast<Popup*>(mapLayer()->getTopState()) : nullptr;
}
/// Frames until `done`, at most `bound`; `done` once more at the end.
bool pumpMapUntil(const std::function<bool()>& done, int bound = kMapStepFrames);
/// A touch of the view at a point of the design, held for a few frames.
void pressMapAt(const gx::GxPoint& at);
void pressMapNode(gx::GxNode* node);
/// The tile of a location of the authored map, as the layer places it; (-1, -1) for none.
vorrak::Coordinate tileOfLocation(const std::string& name);
/// The size and write time of every file of the save folder, by name.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> saveFolderFiles();

/// The world map of the built game, opened and playable; `ok` says so.
struct MapRun {
  /// The party camps `partyOffset` cells from the target; (0, 0) keeps the map's start tile. A
  /// fresh profile drops what an earlier benchmark of the process saved; otherwise the map and
  /// the profile are read from those saves. The map is ready once `ready` holds.
  explicit MapRun(benchmark::State& state, vorrak::Coordinate partyOffset = {0, 0}, bool freshProfile = true,
                  const std::function<bool()>& ready = mapPlayable);
  ~MapRun();
  MapRun(const MapRun&) = delete;
  MapRun& operator=(const MapRun&) = delete;

  /// Taps the target until its journey is offered and confirms it: the party sets off.
  bool travelToTarget(benchmark::State& state);

  BattleRun run;
  std::unique_ptr<vorrak::WorldMapStart> start;
  vorrak::Coordinate camp{-1, -1};
  bool ok = false;
};

}  // namespace gxbench

#endif

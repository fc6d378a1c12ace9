// The world map of the built game, headless at 1136 × 640 on the fixed step, started as the
// command line's world-map start does it with a fresh profile in a folder of its own:
// - entering the map: the map data read, the scene built (picture, locations, quests, save) and
//   its first frame drawn, in milliseconds;
// - the map's frame while the party marker travels to a location, in milliseconds, with draw
//   calls and allocations per frame;
// - the save on arrival (worldmap.sav and the profile), in milliseconds, with the bytes written
//   and the files rewritten;
// - the road from the map into a location's battle, the battle's end to the level end, the level
//   end back to the map, each scene change in milliseconds, and the level end's frame with its
//   reward effects running (milliseconds, draw calls and allocations per frame).

#include <chrono>
#include <cstdlib>
#include <string>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "GxBenchWorldMap.h"
#include "GxDirector.h"
#include "battle/GameScene.h"
#include "battle/LevelFinishMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "nodes/GxScene.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "shaders/GxDrawCounter.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/LocationPopup.h"
#include "worldmap/UpgradeLayer.h"
#include "worldmap/UpgradeScreen.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"
#include "worldmap/WorldmapPosition.h"

namespace {

using gxbench::MapRun;
using gxbench::mapLayer;
using gxbench::pumpMapUntil;
using gxbench::runningMapScene;
using gxbench::saveFolderFiles;
using gxbench::topMapPopup;
using gxbench::worldMapScene;
using MapBenchClock = std::chrono::steady_clock;

// Cells between the party and the ford on the way in: a walk of several seconds.
constexpr int kMapBenchWalkCells = 8;
constexpr int kMapBenchLevelEndFrames = 120;

double mapBenchMsSince(MapBenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(MapBenchClock::now() - start).count();
}

vorrak::LevelEndScene* levelEndScene() { return dynamic_cast<vorrak::LevelEndScene*>(runningMapScene()); }

// The map left and entered again: its data read anew, the scene built and its first frame.
void BM_EnterWorldMap(benchmark::State& state) {
  MapRun map(state);
  if (!map.ok) return;
  const long before = gxbench::allocations();
  unsigned int draws = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gx::GxDirector::sharedDirector()->replaceScene(gx::GxScene::create());
    gxbench::frame();
    gxbench::frame();
    vorrak::WorldMapData::purgeInstance();
    vorrak::GeneratedMapDataCache::clear();
    state.ResumeTiming();
    vorrak::WorldMapScene* scene = vorrak::WorldMapScene::create(vorrak::WorldMapData::getInstance(), 0, nullptr);
    if (!scene) {
      gxbench::fail(state, "the world map could not be built again");
      return;
    }
    gx::GxDirector::sharedDirector()->replaceScene(scene);
    gx::g_numberOfDraws = 0;
    gxbench::frame();
    draws = gx::g_numberOfDraws;
  }
  gxbench::countAllocations(state, before);
  state.counters["first_frame_draws"] = draws;
  if (!mapLayer() || mapLayer()->getLocations().empty()) gxbench::fail(state, "the map came back without locations");
}
BENCHMARK(BM_EnterWorldMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// One frame of the map while the party walks to the ford: "draws" and "allocs" per frame.
void BM_WorldMapTravelFrame(benchmark::State& state) {
  MapRun map(state, {-kMapBenchWalkCells, 0});
  if (!map.ok || !map.travelToTarget(state)) return;
  vorrak::WorldmapPosition* party = mapLayer()->getPartyMarker();
  const vorrak::Coordinate from = party->getTile();
  if (!pumpMapUntil([&] { return !(party->getTile() == from); }, 600)) {
    gxbench::fail(state, "the party never set off");
    return;
  }
  const gxbench::Drawn drawn = gxbench::drawCheckedFrame();
  if (!gxbench::expectDrawn(state, drawn, long{gxbench::kWidth} * gxbench::kHeight / 2,
                            long{gxbench::kWidth} * gxbench::kHeight))
    return;
  state.counters["draws"] = drawn.draws;
  gxbench::timeFrames(state);
  // The frames timed must all have been travelling frames.
  if (topMapPopup<vorrak::LocationPopup>() || mapLayer()->getPathNode() == nullptr)
    gxbench::fail(state, "the party arrived before the timed frames ended");
  state.counters["tiles_walked"] = std::abs(party->getTile().x - from.x) + std::abs(party->getTile().y - from.y);
}
BENCHMARK(BM_WorldMapTravelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(90);

// The still map's frame once the fades are over.
void BM_WorldMapStillFrame(benchmark::State& state) {
  MapRun map(state);
  if (!map.ok) return;
  for (int i = 0; i < 120; ++i) gxbench::frame();
  const gxbench::Drawn drawn = gxbench::drawCheckedFrame();
  if (!gxbench::expectDrawn(state, drawn, long{gxbench::kWidth} * gxbench::kHeight / 2,
                            long{gxbench::kWidth} * gxbench::kHeight))
    return;
  state.counters["draws"] = drawn.draws;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_WorldMapStillFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the map writes when the party arrives: worldmap.sav and the profile. "bytes" written and
// "files" rewritten per save.
void BM_SaveOnArrival(benchmark::State& state) {
  MapRun map(state);
  if (!map.ok) return;
  vorrak::WorldMapLayer* layer = mapLayer();
  layer->save();
  const auto firstFiles = saveFolderFiles();
  if (!firstFiles.count(vorrak::WorldMapLayer::kSaveFileName)) {
    gxbench::fail(state, "the map wrote no worldmap.sav");
    return;
  }
  double bytes = 0;
  double files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto before = saveFolderFiles();
    state.ResumeTiming();
    layer->save();
    state.PauseTiming();
    for (const auto& [name, file] : saveFolderFiles()) {
      auto old = before.find(name);
      if (old != before.end() && old->second.second == file.second) continue;
      bytes += static_cast<double>(file.first);
      files += 1;
    }
    state.ResumeTiming();
  }
  state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  state.counters["files"] = benchmark::Counter(files, benchmark::Counter::kAvgIterations);
  std::string sizes;
  for (const auto& [name, file] : saveFolderFiles()) sizes += name + "=" + std::to_string(file.first) + " ";
  state.SetLabel(sizes);
}
BENCHMARK(BM_SaveOnArrival)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// The road of one location: the ford tapped and the journey confirmed from three cells away,
// its popup's start, the battle up to its first frame, the battle won, the level end with its
// rewards, its continue back to the map. Each change in milliseconds (from the press or the
// message to the next scene's first frame), and the level end's frames while its effects run.
void BM_RoadSceneChanges(benchmark::State& state) {
  for (auto _ : state) {
    MapRun map(state, {-3, 0});
    if (!map.ok || !map.travelToTarget(state)) return;
    if (!pumpMapUntil([] { return topMapPopup<vorrak::LocationPopup>() != nullptr; })) {
      gxbench::fail(state, "the party never arrived at the ford");
      return;
    }
    // Map to battle: the fade, the hand-over and the battle's set-up.
    MapBenchClock::time_point began = MapBenchClock::now();
    int changeFrames = 0;
    topMapPopup<vorrak::LocationPopup>()->startClicked(nullptr);
    // The party and ability screens are passed with play as soon as they are on stage, and the
    // loading once its play button is live.
    bool battleStarted = false;
    vorrak::GameScene* battle = nullptr;  // compared only: the loading may be gone by then
    if (!pumpMapUntil([&] {
          ++changeFrames;
          gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
          if (auto* party = dynamic_cast<vorrak::GroupSelection*>(running)) party->getLayer()->onPlayClicked();
          if (auto* abilities = dynamic_cast<vorrak::UpgradeScreen*>(running)) abilities->getLayer()->onPlayClicked();
          auto* loading = dynamic_cast<vorrak::LoadingSceneGame*>(runningMapScene());
          if (loading) battle = loading->getGameScene();
          if (loading && !battleStarted && loading->isPlayButtonLive()) {
            battleStarted = true;
            loading->startBattle();
          }
          return battle && running == battle;
        })) {
      gxbench::fail(state, "the ford's battle never came on stage");
      return;
    }
    state.counters["map_to_battle_ms"] = mapBenchMsSince(began);
    state.counters["map_to_battle_frames"] = changeFrames;

    // Battle to level end.
    const vorrak::LevelFinishMessage won(vorrak::kMsgLevelFinished, nullptr, true, "");
    began = MapBenchClock::now();
    changeFrames = 0;
    vorrak::GameEventDispatcher::getInstance()->dispatch(&won);
    if (!pumpMapUntil([&] {
          ++changeFrames;
          return levelEndScene() && gx::GxDirector::sharedDirector()->getRunningScene() == levelEndScene();
        })) {
      gxbench::fail(state, "the level end never came");
      return;
    }
    state.counters["battle_to_level_end_ms"] = mapBenchMsSince(began);
    state.counters["battle_to_level_end_frames"] = changeFrames;

    // The level end's frames while its bars and rewards run.
    const long allocationsBefore = gxbench::allocations();
    gx::g_numberOfDraws = 0;
    began = MapBenchClock::now();
    for (int i = 0; i < kMapBenchLevelEndFrames; ++i) gxbench::frame();
    state.counters["level_end_frame_ms"] = mapBenchMsSince(began) / kMapBenchLevelEndFrames;
    state.counters["level_end_draws"] = static_cast<double>(gx::g_numberOfDraws) / kMapBenchLevelEndFrames;
    state.counters["level_end_allocs"] =
        static_cast<double>(gxbench::allocations() - allocationsBefore) / kMapBenchLevelEndFrames;
    const gxbench::Drawn drawn = gxbench::drawCheckedFrame();
    if (!gxbench::expectDrawn(state, drawn, long{gxbench::kWidth} * gxbench::kHeight / 4,
                              long{gxbench::kWidth} * gxbench::kHeight))
      return;

    // Level end back to the map.
    if (!pumpMapUntil([] { return levelEndScene() && levelEndScene()->getContinueButton(); })) {
      gxbench::fail(state, "the level end never offered to continue");
      return;
    }
    began = MapBenchClock::now();
    changeFrames = 0;
    levelEndScene()->onContinuePressed(levelEndScene()->getContinueButton());
    if (!pumpMapUntil([&] {
          ++changeFrames;
          return mapLayer() && gx::GxDirector::sharedDirector()->getRunningScene() == worldMapScene();
        })) {
      gxbench::fail(state, "the world map never came back");
      return;
    }
    state.counters["level_end_to_map_ms"] = mapBenchMsSince(began);
    state.counters["level_end_to_map_frames"] = changeFrames;
    if (mapLayer()->getMapMode() != 3) gxbench::fail(state, "the map came back other than after a victory");
  }
}
BENCHMARK(BM_RoadSceneChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }

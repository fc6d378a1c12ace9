// One camera frame of the battle map: the map's camera update (zoom step, clamp, visible area
// and culling rectangle) and its visit, which culls 200 scenery objects and 30 units, on a
// 40 × 40 map turned by 8°. Once while the map glides after a drag, once while two fingers pinch
// it (a zoom step each frame, as the map control applies it), and once more with the pinch going
// through the map's task table as the touch input sends it. Each reports heap allocations per
// frame; the camera itself must make none in steady state.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchMap.h"
#include "GxDirector.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionManager.h"
#include "actions/GxActionTransform.h"
#include "base/GxAutoreleasePool.h"
#include "core/MapObject.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapControlComponent.h"
#include "units/TaskTypes.h"

namespace {

constexpr int kSize = 40;
constexpr int kScenery = 200;
constexpr int kUnits = 30;
constexpr float kFrame = 1.0f / 60;

/// The map with its objects, each with bounds around its place; the tiles are left out of the
/// draw list, so that only what the camera culls is drawn.
struct Battle {
  Battle() : random(4217) {
    director = gx::GxDirector::sharedDirector();
    director->setWinSizeInPoints(gx::GxSize(480, 320));
    map = gxbench::makeBenchMap(level, kSize);
    map->onEnter();
    map->setRotation(8);
    for (int x = 0; x < kSize; ++x) {
      for (int y = 0; y < kSize; ++y) map->removeChild(map->getTile(x, y), true);
    }
    const gx::GxPoint corner = map->tileToPosition(kSize, kSize);
    const int sceneryLayers[] = {0, 1, 2, 7};
    for (int i = 0; i < kScenery + kUnits; ++i) {
      auto* object = new vorrak::MapObject();
      object->init(nullptr);
      const bool unit = i >= kScenery;
      object->setMapLayer(unit ? 6 : sceneryLayers[random.nextInt(4)]);
      const gx::GxPoint at(random.nextFloat() * corner.x, random.nextFloat() * corner.y);
      object->setRect(unit ? gx::GxRect(at.x - 20, at.y, 40, 60) : gx::GxRect(at.x - 30, at.y - 10, 60, 50));
      map->addMapObject(object, at.x, at.y, 0);
      object->release();
    }
    control = map->getMapControlComponent();
    map->setPosition(map->getCenteringPosition(gx::GxPoint(corner.x / 2, corner.y / 2), 1));
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  ~Battle() {
    map->stopAllActions();
    map->onExit();
    map->teardown();
    map->cleanup();
    map->release();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }

  /// The camera's part of a frame: actions, the map's update, then its visit.
  void frame() {
    director->getActionManager()->update(kFrame);
    map->update(kFrame);
    map->visit();
  }

  gx::GxDirector* director = nullptr;
  vorrak::RandomGenerator random;
  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  vorrak::MapControlComponent* control = nullptr;
};

void reportVisible(benchmark::State& state, Battle& battle) {
  int visible = 0;
  const gx::GxRect& culling = battle.map->getCullingRect();
  for (vorrak::MapObject* object : battle.map->getDrawList().getObjects()) {
    if (object->getRect().intersectsRect(culling)) ++visible;
  }
  state.counters["objects"] = static_cast<double>(battle.map->getDrawList().size());
  state.counters["visible"] = visible;
}

// A glide across the map, as after a long drag; far too long to end while measured.
void BM_CameraFrameGliding(benchmark::State& state) {
  Battle battle;
  gx::GxPoint far = battle.map->getPosition() + gx::GxPoint(-1200, 150);
  battle.map->clampPosition(far, 1);
  battle.map->runAction(gx::GxEaseSineOut::create(gx::GxMoveTo::create(1.0e7f, far)));
  for (int i = 0; i < 100; ++i) battle.frame();
  const long before = gxbench::heapCalls();
  for (auto _ : state) battle.frame();
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  reportVisible(state, battle);
}
BENCHMARK(BM_CameraFrameGliding)->Unit(benchmark::kMicrosecond);

/// The zoom change a frame's pinch step makes once damped: in and out again every 126 frames,
/// from about 0.45 to 2.2 and so past both zoom limits, without drifting.
float pinchGain(int frame) { return std::exp(0.04f * std::cos(static_cast<float>(frame) * 0.05f)); }
/// The fingers' factor that the map control damps to that gain.
float pinchFactor(int frame) { return (pinchGain(frame) - 1) / 0.75f + 1; }

/// Frames of a pinch, one step each; `step` applies the pinch of that frame.
template <typename Step>
void measurePinch(benchmark::State& state, Battle& battle, Step step) {
  int frame = 0;
  auto pinch = [&battle, &frame, &step] {
    step(frame++);
    battle.frame();
  };
  for (int i = 0; i < 100; ++i) pinch();
  const long before = gxbench::heapCalls();
  for (auto _ : state) pinch();
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  reportVisible(state, battle);
  state.counters["zoom"] = battle.map->getScale();
}

// Two fingers pinching about a point, one step a frame, the zoom damped as the map control does.
void BM_CameraFramePinching(benchmark::State& state) {
  Battle battle;
  measurePinch(state, battle, [&battle](int frame) {
    battle.map->setZoomElastic(pinchGain(frame) * battle.map->getCurrentZoom(), 200, 150);
  });
}
BENCHMARK(BM_CameraFramePinching)->Unit(benchmark::kMicrosecond);

// The same pinch as the touch input sends it: a zoom task through the map's task table.
void BM_CameraFramePinchingByTask(benchmark::State& state) {
  Battle battle;
  measurePinch(state, battle, [&battle](int frame) {
    battle.map->executeTask(vorrak::ZoomTaskData(vorrak::OBJECT_TASK_ZOOM, pinchFactor(frame), 200, 150));
  });
}
BENCHMARK(BM_CameraFramePinchingByTask)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

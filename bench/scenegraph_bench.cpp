// Steady-state cost of one frame of the scene-graph core: the scheduler stepping many targets,
// the action manager stepping many actions, and a deep node-tree visit. Each case also reports
// heap allocations per frame, counted by the shared allocation counter; steady state must be zero.

#include <benchmark/benchmark.h>

#include <vector>

#include "GxAllocationCount.h"
#include "GxDirector.h"
#include "actions/GxAction.h"
#include "actions/GxActionManager.h"
#include "base/GxAutoreleasePool.h"
#include "nodes/GxNode.h"
#include "scheduling/GxScheduler.h"

namespace {

constexpr int kCount = 10000;
// Frames run before the heap count is read, so that storage built or grown on the first frames is
// not charged to the steady state.
constexpr int kWarmUpFrames = 3;

// Both callbacks add to one float, and DoNotOptimize keeps the compiler from dropping a sum that
// nothing reads.
class Ticker : public gx::GxObject {
 public:
  void update(float dt) override { benchmark::DoNotOptimize(m_total += dt); }
  void tick(float elapsed) { benchmark::DoNotOptimize(m_total += elapsed); }

 private:
  float m_total = 0;
};

/// An action that never finishes and does a little work each step.
class Drift : public gx::GxAction {
 public:
  void step(float dt) override { benchmark::DoNotOptimize(m_elapsed += dt); }
  // Never done, so the manager has no reason to drop the action and the load stays at kCount for
  // the whole run.
  bool isDone() override { return false; }

 private:
  float m_elapsed = 0;
};

void BM_SchedulerTargets(benchmark::State& state) {
  // A scheduler of its own rather than the director's, so an update steps these targets alone.
  auto* scheduler = new gx::GxScheduler();
  std::vector<Ticker*> targets;
  for (int i = 0; i < kCount; ++i) {
    auto* target = new Ticker();
    // Priorities cycle through -1, 0 and 1 (i = 0, 1, 2, then -1 again at 3), so targets do not
    // arrive in priority order.
    scheduler->scheduleUpdateForTarget(target, i % 3 - 1, false);
    // Interval 0 asks for a call on every update, so each target is called twice a frame: 20,000
    // calls in all.
    scheduler->scheduleSelector(GX_SCHEDULE_SELECTOR(Ticker::tick), target, 0, false);
    targets.push_back(target);
  }
  for (int i = 0; i < kWarmUpFrames; ++i) scheduler->update(1.0f / 60);
  const long before = gxbench::heapCalls();
  for (auto _ : state) scheduler->update(1.0f / 60);
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  // The scheduler goes first, while the targets it refers to still exist; the loop then gives up
  // the references from new.
  scheduler->release();
  for (Ticker* target : targets) target->release();
}
BENCHMARK(BM_SchedulerTargets)->Unit(benchmark::kMicrosecond);

void BM_RunningActions(benchmark::State& state) {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  gx::GxActionManager* manager = director->getActionManager();
  std::vector<gx::GxNode*> nodes;
  for (int i = 0; i < kCount; ++i) {
    auto* node = new gx::GxNode();
    auto* action = new Drift();
    manager->addAction(action, node, false);
    // Gives up the reference from new; the manager's own keeps the action alive.
    action->release();
    nodes.push_back(node);
  }
  for (int i = 0; i < kWarmUpFrames; ++i) manager->update(1.0f / 60);
  const long before = gxbench::heapCalls();
  for (auto _ : state) manager->update(1.0f / 60);
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  for (gx::GxNode* node : nodes) {
    // The manager belongs to the shared director and outlives this benchmark, so the actions must
    // be taken off it before their nodes go.
    node->stopAllActions();
    node->release();
  }
}
BENCHMARK(BM_RunningActions)->Unit(benchmark::kMicrosecond);

void BM_TreeVisit(benchmark::State& state) {
  gx::GxDirector::sharedDirector();
  auto* root = new gx::GxNode();
  // 100 branches of 99 leaves: 10,000 nodes with the root.
  for (int i = 0; i < 100; ++i) {
    auto* branch = new gx::GxNode();
    branch->setPosition(gx::GxPoint(static_cast<float>(i), 1));
    branch->setRotation(static_cast<float>(i));
    // Z-orders cycle from -2 to 2, so siblings are added out of order; the leaves do the same from
    // -1 to 1, 33 on each.
    root->addChild(branch, i % 5 - 2);
    branch->release();
    for (int j = 0; j < 99; ++j) {
      auto* leaf = new gx::GxNode();
      leaf->setPosition(gx::GxPoint(static_cast<float>(j), 2));
      leaf->setScale(1.5f);
      branch->addChild(leaf, j % 3 - 1);
      leaf->release();
    }
  }
  for (int i = 0; i < kWarmUpFrames; ++i) root->visit();
  const long before = gxbench::heapCalls();
  for (auto _ : state) root->visit();
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  // Each branch and leaf is held by its parent alone by now, so this one release frees the whole
  // tree.
  root->release();
}
BENCHMARK(BM_TreeVisit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

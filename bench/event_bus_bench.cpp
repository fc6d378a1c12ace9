// Cost of the game event bus: one message delivered to 1, 10 and 100 receivers of its type,
// beside the same receivers called directly through a vector (the reference the ratios use),
// and 1,000 posted messages drained one per frame. Each case reports heap allocations per
// dispatch, counted by the shared allocation counter; steady-state dispatch must make none.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GxAllocationCount.h"
#include "GxDirector.h"
#include "core/GameEventDispatcher.h"
#include "core/Message.h"
#include "scheduling/GxScheduler.h"

namespace {

constexpr int kType = 141;
constexpr int kPosted = 1000;

class Counter : public vorrak::IGameEventReceiver {
 public:
  void handleEvent(const vorrak::Message& message) override {
    benchmark::DoNotOptimize(m_total += message.getFirstValue());
  }

 private:
  long m_total = 0;
};

/// A bus with `count` receivers of one type, and as many of ten other types around them.
struct Bus {
  explicit Bus(int count) : receivers(static_cast<size_t>(count) * 2) {
    gx::GxDirector::sharedDirector();
    dispatcher = new vorrak::GameEventDispatcher();
    for (int i = 0; i < count; ++i) {
      dispatcher->addReceiver(&receivers[i], kType, i % 7 - 3);
      dispatcher->addReceiver(&receivers[count + i], 1 + i % 10, 0);
    }
  }
  ~Bus() {
    for (Counter& receiver : receivers) dispatcher->removeReceiver(&receiver);
    gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(dispatcher);
    dispatcher->release();
  }
  std::vector<Counter> receivers;
  vorrak::GameEventDispatcher* dispatcher = nullptr;
};

void BM_Dispatch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Bus bus(count);
  const vorrak::Message message(kType, 1);
  bus.dispatcher->dispatch(&message);
  const long before = gxbench::heapCalls();
  for (auto _ : state) bus.dispatcher->dispatch(&message);
  gxbench::countPerIteration(state, "allocs_per_dispatch", gxbench::heapCalls() - before);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Dispatch)->Arg(1)->Arg(10)->Arg(100);

// The reference: the same receivers called in a loop, with no bus in between.
void BM_DirectCalls(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<Counter> counters(static_cast<size_t>(count));
  std::vector<vorrak::IGameEventReceiver*> receivers;
  for (Counter& counter : counters) receivers.push_back(&counter);
  const vorrak::Message message(kType, 1);
  for (auto _ : state) {
    for (vorrak::IGameEventReceiver* receiver : receivers) receiver->handleEvent(message);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DirectCalls)->Arg(1)->Arg(10)->Arg(100);

// 1,000 messages posted at once, then delivered by as many frame updates.
void BM_PostedDrain(benchmark::State& state) {
  Bus bus(10);
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kPosted; ++i) bus.dispatcher->post(new vorrak::Message(kType, i));
    const long before = gxbench::heapCalls();
    state.ResumeTiming();
    for (int i = 0; i < kPosted; ++i) bus.dispatcher->update(1.0f / 60);
    allocations += gxbench::heapCalls() - before;
  }
  gxbench::countPerIteration(state, "allocs_per_dispatch", allocations, kPosted);
  state.SetItemsProcessed(state.iterations() * kPosted);
}
BENCHMARK(BM_PostedDrain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

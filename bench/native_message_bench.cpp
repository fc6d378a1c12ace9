// Native messages: 1,000 answers posted from a worker thread during one frame, delivered in
// order at the start of the next. Each iteration runs a frame without messages and a frame
// with them, so both frame times come from the same run and conditions; the difference over
// 1,000 is the cost of delivering one message. Posting them is timed on the worker.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "GxBenchSupport.h"
#include "framework/core/NativeMessageHandler.h"
#include "nodes/GxScene.h"

namespace {

constexpr int kMessages = 1000;

// Counts deliveries and checks they arrive in the order they were sent.
class CountingReceiver : public zqinternal::NativeMessageReceiverInterface {
 public:
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override {
    if (kind != received) outOfOrder = true;
    ++received;
    return false;
  }
  int received = 0;
  bool outOfOrder = false;
};

double seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void BM_FrameWith1000NativeMessages(benchmark::State& state) {
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  engine.run(gx::GxScene::create());
  CountingReceiver receiver;
  const int id = zqinternal::NativeMessageHandler::registerReceiver(&receiver);
  double without = 0;
  double with = 0;
  double posting = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    gxbench::frame();
    without += seconds(start, std::chrono::steady_clock::now());

    receiver.received = 0;
    std::thread worker([id, &posting] {
      const auto begin = std::chrono::steady_clock::now();
      for (int i = 0; i < kMessages; ++i)
        zqplatform::NativeMessageHandler::fireNativeCallback(id, i, "Banner", {std::to_string(i)});
      posting += seconds(begin, std::chrono::steady_clock::now());
    });
    worker.join();
    start = std::chrono::steady_clock::now();
    gxbench::frame();
    const double frame = seconds(start, std::chrono::steady_clock::now());
    with += frame;
    state.SetIterationTime(frame);
    if (receiver.received != kMessages || receiver.outOfOrder) {
      state.SkipWithError("messages lost or out of order");
      break;
    }
  }
  zqinternal::NativeMessageHandler::unregisterReceiver(id);
  const double frames = static_cast<double>(state.iterations());
  state.counters["frame_without_ms"] = without / frames * 1e3;
  state.counters["frame_with_ms"] = with / frames * 1e3;
  state.counters["per_message_us"] = (with - without) / frames / kMessages * 1e6;
  state.counters["post_per_message_us"] = posting / frames / kMessages * 1e6;
}
BENCHMARK(BM_FrameWith1000NativeMessages)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();

// Per-frame cost of sound: 32 sound effects and 2 music streams playing on OpenAL Soft's
// loopback device, which mixes on the calling thread when asked, so the mix is timed too.
// - SoundUpdate: the engine's per-frame update alone (stream refills: decoding and buffering).
// - SoundFrame: one frame's update plus the mix of one frame of sound (1/60 s at 44.1 kHz);
//   "core_share" is that time over the 1/60 s it covers: the share of one core sound takes.
// - MixReference: the same 34 voices as effects decoded beforehand, so nothing streams; the
//   reference for what the streams add.
// Each reports heap allocations per frame, counted by the shared allocation counter.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxDirector.h"
#include "GxOggEncoder.h"
#include "base/GxAutoreleasePool.h"
#include "files/GxFileUtils.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundBackendOpenAL.h"
#include "framework/core/audio/SoundEngine.h"

namespace {

constexpr int kEffects = 32;
constexpr int kStreams = 2;
constexpr int kMixRate = 44100;
constexpr int kFrameSamples = kMixRate / 60;
constexpr double kFrameSeconds = 1.0 / 60;
// Long enough for every stream to wrap its loop once, so the decoders reach their steady state.
constexpr int kWarmUpFrames = 600;

// A temporary resource folder with one effect and one music track, and the engine playing
// 32 effects and 2 streams (or, for the reference, 34 effects).
class SoundScene {
 public:
  explicit SoundScene(bool streams) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gx-sound-bench-XXXXXX").string();
    m_folder = mkdtemp(pattern.data());
    std::filesystem::create_directories(m_folder + "/sounds");
    write("effect", gxtest::encodeOggVorbis(gxtest::sineTone(2 * 22050, 1, 22050, 330, 0.2f), 1, 22050));
    write("music", gxtest::encodeOggVorbis(gxtest::sineTone(8 * 22050, 2, 22050, 220, 0.2f), 2, 22050));
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths({m_folder + "/"});

    zqutil::SoundOutputSettings output;
    output.loopback = true;
    output.loopbackFrequency = kMixRate;
    zqutil::SoundBackendOpenAL::setOutputSettings(output);
    zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
    engine->initialize();
    engine->createPool("objectfx", kEffects + kStreams, zqutil::kEffectsChannel, 22050, 1);
    engine->createPool("music", kStreams, zqutil::kMusicChannel, 22050, 2);
    for (int i = 0; i < kEffects; ++i) start("objectfx", "effect");
    for (int i = 0; i < kStreams; ++i) start(streams ? "music" : "objectfx", streams ? "music" : "effect");
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
    for (int i = 0; i < kWarmUpFrames; ++i) {
      mix();
      engine->update();
    }
  }
  ~SoundScene() {
    zqutil::SoundEngine::purgeInstance();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
    zqutil::SoundBackendOpenAL::setOutputSettings(zqutil::SoundOutputSettings());
    std::filesystem::remove_all(m_folder);
  }
  void mix() { zqutil::SoundBackendOpenAL::renderLoopback(m_mix.data(), kFrameSamples); }

 private:
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(m_folder + "/sounds/" + name + ".ogg", std::ios::binary) << bytes;
  }
  void start(const std::string& pool, const std::string& sound) {
    zqutil::AudioPlayer* player = zqutil::SoundEngine::getInstance()->createPlayer(pool, sound);
    if (!player) return;
    player->setLooping(true);
    player->setVolume(0.1f);
    player->play();
  }

  std::string m_folder;
  std::vector<float> m_mix = std::vector<float>(2 * kFrameSamples);
};

double secondsOf(std::chrono::steady_clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

void BM_SoundUpdate(benchmark::State& state) {
  SoundScene scene(true);
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  long allocations = 0;
  for (auto _ : state) {
    scene.mix();
    const long before = gxbench::heapCalls();
    const auto start = std::chrono::steady_clock::now();
    engine->update();
    state.SetIterationTime(secondsOf(std::chrono::steady_clock::now() - start));
    allocations += gxbench::heapCalls() - before;
  }
  gxbench::countPerIteration(state, "allocs_per_frame", allocations);
}
BENCHMARK(BM_SoundUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void frameBenchmark(benchmark::State& state, bool streams) {
  SoundScene scene(streams);
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  const long before = gxbench::heapCalls();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene.mix();
    engine->update();
    total += secondsOf(std::chrono::steady_clock::now() - start);
  }
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  state.counters["core_share"] = total / static_cast<double>(state.iterations()) / kFrameSeconds;
}

void BM_SoundFrame(benchmark::State& state) { frameBenchmark(state, true); }
BENCHMARK(BM_SoundFrame)->Unit(benchmark::kMicrosecond);

void BM_MixReference(benchmark::State& state) { frameBenchmark(state, false); }
BENCHMARK(BM_MixReference)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Cloud saves through the folder store: the upload and the download of the game's 3,000,000-byte
// bundle through the cloud storage service (request, the backend's work on the main queue, the
// answer delivered on the next frame), each against a plain atomic write or read of the same
// bytes and two frames without work, measured in the same run; and the snapshot list of 100 snapshots asked again
// unchanged, against after a change.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GxBenchSupport.h"
#include "base/GxAutoreleasePool.h"
#include "files/GxAtomicFile.h"
#include "framework/core/GxData.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/cloudstorage/CloudStorageManager.h"
#include "nodes/GxScene.h"

namespace {

constexpr size_t kBundleSize = 3000000;
constexpr const char* kModule = "Bench";
constexpr const char* kName = "vorrak.bundle";

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// A folder for the store and the writable folder, removed at the end.
class Folder {
 public:
  Folder() {
    std::string pattern = "/tmp/cloud-bench-XXXXXX";
    m_path = mkdtemp(pattern.data());
    setenv("XDG_DATA_HOME", (m_path + "/data").c_str(), 1);
    zqplatform::serviceSettings().cloudFolder = m_path + "/cloud/";
  }
  ~Folder() {
    zqplatform::serviceSettings().cloudFolder.clear();
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Counts the answers of the module.
class Answers : public zqutil::CloudStorageDelegate {
 public:
  void onSnapshotOpened(const std::string&, zqutil::CloudStorageSnapshot* snapshot, bool) override {
    ++opened;
    openedBytes = snapshot->getData() ? snapshot->getData()->getLength() : 0;
  }
  void onSnapshotSaved(const std::string&, zqutil::CloudStorageSnapshot*) override { ++saved; }
  void onLogin(const std::string&) override {}
  void onLoginFailed(const std::string&) override {}
  void onLogout(const std::string&) override {}
  void onReceivedSnapshots(const std::string&, const std::vector<zqutil::CloudStorageSnapshot*>&) override {}
  void onFailedToReceiveSnapshots(const std::string&) override {}
  void onFailedToOpenSnapshot(const std::string&, const std::string&) override {}
  void onSnapshotOpenConflict(const std::string&, zqutil::CloudStorageSnapshot*) override {}
  void onFailedToSaveSnapshot(const std::string&, const std::string&) override {}
  void onSnapshotDeleted(const std::string&, zqutil::CloudStorageSnapshot*) override {}
  void onFailedToDeleteSnapshot(const std::string&, const std::string&) override {}
  void onSnapshotSelected(const std::string&, zqutil::CloudStorageSnapshot*, bool) override {}
  void onUIClosed(const std::string&) override {}

  int opened = 0;
  int saved = 0;
  uint64_t openedBytes = 0;
};

// One frame as the game runs it: the main loop (answers delivered), then the main queue (the
// backend's work).
void frame() {
  gxbench::frame();
  zqplatform::MainDispatchQueue::drain();
}

// The time of the frames an answer takes (the work runs in one, the answer arrives in the next)
// without any work: what the figures hold besides the cloud's own cost.
double idleFrames() {
  const auto start = std::chrono::steady_clock::now();
  frame();
  frame();
  return seconds(start);
}

// The service on the folder store with the bundle's snapshot made and opened.
struct Service {
  explicit Service(Answers& answers) : answers(answers) {
    manager = zqutil::CloudStorageManager::getInstance();
    manager->setItemData(std::string("module.") + kModule, "folder");
    manager->addDelegate(&answers, kModule);
    manager->initialize();
    manager->openSnapshot(kName, kModule);
    while (answers.opened == 0) frame();
    snapshot = manager->getConnector(kModule)->findSnapshot(kName);
    std::vector<unsigned char> bundle(kBundleSize);
    for (size_t i = 0; i < bundle.size(); ++i) bundle[i] = static_cast<unsigned char>(i * 31 + i / 7);
    snapshot->setData(zqutil::GxData::create(bundle.size(), bundle.data(), true));
  }
  ~Service() { zqutil::CloudStorageManager::purgeInstance(); }

  Answers& answers;
  zqutil::CloudStorageManager* manager = nullptr;
  zqutil::CloudStorageSnapshot* snapshot = nullptr;
};

void BM_UploadBundle(benchmark::State& state) {
  Folder folder;
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  engine.run(gx::GxScene::create());
  Answers answers;
  Service service(answers);
  const std::vector<unsigned char> bytes(service.snapshot->getData()->getBytes(),
                                         service.snapshot->getData()->getBytes() + kBundleSize);
  double reference = 0;
  double frames = 0;
  for (auto _ : state) {
    const int before = answers.saved;
    const auto start = std::chrono::steady_clock::now();
    service.manager->saveSnapshot(service.snapshot, kModule);
    while (answers.saved == before) frame();
    state.SetIterationTime(seconds(start));

    const auto plain = std::chrono::steady_clock::now();
    gx::gxWriteFileAtomically(folder.file("plain.bin"), bytes.data(), bytes.size());
    reference += seconds(plain);
    frames += idleFrames();
  }
  state.counters["plain_write_ms"] = reference / static_cast<double>(state.iterations()) * 1e3;
  state.counters["two_frames_ms"] = frames / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_UploadBundle)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_DownloadBundle(benchmark::State& state) {
  Folder folder;
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  engine.run(gx::GxScene::create());
  Answers answers;
  Service service(answers);
  service.manager->saveSnapshot(service.snapshot, kModule);
  while (answers.saved == 0) frame();
  {
    std::ofstream plain(folder.file("plain.bin"), std::ios::binary);
    plain << std::string(kBundleSize, 'x');
  }
  double reference = 0;
  double frames = 0;
  for (auto _ : state) {
    const int before = answers.opened;
    const auto start = std::chrono::steady_clock::now();
    service.manager->openSnapshot(service.snapshot, kModule);
    while (answers.opened == before) frame();
    state.SetIterationTime(seconds(start));
    if (answers.openedBytes != kBundleSize) {
      state.SkipWithError("the download lost bytes");
      break;
    }

    const auto plain = std::chrono::steady_clock::now();
    std::ifstream file(folder.file("plain.bin"), std::ios::binary);
    std::vector<char> read(kBundleSize);
    file.read(read.data(), static_cast<std::streamsize>(read.size()));
    benchmark::DoNotOptimize(read.data());
    reference += seconds(plain);
    frames += idleFrames();
  }
  state.counters["plain_read_ms"] = reference / static_cast<double>(state.iterations()) * 1e3;
  state.counters["two_frames_ms"] = frames / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_DownloadBundle)->Unit(benchmark::kMillisecond)->UseManualTime();

// The list of a module with 100 snapshots: asked again without a change it is the cached one;
// after a change of one snapshot it is rebuilt.
void BM_GetSnapshots(benchmark::State& state) {
  const bool changed = state.range(0) != 0;
  gx::GxAutoreleasePoolStack::sharedStack()->push();
  {
    zqinternal::CloudStorageBackendDummy connector(kModule);
    for (int i = 0; i < 100; ++i) connector.updateSnapshot("snapshot " + std::to_string(1000 + i), "about", i, 0);
    size_t listed = 0;
    for (auto _ : state) {
      if (changed) connector.updateSnapshot("snapshot 1050", "changed", 50, 1);
      listed += connector.getSnapshots().size();
    }
    benchmark::DoNotOptimize(listed);
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
}
BENCHMARK(BM_GetSnapshots)->Arg(0)->Arg(1)->ArgName("changed");

}  // namespace

BENCHMARK_MAIN();

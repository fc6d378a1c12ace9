// Save chunks: a tree of 10,000 chunks (about a late-game profile plus a battle) written and
// read in memory and as a durable save file, plain and with compressed children, against a
// plain fwrite of the same file bytes as the reference.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "core/DataChunk.h"

namespace {

using vorrak::DataChunk;

// Builds one fixed tree of save chunks, then times turning it into bytes and back, either through
// string streams or through files in a scratch folder. Each benchmark builds its tree before its
// loop, so building is not timed, and its argument decides whether the groups are compressed. The
// caller of buildTree owns the root and releases it once, while trees that are read back are left
// to the autorelease pool.
constexpr int kGroups = 100;
constexpr int kLeavesPerGroup = 99;  // 1 + 100 + 9,900 = 10,001 chunks

// The root retained; groups of unit-like records, each group compressed when asked.
DataChunk* buildTree(bool compressed) {
  DataChunk* root = DataChunk::create(vorrak::kBattleChunk, 3);
  root->retain();
  root->getOutputStream()->writeString("campaign_level_12");
  for (int g = 0; g < kGroups; ++g) {
    DataChunk* group = DataChunk::create(vorrak::kComponentStatesChunk, 0);
    group->setCompressed(compressed);
    for (int l = 0; l < kLeavesPerGroup; ++l) {
      DataChunk* leaf = DataChunk::create(vorrak::kUnitChunk, 2);
      vorrak::DataChunkOutputStream* out = leaf->getOutputStream();
      // Numbers run on across groups without repeats: group 2, leaf 5 writes 2 * 99 + 5 = 203, and
      // the last leaf writes 9,899.
      out->writeInt(g * kLeavesPerGroup + l);
      out->writeShort(1);
      out->writeFloat(0.25f * l);
      out->writeLong(1000000LL * g);
      out->writeString("unit_knight_" + std::to_string(l % 7));
      group->addChild(leaf);
    }
    root->addChild(group);
  }
  // Temporary references from building go here, before a caller starts timing. The root outlives
  // the pop through its own retain, the groups and leaves through their parents.
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return root;
}

std::string fileBytes(DataChunk* root) {
  std::ostringstream out;
  out << "ZQSV";
  DataChunk::write(root, out);
  return out.str();
}

std::string s_scratchFolder;

// Runs at exit, where the error_code overload reports a failed removal instead of throwing.
void removeScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(s_scratchFolder, ignored);
}

std::string scratchFile(const char* name) {
  if (s_scratchFolder.empty()) {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "vorrak-bench-XXXXXX").string();
    s_scratchFolder = mkdtemp(pattern.data());
    // Registered after s_scratchFolder was constructed, so the handler runs before that string is
    // destroyed.
    std::atexit(removeScratchFolder);
  }
  return s_scratchFolder + "/" + name;
}

void BM_WriteTree(benchmark::State& state) {
  DataChunk* root = buildTree(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    DataChunk::write(root, out);
    // str() copies the buffer, and that copy falls inside the timed iteration.
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["file_bytes"] = static_cast<double>(bytes);
  root->release();
}

void BM_ReadTree(benchmark::State& state) {
  DataChunk* root = buildTree(state.range(0));
  std::ostringstream out;
  DataChunk::write(root, out);
  const std::string record = out.str();
  root->release();
  for (auto _ : state) {
    std::istringstream in(record);
    benchmark::DoNotOptimize(DataChunk::read(in));
    // The pop is timed with the read. It keeps the trees of earlier iterations from piling up, as
    // nothing here releases them by hand.
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * record.size()));
}

// The reference: the same file bytes written with one fwrite, no sync.
void BM_Fwrite(benchmark::State& state) {
  DataChunk* root = buildTree(state.range(0));
  const std::string bytes = fileBytes(root);
  root->release();
  const std::string path = scratchFile("fwrite.sav");
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Serialise, check the previous file, write a temporary file, sync, rename, refresh ".bak".
void BM_SaveToFile(benchmark::State& state) {
  DataChunk* root = buildTree(state.range(0));
  const size_t size = fileBytes(root).size();
  // Both arguments and repeated calls of this function share this path, so saves after the first
  // find a previous file.
  const std::string path = scratchFile("save.sav");
  for (auto _ : state) DataChunk::saveToFile(root, path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  root->release();
}

void BM_LoadFromFile(benchmark::State& state) {
  DataChunk* root = buildTree(state.range(0));
  const size_t size = fileBytes(root).size();
  const std::string path = scratchFile("load.sav");
  DataChunk::saveToFile(root, path);
  root->release();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DataChunk::loadFromFile(path));
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

}  // namespace

// Argument: 0 plain, 1 compressed children.
BENCHMARK(BM_Fwrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WriteTree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadTree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Real time counts the waits for the disk, which CPU time would leave out.
BENCHMARK(BM_SaveToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadFromFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();

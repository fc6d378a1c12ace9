// Loading the five level-database files: the content set, and the same sources compiled 100
// times over (ids suffixed), to see how loading grows with the database.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/LevelDatabase.h"

namespace {

// Returns one buffer per name, in the order of the list, and loadDatabase feeds them to the loader
// in that order. A file that cannot be opened leaves an empty buffer in its place.
std::vector<std::vector<uint8_t>> readFiles(const std::string& folder) {
  std::vector<std::vector<uint8_t>> files;
  for (const char* name : {"level_animations.dat", "level_tiles.dat", "level_common.dat", "level.dat", "level_units.dat"}) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

void loadDatabase(benchmark::State& state, const std::string& folder) {
  // Read before the timed loop, so disk access stays out of the measurement.
  const std::vector<std::vector<uint8_t>> files = readFiles(folder);
  size_t bytes = 0;
  for (const auto& file : files) bytes += file.size();
  for (auto _ : state) {
    // Made anew in each iteration so that no pass adds to the last one's data; the five loads of a
    // pass share them, and building and destroying them is timed too.
    vorrak::LevelStores stores;
    vorrak::NameTableSet names;
    for (const auto& file : files) vorrak::loadLevelDatabase(file.data(), file.size(), stores, names, 2.0f);
    benchmark::DoNotOptimize(stores.levels.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // Total over the run: 10 iterations over 1,000 bytes give 10,000, from which the library derives
  // bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_LoadContentSet(benchmark::State& state) { loadDatabase(state, VORRAK_DATABASE_DIR); }
void BM_LoadContentSetTimes100(benchmark::State& state) { loadDatabase(state, VORRAK_SCALED_DATABASE_DIR); }

BENCHMARK(BM_LoadContentSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadContentSetTimes100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

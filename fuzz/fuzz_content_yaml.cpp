// The content compiler's YAML sources: the first input byte picks the file, the rest is its text;
// the other sources are absent. Every failure must be a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ContentCompiler.h"
#include "GxFuzzFiles.h"

namespace {
constexpr const char* kSources[] = {"tiles.yaml",     "units.yaml",    "abilities.yaml", "buffs.yaml",
                                    "auras.yaml",     "factions.yaml", "families.yaml",  "campaigns.yaml",
                                    "spawnlists.yaml", "themes.yaml",  "sheets.yaml",    "animations.yaml"};
constexpr size_t kSourceCount = sizeof(kSources) / sizeof(kSources[0]);
gxfuzz::MemoryFile* s_files[kSourceCount] = {};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (size_t i = 0; i < kSourceCount; ++i) s_files[i] = new gxfuzz::MemoryFile(kSources[i]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chosen = data[0] % kSourceCount;
  for (size_t i = 0; i < kSourceCount; ++i) s_files[i]->write(data + 1, i == chosen ? size - 1 : 0);
  vorrak::content::compileContent(gxfuzz::scratchFolder());
  return 0;
}

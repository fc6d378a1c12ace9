// The content compiler's Tiled map reader on one map file: whatever its size and layers claim,
// it reads within its bounds or answers a message.
#include <cstddef>
#include <cstdint>

#include "GxFuzzFiles.h"
#include "TmxMap.h"

namespace {
gxfuzz::MemoryFile* s_map = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  s_map = new gxfuzz::MemoryFile("one.tmx");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_map->write(data, size);
  vorrak::content::TmxMap map;
  vorrak::content::readTmxMap(s_map->path(), map);
  return 0;
}

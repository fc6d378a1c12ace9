// "animation_table.csv" loaded the way the game loads it, from the resource folder; the rows kept
// must be trimmed and must never chain transitions into a circle.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "GxFuzzFiles.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "units/AnimationTable.h"

namespace {

gxfuzz::MemoryFile* s_table = nullptr;

bool isTrimmed(const std::string& field) {
  return field.empty() || (!std::isspace(static_cast<unsigned char>(field.front())) &&
                           !std::isspace(static_cast<unsigned char>(field.back())));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The loader logs every refused line to standard output; libFuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  s_table = new gxfuzz::MemoryFile("animation_table.csv");
  gx::GxFileUtilsLinux::setResourceRootOverride(gxfuzz::scratchFolder());
  gx::GxFileUtils::purgeFileUtils();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_table->write(data, size);
  vorrak::loadAnimationTable();
  const std::vector<vorrak::AnimationTableEntry>& rows = vorrak::getAnimationTable();
  for (const vorrak::AnimationTableEntry& row : rows) {
    if (!isTrimmed(row.from) || !isTrimmed(row.to) || !isTrimmed(row.via)) __builtin_trap();
    if (row.via.empty() && !(row.mix > 0.0f)) __builtin_trap();
    // From a state that is none of them, a chain of transitions ends within the table's rows.
    std::string state = row.to;
    size_t hops = 0;
    while (const vorrak::AnimationTableEntry* next = vorrak::findAnimationTransition("\x01", state)) {
      if (next->via.empty()) break;
      state = next->via;
      if (++hops > rows.size()) __builtin_trap();
    }
  }
  return 0;
}

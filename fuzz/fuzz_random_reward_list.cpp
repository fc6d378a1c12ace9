// An arena random reward list's text, read into ids.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "battle/RandomRewardListLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t kept = 0;
  for (const std::string& id : vorrak::RandomRewardListLoaderFromFile::parseList(text)) {
    // Every id is a whole line of the text: never empty, no line end in it, no comment.
    if (id.empty() || id.front() == '#' || id.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    if (text.find(id) == std::string::npos) __builtin_trap();
    kept += id.size();
  }
  if (kept > size) __builtin_trap();
  return 0;
}

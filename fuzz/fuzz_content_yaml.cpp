// The content compiler's YAML sources one at a time: the input's first line names the source,
// the rest replaces its text in an otherwise complete content set, which the compiler's own entry
// then reads. Every failure must be a message, never a crash, and what compiles must load.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ContentFuzzSupport.h"

namespace {
contentfuzz::ContentFolder* s_folder = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The game's loaders log each record they refuse; libFuzzer reports on standard error.
  std::freopen("/dev/null", "w", stdout);
  s_folder = new contentfuzz::ContentFolder;
  // The set must compile whole, or every input would stop at the same first error.
  if (!s_folder->compile()) {
    std::fprintf(stderr, "the fuzz content set does not compile: %s\n",
                 vorrak::content::compileContent(gxfuzz::scratchFolder()).error.c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string::npos) return 0;
  const std::string name = input.substr(0, newline);
  for (const contentfuzz::Source& source : contentfuzz::yamlSources()) {
    if (name != source.name) continue;
    s_folder->set(source.name, input.substr(newline + 1));
    s_folder->compile();
    s_folder->set(source.name, source.text);
    return 0;
  }
  return -1;  // names no source: not worth keeping
}

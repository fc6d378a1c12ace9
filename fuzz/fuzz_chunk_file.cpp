// Whole save files ("ZQSV" and one record tree). What parses must write out and parse again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "base/GxAutoreleasePool.h"
#include "core/DataChunk.h"

// Refusals are logged to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (vorrak::DataChunk* root = vorrak::DataChunk::parseFile(data, size)) {
    std::ostringstream file;
    file << "ZQSV";
    if (!vorrak::DataChunk::write(root, file)) __builtin_trap();
    const std::string bytes = file.str();
    if (!vorrak::DataChunk::parseFile(bytes.data(), bytes.size())) __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

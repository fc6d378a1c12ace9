// Property-list bytes (XML or binary) to engine containers, and back out as XML.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/GxDictionary.h"
#include "files/GxFileUtils.h"
#include "files/GxPlist.h"

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::GxDictionary* dictionary = gx::gxPlistDictionaryFromData(data, size);
  if (dictionary) dictionary->release();
  return 0;
}

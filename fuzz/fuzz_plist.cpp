// Property-list bytes (XML or binary) to engine containers, and back out as XML.
#include <cstddef>
#include <cstdint>

#include "base/GxDictionary.h"
#include "files/GxFileUtils.h"
#include "files/GxPlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::GxDictionary* dictionary = gx::gxPlistDictionaryFromData(data, size);
  if (dictionary) dictionary->release();
  return 0;
}

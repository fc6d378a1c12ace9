// Bitmap-font file text to a font configuration.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "labels/GxBMFontConfiguration.h"

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* font = new gx::GxBMFontConfiguration();
  std::set<unsigned int>* characters =
      font->parseConfigString(std::string(reinterpret_cast<const char*>(data), size), "fuzz/font.fnt");
  if (characters) {
    for (unsigned int code : *characters) font->glyphForChar(code);
    font->kerningAmountForPair(65, 86);
    delete characters;
  }
  font->release();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

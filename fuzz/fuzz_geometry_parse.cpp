// Brace-notation point, size and rect texts as they come from property-list files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/GxGeometryParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  gx::GxPointParse(text.c_str());
  gx::GxSizeParse(text.c_str());
  gx::GxRectParse(text.c_str());
  return 0;
}

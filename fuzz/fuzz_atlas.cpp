// Atlas text to pages and regions, and every region's corners mapped into its page.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "skeletal/Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::unique_ptr<skeletal::Atlas> atlas =
      skeletal::Atlas::parse(std::string(reinterpret_cast<const char*>(data), size), "", &error);
  if (!atlas) return 0;
  for (const skeletal::AtlasRegion& region : atlas->regions()) {
    float u, v;
    region.mapToPage(0, 0, &u, &v);
    region.mapToPage(1, 1, &u, &v);
  }
  return 0;
}

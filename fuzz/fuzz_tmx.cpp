// TMX text to map, tileset, layer and object-group records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "tilemap_parallax_nodes/GxTMXXMLParser.h"

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // External tilesets resolve inside a folder that does not exist, so no real file is read.
  gx::GxTMXMapInfo::formatWithXML(text.c_str(), "/nonexistent-fuzz-resources");
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

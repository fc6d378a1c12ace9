// Two-column ';' text tables.
#include <cstddef>
#include <cstdint>

#include "core/StringHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vorrak::TextRows table = vorrak::parseTextTable(reinterpret_cast<const char*>(data), size);
  for (const auto& row : table) {
    // A line break left in the first column would mean that rows were split wrongly; an empty
    // table passes.
    if (row.first.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  }
  return 0;
}

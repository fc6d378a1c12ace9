// Properties text, read with '=' (rule files) and with ':' (save-bundle descriptions).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "solvane/gx/Properties.h"

// Parses the input afresh for each separator, converts every stored value to int, bool and float
// whatever its text looks like, then writes the table out with the same separator.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char separator : {'=', ':'}) {
    solvane::Properties properties;
    properties.loadFromString(text, separator);
    for (const auto& entry : properties.getTable()) {
      properties.getInt(entry.first, 0);
      properties.getBool(entry.first, false);
      properties.getFloat(entry.first, 0);
    }
    std::ostringstream written;
    properties.write(written, separator);
    solvane::Properties back;
    // Nothing compares the two tables; this only runs the parser over the writer's own output.
    back.loadFromString(written.str(), separator);
  }
  return 0;
}

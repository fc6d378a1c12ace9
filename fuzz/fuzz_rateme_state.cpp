// The rate-me dialog's legacy state file ("rateme.cfg"), of any length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/services/dialog/RateMeDialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto state = zqinternal::RateMeDialog::readLegacyState(std::string(reinterpret_cast<const char*>(data), size));
  if (size < 5 && state.rated) __builtin_trap();
  return 0;
}

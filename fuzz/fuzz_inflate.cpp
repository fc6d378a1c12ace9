// zlib or gzip streams in memory; the first byte picks a small starting buffer so growth is exercised.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/GxZipUtils.h"

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  unsigned char* out = nullptr;
  const unsigned int hint = 1u + data[0] * 64u;
  const unsigned int length =
      gx::ZipUtils::inflateMemoryWithHint(data + 1, static_cast<unsigned int>(size - 1), &out, hint);
  if (length != 0 && out == nullptr) __builtin_trap();
  delete[] out;
  return 0;
}

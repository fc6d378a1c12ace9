// base64 text of any bytes; the result must fit the buffer the decoder sized for it.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/GxBase64.h"

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  unsigned char* out = nullptr;
  const int length = gx::base64Decode(data, static_cast<unsigned int>(size), &out);
  if (length < 0 || static_cast<size_t>(length) > size * 3 / 4 + 1) __builtin_trap();
  if (out && length > 0) {
    volatile unsigned char last = out[length - 1];
    (void)last;
  }
  delete[] out;
  return 0;
}

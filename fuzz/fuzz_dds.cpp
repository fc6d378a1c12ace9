// DDS reader on arbitrary bytes: the compressed data it hands back must lie inside the input.
#include <cstdio>
#include <cstdlib>

#include "textures/GxDDSContainer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  gx::GxDDSContents contents;
  if (!gx::gxReadDDS(data, size, contents)) return 0;
  if (contents.data < data || contents.data + contents.dataLength != data + size) std::abort();
  volatile unsigned sum = 0;
  for (size_t i = 0; i < contents.dataLength; ++i) sum = sum + contents.data[i];
  return 0;
}

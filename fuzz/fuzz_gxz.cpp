// GXZ files (plain and scrambled) and gzip files, read through their file readers from a file
// whose contents live in memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "GxFuzzFiles.h"
#include "files/GxZipUtils.h"

namespace {

gxfuzz::MemoryFile* s_file = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The engine logs every refusal to standard output; libFuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  s_file = new gxfuzz::MemoryFile("fuzz.gxz");
  for (int i = 0; i < 4; ++i) gx::ZipUtils::gxSetPvrEncryptionKeyPart(i, 0x1234567u * (i + 1));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_file->write(data, size);
  unsigned char* out = nullptr;
  gx::ZipUtils::inflateGXZFile(s_file->path().c_str(), &out);
  std::free(out);
  out = nullptr;
  gx::ZipUtils::inflateGZipFile(s_file->path().c_str(), &out);
  std::free(out);
  return 0;
}

// GXZ files (plain and scrambled) and gzip files, read from a temporary file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/GxZipUtils.h"

namespace {

const std::string& scratchPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/gx-fuzz-gxz-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    for (int i = 0; i < 4; ++i) gx::ZipUtils::gxSetPvrEncryptionKeyPart(i, 0x1234567u * (i + 1));
    std::atexit([] { unlink(scratchPath().c_str()); });
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(scratchPath().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  unsigned char* out = nullptr;
  gx::ZipUtils::inflateGXZFile(scratchPath().c_str(), &out);
  std::free(out);
  out = nullptr;
  gx::ZipUtils::inflateGZipFile(scratchPath().c_str(), &out);
  std::free(out);
  return 0;
}

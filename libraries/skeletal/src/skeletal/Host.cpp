/*
 * Keeps one program-wide set of host callbacks and reads whole files through it, or through the C
 * library when no file callback is installed.
 */
#include "skeletal/Host.h"

#include <cstdio>
#include <cstdlib>

namespace skeletal {

namespace {

HostFunctions& installed() {
  static HostFunctions host;
  return host;
}

}  // namespace

void setHostFunctions(const HostFunctions& host) { installed() = host; }

const HostFunctions& hostFunctions() { return installed(); }

bool readHostFile(const std::string& path, std::string* out) {
  out->clear();
  if (installed().readRuntimeFile) {
    size_t length = 0;
    char* bytes = installed().readRuntimeFile(path, &length);
    if (!bytes) return false;
    out->assign(bytes, length);
    free(bytes);
    return true;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[16384];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out->append(buffer, got);
  // fread returns 0 both at the end and on an error; after an error `out` keeps the part already
  // read.
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace skeletal

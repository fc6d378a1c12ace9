// Property-list bytes (XML or binary) to engine containers, then written out as XML and read back.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/GxDictionary.h"
#include "files/GxFileUtils.h"
#include "files/GxPlist.h"

namespace {

std::string s_folder;
std::string s_file;

void removeScratch() {
  unlink(s_file.c_str());
  rmdir(s_folder.c_str());
}

}  // namespace

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  char pattern[] = "/tmp/gx-fuzz-plist-XXXXXX";
  if (mkdtemp(pattern)) {
    s_folder = pattern;
    s_file = s_folder + "/out.plist";
    std::atexit(removeScratch);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::GxDictionary* dictionary = gx::gxPlistDictionaryFromData(data, size);
  if (!dictionary) return 0;
  // Only what parsed into something reaches the writer, which keeps the file traffic low.
  if (!s_file.empty() && dictionary->count() > 0 && gx::gxPlistWriteDictionaryFile(dictionary, s_file)) {
    gx::GxDictionary* back = gx::gxPlistReadDictionaryFile(s_file);
    if (back) back->release();
  }
  dictionary->release();
  return 0;
}

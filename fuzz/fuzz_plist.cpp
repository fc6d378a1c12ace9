// Property-list bytes (XML or binary) to engine containers, then written out as XML and read back.
// Whatever the checks let through must stay within their limits in libplist's own tree.
#include <plist/plist.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/GxDictionary.h"
#include "files/GxFileUtils.h"
#include "files/GxPlist.h"
#include "files/GxPlistLimits.h"

namespace {

std::string s_folder;
std::string s_file;

void removeScratch() {
  unlink(s_file.c_str());
  rmdir(s_folder.c_str());
}

// Walks a libplist tree without recursion; aborts when it nests or counts more than the
// checks allow.
void checkTree(plist_t root, bool binary) {
  std::vector<std::pair<plist_t, int>> stack = {{root, 1}};
  unsigned long nodes = 0;
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    ++nodes;
    const plist_type type = plist_get_node_type(node);
    if (type != PLIST_DICT && type != PLIST_ARRAY) continue;
    if (depth > gx::kGxPlistMaxDepth) std::abort();
    if (type == PLIST_ARRAY) {
      for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
        stack.push_back({plist_array_get_item(node, i), depth + 1});
      continue;
    }
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    for (;;) {
      char* key = nullptr;
      plist_t item = nullptr;
      plist_dict_next_item(node, iterator, &key, &item);
      if (!key) break;
      std::free(key);
      ++nodes;
      stack.push_back({item, depth + 1});
    }
    std::free(iterator);
  }
  if (binary && nodes > gx::kGxPlistMaxNodes) std::abort();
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
  if (plist_t root = static_cast<plist_t>(gx::gxPlistParseTree(data, size))) {
    checkTree(root, size >= 8 && std::string(reinterpret_cast<const char*>(data), 8) == "bplist00");
    plist_free(root);
  }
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

// Linked into every benchmark program: when the program's fixture fails to load a file, picture,
// font or shader, the program says which and exits non-zero once it is done, so that no
// benchmark passes while measuring a scene drawn half empty.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "base/GxLog.h"

namespace {

// The beginnings of the engine's lines for what it could not load.
constexpr const char* kFailures[] = {
    "Get data from file(",   "Couldn't load",        "Couldn't create texture", "Couldn't add ",
    "Error parsing FNTfile", "Impossible to create font", "shader program refused",
};

std::atomic<int> g_failures{0};
std::mutex g_firstMutex;
std::string g_first;

void observe(const char* text) {
  for (const char* failure : kFailures) {
    if (!std::strstr(text, failure)) continue;
    if (g_failures++ == 0) {
      std::lock_guard<std::mutex> lock(g_firstMutex);
      g_first = text;
    }
    return;
  }
}

struct ResourceCheck {
  ResourceCheck() { gx::gxSetLogObserver(observe); }
  ~ResourceCheck() {
    gx::gxSetLogObserver(nullptr);
    if (g_failures == 0) return;
    std::fflush(stdout);
    std::fprintf(stderr, "bench: the fixture failed to load %d resource(s), the first: %s\n", g_failures.load(),
                 g_first.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
};

ResourceCheck g_check;

}  // namespace

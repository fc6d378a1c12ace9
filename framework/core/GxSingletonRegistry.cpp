/*
 * Keeps a process-wide list of singleton pointers and empties it at exit. Creating a singleton
 * appends it, and purgeAllSingletons() releases the entries from the back, then deletes those
 * registered meanwhile. The exit handler is installed during static initialisation.
 */
#include "framework/core/GxSingletonRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "base/GxLog.h"

namespace zqutil {

namespace {

std::vector<gx::GxObject*>& registry() {
  static auto* list = new std::vector<gx::GxObject*>();  // outlives every static destructor
  return *list;
}

std::string runtimeClassName(gx::GxObject* object) {
  const char* mangled = typeid(*object).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : mangled;
}

}  // namespace

void purgeAllSingletons() {
  auto& list = registry();
  // Indexes, not iterators: a destructor may create a singleton and grow the list.
  for (size_t i = list.size(); i-- > 0;) {
    gx::GxObject* object = list[i];
    // Cleared before the release, so nothing that runs in the destructor finds the dying object in
    // the list.
    list[i] = nullptr;
    if (object) object->release();
  }
  // Entries left now were added by destructors during the first pass.
  for (size_t i = list.size(); i-- > 0;) {
    gx::GxObject* object = list[i];
    if (!object) continue;
    list[i] = nullptr;
    gx::engineLog("WARNING: Deleting Singleton Object: %s", runtimeClassName(object).c_str());
    delete object;
  }
  list.clear();
  list.shrink_to_fit();
}

namespace {

const bool g_teardownRegistered = [] {
  registry();
  std::atexit(purgeAllSingletons);
  return true;
}();

}  // namespace

void registerSingleton(gx::GxObject* object) { registry().push_back(object); }

void unregisterSingleton(gx::GxObject* object) {
  if (!object) return;
  auto& list = registry();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == object) {
      list.erase(it);
      return;
    }
  }
}

unsigned int registeredSingletonCount() {
  unsigned int count = 0;
  // Slots emptied by a running purge are null and not counted.
  for (gx::GxObject* object : registry()) count += object ? 1 : 0;
  return count;
}

}  // namespace zqutil

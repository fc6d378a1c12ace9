#ifndef ZQUTIL_GXSINGLETONREGISTRY_H
#define ZQUTIL_GXSINGLETONREGISTRY_H

#include "base/GxObject.h"

namespace zqutil {

/// Remembers a singleton (not retained) so it is released at process exit.
void registerSingleton(gx::GxObject* object);
/// Forgets the first entry of the object; unknown objects and null are ignored.
void unregisterSingleton(gx::GxObject* object);
/// Number of singletons still registered.
unsigned int registeredSingletonCount();
/// Releases every registered singleton, last registered first. The process's exit does it too,
/// but by then static objects the singletons use may be gone: the application calls it first.
void purgeAllSingletons();

/// Lazily created framework singleton, released at exit unless purged before.
/// With `CallInit`, the instance's init() runs right after construction.
template <typename T, bool CallInit = false>
class GxSingleton : public gx::GxObject {
 public:
  static T* getInstance() {
    if (!s_instance) {
      s_instance = new T();
      registerSingleton(s_instance);
      if constexpr (CallInit) s_instance->init();
    }
    return s_instance;
  }

  static bool hasInstance() { return s_instance != nullptr; }

  static void purgeInstance() {
    if (!s_instance) return;
    T* instance = s_instance;
    unregisterSingleton(instance);
    s_instance = nullptr;
    delete instance;
  }

  ~GxSingleton() override {
    // Released by the exit teardown: nothing must point at the dead instance.
    if (s_instance == this) s_instance = nullptr;
  }

 private:
  static T* s_instance;
};

template <typename T, bool CallInit>
T* GxSingleton<T, CallInit>::s_instance = nullptr;

}  // namespace zqutil

#endif

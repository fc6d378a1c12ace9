// Script chunks as the module loader reads them from files: plain or carrying the encryption sign.
// Chunks are only loaded, never run.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/GxAutoreleasePool.h"
#include "lua/GxLuaStack.h"

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static gx::GxLuaStack* stack = [] {
    gx::GxLuaStack* s = gx::GxLuaStack::create();
    s->retain();
    s->setXXTEAKeyAndSign("fuzz-key", "GXSIGN");
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    return s;
  }();
  stack->loadBuffer(stack->getLuaState(), reinterpret_cast<const char*>(data), size, "fuzz");
  stack->clean();
  return 0;
}

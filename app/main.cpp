// Process entry. The application shell grows here as the engine's platform layer lands.
#include <cstdio>

#include "base/GxAutoreleasePool.h"
#include "base/GxLog.h"

int main(int argc, char** argv) {
  gx::engineLog("vorrak starting");
  gx::GxAutoreleasePoolStack::purgeSharedStack();
  return 0;
}

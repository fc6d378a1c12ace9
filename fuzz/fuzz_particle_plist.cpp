// Property-list bytes to a particle emitter, then a few simulation steps.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxDictionary.h"
#include "files/GxPlist.h"
#include "particle_nodes/GxParticleSystem.h"
#include "textures/GxTextureCache.h"

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::GxDictionary* dictionary = gx::gxPlistDictionaryFromData(data, size);
  if (!dictionary) return 0;
  auto* system = new gx::GxParticleSystem();
  if (system->initWithDictionary(dictionary, "fuzz/")) {
    for (int i = 0; i < 3; ++i) system->update(0.25f);
  }
  // The scheduler holds every initialised system until it is unscheduled.
  system->unscheduleUpdate();
  system->release();
  dictionary->release();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  // Embedded pictures are cached under names of the input; start each run without them.
  gx::GxTextureCache::purgeSharedTextureCache();
  return 0;
}

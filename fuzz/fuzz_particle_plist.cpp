// Property-list bytes to a quad particle system under a headless GL context: a few simulation
// steps drawn on their own, then inside a batch node of the system's texture, then alone again.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GxFuzzHeadless.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxDictionary.h"
#include "files/GxPlist.h"
#include "particle_nodes/GxParticleBatchNode.h"
#include "particle_nodes/GxParticleSystemQuad.h"
#include "textures/GxTextureCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The engine logs every refusal to standard output; libFuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  gxfuzz::openHeadlessEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gx::GxDictionary* dictionary = gx::gxPlistDictionaryFromData(data, size);
  auto* system = new gx::GxParticleSystemQuad();
  if (system->initWithDictionary(dictionary, "fuzz/")) {
    for (int i = 0; i < 2; ++i) {
      system->update(0.25f);
      system->visit();
    }
    if (gx::GxTexture2D* texture = system->getTexture()) {
      gx::GxParticleBatchNode* batch = gx::GxParticleBatchNode::createWithTexture(texture, 16);
      batch->addChild(system);
      system->update(0.25f);
      batch->visit();
      batch->removeChild(system, false);
      system->update(0.25f);
      system->visit();
    }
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

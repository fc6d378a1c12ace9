// "config.plist" bytes through the framework configuration: feature names, dictionaries and values.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/GxAutoreleasePool.h"
#include "base/GxDictionary.h"
#include "framework/core/Configuration.h"

// Loads the input as a property list into a new configuration, then asks for the name and the
// "url" value of each key in a fixed list. Results are not checked, so only a crash or a sanitizer
// report fails.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The last key lacks the "config.key." prefix the others share, so lookup is tried outside that
  // pattern too.
  static const char* const keys[] = {"config.key.ads",
                                     "config.key.facebook",
                                     "config.key.rateme",
                                     "config.key.online.plist",
                                     "config.key.interstitial.manager",
                                     "raw.feature"};
  auto* config = new zqutil::Configuration();
  config->load(gx::GxDictionary::createWithData(data, size));
  for (const char* key : keys) {
    config->getFeatureName(key);
    config->getFeatureValue(key, "url");
  }
  config->release();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  return 0;
}

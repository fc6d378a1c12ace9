// The video ad network's sandbox: JSON text to zones, each within its limits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/services/interstitial/platform/AdSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqplatform::AdSandbox sandbox;
  std::string error;
  const bool read = zqplatform::parseAdSandbox(std::string(reinterpret_cast<const char*>(data), size), sandbox, error);
  // A refused text must leave no zones or application behind and must give a reason.
  if (!read && (!sandbox.zones.empty() || !sandbox.application.empty() || error.empty())) __builtin_trap();
  if (read && sandbox.application.empty()) __builtin_trap();
  for (const zqplatform::AdSandboxZone& zone : sandbox.zones) {
    if (zone.id.empty() || zone.reward < 0 || zone.reward > 1000000) __builtin_trap();
    // Negating the accepted range makes a NaN trap too, since it fails every comparison; tests for
    // < 0 or > 3600 would let it through.
    if (!(zone.loadSeconds >= 0 && zone.loadSeconds <= 3600 && zone.videoSeconds >= 0 && zone.videoSeconds <= 3600))
      __builtin_trap();
    // Compares addresses, so two zones sharing an id trap: the lookup can return only one of them.
    if (sandbox.findZone(zone.id) != &zone) __builtin_trap();
  }
  return 0;
}

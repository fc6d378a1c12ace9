// "device.sav", the installation's device id, as the profile reads it.
#include <cstddef>
#include <cstdint>

#include "ProfileFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  profilefuzz::writeInput(vorrak::SaveGames::getWritableDir() + "/device.sav", data, size);
  profilefuzz::loadProfile();
  vorrak::PlayerProfile::getInstance()->getDeviceId();
  return 0;
}

// "onlinecfg.sav", the stored online configuration, as the profile reads it at start.
#include <cstddef>
#include <cstdint>

#include "ProfileFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  profilefuzz::writeInput(vorrak::SaveGames::getWritableDir() + "/onlinecfg.sav", data, size);
  profilefuzz::loadProfile();
  return 0;
}

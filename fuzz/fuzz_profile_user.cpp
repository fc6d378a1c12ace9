// "user.sav" as the profile reads it at start, of any stored version.
#include <cstddef>
#include <cstdint>

#include "ProfileFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  profilefuzz::writeInput(vorrak::SaveGames::getFilePath("user.sav"), data, size);
  profilefuzz::loadProfile();
  return 0;
}

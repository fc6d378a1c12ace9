// "sounds/soundmap" loaded the way the map loads it, from the resource folder: every pair kept
// must be trimmed, non-empty and free of line breaks.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "GxFuzzFiles.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "map/SoundMap.h"

namespace {

gxfuzz::MemoryFile* s_soundMap = nullptr;

bool isCleanField(const std::string& field) {
  return !field.empty() && !std::isspace(static_cast<unsigned char>(field.front())) &&
         !std::isspace(static_cast<unsigned char>(field.back())) && field.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Skipped lines are logged to standard output; libFuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  std::filesystem::create_directories(gxfuzz::scratchFolder() + "sounds");
  s_soundMap = new gxfuzz::MemoryFile("sounds/soundmap");
  gx::GxFileUtilsLinux::setResourceRootOverride(gxfuzz::scratchFolder());
  gx::GxFileUtils::purgeFileUtils();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_soundMap->write(data, size);
  for (const auto& [object, sound] : vorrak::loadSoundMap()) {
    if (!isCleanField(object) || !isCleanField(sound)) __builtin_trap();
  }
  return 0;
}

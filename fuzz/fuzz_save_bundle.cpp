// A save bundle from the cloud, which may come from another device: read as the cloud layer
// reads it (one tree, the padding after it ignored), and when it is valid, applied. Whatever it
// holds, only the save folder's own files may change.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "ProfileFuzzSupport.h"
#include "data/LevelDatabase.h"
#include "data/SaveGameBundle.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  // A roster of two, so that character records find someone to apply to.
  vorrak::levelStores().units = std::vector<vorrak::UnitData>(2);
  vorrak::levelStores().units[0].id = "knight";
  vorrak::levelStores().units[1].id = "archer";
  for (vorrak::UnitData& unit : vorrak::levelStores().units) unit.role = 1;  // role 0 has no character
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  vorrak::DataChunk* bundle = vorrak::DataChunk::read(in);
  if (vorrak::SaveGameBundle::isValid(bundle)) {
    vorrak::SaveGameBundle::apply(bundle);
    for (const auto& entry : std::filesystem::directory_iterator(vorrak::SaveGames::getWritableDir())) {
      const std::string name = entry.path().filename().string();
      if (name != "savegames" && name != "onlinecfg.sav" && name != "device.sav" && name != "UserDefaults.plist" &&
          name != "ach.progress" && name != "profile.lock" && name != "notifications.plist") {
        __builtin_trap();
      }
    }
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

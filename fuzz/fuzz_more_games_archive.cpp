// The downloaded more-games archive, unpacked into a scratch folder: nothing may land outside it.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/services/moregames/platform/MoreGamesArchive.h"
#include "framework/services/moregames/platform/MoreGamesSettings.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "fuzz-more-games-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
};

Scratch& scratch() {
  static Scratch folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path archive = scratch().root / "page.zip";
  const fs::path inside = scratch().root / "inside";
  const fs::path out = inside / "out";
  std::error_code ignored;
  fs::remove_all(inside, ignored);
  fs::create_directories(out);
  std::ofstream(archive, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  // The game's own limits.
  zqplatform::MoreGamesArchive::unpack(archive.string(), out.string(), zqplatform::MoreGamesSettings().archiveLimits);
  // Everything written stays below the folder it was unpacked into.
  for (const auto& entry : fs::directory_iterator(inside))
    if (entry.path() != out) __builtin_trap();
  return 0;
}

// Shared by the save-file targets: the writable folder in a fresh folder (in memory where the
// system offers one), removed at exit with the profile and roster that read from it.
#ifndef VORRAK_FUZZ_PROFILEFUZZSUPPORT_H
#define VORRAK_FUZZ_PROFILEFUZZSUPPORT_H

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/GxAutoreleasePool.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "party/Group.h"

namespace profilefuzz {

inline std::string& folder() {
  static std::string path;
  return path;
}

inline void tearDown() {
  vorrak::PlayerProfile::purgeInstance();
  vorrak::Group::purgeInstance();
  std::error_code ignored;
  std::filesystem::remove_all(folder(), ignored);
}

/// Logs go to standard output, which is silenced; libFuzzer reports on standard error.
inline void setUp() {
  std::freopen("/dev/null", "w", stdout);
  const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/fuzz-profile-XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  folder() = pattern;
  setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
  std::atexit(tearDown);
}

/// Replaces a file with the input bytes.
inline void writeInput(const std::string& path, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

/// The input's parts between the lines "--", for targets that feed several records.
inline std::vector<std::string> splitParts(const std::string& bytes) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t found = bytes.find("--\n"); found != std::string::npos; found = bytes.find("--\n", start)) {
    parts.push_back(bytes.substr(start, found - start));
    start = found + 3;
  }
  parts.push_back(bytes.substr(start));
  return parts;
}

/// A profile read from the save files as they are now.
inline void loadProfile() {
  vorrak::PlayerProfile::purgeInstance();
  vorrak::PlayerProfile::getInstance();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
}

}  // namespace profilefuzz

#endif

/*
 * Works out the per-user data and cache folders from the environment, creating them on the way.
 * Each call reads the environment again, and a folder that cannot be created is logged but its
 * path is still returned.
 */
#include "files/GxUserDirectories.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/GxLog.h"

namespace gx {

namespace {

constexpr const char* kGameFolder = "vorrak/";

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset.
  if (home && *home) return home;
  if (const passwd* entry = getpwuid(getuid())) {
    if (entry->pw_dir) return entry->pw_dir;
  }
  return "/tmp";
}

// XDG says relative values are to be ignored.
std::string userDirectory(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::string base = (value && *value == '/') ? value : homeDirectory() + fallback;
  // The result ends in a slash, so callers can append a file name directly.
  if (base.back() != '/') base += '/';
  std::string path = base + kGameFolder;
  if (!gxCreateDirectories(path)) engineLog("gx: could not create folder %s", path.c_str());
  return path;
}

}  // namespace

bool gxCreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  // For "/a/b/" this makes "/a", then "/a/b"; starting at 1 skips the root.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos || slash + 1 >= path.size()) break;
  }
  // EEXIST also covers a plain file of that name.
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string gxUserDataDirectory() { return userDirectory("XDG_DATA_HOME", "/.local/share/"); }

std::string gxUserCachesDirectory() { return userDirectory("XDG_CACHE_HOME", "/.cache/"); }

}  // namespace gx

#ifndef ZQINTERNAL_TESTS_MOREGAMESTESTSUPPORT_H
#define ZQINTERNAL_TESTS_MOREGAMESTESTSUPPORT_H

#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GxTempDir.h"
#include "files/GxUserDefault.h"

namespace zqtest {

/// The bytes of a zip archive holding the (name, content) entries, stored with deflate.
inline std::string makeZip(const gxtest::TempDir& scratch,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
  const std::string path = scratch.file("built.zip");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, content] : entries) {
    zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

/// Points the writable folder (and with it "mg" and the user defaults) at a fresh temporary
/// folder for the scope.
class WritableFolder {
 public:
  WritableFolder() {
    setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
    gx::GxUserDefault::purgeSharedUserDefault();
  }
  ~WritableFolder() {
    gx::GxUserDefault::purgeSharedUserDefault();
    unsetenv("XDG_DATA_HOME");
  }
  /// The game's writable folder, ending in "/".
  std::string documents() const { return m_dir.path() + "vorrak/"; }
  std::string moreGames(const std::string& file = "") const { return documents() + "mg/" + file; }
  const gxtest::TempDir& scratch() const { return m_dir; }

 private:
  gxtest::TempDir m_dir;
};

}  // namespace zqtest

#endif

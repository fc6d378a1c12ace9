#ifndef GX_TESTS_GXTEMPDIR_H
#define GX_TESTS_GXTEMPDIR_H

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gxtest {

/// A fresh temporary folder, removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gx-test-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The folder, ending in "/".
  std::string path() const { return m_path + "/"; }
  /// The full path of a file in the folder.
  std::string file(const std::string& relative) const { return path() + relative; }

  /// Writes a file (creating its folders) and returns its full path.
  std::string write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path full = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << bytes;
    return full.string();
  }

 private:
  std::string m_path;
};

}  // namespace gxtest

#endif

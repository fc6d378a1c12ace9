#ifndef VORRAK_TESTS_CORE_SAVEFOLDER_H
#define VORRAK_TESTS_CORE_SAVEFOLDER_H

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vorraktest {

/// A fresh folder for save files, removed at the end of the scope. It lies in memory when the
/// system offers a tmpfs, so the syncs of every save cost little.
class SaveFolder {
 public:
  SaveFolder() {
    const std::string base =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/vorrak-save-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~SaveFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  bool valid() const { return !m_path.empty(); }
  /// The full path of a file in the folder.
  std::string file(const std::string& relative) const { return m_path + "/" + relative; }
  /// Writes a file (creating its folders) and returns its full path.
  std::string write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path full = file(relative);
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << bytes;
    return full.string();
  }
  /// A file's bytes, or "(missing)".
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(missing)";
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  std::string m_path;
};

}  // namespace vorraktest

#endif

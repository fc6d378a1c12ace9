#ifndef GX_FUZZ_GXFUZZFILES_H
#define GX_FUZZ_GXFUZZFILES_H

// Files for targets that read through the engine's file code: a scratch folder, and files in it
// whose contents live in memory, so that writing each input costs no disk traffic.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace gxfuzz {

/// This process's scratch folder (with a trailing "/"), removed with its contents at exit. The
/// path is never freed, so the removal at exit can still read it.
inline const std::string& scratchFolder() {
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "gx-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchFolder(), ignored);
    });
    return new std::string(pattern + "/");
  }();
  return *folder;
}

/// A file of the scratch folder, `name`, that is a link to an anonymous memory file: the engine
/// opens it by its path like any other file, and each input replaces its contents.
class MemoryFile {
 public:
  explicit MemoryFile(const std::string& name) : m_path(scratchFolder() + name) {
    m_descriptor = memfd_create(name.c_str(), 0);
    const std::string target = "/proc/self/fd/" + std::to_string(m_descriptor);
    if (m_descriptor < 0 || symlink(target.c_str(), m_path.c_str()) != 0) std::abort();
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  void write(const void* data, size_t size) {
    if (ftruncate(m_descriptor, 0) != 0) std::abort();
    if (size > 0 && pwrite(m_descriptor, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
  int m_descriptor = -1;
};

}  // namespace gxfuzz

#endif

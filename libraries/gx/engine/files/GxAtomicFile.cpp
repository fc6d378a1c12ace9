/*
 * Replaces a file so that readers see either the old content or the new, never a mixture. The
 * order carries the guarantee: the bytes are written and flushed before the rename, and the folder
 * is flushed after it.
 */
#include "files/GxAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/GxLog.h"

namespace gx {

bool gxWriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void gxSyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
  const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool gxWriteFileAtomically(const std::string& path, const void* data, size_t size) {
  if (path.empty() || (!data && size > 0)) return false;
  std::vector<char> temporary(path.begin(), path.end());
  const char suffix[] = ".tmp-XXXXXX";
  // sizeof counts the terminating null, which mkstemp needs; it replaces the X characters in this
  // buffer, so later calls use the real name.
  temporary.insert(temporary.end(), suffix, suffix + sizeof(suffix));

  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    engineLog("gx: could not write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  ::fchmod(fd, 0644);
  bool ok = gxWriteAll(fd, data, size);
  // Saved at once, because close and unlink may overwrite errno before it is logged.
  int error = ok ? 0 : errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.data(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.data());
    engineLog("gx: could not write %s: %s", path.c_str(), std::strerror(error));
    return false;
  }
  gxSyncFolderOf(path);
  return true;
}

}  // namespace gx

#include "data/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/GxUserDirectories.h"

namespace vorrak {

namespace {

constexpr const char* kLockFile = "profile.lock";

ProfileLock s_profileLock;
std::string s_temporaryFolder;

std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

/// A new empty folder under $TMPDIR (else /tmp); empty when none could be made.
std::string makeTemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = withSlash(base && *base == '/' ? base : "/tmp") + "vorrak-profile-XXXXXX";
  if (!mkdtemp(pattern.data())) return std::string();
  return pattern;
}

}  // namespace

ProfileLock::~ProfileLock() { release(); }

ProfileLock::Result ProfileLock::acquire(const std::string& folder, std::string* reason) {
  if (isHeld()) return Result::kHeld;
  const std::string path = withSlash(folder) + kLockFile;
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    if (reason) *reason = std::strerror(errno);
    return Result::kFailed;
  }
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(descriptor);
    if (error == EWOULDBLOCK) return Result::kBusy;
    if (reason) *reason = std::strerror(error);
    return Result::kFailed;
  }
  m_descriptor = descriptor;
  return Result::kHeld;
}

void ProfileLock::release() {
  if (m_descriptor < 0) return;
  // Closing the only descriptor of the file ends its lock.
  close(m_descriptor);
  m_descriptor = -1;
}

ProfileFolderChoice chooseProfileFolder(bool wanted) {
  ProfileFolderChoice choice;
  if (wanted) {
    const std::string folder = gx::gxUserDataDirectory();
    std::string reason;
    switch (s_profileLock.acquire(folder, &reason)) {
      case ProfileLock::Result::kHeld:
        return choice;
      case ProfileLock::Result::kBusy:
        choice.notice = "the profile in " + folder + " is in use by another game; this one runs without saving it";
        break;
      case ProfileLock::Result::kFailed:
        choice.notice = "the profile in " + folder + " cannot be locked (" + reason + "); this one runs without saving it";
        break;
    }
  }
  s_temporaryFolder = makeTemporaryFolder();
  // Without a temporary folder no folder can be made below the one named (not a folder): the
  // saves then fail and say so, and the player's files stay untouched.
  setenv("XDG_DATA_HOME", s_temporaryFolder.empty() ? "/dev/null" : s_temporaryFolder.c_str(), 1);
  choice.temporary = true;
  return choice;
}

void endProfileFolder() {
  s_profileLock.release();
  if (s_temporaryFolder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(s_temporaryFolder, ignored);
  s_temporaryFolder.clear();
}

}  // namespace vorrak

#ifndef VORRAK_DATA_PROFILELOCK_H
#define VORRAK_DATA_PROFILELOCK_H

#include <string>

namespace vorrak {

/// An exclusive hold on a profile folder for as long as the object lives, so that two games
/// never write one player's files at once. The lock is the system's advisory lock on the file
/// "profile.lock" in the folder; it goes with the process, however the process ends.
class ProfileLock {
 public:
  enum class Result { kHeld, kBusy, kFailed };

  ProfileLock() = default;
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  /// Tries the lock without waiting; kBusy when another holder has it, kFailed (with the
  /// system's reason in `reason`) when the lock file cannot be opened.
  Result acquire(const std::string& folder, std::string* reason = nullptr);
  void release();
  bool isHeld() const { return m_descriptor >= 0; }

 private:
  int m_descriptor = -1;
};

/// Where this process keeps the player's files.
struct ProfileFolderChoice {
  bool temporary = false;  ///< the files go to a throwaway folder, removed at the end
  std::string notice;      ///< one line for the console, or empty
};

/// Takes the player's profile folder for this process when `wanted` and its lock is free; else
/// points the process at a fresh temporary folder of its own (so nothing of the player's is
/// written). The lock and the temporary folder last until `endProfileFolder`.
ProfileFolderChoice chooseProfileFolder(bool wanted);
/// Lets go of the lock and removes a temporary folder.
void endProfileFolder();

}  // namespace vorrak

#endif

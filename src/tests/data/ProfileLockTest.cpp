/*
 * Checks that one holder at a time can own a profile folder, and how the game picks its folder
 * with that lock. The fixture redirects XDG_DATA_HOME, which is both where the profile is looked
 * up and where the choice of a temporary folder becomes visible. Lower tests use ProfileLock
 * directly, and the later ones pair chooseProfileFolder with endProfileFolder while a separate
 * lock plays the other game.
 */
#include "data/ProfileLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GxTempDir.h"

namespace profile_lock_test {
namespace {

/// Points the user data folder at a temporary one for the test and back afterwards.
class ProfileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. The flag beside
    // it tells an unset variable from an empty one, so that TearDown can restore either.
    m_before = before ? before : "";
    m_hadBefore = before != nullptr;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    std::filesystem::create_directories(profile());
  }
  void TearDown() override {
    // The choice belongs to the whole process, so it is ended here even when a failed assertion
    // left the test early, and before the variable is put back.
    vorrak::endProfileFolder();
    if (m_hadBefore) {
      setenv("XDG_DATA_HOME", m_before.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  std::string profile() const { return home.path() + "vorrak/"; }

  gxtest::TempDir home;

 private:
  std::string m_before;
  bool m_hadBefore = false;
};

TEST_F(ProfileLockTest, OneHolderAtATimeAcrossProcessesAndFreeOnceReleased) {
  vorrak::ProfileLock first;
  ASSERT_EQ(first.acquire(profile()), vorrak::ProfileLock::Result::kHeld);
  // A second lock object in the same process must be refused too, which a lock owned per process,
  // such as a POSIX record lock, would not do.
  vorrak::ProfileLock second;
  EXPECT_EQ(second.acquire(profile()), vorrak::ProfileLock::Result::kBusy);

  // Another process finds it taken as well.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    vorrak::ProfileLock other;
    // _exit skips destructors and exit handlers, so the child cannot delete the temporary folder
    // the parent still uses. The exit code carries the answer back.
    _exit(other.acquire(profile()) == vorrak::ProfileLock::Result::kBusy ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  first.release();
  // An object that was refused earlier can try again once the holder has let go.
  EXPECT_EQ(second.acquire(profile()), vorrak::ProfileLock::Result::kHeld);
}

TEST_F(ProfileLockTest, AFolderThatCannotHoldTheLockFileIsAFailureWithItsReason) {
  vorrak::ProfileLock lock;
  std::string reason;
  // The folder was never created, and acquire reports that as kFailed, distinct from kBusy,
  // instead of creating it.
  EXPECT_EQ(lock.acquire(home.path() + "missing/", &reason), vorrak::ProfileLock::Result::kFailed);
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(lock.isHeld());
}

TEST_F(ProfileLockTest, TheGameTakesTheFreeProfileAndASecondOneRunsInAFolderOfItsOwn) {
  const vorrak::ProfileFolderChoice taken = vorrak::chooseProfileFolder(true);
  EXPECT_FALSE(taken.temporary);
  EXPECT_EQ(taken.notice, "");
  EXPECT_EQ(std::string(std::getenv("XDG_DATA_HOME")), home.path());
  vorrak::ProfileLock other;
  EXPECT_EQ(other.acquire(profile()), vorrak::ProfileLock::Result::kBusy) << "the game holds its profile";
  vorrak::endProfileFolder();

  // While another game holds the profile, this one says so in one line and writes elsewhere.
  ASSERT_EQ(other.acquire(profile()), vorrak::ProfileLock::Result::kHeld);
  const vorrak::ProfileFolderChoice second = vorrak::chooseProfileFolder(true);
  EXPECT_TRUE(second.temporary);
  EXPECT_NE(second.notice.find("in use by another game"), std::string::npos) << second.notice;
  EXPECT_EQ(second.notice.find('\n'), std::string::npos);
  // Copied before endProfileFolder, because the path is still needed afterwards to check that the
  // folder has gone.
  const std::string own = std::getenv("XDG_DATA_HOME");
  EXPECT_NE(own, home.path());
  EXPECT_TRUE(std::filesystem::is_directory(own));
  vorrak::endProfileFolder();
  EXPECT_FALSE(std::filesystem::exists(own)) << "the folder of its own goes at the end";
}

TEST_F(ProfileLockTest, AProcessThatWantsNoProfileWritesInAFolderOfItsOwnQuietly) {
  const vorrak::ProfileFolderChoice choice = vorrak::chooseProfileFolder(false);
  EXPECT_TRUE(choice.temporary);
  // Having asked for no profile, the process gets a temporary folder without a notice, unlike the
  // busy case.
  EXPECT_EQ(choice.notice, "");
  EXPECT_NE(std::string(std::getenv("XDG_DATA_HOME")), home.path());
  vorrak::ProfileLock lock;
  EXPECT_EQ(lock.acquire(profile()), vorrak::ProfileLock::Result::kHeld) << "it leaves the profile alone";
}

}  // namespace
}  // namespace profile_lock_test

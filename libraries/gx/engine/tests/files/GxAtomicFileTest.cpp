/*
 * Checks that an atomic write either replaces the whole file or fails and leaves the old contents
 * in place. Counting the directory entries afterwards shows that no temporary file stays behind in
 * either case.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "GxFilesTestSupport.h"
#include "GxTestSupport.h"
#include "files/GxAtomicFile.h"

namespace {

size_t filesIn(const std::string& dir) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
  return count;
}

TEST(GxAtomicFile, ReplacesTheFileWhole) {
  gxtest::TempDir dir;
  const std::string path = dir.write("save.dat", "old contents");
  ASSERT_TRUE(gx::gxWriteFileAtomically(path, "new", 3));
  EXPECT_EQ(gxtest::readFile(path), "new");
  EXPECT_EQ(filesIn(dir.path()), 1u);
}

// A disk that fills up half-way through the write: the file-size limit makes write() fail
// the way a full disk would, even for root.
TEST(GxAtomicFile, FailedWriteLeavesTheOldFileAndNoTemporary) {
  gxtest::TempDir dir;
  const std::string path = dir.write("save.dat", "old contents");
  const std::string big(64 * 1024, 'x');

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Lowering just the soft limit lets the process raise it again afterwards. The 64 KiB payload is
  // far beyond these 1024 bytes.
  small.rlim_cur = 1024;
  // By default SIGXFSZ ends the process; while it is ignored, write() returns an error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = true;
  const std::string log =
      gxtest::captureStdout([&] { written = gx::gxWriteFileAtomically(path, big.data(), big.size()); });
  // The limit and the signal handler are process-wide, so both are restored before the checks read
  // files again.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_NE(log.find("gx: could not write " + path), std::string::npos) << log;
  EXPECT_EQ(gxtest::readFile(path), "old contents");
  EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(GxAtomicFile, MissingFolderFails) {
  gxtest::TempDir dir;
  gxtest::captureStdout([&] { EXPECT_FALSE(gx::gxWriteFileAtomically(dir.path() + "none/x", "a", 1)); });
}

}  // namespace

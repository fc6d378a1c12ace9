/*
 * Runs the file helpers against real files, with a fresh TempDir for each test that touches the
 * disk. Results are checked through isDirectory and contents, which use stat and ifstream
 * directly, so the helpers are not used to prove themselves. Refusals matter as much as successes:
 * several checks make sure that a failed call left the existing files alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "GxTempDir.h"
#include "core/FileHelpers.h"

namespace {

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing file gives an empty string, just as an empty file does.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Lets listings be compared without relying on the order in which the folder is read.
std::vector<std::string> sorted(std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(FileHelpersTest, CreateDirectoriesStopsAtTheLastSlash) {
  gxtest::TempDir folder;
  // What follows the last slash counts as a file name, so a/b is made and c is not; with the
  // closing slash in x/y/ the last folder is made too.
  EXPECT_TRUE(vorrak::createDirectories(folder.file("a/b/c")));
  EXPECT_TRUE(isDirectory(folder.file("a/b")));
  EXPECT_FALSE(isDirectory(folder.file("a/b/c")));
  EXPECT_TRUE(vorrak::createDirectories(folder.file("x/y/")));
  EXPECT_TRUE(isDirectory(folder.file("x/y")));
  EXPECT_TRUE(vorrak::createDirectories(folder.file("x/y/")));  // existing folders are fine

  // A plain file where a folder is needed makes the call fail.
  folder.write("file", "");
  EXPECT_FALSE(vorrak::createDirectories(folder.file("file/sub/")));
  EXPECT_FALSE(vorrak::createDirectories("/proc/no-such-folder/x/"));
}

TEST(FileHelpersTest, CopyFileReportsFailure) {
  gxtest::TempDir folder;
  const std::string source = folder.write("source", std::string(100000, 's'));
  const std::string target = folder.write("target", "old");
  EXPECT_FALSE(vorrak::copyFile(source, source));
  // The target still holds "old" afterwards, so a missing source must be noticed before the target
  // is emptied.
  EXPECT_FALSE(vorrak::copyFile(folder.file("missing"), target));
  EXPECT_EQ(contents(target), "old");
  EXPECT_FALSE(vorrak::copyFile(source, folder.file("no/such/folder")));
  EXPECT_TRUE(vorrak::copyFile(source, target));
  EXPECT_EQ(contents(target), std::string(100000, 's'));
}

TEST(FileHelpersTest, RenamesRemovesAndReads) {
  gxtest::TempDir folder;
  const std::string from = folder.write("from", "bytes");
  EXPECT_TRUE(vorrak::renameFile(from, folder.file("to")));
  EXPECT_FALSE(vorrak::renameFile(from, folder.file("to")));
  EXPECT_EQ(contents(folder.file("to")), "bytes");

  const vorrak::ByteArray read = vorrak::readFileData(folder.file("to"));
  EXPECT_EQ(std::string(read.begin(), read.end()), "bytes");
  // An empty file and a missing one both give an empty array, so the result alone does not tell
  // them apart.
  EXPECT_TRUE(vorrak::readFileData(folder.write("empty", "")).empty());
  testing::internal::CaptureStdout();
  EXPECT_TRUE(vorrak::readFileData(folder.file("missing")).empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a missing file is no error worth a log line";

  EXPECT_TRUE(vorrak::removeFile(folder.file("to")));
  EXPECT_FALSE(vorrak::removeFile(folder.file("to")));
}

TEST(FileHelpersTest, ListsAndRemovesTrees) {
  gxtest::TempDir folder;
  folder.write("d/one", "1");
  folder.write("d/two", "2");
  folder.write("d/sub/deep/three", "3");
  // The link points at the folder that contains d, so a removal that followed it would delete far
  // more than d.
  ASSERT_EQ(symlink(folder.path().c_str(), folder.file("d/link").c_str()), 0);

  // Listings hold full paths of one level: neither the file in sub/deep nor the link appears.
  const std::vector<std::string> files{folder.file("d/one"), folder.file("d/two")};
  EXPECT_EQ(sorted(vorrak::listFiles(folder.file("d"))), files);
  EXPECT_EQ(sorted(vorrak::listFiles(folder.file("d/"))), files);
  EXPECT_EQ(vorrak::listSubdirectories(folder.file("d")), std::vector<std::string>{folder.file("d/sub")});
  EXPECT_TRUE(vorrak::listFiles(folder.file("missing")).empty());

  // The link is neither a file nor a folder, so it stays and the folder cannot go.
  EXPECT_FALSE(vorrak::removeDirectory(folder.file("d")));
  EXPECT_TRUE(isDirectory(folder.path()));
  unlink(folder.file("d/link").c_str());
  EXPECT_TRUE(vorrak::removeDirectory(folder.file("d")));
  EXPECT_FALSE(isDirectory(folder.file("d")));
}

TEST(FileHelpersTest, PlainRelativePathsStayBelowTheirFolder) {
  // Empty, "." and ".." segments are refused wherever they stand, even in "a/..", which would not
  // leave the folder.
  const std::pair<const char*, bool> rows[] = {
      {"quest.lua", true},  {"sub/quest.lua", true}, {"", false},          {"/etc/passwd", false},
      {"../x.lua", false},  {"a/../../x", false},    {"a/..", false},      {"a//b", false},
      {"a\\b", false},      {"./x", false},          {"x/", false},        {"..", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first);
    EXPECT_EQ(vorrak::isPlainRelativePath(row.first), row.second);
  }
  // The length is given because a C string would end at the zero byte and test only "a".
  EXPECT_FALSE(vorrak::isPlainRelativePath(std::string("a\0b", 3)));
}

}  // namespace

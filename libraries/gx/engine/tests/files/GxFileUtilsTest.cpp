/*
 * Checks how file names are resolved to paths and how file and zip contents are read. A name first
 * passes through the optional lookup dictionary, then each search path is tried with each
 * resolution folder, and a path that was found is cached. The fixture points the shared singleton
 * at a temporary resource root, and the tests change that singleton's lists, so it is rebuilt
 * around each test.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GxFilesTestSupport.h"
#include "GxTestSupport.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"

namespace {

using gx::GxFileUtils;
using gxtest::captureStdout;
using Strings = std::vector<std::string>;

// A fresh singleton over a temporary resource root.
class GxFileUtilsTest : public gxtest::GxPoolTest {
 protected:
  // The override is set before the purge, so the singleton created on the last line starts with
  // the temporary root.
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(m_root.path());
    GxFileUtils::purgeFileUtils();
    m_utils = GxFileUtils::sharedFileUtils();
  }
  // The singleton goes first, so none that refers to the temporary root outlives the test; the
  // override is process-wide and has to be cleared too.
  void TearDown() override {
    GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
    GxPoolTest::TearDown();
  }

  std::string full(const char* name) { return m_utils->fullPathForFilename(name); }

  gxtest::TempDir m_root;
  GxFileUtils* m_utils = nullptr;
};

TEST_F(GxFileUtilsTest, StartsWithOneEmptySearchPathAndResolution) {
  EXPECT_EQ(m_utils->getSearchPaths(), Strings{""});
  EXPECT_EQ(m_utils->getSearchResolutionsOrder(), Strings{""});
  EXPECT_EQ(static_cast<gx::GxFileUtilsLinux*>(m_utils)->getResourceRoot(), m_root.path());
}

TEST_F(GxFileUtilsTest, SearchListMaintenance) {
  m_utils->setSearchPaths({"shared/images-hd", "images-hd", "shared/", "/abs/dir"});
  // Setting the list adds a missing trailing "/" and appends an empty path when none was given, so
  // the resource root itself is still searched.
  EXPECT_EQ(m_utils->getSearchPaths(), (Strings{"shared/images-hd/", "images-hd/", "shared/", "/abs/dir/", ""}));
  // Removal matches a whole entry after adding the slash: "images-hd/" goes while
  // "shared/images-hd/" stays.
  m_utils->removeSearchPath("images-hd");
  m_utils->removeSearchPath("not-there");
  m_utils->addSearchPath("extra");
  // addSearchPath appends at the very end, so "extra/" comes after the empty path and has the
  // lowest priority.
  EXPECT_EQ(m_utils->getSearchPaths(), (Strings{"shared/images-hd/", "shared/", "/abs/dir/", "", "extra/"}));
  m_utils->setSearchPaths({});
  EXPECT_EQ(m_utils->getSearchPaths(), Strings{""});

  m_utils->setSearchResolutionsOrder({"a", ""});
  // An empty resolution that was passed in is not added a second time.
  EXPECT_EQ(m_utils->getSearchResolutionsOrder(), (Strings{"a/", ""}));
  m_utils->setSearchResolutionsOrder({"a"});
  EXPECT_EQ(m_utils->getSearchResolutionsOrder(), (Strings{"a/", ""}));
  m_utils->addSearchResolutionsOrder("images-hd");
  EXPECT_EQ(m_utils->getSearchResolutionsOrder(), (Strings{"a/", "", "images-hd"}));
}

TEST_F(GxFileUtilsTest, LooksThroughSearchPathsThenResolutionsInOrder) {
  m_root.write("x/a.png", "root");
  m_root.write("hd/x/a.png", "hd");
  m_root.write("hd/x/big/b.png", "hd big");
  m_root.write("x/resc.png", "no slash");

  EXPECT_EQ(full("x/a.png"), m_root.path() + "x/a.png");
  m_utils->setSearchPaths({"hd"});
  // The same name was found in the root a moment ago, so this also shows that replacing the search
  // paths drops the cached result.
  EXPECT_EQ(full("x/a.png"), m_root.path() + "hd/x/a.png");
  m_utils->setSearchResolutionsOrder({"big"});
  // The resolution folder goes between the name's own folder and the file: "hd/" + "x/" + "big/" +
  // "b.png".
  EXPECT_EQ(full("x/b.png"), m_root.path() + "hd/x/big/b.png");
  // addSearchResolutionsOrder adds no "/": the resolution runs into the file name.
  m_utils->addSearchResolutionsOrder("res");
  EXPECT_EQ(full("x/c.png"), m_root.path() + "x/resc.png");
  // Absolute search paths are used as they are.
  gxtest::TempDir other;
  other.write("y.txt", "");
  m_utils->setSearchPaths({other.path()});
  EXPECT_EQ(full("y.txt"), other.path() + "y.txt");
}

TEST_F(GxFileUtilsTest, AbsoluteAndMissingNamesComeBackUnchanged) {
  EXPECT_EQ(full("/no/such/file"), "/no/such/file");
  EXPECT_EQ(full("later.txt"), "later.txt");
  m_root.write("later.txt", "");
  // Misses are not cached: the file is found once it exists.
  EXPECT_EQ(full("later.txt"), m_root.path() + "later.txt");
  // A null name is logged as a failed assertion but does not stop the program; the caller gets an
  // empty string.
  EXPECT_EQ(captureStdout([&] { EXPECT_EQ(m_utils->fullPathForFilename(nullptr), ""); }),
            "Gx: Assert failed: GxFileUtils: Invalid path\n");
}

TEST_F(GxFileUtilsTest, CacheKeepsFoundPathsUntilPurgedOrListsReplaced) {
  m_root.write("a.txt", "");
  m_root.write("hd/a.txt", "");
  ASSERT_EQ(full("a.txt"), m_root.path() + "a.txt");

  // Only hd/ is searched now, but adding and removing search paths keeps the cache.
  m_utils->addSearchPath("hd");
  // This removes the default empty entry and leaves "hd/" as the sole search path.
  m_utils->removeSearchPath("");
  EXPECT_EQ(full("a.txt"), m_root.path() + "a.txt");
  m_utils->purgeCachedEntries();
  EXPECT_EQ(full("a.txt"), m_root.path() + "hd/a.txt");

  // A cached path is returned even after its file is gone...
  std::filesystem::remove(m_root.path() + "hd/a.txt");
  EXPECT_EQ(full("a.txt"), m_root.path() + "hd/a.txt");
  // ...until the lists are replaced.
  m_utils->setSearchResolutionsOrder({""});
  // The search still covers just "hd/", whose copy was deleted, so the name comes back unchanged.
  EXPECT_EQ(full("a.txt"), "a.txt");
  // An empty list restores the default empty path, which makes the copy in the root visible again.
  m_utils->setSearchPaths({});
  EXPECT_EQ(full("a.txt"), m_root.path() + "a.txt");
}

// This is a printf format, so a literal percent sign added to it would have to be doubled.
const char* kLookupPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>metadata</key><dict><key>version</key><integer>%d</integer></dict>
  <key>filenames</key><dict><key>old.png</key><string>%s</string></dict>
</dict></plist>)";

std::string lookupPlist(int version, const char* replacement) {
  // snprintf cuts the text at 511 characters, which would leave a broken plist, so a longer
  // template needs a larger buffer.
  char buffer[512];
  std::snprintf(buffer, sizeof(buffer), kLookupPlist, version, replacement);
  return buffer;
}

TEST_F(GxFileUtilsTest, FilenameLookupDictionaryReplacesNames) {
  m_root.write("new.png", "");
  m_root.write("newer.png", "");
  m_root.write("lookup.plist", lookupPlist(1, "new.png"));
  m_root.write("lookup2.plist", lookupPlist(2, "newer.png"));

  m_utils->loadFilenameLookupDictionaryFromFile("lookup.plist");
  EXPECT_EQ(full("old.png"), m_root.path() + "new.png");
  // The replacement name is joined to the folder of the second argument without looking for the
  // file: no dir/sub/new.png exists here.
  EXPECT_STREQ(m_utils->fullPathFromRelativeFile("old.png", "dir/sub/sheet.plist"), "dir/sub/new.png");
  EXPECT_STREQ(m_utils->fullPathFromRelativeFile("b.png", "sheet.plist"), "b.png");

  const std::string log = captureStdout([&] { m_utils->loadFilenameLookupDictionaryFromFile("lookup2.plist"); });
  EXPECT_EQ(log, "Gx: gx: ERROR: Invalid filenameLookup dictionary version: 2. Filename: lookup2.plist\n");
  // The refused version 2 dictionary leaves the mapping from the first one in force.
  EXPECT_EQ(full("old.png"), m_root.path() + "new.png");

  m_utils->setFilenameLookupDictionary(nullptr);
  // The earlier hit for this name must not survive in the cache once the dictionary is gone.
  EXPECT_EQ(full("old.png"), "old.png");
}

TEST_F(GxFileUtilsTest, GetFileDataReadsWholeFiles) {
  m_root.write("empty.bin", "");
  m_root.write("data.bin", std::string("a\0b", 3));

  // The odd starting value shows that the call writes the size itself, even when it is 0.
  unsigned long size = 99;
  unsigned char* data = m_utils->getFileData("empty.bin", "rb", &size);
  // An empty file gives a non-null buffer with size 0, which sets it apart from a failed read,
  // where the pointer is null.
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 0u);
  delete[] data;

  // With the last argument true the buffer is released with free(); without it, as above, with
  // delete[].
  data = m_utils->getFileData("data.bin", "rb", &size, true);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("a\0b", 3));
  std::free(data);

  size = 99;
  const std::string log = captureStdout([&] { EXPECT_EQ(m_utils->getFileData("missing.bin", "rb", &size), nullptr); });
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(log, "Gx: Get data from file(missing.bin) failed!\n");
  // On Linux a folder can be opened for reading and fails only on the read, so it is a separate
  // case from a missing file.
  std::filesystem::create_directory(m_root.path() + "folder");
  EXPECT_EQ(captureStdout([&] { EXPECT_EQ(m_utils->getFileData("folder", "rb", &size), nullptr); }),
            "Gx: Get data from file(folder) failed!\n");
  EXPECT_EQ(captureStdout([&] { EXPECT_EQ(m_utils->getFileData("data.bin", "rb", nullptr), nullptr); }),
            "Gx: Assert failed: Invalid parameters.\n");
}

// Builds a zip with stored (uncompressed) entries through minizip.
std::string writeZip(const gxtest::TempDir& dir, const std::vector<std::pair<std::string, std::string>>& entries) {
  // The archive name is fixed, so a second call for the same directory replaces the first archive.
  const std::string path = dir.path() + "archive.zip";
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned int>(bytes.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  return path;
}

std::string zipEntry(GxFileUtils* utils, const std::string& zip, const char* name) {
  unsigned long size = 99;
  unsigned char* data = utils->getFileDataFromZip(zip.c_str(), name, &size);
  // The marker text keeps a failed read distinguishable from an entry that is empty.
  std::string result = data ? std::string(reinterpret_cast<char*>(data), size) : "<null>";
  if (!data) {
    EXPECT_EQ(size, 0u);
  }
  delete[] data;
  return result;
}

TEST_F(GxFileUtilsTest, ReadsZipEntries) {
  const std::string zip = writeZip(m_root, {{"a.txt", "alpha"}, {"dir/b.txt", "beta"}, {"empty", ""}});
  EXPECT_EQ(zipEntry(m_utils, zip, "a.txt"), "alpha");
  EXPECT_EQ(zipEntry(m_utils, zip, "dir/b.txt"), "beta");
  EXPECT_EQ(zipEntry(m_utils, zip, "empty"), "");
  EXPECT_EQ(zipEntry(m_utils, zip, "A.TXT"), "<null>");  // case-sensitive
  EXPECT_EQ(zipEntry(m_utils, zip, "none"), "<null>");
  EXPECT_EQ(zipEntry(m_utils, m_root.path() + "missing.zip", "a.txt"), "<null>");
  EXPECT_EQ(zipEntry(m_utils, "", "a.txt"), "<null>");
}

TEST_F(GxFileUtilsTest, ZipEntryShorterThanDeclaredIsAFailure) {
  const std::string path = writeZip(m_root, {{"a.txt", "alpha"}});
  // Claim 10 uncompressed bytes in both the local and the central header.
  std::string bytes = gxtest::readFile(path);
  // The uncompressed size sits 22 bytes into the local header and 24 bytes into the central one.
  // Both must change, or the headers would contradict each other. The field is little-endian, so
  // setting its lowest byte turns 5 into 10.
  for (const auto& [signature, offset] : {std::pair<std::string, size_t>{"PK\x03\x04", 22}, {"PK\x01\x02", 24}}) {
    const size_t at = bytes.find(signature);
    ASSERT_NE(at, std::string::npos);
    bytes[at + offset] = 10;
  }
  m_root.write("archive.zip", bytes);
  std::string entry;
  const std::string log = captureStdout([&] { entry = zipEntry(m_utils, path, "a.txt"); });
  // Reading yields the 5 bytes of "alpha" where 10 were declared, so the whole entry is refused
  // rather than returned short.
  EXPECT_EQ(entry, "<null>");
  EXPECT_NE(log.find("Assert failed: the file size is wrong"), std::string::npos) << log;
}

TEST_F(GxFileUtilsTest, TypeIdIsTheHashOfTheMangledName) {
  EXPECT_EQ(gx::gxTypeIdHash("ab"), 1090545169u);
  // The hash ignores case, so names that differ only in case share an id.
  EXPECT_EQ(gx::gxTypeIdHash("AB"), 1090545169u);
  // The name is the base class's in the Itanium C++ ABI form, with length prefixes 2 and 11,
  // although the object is a GxFileUtilsLinux. Renaming or moving the class changes the id.
  EXPECT_EQ(m_utils->getClassTypeId(), gx::gxTypeIdHash("N2gx11GxFileUtilsE"));
}

TEST(GxFileUtilsLinux, ResourceRootAndWritablePathFollowTheEnvironment) {
  gxtest::TempDir dir;
  // The folder is never created: the root is taken from the variable as text, with a trailing "/"
  // added.
  setenv("VORRAK_RESOURCES", (dir.path() + "res").c_str(), 1);
  EXPECT_EQ(gx::GxFileUtilsLinux::findResourceRoot(), dir.path() + "res/");
  gx::GxFileUtilsLinux::setResourceRootOverride(dir.path() + "cli");
  // The override wins while the environment variable is still set.
  EXPECT_EQ(gx::GxFileUtilsLinux::findResourceRoot(), dir.path() + "cli/");
  gx::GxFileUtilsLinux::setResourceRootOverride("");
  unsetenv("VORRAK_RESOURCES");

  setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), 1);
  const std::string writable = GxFileUtils::sharedFileUtils()->getWritablePath();
  EXPECT_EQ(writable, dir.path() + "data/vorrak/");
  // Asking for the path also creates the directory, including the missing "data" level.
  EXPECT_TRUE(std::filesystem::is_directory(writable));
  unsetenv("XDG_DATA_HOME");
  // Without a fixture, the singleton made above has to be dropped by hand.
  GxFileUtils::purgeFileUtils();
}

}  // namespace

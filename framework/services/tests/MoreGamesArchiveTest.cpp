/*
 * Checks which entry names an archive may hold and what unpacking does with good, escaping,
 * oversized and damaged archives. The fixture turns name and content pairs into a zip, writes it
 * as page.zip in a temporary folder and unpacks it into the folder "out" beside it, so a test can
 * look both inside the target and next to it. The result code is compared together with what
 * landed on disk, because a refusal must leave nothing behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MoreGamesTestSupport.h"
#include "framework/services/moregames/platform/MoreGamesArchive.h"

namespace {

using zqplatform::MoreGamesArchive;

class MoreGamesArchiveTest : public testing::Test {
 protected:
  MoreGamesArchive::Result unpack(const std::vector<std::pair<std::string, std::string>>& entries,
                                  const MoreGamesArchive::Limits& limits = {}) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before unpack opens it.
    std::ofstream(dir.file("page.zip"), std::ios::binary) << zqtest::makeZip(dir, entries);
    std::filesystem::create_directories(dir.file("out"));
    return MoreGamesArchive::unpack(dir.file("page.zip"), dir.file("out"), limits);
  }
  gxtest::TempDir dir;
};

TEST(MoreGamesArchiveNames, OnlyNamesThatStayInsideTheFolderAreSafe) {
  // Dots matter only when a whole path part is "..": "a..b/c.." passes, while "a/../b" fails
  // although it would resolve to a place inside the folder.
  const struct {
    const char* name;
    bool safe;
  } rows[] = {
      {"index.html", true}, {"img/logo.png", true}, {"img/", true}, {"a..b/c..", true},     {"./index.html", true},
      {"", false},          {"/etc/passwd", false}, {"..", false},  {"../evil.txt", false}, {"img/../../x", false},
      {"img/..", false},    {"a/../b", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MoreGamesArchive::isSafeEntryName(row.name), row.safe);
  }
}

TEST_F(MoreGamesArchiveTest, UnpacksFilesAndFolders) {
  EXPECT_EQ(unpack({{"index.html", "<html/>"}, {"img/", ""}, {"img/a/b.png", "png"}}), MoreGamesArchive::kUnpacked);
  EXPECT_EQ(zqtest::readFile(dir.file("out/index.html")), "<html/>");
  EXPECT_EQ(zqtest::readFile(dir.file("out/img/a/b.png")), "png");
}

TEST_F(MoreGamesArchiveTest, AnEntryLeavingTheFolderRefusesTheWholeArchiveWithOneLine) {
  for (const char* evil : {"../evil.txt", "/tmp/evil-more-games.txt", "img/../../evil.txt"}) {
    SCOPED_TRACE(evil);
    testing::internal::CaptureStderr();
    // The harmless index.html comes first in the archive, so its absence shows that the refusal
    // also covers entries listed before the bad one.
    EXPECT_EQ(unpack({{"index.html", "<html/>"}, {evil, "owned"}}), MoreGamesArchive::kRefused);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, std::string("Refusing the more-games archive: an entry would be written outside its folder: ") +
                       evil + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/index.html"))) << "nothing is written";
    EXPECT_FALSE(std::filesystem::exists(dir.file("evil.txt")));
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil-more-games.txt"));
  }
}

TEST_F(MoreGamesArchiveTest, LimitsAndBrokenArchives) {
  MoreGamesArchive::Limits small;
  small.maxEntries = 2;
  testing::internal::CaptureStderr();
  EXPECT_EQ(unpack({{"a", "1"}, {"b", "2"}, {"c", "3"}}, small), MoreGamesArchive::kRefused);
  small = {};
  small.maxUnpackedBytes = 10;
  // Each entry of 6 bytes fits the limit of 10 and only their sum of 12 exceeds it, so the limit
  // counts the whole archive.
  EXPECT_EQ(unpack({{"a", "123456"}, {"b", "123456"}}, small), MoreGamesArchive::kRefused);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(std::filesystem::exists(dir.file("out/a")));

  std::ofstream(dir.file("page.zip"), std::ios::binary) << "<html>Not found</html>";
  EXPECT_EQ(MoreGamesArchive::unpack(dir.file("page.zip"), dir.file("out"), {}), MoreGamesArchive::kOpenFailed);

  // A damaged entry: its bytes no longer match the archive's checksum.
  std::string zip = zqtest::makeZip(dir, {{"index.html", std::string(4000, 'x')}});
  // A local header of 30 bytes and the 10 letters of the name put the data at offset 40, so this
  // flips bits in its fifth byte. The archive's directory stays intact, hence kDamaged and not
  // kOpenFailed.
  zip[44] = static_cast<char>(zip[44] ^ 0x55);
  std::ofstream(dir.file("page.zip"), std::ios::binary | std::ios::trunc) << zip;
  EXPECT_EQ(MoreGamesArchive::unpack(dir.file("page.zip"), dir.file("out"), {}), MoreGamesArchive::kDamaged);
}

}  // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "MoreGamesTestSupport.h"
#include "files/GxUserDefault.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/tests/LoopbackServer.h"
#include "framework/services/moregames/platform/MoreGamesThread.h"

namespace {

using zqplatform::MoreGamesThread;
namespace fs = std::filesystem;

// The download against a more-games server on the loopback interface.
class MoreGamesDownloadTest : public testing::Test {
 protected:
  void SetUp() override {
    server.server.Get("/mg/ios.md5", [this](const httplib::Request&, httplib::Response& response) {
      ++checksumRequests;
      response.status = checksumStatus;
      response.set_content(checksum, "text/plain");
    });
    server.server.Get("/mg/ios.zip", [this](const httplib::Request&, httplib::Response& response) {
      ++archiveRequests;
      response.status = archiveStatus;
      response.set_content(archive, "application/zip");
    });
    server.start();
    fs::create_directories(folder.documents());
  }
  void TearDown() override { zqplatform::MainDispatchQueue::drain(); }

  /// One download with the stored checksum, its log (standard error) as the answer; the
  /// checksum it stores is written once the main queue drains.
  std::string download(const std::string& stored, const std::string& url = "") {
    MoreGamesThread::Job job;
    job.documents = folder.documents();
    if (!stored.empty()) job.storedChecksum = stored;
    job.settings.serverUrl = url.empty() ? server.url("/mg/") : url;
    const std::atomic<bool> stop{false};
    testing::internal::CaptureStderr();
    MoreGamesThread::work(job, stop);
    zqplatform::MainDispatchQueue::drain();
    return testing::internal::GetCapturedStderr();
  }
  void cacheOldPage() {
    fs::create_directories(folder.moreGames());
    std::ofstream(folder.moreGames("index.html")) << "old page";
    gx::GxUserDefault::sharedUserDefault()->setStringForKey("mg_md5", "old");
  }
  /// An archive whose second entry no longer matches its checksum; the first unpacks fine.
  std::string damaged() {
    std::string zip =
        zqtest::makeZip(folder.scratch(), {{"index.html", "new page"}, {"big.txt", std::string(4000, 'x')}});
    const size_t data = zip.find("big.txt") + 7;
    zip[data + 4] = static_cast<char>(zip[data + 4] ^ 0x55);
    return zip;
  }
  std::string storedChecksum() { return gx::GxUserDefault::sharedUserDefault()->getStringForKey("mg_md5"); }
  /// Nothing of an update is left beside the page folder.
  bool noScratchLeft() {
    for (const auto& entry : fs::directory_iterator(folder.documents()))
      if (entry.path().filename().string().rfind(".mg-update-", 0) == 0) return false;
    return !fs::exists(folder.moreGames("ios.zip"));
  }

  zqtest::WritableFolder folder;
  zqtest::LoopbackServer server;
  std::string checksum = "v2\n";
  int checksumStatus = 200;
  std::string archive = zqtest::makeZip(folder.scratch(), {{"index.html", "new page"}, {"img/a.png", "png"}});
  int archiveStatus = 200;
  std::atomic<int> checksumRequests{0};
  std::atomic<int> archiveRequests{0};
};

TEST_F(MoreGamesDownloadTest, AFirstStartFillsThePageFolder) {
  EXPECT_EQ(download(""), "");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "new page");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("img/a.png")), "png");
  EXPECT_EQ(storedChecksum(), "v2") << "trimmed of its line end";
  EXPECT_TRUE(noScratchLeft());
}

TEST_F(MoreGamesDownloadTest, AnUpdateReplacesTheOldPageWhole) {
  cacheOldPage();
  std::ofstream(folder.moreGames("stale.html")) << "only in the old page";
  EXPECT_EQ(download("old"), "");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "new page");
  EXPECT_FALSE(fs::exists(folder.moreGames("stale.html")));
  EXPECT_EQ(storedChecksum(), "v2");
  EXPECT_TRUE(noScratchLeft());
}

TEST_F(MoreGamesDownloadTest, AnUnchangedChecksumDownloadsNothingUnlessTheIndexIsMissing) {
  cacheOldPage();
  checksum = "old\r\n";
  EXPECT_EQ(download("old"), "");
  EXPECT_EQ(archiveRequests.load(), 0);
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "old page");

  fs::remove(folder.moreGames("index.html"));
  EXPECT_EQ(download("old"), "");
  EXPECT_EQ(archiveRequests.load(), 1);
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "new page");
}

TEST_F(MoreGamesDownloadTest, FailuresLeaveThePageAndTheChecksumAsTheyWere) {
  const struct {
    const char* name;
    int checksumStatus;
    int archiveStatus;
    std::string archive;
    std::string url;
    std::string log;
  } rows[] = {
      {"server down", 200, 200, "", zqtest::RawServer::closedUrl(), "Error finding md5. Probably server down.\n"},
      {"checksum not found", 404, 200, "", "", "Error finding md5. Probably server down.\n"},
      {"archive not found", 200, 500, "", "", "Error finding Zip. Probably no conection.\n"},
      {"error page as archive", 200, 200, "<html>Oops</html>", "",
       "Error opening zip file, server copy might be broken.\n"},
      {"damaged archive", 200, 200, damaged(), "", "Error unpacking zip file. Device full?\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    cacheOldPage();
    checksumStatus = row.checksumStatus;
    archiveStatus = row.archiveStatus;
    if (!row.archive.empty()) archive = row.archive;
    EXPECT_EQ(download("old", row.url), row.log);
    EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "old page");
    EXPECT_EQ(storedChecksum(), "old");
    EXPECT_TRUE(noScratchLeft());
  }
}

TEST_F(MoreGamesDownloadTest, AnArchiveReachingOutsideItsFolderIsRefusedWhole) {
  cacheOldPage();
  archive = zqtest::makeZip(folder.scratch(), {{"index.html", "evil page"}, {"../evil.txt", "owned"}});
  EXPECT_EQ(download("old"),
            "Refusing the more-games archive: an entry would be written outside its folder: ../evil.txt\n");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "old page");
  EXPECT_EQ(storedChecksum(), "old");
  EXPECT_TRUE(noScratchLeft());
  for (const auto& entry : fs::recursive_directory_iterator(folder.scratch().path()))
    EXPECT_NE(entry.path().filename(), "evil.txt") << entry.path();
}

TEST_F(MoreGamesDownloadTest, AStoppedDownloadEndsWithoutChangingAnything) {
  cacheOldPage();
  zqtest::RawServer silent("");  // accepts and never answers
  MoreGamesThread::Job job;
  job.documents = folder.documents();
  job.storedChecksum = "old";
  job.settings.serverUrl = silent.url("/");
  testing::internal::CaptureStderr();
  MoreGamesThread::start(job);
  MoreGamesThread::stopAll();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "old page");
}

}  // namespace

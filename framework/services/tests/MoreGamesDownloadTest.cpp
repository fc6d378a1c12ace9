/*
 * Runs more-games downloads against an HTTP server on the loopback interface and checks the page
 * folder, the stored checksum and the log they leave. The server answers from fixture fields, so a
 * test sets the checksum, archive and status codes first and then calls download, which runs the
 * job and drains the main queue, where the new checksum gets stored. Failure cases start from a
 * cached old page stored under the checksum "old" and expect to find that state again afterwards.
 * The MD5 function, which the fixture also uses to name its archives, is tested on its own against
 * known digests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "MoreGamesTestSupport.h"
#include "files/GxUserDefault.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/tests/LoopbackServer.h"
#include "framework/services/moregames/platform/Md5.h"
#include "framework/services/moregames/platform/MoreGamesThread.h"

namespace {

using zqplatform::MoreGamesThread;
namespace fs = std::filesystem;

// The download against a more-games server on the loopback interface.
class MoreGamesDownloadTest : public testing::Test {
 protected:
  // The handlers read the fixture's fields when a request comes in, not when they are registered,
  // so a test can still change the archive, checksum or status after the server has started.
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
    // This names the default archive only. A test that replaces the archive must call advertise
    // again, or the two differ and the download is refused for its checksum.
    advertise(archive);
  }
  /// The server's checksum file names the archive's MD5, as the md5sum tool writes it.
  void advertise(const std::string& bytes) { checksum = md5Of(bytes) + "  ios.zip\n"; }
  static std::string md5Of(const std::string& bytes) { return zqplatform::md5Hex(bytes.data(), bytes.size()); }
  // Runs what is still queued, so that a task left by one test cannot act on the next one.
  void TearDown() override { zqplatform::MainDispatchQueue::drain(); }

  /// One download with the stored checksum, its log (standard error) as the answer; the
  /// checksum it stores is written once the main queue drains.
  std::string download(const std::string& stored, const std::string& url = "") {
    MoreGamesThread::Job job;
    job.documents = folder.documents();
    // With an empty argument the job's field keeps its default, which stands for a first start
    // with nothing stored.
    if (!stored.empty()) job.storedChecksum = stored;
    job.settings.serverUrl = url.empty() ? server.url("/mg/") : url;
    job.settings.maxArchiveBytes = maxArchiveBytes;
    const std::atomic<bool> stop{false};
    testing::internal::CaptureStderr();
    // Calls the work function directly instead of starting a thread, with a stop flag that stays
    // false, so the download has ended before the queue is drained.
    MoreGamesThread::work(job, stop);
    // Drained before the capture ends, so the stored checksum can be read once this returns and
    // messages from queued tasks count as part of the log.
    zqplatform::MainDispatchQueue::drain();
    return testing::internal::GetCapturedStderr();
  }
  // Sets up the state after an earlier download. The job carries its own copy of the stored
  // checksum, so tests also pass "old" to download.
  void cacheOldPage() {
    fs::create_directories(folder.moreGames());
    std::ofstream(folder.moreGames("index.html")) << "old page";
    gx::GxUserDefault::sharedUserDefault()->setStringForKey("mg_md5", "old");
  }
  /// An archive whose second entry no longer matches its checksum; the first unpacks fine.
  std::string damaged() {
    std::string zip =
        zqtest::makeZip(folder.scratch(), {{"index.html", "new page"}, {"big.txt", std::string(4000, 'x')}});
    // The first match is the name in the entry's local header, as the archive's directory comes at
    // the end. The name has 7 letters and no extra field follows it, so the compressed data begins
    // right after it; the next line changes its fifth byte.
    const size_t data = zip.find("big.txt") + 7;
    zip[data + 4] = static_cast<char>(zip[data + 4] ^ 0x55);
    return zip;
  }
  std::string storedChecksum() { return gx::GxUserDefault::sharedUserDefault()->getStringForKey("mg_md5"); }
  /// Nothing of an update is left beside the page folder.
  bool noScratchLeft() {
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test.
    for (const auto& entry : fs::directory_iterator(folder.documents()))
      if (entry.path().filename().string().rfind(".mg-update-", 0) == 0) return false;
    return !fs::exists(folder.moreGames("ios.zip"));
  }

  zqtest::WritableFolder folder;
  zqtest::LoopbackServer server;
  std::string checksum;
  size_t maxArchiveBytes = zqplatform::MoreGamesSettings().maxArchiveBytes;
  int checksumStatus = 200;
  // Built in the scratch folder, so this member must stay declared after folder: members are
  // initialised in the order of their declaration.
  std::string archive = zqtest::makeZip(folder.scratch(), {{"index.html", "new page"}, {"img/a.png", "png"}});
  int archiveStatus = 200;
  // The counters are atomic because the handlers run on a thread of the server, not on the test's.
  std::atomic<int> checksumRequests{0};
  std::atomic<int> archiveRequests{0};
};

TEST_F(MoreGamesDownloadTest, AFirstStartFillsThePageFolder) {
  EXPECT_EQ(download(""), "");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "new page");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("img/a.png")), "png");
  EXPECT_EQ(storedChecksum(), md5Of(archive)) << "the checksum alone, without the name after it";
  EXPECT_TRUE(noScratchLeft());
}

TEST_F(MoreGamesDownloadTest, AnUpdateReplacesTheOldPageWhole) {
  cacheOldPage();
  // The new archive holds no stale.html, so its disappearance shows that the folder is replaced
  // and not merely unpacked over.
  std::ofstream(folder.moreGames("stale.html")) << "only in the old page";
  EXPECT_EQ(download("old"), "");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "new page");
  EXPECT_FALSE(fs::exists(folder.moreGames("stale.html")));
  EXPECT_EQ(storedChecksum(), md5Of(archive));
  EXPECT_TRUE(noScratchLeft());
}

TEST_F(MoreGamesDownloadTest, AnUnchangedChecksumDownloadsNothingUnlessTheIndexIsMissing) {
  cacheOldPage();
  // A bare digest with a Windows line ending and no file name must still compare equal to the
  // stored one.
  checksum = md5Of(archive) + "\r\n";
  EXPECT_EQ(download(md5Of(archive)), "");
  EXPECT_EQ(archiveRequests.load(), 0);
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "old page");

  // The checksum still matches, so only the missing index can cause the one archive request
  // counted below.
  fs::remove(folder.moreGames("index.html"));
  EXPECT_EQ(download(md5Of(archive)), "");
  EXPECT_EQ(archiveRequests.load(), 1);
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "new page");
}

TEST_F(MoreGamesDownloadTest, FailuresLeaveThePageAndTheChecksumAsTheyWere) {
  // An empty url means the fixture's server and an empty archive keeps the one being served. The
  // rows that bring their own archive stand last, so no other row inherits a broken one.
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
      {"damaged archive", 200, 200, damaged(), "", "Error opening zip file, server copy might be broken.\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    cacheOldPage();
    checksumStatus = row.checksumStatus;
    archiveStatus = row.archiveStatus;
    if (!row.archive.empty()) archive = row.archive;
    // Advertising the row's own bytes makes the checksum match, so the error page and the damaged
    // archive get past that comparison and fail only when they are opened or unpacked.
    advertise(archive);
    EXPECT_EQ(download("old", row.url), row.log);
    EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "old page");
    EXPECT_EQ(storedChecksum(), "old");
    EXPECT_TRUE(noScratchLeft());
  }
}

// The archive is installed only when its bytes are the ones its checksum names; what is stored
// is the checksum of what was installed.
TEST_F(MoreGamesDownloadTest, AnArchiveThatIsNotWhatItsChecksumSaysIsNotInstalled) {
  // Kept aside because the loop overwrites archive, and both the advertised checksum and the final
  // download need the original bytes.
  const std::string page = archive;
  const struct {
    const char* name;
    std::string served;
  } rows[] = {
      // One byte of the archive's trailing comment length: no entry's CRC covers it.
      {"one changed byte", page.substr(0, page.size() - 1) + static_cast<char>(page.back() ^ 0x01)},
      {"the checksum already names the next archive", zqtest::makeZip(folder.scratch(), {{"index.html", "older page"}})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    cacheOldPage();
    // The checksum names the original page while the server hands out other bytes, the reverse of
    // the failure table above, where both agree.
    advertise(page);
    archive = row.served;
    EXPECT_EQ(download("old"), "More games: the archive does not match its checksum; not installed\n");
    EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "old page");
    EXPECT_EQ(storedChecksum(), "old");
    EXPECT_TRUE(noScratchLeft());
  }
  // Once the archive arrives, it is installed under its own checksum.
  archive = page;
  EXPECT_EQ(download("old"), "");
  EXPECT_EQ(storedChecksum(), md5Of(page));
}

TEST_F(MoreGamesDownloadTest, AnArchiveOverItsSizeCapIsSaidToBeSo) {
  cacheOldPage();
  // One byte below the archive's size, the smallest excess there can be. The log must name the cap
  // rather than report a lost connection or a wrong checksum.
  maxArchiveBytes = archive.size() - 1;
  EXPECT_EQ(download("old"),
            "More games: the archive is larger than " + std::to_string(maxArchiveBytes) + " bytes; not installed\n");
  EXPECT_EQ(storedChecksum(), "old");
}

TEST(Md5Test, KnownDigests) {
  // The lengths probe the padding of MD5's 64-byte blocks, which adds one marker byte and an
  // 8-byte length. With 55 bytes the sum is exactly 64, one block; 56 bytes need a second one; 64
  // bytes fill a block and leave the padding a block of its own.
  const struct {
    std::string text;
    const char* digest;
  } rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text.size());
    EXPECT_EQ(zqplatform::md5Hex(row.text.data(), row.text.size()), row.digest);
  }
}

TEST_F(MoreGamesDownloadTest, AnArchiveReachingOutsideItsFolderIsRefusedWhole) {
  cacheOldPage();
  archive = zqtest::makeZip(folder.scratch(), {{"index.html", "evil page"}, {"../evil.txt", "owned"}});
  // The checksum matches, so the refusal comes from the entry's name and not from the comparison
  // of digests.
  advertise(archive);
  EXPECT_EQ(download("old"),
            "Refusing the more-games archive: an entry would be written outside its folder: ../evil.txt\n");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "old page");
  EXPECT_EQ(storedChecksum(), "old");
  EXPECT_TRUE(noScratchLeft());
  // Searches the whole temporary folder, since where "../evil.txt" would land depends on the
  // folder the archive is unpacked in.
  for (const auto& entry : fs::recursive_directory_iterator(folder.scratch().path()))
    EXPECT_NE(entry.path().filename(), "evil.txt") << entry.path();
}

TEST_F(MoreGamesDownloadTest, AStoppedDownloadEndsWithoutChangingAnything) {
  cacheOldPage();
  // Without an answer the job cannot finish by itself, so only the stop can end its wait.
  zqtest::RawServer silent("");  // accepts and never answers
  MoreGamesThread::Job job;
  job.documents = folder.documents();
  job.storedChecksum = "old";
  job.settings.serverUrl = silent.url("/");
  testing::internal::CaptureStderr();
  MoreGamesThread::start(job);
  // The stop may come before the request or during its wait; both must end the same way.
  MoreGamesThread::stopAll();
  // An empty log means that being stopped is not reported as a connection failure.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(zqtest::readFile(folder.moreGames("index.html")), "old page");
}

}  // namespace

/*
 * Downloads the page archive on worker threads and puts it in the place of the "mg" folder.
 * makeJob copies what a worker needs, start launches work, and work compares checksums, fetches
 * and verifies the archive, unpacks it into a scratch folder, swaps the folders and queues the new
 * checksum for the main queue. A step that fails before the swap returns with the installed page
 * untouched. start, waitForAll and stopAll share the thread list and the stop flag without a lock,
 * so they must stay on one thread.
 */
#include "framework/services/moregames/platform/MoreGamesThread.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "files/GxFileUtils.h"
#include "files/GxUserDefault.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/SystemLog.h"
#include "framework/services/moregames/platform/Md5.h"

namespace zqplatform {

namespace {

constexpr const char* kChecksumKey = "mg_md5";
constexpr const char* kFolderName = "mg";
constexpr const char* kIndexName = "index.html";
constexpr const char* kChecksumFile = "ios.md5";
constexpr const char* kArchiveFile = "ios.zip";

namespace fs = std::filesystem;

// The started downloads and their shared stop flag; main thread only.
struct Workers {
  // Ended threads stay here until waitForAll joins them; destroying a std::thread that was not
  // joined terminates the process.
  std::vector<std::thread> threads;
  // Each worker holds its own reference to the flag, so stopAll can replace it here.
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
};

Workers& workers() {
  static Workers running;
  return running;
}

struct Transfer {
  std::vector<unsigned char> body;
  size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* stop = nullptr;
};

// curl's write callback. Returning fewer bytes than it was given makes curl abort the transfer,
// and tooLarge tells fetch that the limit was the cause. A body of exactly the limit is still
// accepted.
size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->limit) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->body.insert(transfer->body.end(), data, data + bytes);
  return bytes;
}

// curl calls this during the transfer even when no data arrives, and a nonzero answer aborts it.
// That is how a raised stop flag cuts short a stalled download.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

enum class Fetched { Ok, Failed, TooLarge };

// One GET; the whole body of a 200 answer within the limit into `body`.
Fetched fetch(const std::string& url, size_t limit, const MoreGamesSettings& settings, const std::atomic<bool>& stop,
              std::vector<unsigned char>& body) {
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Fetched::Failed;
  Transfer transfer;
  transfer.limit = limit;
  transfer.stop = &stop;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Restricts the first address; the next option does the same for redirects, which the server
  // chooses.
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
  // Keeps curl from using signals for its timeouts; they would affect the whole process, while
  // transfers run on several threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, settings.timeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
  // The progress callback runs only with this option at 0; without it the stop flag would go
  // unnoticed during a transfer.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  const CURLcode result = curl_easy_perform(curl.get());
  // Tested before the result, because curl reports the aborted write as an error too and the next
  // line would make it Failed.
  if (transfer.tooLarge) return Fetched::TooLarge;
  if (result != CURLE_OK) return Fetched::Failed;
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status != 200 || transfer.body.empty()) return Fetched::Failed;
  body = std::move(transfer.body);
  return Fetched::Ok;
}

// The checksum file holds the archive's MD5 in hexadecimal, perhaps followed by its name.
std::string checksumOf(const std::string& text) {
  // Without a blank, find_first_of answers npos and the whole text is taken. Example: "AB12
  // ios.zip" gives "ab12".
  std::string digits = text.substr(0, text.find_first_of(" \t\r\n"));
  for (char& c : digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return digits;
}

std::string trimmed(const std::vector<unsigned char>& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  const char* blanks = " \t\n\r\f\v";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show only now; fail() is asked afterwards for
  // that reason.
  out.close();
  return !out.fail();
}

// Puts the unpacked folder in the place of the page folder in one step where the file system
// allows it; the old folder ends up at `unpacked`.
bool swapInto(const std::string& unpacked, const std::string& folder) {
  // Exchanges both names in one step and needs both to exist. The old page then lies in the
  // scratch folder and is deleted with it.
  if (renameat2(AT_FDCWD, unpacked.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) return true;
  // With the page folder gone there is nothing to exchange, and a plain rename is enough.
  if (errno == ENOENT) return std::rename(unpacked.c_str(), folder.c_str()) == 0;
  // No exchange on this file system: the folder is missing only between the two renames.
  const std::string old = unpacked + ".old";
  if (std::rename(folder.c_str(), old.c_str()) != 0) return false;
  if (std::rename(unpacked.c_str(), folder.c_str()) != 0) {
    // Puts the old page back when the new one could not be moved in.
    std::rename(old.c_str(), folder.c_str());
    return false;
  }
  std::error_code ignored;
  fs::remove_all(old, ignored);
  return true;
}

// A temporary folder deleted with everything in it when work returns. It lies beside the page
// folder because a rename cannot cross file systems.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& documents) {
    std::string pattern = documents + ".mg-update-XXXXXX";
    // mkdtemp writes the final name over the X's in place. On failure m_path stays empty, so
    // valid() is false and the destructor removes nothing.
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) fs::remove_all(m_path, ignored);
  }
  bool valid() const { return !m_path.empty(); }
  std::string file(const char* name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

}  // namespace

MoreGamesThread::Job MoreGamesThread::makeJob() {
  Job job;
  job.documents = gx::GxFileUtils::sharedFileUtils()->getWritablePath();
  const std::string stored = gx::GxUserDefault::sharedUserDefault()->getStringForKey(kChecksumKey);
  // An empty default counts as unset, which makes work fetch the archive.
  if (!stored.empty()) job.storedChecksum = stored;
  job.settings = moreGamesSettings();
  return job;
}

void MoreGamesThread::start(Job job) {
  if (job.settings.serverUrl.empty()) {
    systemLog("More games: no server set, the page is not refreshed");
    return;
  }
  static std::once_flag curlReady;
  // Runs once, before the first worker exists, so that no transfer competes with curl's global
  // set-up.
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Workers& running = workers();
  // The closure owns the job and a share of the flag, so both live as long as the thread.
  running.threads.emplace_back([job = std::move(job), stop = running.stop] { work(job, *stop); });
}

void MoreGamesThread::waitForAll() {
  Workers& running = workers();
  for (std::thread& thread : running.threads) thread.join();
  running.threads.clear();
}

void MoreGamesThread::stopAll() {
  Workers& running = workers();
  running.stop->store(true);
  waitForAll();
  // The old flag stays raised for good; downloads started later need a fresh one.
  running.stop = std::make_shared<std::atomic<bool>>(false);
}

void MoreGamesThread::work(const Job& job, const std::atomic<bool>& stop) {
  const std::string folder = job.documents + kFolderName;
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 && mkdir(folder.c_str(), 0755) != 0) {
    systemLog("Documents path for saving the files does not exist and could not be created.");
    return;
  }

  const MoreGamesSettings& settings = job.settings;
  std::vector<unsigned char> checksum;
  const Fetched checksumFetched = fetch(settings.serverUrl + kChecksumFile, settings.maxChecksumBytes, settings, stop,
                                        checksum);
  // Asked before the result, since a stopped transfer comes back as Failed and would be logged as
  // a server error.
  if (stop.load()) return;
  if (checksumFetched != Fetched::Ok) {
    systemLog("Error finding md5. Probably server down.");
    return;
  }
  const std::string remote = checksumOf(trimmed(checksum));
  // A matching checksum is not enough: when index.html has been deleted, the archive is fetched
  // again.
  const bool needed = !job.storedChecksum || remote != *job.storedChecksum || !fs::exists(folder + "/" + kIndexName);
  if (!needed) return;

  std::vector<unsigned char> archive;
  const Fetched archiveFetched =
      fetch(settings.serverUrl + kArchiveFile, settings.maxArchiveBytes, settings, stop, archive);
  if (stop.load()) return;
  if (archiveFetched == Fetched::TooLarge) {
    systemLog("More games: the archive is larger than %zu bytes; not installed", settings.maxArchiveBytes);
    return;
  }
  if (archiveFetched != Fetched::Ok) {
    systemLog("Error finding Zip. Probably no conection.");
    return;
  }
  // The advertised checksum is the archive's own: bytes that differ from it (whatever the zip
  // checks) are not what the server meant to send.
  const std::string received = md5Hex(archive.data(), archive.size());
  if (received != remote) {
    systemLog("More games: the archive does not match its checksum; not installed");
    return;
  }
  ScratchFolder scratch(job.documents);
  const std::string archivePath = scratch.file(kArchiveFile);
  // The order matters: without a scratch folder archivePath would be "/ios.zip", and valid() keeps
  // writeFile from being reached.
  if (!scratch.valid() || !writeFile(archivePath, archive)) {
    systemLog("Error writing zip file to file system. Device full?");
    return;
  }
  const std::string unpacked = scratch.file(kFolderName);
  std::error_code error;
  // unpack expects its destination to exist.
  fs::create_directory(unpacked, error);
  const MoreGamesArchive::Result result =
      error ? MoreGamesArchive::kWriteFailed : MoreGamesArchive::unpack(archivePath, unpacked, settings.archiveLimits);
  if (result == MoreGamesArchive::kOpenFailed || result == MoreGamesArchive::kDamaged) {
    systemLog("Error opening zip file, server copy might be broken.");
    return;
  }
  // A refusal was already logged by unpack. This is also the last look at the stop flag; from the
  // swap on, the update runs to its end.
  if (result == MoreGamesArchive::kRefused || stop.load()) return;
  if (result == MoreGamesArchive::kWriteFailed) {
    systemLog("Error unpacking zip file. Device full?");
    return;
  }
  if (!swapInto(unpacked, folder)) {
    systemLog("More games: the new page could not take the old one's place");
    return;
  }
  // What was installed, which may be newer than the checksum the next start compares with.
  MainDispatchQueue::async([received] {
    gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
    // Stored only after the swap. If the process ends in between, the old checksum remains and the
    // next download fetches the archive again, whereas storing it earlier could mark a page as
    // current that was never installed.
    defaults->setStringForKey(kChecksumKey, received);
    defaults->flush();
  });
}

}  // namespace zqplatform

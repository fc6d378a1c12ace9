// The more-games download against a server on the loopback interface that serves the input:
// the first byte says whether the advertised checksum is the archive's own (so the archive is
// unpacked) or the first line of the rest; the rest is the archive. Whatever arrives, nothing
// lands outside the writable folder, and an installed page is stored under the checksum of the
// bytes installed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "GxFuzzFiles.h"
#include "files/GxUserDefault.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/tests/LoopbackServer.h"
#include "framework/services/moregames/platform/Md5.h"
#include "framework/services/moregames/platform/MoreGamesThread.h"

namespace {

namespace fs = std::filesystem;

std::mutex s_served;
std::string s_checksum;
std::string s_archive;
zqtest::LoopbackServer* s_server = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  // The stored checksum goes to settings of this run's own, never the user's.
  setenv("XDG_DATA_HOME", (gxfuzz::scratchFolder() + "home").c_str(), 1);
  s_server = new zqtest::LoopbackServer();
  s_server->server.Get("/mg/ios.md5", [](const httplib::Request&, httplib::Response& response) {
    const std::lock_guard<std::mutex> lock(s_served);
    response.set_content(s_checksum, "text/plain");
  });
  s_server->server.Get("/mg/ios.zip", [](const httplib::Request&, httplib::Response& response) {
    const std::lock_guard<std::mutex> lock(s_served);
    response.set_content(s_archive, "application/zip");
  });
  s_server->start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    const std::lock_guard<std::mutex> lock(s_served);
    if (data[0] & 1) {
      s_archive = rest;
      s_checksum = zqplatform::md5Hex(rest.data(), rest.size()) + "\n";
    } else {
      const size_t line = rest.find('\n');
      s_checksum = rest.substr(0, line);
      s_archive = line == std::string::npos ? "" : rest.substr(line + 1);
    }
  }
  const std::string documents = gxfuzz::scratchFolder() + "documents/";
  std::error_code ignored;
  fs::remove_all(documents, ignored);
  fs::create_directories(documents);
  zqplatform::MoreGamesThread::Job job;
  job.documents = documents;
  job.storedChecksum = "stored";
  job.settings.serverUrl = s_server->url("/mg/");
  job.settings.timeoutMs = 2000;
  const std::atomic<bool> stop{false};
  zqplatform::MoreGamesThread::work(job, stop);
  zqplatform::MainDispatchQueue::drain();
  // Everything written stays in the writable folder, and only the page folder remains.
  for (const auto& entry : fs::directory_iterator(gxfuzz::scratchFolder())) {
    if (entry.path().filename() != "documents" && entry.path().filename() != "home") __builtin_trap();
  }
  for (const auto& entry : fs::directory_iterator(documents)) {
    if (entry.path().filename() != "mg") __builtin_trap();
  }
  const std::string stored = gx::GxUserDefault::sharedUserDefault()->getStringForKey("mg_md5");
  if (fs::exists(documents + "mg/index.html") && stored != "stored" &&
      stored != zqplatform::md5Hex(s_archive.data(), s_archive.size())) {
    __builtin_trap();
  }
  gx::GxUserDefault::sharedUserDefault()->setStringForKey("mg_md5", "stored");
  return 0;
}

/*
 * Runs HTTP requests side by side on one worker thread with curl's multi interface. send() packs a
 * request and its limits into a Transfer, queues it, starts the worker if none runs yet and wakes
 * it. run() takes the queue over, sets up each transfer with prepare(), drives them together and
 * passes ended ones to finish(), which calls the completion on the worker thread. The mutex guards
 * the queue, the stop flag and the start of the worker; running transfers belong to the worker
 * alone. Shutdown drops unfinished transfers without calling their completions.
 */
#include "framework/core/platform/linux/HttpClient.h"

#include <curl/curl.h>

#include <list>

#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/PlatformSettings.h"

namespace zqplatform {

// Keeps what one request needs until it ends, with the limits copied so that the worker does not
// read the settings. curl holds this object's address for receive(), so it lives behind a
// unique_ptr and must not be moved or copied.
struct HttpClient::Transfer {
  HttpRequest request;
  TypedCompletion completion;
  long timeoutMs = 0;
  long connectTimeoutMs = 0;
  size_t maxBodyBytes = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::vector<unsigned char> received;

  // The handle has to be out of the multi handle by now; run() removes it first. Freeing a null
  // header list does nothing.
  ~Transfer() {
    curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

namespace {

constexpr long kMaxRedirects = 5;

// Called by curl for each piece of the body. The subtraction cannot wrap, as the stored size never
// passes the limit: with a limit of 1000 and 900 stored, 100 more bytes fit and 101 end the
// request with status 0.
size_t receive(char* data, size_t size, size_t count, void* userData) {
  auto* transfer = static_cast<HttpClient::Transfer*>(userData);
  const size_t length = size * count;
  // Returning less than was offered aborts the transfer.
  if (length > transfer->maxBodyBytes - transfer->received.size()) return 0;
  transfer->received.insert(transfer->received.end(), data, data + length);
  return length;
}

bool isHeaderSafe(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// False when the request cannot be made; it then fails with status 0.
bool prepare(HttpClient::Transfer& transfer) {
  transfer.easy = curl_easy_init();
  if (!transfer.easy) return false;
  CURL* easy = transfer.easy;
  const HttpRequest& request = transfer.request;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same schemes, so a server cannot lead the client to a local file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for its timeouts, which would be unsound off the main thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, transfer.connectTimeoutMs);
  // Stops early when the server announces too large a body; receive() catches those that announce
  // no length.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  const std::string agent = FrameworkWrapper::getPackageName() + "/" + FrameworkWrapper::getVersionNumber();
  curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());

  if (request.hasBody) {
    // The size has to be set before the bytes: curl copies at the next call and would otherwise
    // measure up to the first zero byte, cutting binary data short.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // An empty vector may give a null pointer, which curl would not take as a body.
    const char* bytes = request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data());
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, bytes);
  }
  if (request.method == "HEAD") {
    // Tells curl to expect no body; with the method name alone it would wait for one.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (request.method != (request.hasBody ? "POST" : "GET")) {
    // curl already picks POST with a body and GET without, so a name is set only where it differs,
    // such as PUT, or GET with a body.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  // A refused header is left out and the request still goes ahead with the others.
  for (const auto& [key, value] : request.headers) {
    // A line break would smuggle further header lines into the request.
    if (!isHeaderSafe(key) || !isHeaderSafe(value) || key.empty()) {
      systemLog("FrameworkWrapper: HTTP: header refused, it holds a line break");
      continue;
    }
    const std::string line = key + ": " + value;
    // Null means the append failed and the old list is untouched; assigning only after the check
    // keeps that list owned by the transfer, which frees it.
    curl_slist* extended = curl_slist_append(transfer.headers, line.c_str());
    if (!extended) return false;
    transfer.headers = extended;
  }
  if (transfer.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
  return true;
}

}  // namespace

HttpClient& HttpClient::shared() {
  static HttpClient client;
  return client;
}

// An address without a scheme gets https; one that names a scheme stays as it is, and curl later
// refuses those other than http and https.
std::string HttpClient::normalizedUrl(const std::string& url) {
  return url.find("://") == std::string::npos ? "https://" + url : url;
}

HttpClient::HttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  m_multi = curl_multi_init();
}

// The order matters: the flag is set under the lock so no later send() starts a worker, the wakeup
// ends the worker's wait, and the join comes before the multi handle it uses is freed.
HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
  if (m_worker.joinable()) m_worker.join();
  m_incoming.clear();
  if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

// Adapts the completion to the typed form by leaving out the content type; an empty completion is
// allowed here.
void HttpClient::send(HttpRequest request, Completion completion) {
  send(std::move(request),
       [completion = std::move(completion)](int status, const std::string&, std::vector<unsigned char>* body) {
         if (completion) completion(status, body);
       });
}

// Reads the settings on the calling thread, so it belongs on the main one. A positive timeout in
// the request outranks the setting. The completion must be callable, since finish() does not check
// it.
void HttpClient::send(HttpRequest request, TypedCompletion completion) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->request.url = normalizedUrl(transfer->request.url);
  transfer->completion = std::move(completion);
  const PlatformSettings& settings = platformSettings();
  transfer->timeoutMs = transfer->request.timeoutMs > 0 ? transfer->request.timeoutMs : settings.httpTimeoutMs;
  transfer->connectTimeoutMs = settings.httpConnectTimeoutMs;
  transfer->maxBodyBytes = settings.httpMaxBodyBytes;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A request sent during shutdown or without a multi handle is dropped, and its completion is
    // not called.
    if (m_stopping || !m_multi) return;
    m_incoming.push_back(std::move(transfer));
    if (!m_worker.joinable()) m_worker = std::thread([this] { run(); });
  }
  // A wakeup that comes before the worker waits is not lost: its next poll returns at once.
  curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void HttpClient::run() {
  auto* multi = static_cast<CURLM*>(m_multi);
  std::list<std::unique_ptr<Transfer>> running;
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> arrived;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) break;
      // Swapping keeps the lock short. Completions run without it, so one of them may call send()
      // again without a deadlock.
      arrived.swap(m_incoming);
    }
    for (auto& transfer : arrived) {
      if (!prepare(*transfer) || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
        // The transfer stays in the local vector and is freed at the end of this round, after its
        // completion has heard status 0.
        finish(*transfer, CURLE_FAILED_INIT);
        continue;
      }
      running.push_back(std::move(transfer));
    }

    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      for (auto it = running.begin(); it != running.end(); ++it) {
        if ((*it)->easy != message->easy_handle) continue;
        std::unique_ptr<Transfer> done = std::move(*it);
        running.erase(it);
        curl_multi_remove_handle(multi, done->easy);
        finish(*done, message->data.result);
        break;
      }
    }
    // Sleeps until a socket is ready, a timer of curl's is due or send() wakes it.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Detaches the handles before the list goes out of scope and the destructors clean them up.
  for (auto& transfer : running) curl_multi_remove_handle(multi, transfer->easy);
}

// An HTTP error such as 404 is still an answer and goes out with its status and body; only a
// failed transfer or an unusable status becomes 0 with a null body. The body belongs to the
// transfer, so a completion must copy or move out what it wants to keep.
void HttpClient::finish(Transfer& transfer, int result) {
  long status = 0;
  if (result == CURLE_OK) curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  // A status outside HTTP's range is no answer the callers could read.
  if (result != CURLE_OK || status < 100 || status > 599) {
    systemLog("FrameworkWrapper: HTTP %s failed: %s", transfer.request.method.c_str(),
              result == CURLE_OK ? "no HTTP answer" : curl_easy_strerror(static_cast<CURLcode>(result)));
    transfer.completion(0, std::string(), nullptr);
    return;
  }
  // The text belongs to the curl handle and may be null when the server sent no type, hence the
  // copy into a string.
  char* contentType = nullptr;
  curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &contentType);
  transfer.completion(static_cast<int>(status), contentType ? std::string(contentType) : std::string(),
                      &transfer.received);
}

}  // namespace zqplatform

#ifndef ZQPLATFORM_HTTPCLIENT_H
#define ZQPLATFORM_HTTPCLIENT_H

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zqplatform {

/// One request as the network worker runs it.
struct HttpRequest {
  std::string url;
  std::string method = "GET";
  bool hasBody = false;
  std::vector<unsigned char> body;
  std::vector<std::pair<std::string, std::string>> headers;
  /// The whole request's limit; 0 takes the platform settings' one.
  long timeoutMs = 0;
};

/// Runs requests on one network worker thread through libcurl: http and https only, TLS
/// verified, with the timeouts and the body limit of the platform settings.
class HttpClient {
 public:
  /// Runs on the worker. Status 0 and a null body when the request failed or the answer was
  /// no HTTP answer; the completion may move the body away.
  using Completion = std::function<void(int status, std::vector<unsigned char>* body)>;
  /// The same with the answer's Content-Type header as sent (empty without one or on failure).
  using TypedCompletion =
      std::function<void(int status, const std::string& contentType, std::vector<unsigned char>* body)>;

  static HttpClient& shared();
  /// An address without "://" gets "https://" in front.
  static std::string normalizedUrl(const std::string& url);

  /// Any thread; returns at once. The limits are read from the settings now.
  void send(HttpRequest request, Completion completion);
  void send(HttpRequest request, TypedCompletion completion);

  /// Stops the worker; requests still running are dropped without an answer.
  ~HttpClient();

  /// A request in flight; the worker's own.
  struct Transfer;

 private:
  HttpClient();
  void run();
  void finish(Transfer& transfer, int result);

  std::mutex m_mutex;
  std::vector<std::unique_ptr<Transfer>> m_incoming;
  bool m_stopping = false;
  void* m_multi = nullptr;
  std::thread m_worker;
};

}  // namespace zqplatform

#endif

/*
 * Sends requests through the framework, the wrapper and the HTTP client to loopback servers and
 * checks what comes back. Answers arrive on the main queue, so a test starts a request and then
 * runs frames until its callback has set a flag. LoopbackServer gives well-formed answers, while
 * RawServer sends fixed bytes for replies a proper server would not give. The fixture sets a short
 * time limit, and the base teardown restores the settings.
 */
#include <condition_variable>
#include <mutex>
#include <string>

#include "FrameworkTestSupport.h"
#include "LoopbackServer.h"
#include "framework/core/Framework.h"
#include "framework/core/GxData.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/linux/HttpClient.h"

namespace {

using zqtest::LoopbackServer;
using zqtest::RawServer;

// Status -1 means no answer yet, which keeps it apart from 0, the status of a failed request.
struct Answer {
  bool arrived = false;
  int status = -1;
  std::string body;
};

class HttpRequestTest : public zqtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    server.server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("hello there", "text/plain");
    });
    server.server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("no such page", "text/plain");
    });
    server.server.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    server.server.Get("/stream", [](const httplib::Request&, httplib::Response& response) {
      // Chunked: the size is known only while the body arrives.
      response.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // Sixteen pieces of 4096 bytes make up the 64 KiB, after which done ends the chunked body.
        if (offset >= 64 * 1024) {
          sink.done();
          return true;
        }
        const std::string piece(4096, 'y');
        return sink.write(piece.data(), piece.size());
      });
    });
    // Holds the answer back for up to ten seconds, far beyond the 300 ms limit. The flag in the
    // predicate lets TearDown end the wait early, even if it notifies before the wait begins.
    server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock<std::mutex> lock(slowMutex);
      slowReleased.wait_for(lock, std::chrono::seconds(10), [this] { return slowDone; });
      response.set_content("late", "text/plain");
    });
    // Sends back the method, one header, a mark for a header that should not exist, and the body,
    // so a single string shows what arrived. Status 201 differs from the usual 200 and must come
    // through unchanged.
    server.server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.status = 201;
      response.set_content(request.method + " " + request.get_header_value("X-Test") + " " +
                               (request.has_header("X-Injected") ? "injected" : "clean") + " " + request.body,
                           "text/plain");
    });
    server.start();
    zqplatform::platformSettings().httpTimeoutMs = 300;
  }
  void TearDown() override {
    {
      // The flag is set under the lock that the handler's predicate reads it with, and a handler
      // still waiting is then woken.
      std::lock_guard<std::mutex> lock(slowMutex);
      slowDone = true;
    }
    slowReleased.notify_all();
    FrameworkTest::TearDown();
  }

  // Turns the asynchronous call into a blocking one by running frames until the callback has
  // filled the local answer.
  Answer get(const std::string& url) {
    Answer answer;
    zqutil::Framework::httpGetRequest(url, [&answer](int status, zqutil::GxData* data) {
      answer.arrived = true;
      answer.status = status;
      // The data object is expected even for a failed request; its bytes may be null then, and the
      // body stays empty.
      EXPECT_NE(data, nullptr);
      if (data && data->getBytes()) answer.body.assign(reinterpret_cast<char*>(data->getBytes()), data->getLength());
    });
    EXPECT_TRUE(runUntil([&] { return answer.arrived; }));
    return answer;
  }

  LoopbackServer server;
  std::mutex slowMutex;
  std::condition_variable slowReleased;
  bool slowDone = false;
};

TEST_F(HttpRequestTest, AnswersCarryTheHttpStatusAndBody) {
  const Answer ok = get(server.url("/hello"));
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hello there");
  const Answer missing = get(server.url("/missing"));
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "no such page");
}

TEST_F(HttpRequestTest, FailuresAnswerStatusZeroWithoutBody) {
  // Both 64 KiB pages exceed this limit of 1024 bytes. They differ in that /huge has a known size
  // from the start, while /stream is found too long only as it arrives.
  zqplatform::platformSettings().httpMaxBodyBytes = 1024;
  RawServer garbage("this is no HTTP at all\r\n\r\n");
  RawServer beyond("HTTP/1.1 999 Beyond\r\nContent-Length: 2\r\n\r\nok");
  RawServer below("HTTP/1.1 099 Below\r\nContent-Length: 2\r\n\r\nok");
  // Every row must end in status 0 with an empty body, so callers see one kind of failure whatever
  // the cause. Codes 999 and 099 count as failures although their two-byte bodies are complete.
  const struct {
    const char* what;
    std::string url;
  } cases[] = {
      {"nothing listens", RawServer::closedUrl()},
      {"garbage", garbage.url("/")},
      {"status 999", beyond.url("/")},
      {"status 99", below.url("/")},
      {"body above the limit", server.url("/huge")},
      {"streamed body above the limit", server.url("/stream")},
      {"too slow", server.url("/slow")},
      {"not a web address", "file:///etc/hostname"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const Answer answer = get(row.url);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.body, "");
  }
}

TEST_F(HttpRequestTest, AServerThatNeverAnswersBlocksNoFrame) {
  RawServer silent("");
  Answer answer;
  zqutil::Framework::httpGetRequest(silent.url("/"), [&answer](int status, zqutil::GxData*) {
    answer.arrived = true;
    answer.status = status;
  });
  // These frames must return while the request is still pending; the time limit ends it later with
  // status 0.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_FALSE(answer.arrived);
  ASSERT_TRUE(runUntil([&] { return answer.arrived; }));
  EXPECT_EQ(answer.status, 0);
}

TEST_F(HttpRequestTest, AddressesWithoutSchemeGoOverHttps) {
  using zqplatform::HttpClient;
  EXPECT_EQ(HttpClient::normalizedUrl("vorrak.example/config.plist"), "https://vorrak.example/config.plist");
  EXPECT_EQ(HttpClient::normalizedUrl("http://vorrak.example/a"), "http://vorrak.example/a");
  // The scheme is recognised in capitals too and kept as written, so no second one is put in
  // front.
  EXPECT_EQ(HttpClient::normalizedUrl("HTTPS://vorrak.example/a"), "HTTPS://vorrak.example/a");
  // Over TLS a plain HTTP server cannot be reached.
  const std::string plain = server.url("/hello");
  // Cutting after the :// leaves an address without scheme, which then goes over https to a server
  // that speaks plain HTTP.
  EXPECT_EQ(get(plain.substr(plain.find("://") + 3)).status, 0);
}

TEST_F(HttpRequestTest, TypedAnswersCarryTheContentTypeAndARequestMayBringItsOwnTimeLimit) {
  RawServer untyped("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  RawServer typed("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 2\r\n\r\nok");
  // The settings' limit would let the slow page answer; the request's own does not.
  zqplatform::platformSettings().httpTimeoutMs = 60000;
  const struct {
    const char* what;
    std::string url;
    long timeoutMs;
    int status;
    std::string contentType;
  } cases[] = {
      {"a typed answer", server.url("/hello"), 0, 200, "text/plain"},
      {"parameters stay", typed.url("/"), 0, 200, "text/html; charset=utf-8"},
      {"no type sent", untyped.url("/"), 0, 200, ""},
      {"no answer", RawServer::closedUrl(), 0, 0, ""},
      {"the request's own limit", server.url("/slow"), 100, 0, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    bool arrived = false;
    int status = -1;
    // A value that no row expects, so an empty content type proves that the callback wrote it.
    std::string contentType = "unset";
    zqplatform::HttpRequest request;
    request.url = row.url;
    request.timeoutMs = row.timeoutMs;
    // The inner lambda copies the status and the type, because it runs from the queue after this
    // callback may have returned and its parameters have ended.
    zqplatform::HttpClient::shared().send(
        request, [&](int answeredStatus, const std::string& answeredType, std::vector<unsigned char>*) {
          // Handed to the main queue, as the callers do, so the test thread reads it safely.
          zqplatform::MainDispatchQueue::async([&, answeredStatus, answeredType] {
            status = answeredStatus;
            contentType = answeredType;
            arrived = true;
          });
        });
    ASSERT_TRUE(runUntil([&] { return arrived; }));
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(contentType, row.contentType);
  }
}

TEST_F(HttpRequestTest, GeneralRequestSendsMethodHeadersAndBody) {
  Answer answer;
  zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
  const int callback = receiver->addCallback(
      [&answer](const std::vector<std::string>& arguments, uint64_t length, unsigned char* data) {
        answer.arrived = true;
        // The status comes as text in the first argument; at throws if the list is empty.
        answer.status = std::stoi(arguments.at(0));
        // The length is passed along because the bytes need not end in a null character.
        answer.body.assign(reinterpret_cast<char*>(data), length);
        return false;
      },
      true);
  const std::vector<unsigned char> body = {'p', 'a', 'r', 't', 'y'};
  // The second value contains a line break followed by what looks like another header. Sent as it
  // is, the server would see X-Injected and echo injected instead of clean.
  const zqplatform::FrameworkWrapper::HeaderMap headers = {{"X-Test", "yes"}, {"X-Evil", "a\r\nX-Injected: 1"}};
  zqplatform::FrameworkWrapper::httpRequest(receiver->getReceiverId(), callback, server.url("/echo"), "POST", &body,
                                            &headers);
  ASSERT_TRUE(runUntil([&] { return answer.arrived; }));
  EXPECT_EQ(answer.status, 201);
  EXPECT_EQ(answer.body, "POST yes clean party");
}

}  // namespace

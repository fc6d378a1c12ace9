// HTTP requests of the bridge; answers go back through the native-message handler.
#include <string>

#include "framework/core/NativeMessageHandler.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/linux/HttpClient.h"

namespace zqplatform {

namespace {

// The status travels as the first text argument, "0" for a failed request. The bytes are attached
// only when there are some, so the receiver has to tell a failure from an empty answer by the
// status.
void answer(int receiverId, int callbackId, int status, const std::vector<unsigned char>* body) {
  const std::vector<std::string> arguments = {std::to_string(status)};
  if (body && !body->empty()) {
    NativeMessageHandler::fireNativeCallback(receiverId, callbackId, "", arguments, body->data(), body->size());
  } else {
    NativeMessageHandler::fireNativeCallback(receiverId, callbackId, "", arguments);
  }
}

}  // namespace

void FrameworkWrapper::httpGetRequest(HttpCompletion completion, const std::string& url) {
  HttpRequest request;
  request.url = url;
  HttpClient::shared().send(std::move(request), std::move(completion));
}

// Wraps the ids in a completion and passes it to the overload above; the ids are captured by value
// because the answer comes later.
void FrameworkWrapper::httpGetRequest(int receiverId, int callbackId, const std::string& url) {
  httpGetRequest([receiverId, callbackId](
                     int status, std::vector<unsigned char>* body) { answer(receiverId, callbackId, status, body); },
                 url);
}

void FrameworkWrapper::httpRequest(int receiverId, int callbackId, const std::string& url, const std::string& method,
                                   const std::vector<unsigned char>* body, const HeaderMap* headers) {
  HttpRequest request;
  request.url = url;
  // An empty method means GET even when a body is given; HttpClient then sends a GET that carries
  // the body.
  request.method = method.empty() ? "GET" : method;
  if (body) {
    // Kept apart from the bytes, so that an empty body still counts as one and differs from a null
    // pointer.
    request.hasBody = true;
    request.body = *body;
  }
  // Body and headers are copied, so the caller's objects need not outlive this call.
  if (headers) request.headers.assign(headers->begin(), headers->end());
  HttpClient::shared().send(std::move(request),
                            [receiverId, callbackId](int status, std::vector<unsigned char>* answered) {
                              answer(receiverId, callbackId, status, answered);
                            });
}

}  // namespace zqplatform

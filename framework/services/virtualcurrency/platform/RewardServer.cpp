/*
 * Builds the check and claim addresses, sends them as GET requests and takes the check's answer
 * apart. A caller goes from checkUrl to send, then to parseCheckAnswer, and passes the issued time
 * found there to claimUrl. Nothing is kept between calls. The completion goes through the main
 * queue even when no request is made.
 */
#include "framework/services/virtualcurrency/platform/RewardServer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "framework/core/MainDispatchQueue.h"
#include "framework/core/platform/linux/HttpClient.h"
#include "framework/services/StringConversion.h"

namespace zqplatform {
namespace rewardserver {

namespace {

constexpr long kTimeoutMs = 30000;
// Besides letters and digits, what an address may hold as it stands.
constexpr const char* kLegalMarks = "-_.!~*'();/?:@&=+$,#";

// No base, no address: such a request fails as an unreachable server does.
std::string joined(const std::string& baseUrl, const std::string& path) {
  if (baseUrl.empty()) return std::string();
  if (baseUrl.back() == '/') return baseUrl + path;
  return baseUrl + "/" + path;
}

// "Text/HTML; charset=utf-8" becomes "text/html", so callers can compare with a plain string.
// Without a ';' the whole value is used.
std::string mimeTypeOf(const std::string& contentType) {
  const size_t end = contentType.find(';');
  std::string type = contentType.substr(0, end);
  const size_t first = type.find_first_not_of(" \t");
  const size_t last = type.find_last_not_of(" \t");
  type = first == std::string::npos ? std::string() : type.substr(first, last - first + 1);
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type;
}

}  // namespace

std::string checkUrl(const std::string& baseUrl, const std::string& user, const std::string& app) {
  return joined(baseUrl, "check.php?user=" + user + "&app=" + app);
}

std::string claimUrl(const std::string& baseUrl, const std::string& user, const std::string& app,
                     const std::string& issued) {
  return percentEscape(joined(baseUrl, "claim.php?user=" + user + "&app=" + app + "&issued=" + issued));
}

// Works on bytes, so each byte of a multi-byte UTF-8 character gets its own code, and a space
// becomes %20. Text that is already escaped would be escaped again, %20 to %2520.
std::string percentEscape(const std::string& text) {
  std::string escaped;
  for (unsigned char c : text) {
    // strchr also finds the terminator, so a zero byte has to be ruled out first.
    if (std::isalnum(c) || (c != 0 && std::strchr(kLegalMarks, c))) {
      escaped += static_cast<char>(c);
    } else {
      char code[4];
      std::snprintf(code, sizeof(code), "%%%02X", c);
      escaped += code;
    }
  }
  return escaped;
}

// "25@170" gives 25 coins and "170". A body without "@" or with two is refused before either
// output is written.
bool parseCheckAnswer(const std::string& body, int& coins, std::string& issued) {
  const size_t at = body.find('@');
  if (at == std::string::npos || body.find('@', at + 1) != std::string::npos) return false;
  coins = 0;
  zqutil::fromString(body.substr(0, at), coins);
  issued = body.substr(at + 1);
  return true;
}

void send(const std::string& url, std::function<void(const Answer& answer)> completion) {
  auto finish = [completion = std::move(completion)](Answer answer) {
    MainDispatchQueue::async([completion, answer = std::move(answer)] {
      if (completion) completion(answer);
    });
  };
  if (url.empty()) {
    finish(Answer());
    return;
  }
  HttpRequest request;
  request.url = url;
  request.timeoutMs = kTimeoutMs;
  request.headers = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
  HttpClient::shared().send(std::move(request),
                            [finish](int status, const std::string& contentType, std::vector<unsigned char>* body) {
                              Answer answer;
                              // Only the transport counts here: an error status with a body is not
                              // `failed`, so callers must check the status too.
                              answer.failed = status == 0 || !body;
                              answer.status = status;
                              answer.mimeType = mimeTypeOf(contentType);
                              if (body) answer.body.assign(body->begin(), body->end());
                              finish(std::move(answer));
                            });
}

}  // namespace rewardserver
}  // namespace zqplatform

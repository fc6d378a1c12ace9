#ifndef ZQPLATFORM_REWARDSERVER_H
#define ZQPLATFORM_REWARDSERVER_H

#include <functional>
#include <string>

namespace zqplatform {

/// The offerwall reward server's protocol: plain GET requests below its base address.
/// "check.php?user=U&app=A" answers "text/html" with coins, "@" and the time they were
/// issued; "claim.php?user=U&app=A&issued=T" takes the coins issued up to T off the balance.
namespace rewardserver {

/// The check address, the values inserted as they are. A '/' joins a base without one; an
/// empty base gives an empty address.
std::string checkUrl(const std::string& baseUrl, const std::string& user, const std::string& app);
/// The claim address, percent-escaped as a whole after it was built.
std::string claimUrl(const std::string& baseUrl, const std::string& user, const std::string& app,
                     const std::string& issued);
/// Every byte that may not stand in an address as it is, '%' included, as %XX of its UTF-8;
/// the address's own delimiters (":/?#@&=+$,;" and the like) stay.
std::string percentEscape(const std::string& text);

/// A check answer's body: exactly one "@"; the coins are the first part's leading decimal
/// number (0 without one), the issued time the second part as it stands.
bool parseCheckAnswer(const std::string& body, int& coins, std::string& issued);

/// What came back: `failed` for no answer (no server, time-out, an empty address).
struct Answer {
  bool failed = true;
  int status = 0;
  /// The Content-Type without its parameters, lower case.
  std::string mimeType;
  std::string body;
};
/// Sends a GET that no cache may answer, with a 30 s time-out; the completion runs on the main
/// queue, never inside the call. An empty address fails as an unreachable server does.
void send(const std::string& url, std::function<void(const Answer& answer)> completion);

}  // namespace rewardserver

}  // namespace zqplatform

#endif

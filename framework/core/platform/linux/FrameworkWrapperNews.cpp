// The news page: its address, the count of unseen news and opening it in the browser.
#include <climits>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

#include "files/GxUserDefault.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/PlatformSettings.h"
#include "framework/core/platform/linux/LocalNotificationCenter.h"
#include "framework/core/platform/linux/NewsCounts.h"
#include "framework/core/platform/linux/NewsView.h"

namespace zqplatform {

namespace {

constexpr const char* kLastViewedKey = "framework.news.lastviewed";
constexpr const char* kLastViewedVersionKey = "framework.news.lastviewed.version";
// A longer answer is not searched at all and counts as no news, which also bounds the work of the
// regular expressions.
constexpr size_t kMaxCountBody = 254;

std::string nowInSeconds() { return std::to_string(static_cast<long long>(std::time(nullptr))); }

// The last quoted number given for the field; 0 when there is none.
int countOf(const std::string& body, const char* field) {
  // The greedy start makes one match reach the last occurrence on a line, and the loop overwrites
  // the count with matches on later lines. So "news":"3","news":"5" gives 5, while a number
  // without quotes is not found. The field goes into the pattern unescaped and must be a plain
  // word.
  const std::regex pattern(std::string(".*\"") + field + "\"\\s*:\\s*\"([0-9]+)\".*");
  int count = 0;
  for (std::sregex_iterator match(body.begin(), body.end(), pattern), end; match != end; ++match) {
    if ((*match)[1].matched) {
      const unsigned long long value = std::strtoull((*match)[1].str().c_str(), nullptr, 10);
      // strtoull stops at its largest value on overflow, so a number with too many digits also
      // ends as INT_MAX.
      count = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    }
  }
  return count;
}

}  // namespace

// An answer with another status, without a body or above the size limit yields an untouched
// NewsCounts, so callers need no error path of their own.
NewsCounts parseNewsCounts(int status, const std::vector<unsigned char>* body) {
  NewsCounts counts;
  if (status != 200 || !body || body->size() > kMaxCountBody) return counts;
  const std::string text(body->begin(), body->end());
  counts.news = countOf(text, "news");
  counts.updates = countOf(text, "updates");
  return counts;
}

// A first run stores the present time and version as last viewed, so news from before the
// installation do not count as unseen. Values already there are kept, and the flush is spared when
// nothing changed.
void FrameworkWrapper::startup() {
  gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
  bool changed = false;
  if (defaults->getStringForKey(kLastViewedKey).empty()) {
    defaults->setStringForKey(kLastViewedKey, nowInSeconds());
    changed = true;
  }
  if (defaults->getStringForKey(kLastViewedVersionKey).empty()) {
    defaults->setStringForKey(kLastViewedVersionKey, getVersionNumber());
    changed = true;
  }
  if (changed) defaults->flush();
  LocalNotificationCenter::shared().launch(std::time(nullptr));
}

std::string FrameworkWrapper::getNewsPageUrl(const std::string& newsUrl, const std::string& platform) {
  const PlatformSettings& settings = platformSettings();
  // Both choices are existing strings, so the reference binds without a copy.
  const std::string& page = newsUrl.empty() ? settings.newsPageUrl : newsUrl;
  if (page.empty()) return std::string();
  gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
  // The fallbacks serve a call made before startup() has stored the values: "0" asks from the
  // beginning of time.
  const std::string since = defaults->getStringForKey(kLastViewedKey, "0");
  const std::string version = defaults->getStringForKey(kLastViewedVersionKey, getVersionNumber());
  // The query begins here, so the page address is expected to bring none of its own;
  // checkNewsItems() appends one more field to the result.
  return page + "?webview&platform=" + (platform.empty() ? settings.newsPlatform : platform) + "&lang=" + getCurrentLocale() +
         "&app=" + getPackageName() + "&version=" + version + "&since=" + since;
}

void FrameworkWrapper::checkNewsItems(int receiverId, int callbackId, const std::string& platform,
                                      const std::string& newsUrl) {
  const std::string page = getNewsPageUrl(newsUrl, platform);
  if (page.empty()) {
    // Nothing is asked of the network; the caller hears of no news.
    systemLog("FrameworkWrapper: no news server set: no news are counted");
    MainDispatchQueue::async(
        [=] { NativeMessageHandler::fireNativeCallback(receiverId, callbackId, "", {"0", "0"}); });
    return;
  }
  // Asks the same address for counts only and leaves the last viewed values alone, so checking
  // does not mark news as seen. A failed request reaches the callback too, with whatever
  // parseNewsCounts() returns for it.
  httpGetRequest(
      [receiverId, callbackId](int status, std::vector<unsigned char>* body) {
        const NewsCounts counts = parseNewsCounts(status, body);
        NativeMessageHandler::fireNativeCallback(receiverId, callbackId, "",
                                                 {std::to_string(counts.news), std::to_string(counts.updates)});
      },
      page + "&itemCount");
}

void FrameworkWrapper::showNewsPage(int receiverId, int callbackId, const std::string& platform,
                                    const std::string& newsUrl) {
  // Has to come before the last viewed values are replaced below. Built afterwards, the address
  // would carry the present time as "since", and the page could not tell which news are new to the
  // player.
  const std::string url = getNewsPageUrl(newsUrl, platform);
  if (url.empty()) {
    // Nothing to show and nothing seen: the page closes at once.
    systemLog("FrameworkWrapper: no news server set: there is no news page to show");
    MainDispatchQueue::async([=] { NewsView::closeView(receiverId, callbackId); });
    return;
  }
  gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
  defaults->setStringForKey(kLastViewedKey, nowInSeconds());
  defaults->setStringForKey(kLastViewedVersionKey, getVersionNumber());
  // Written out before the page is opened, so the next count starts from now even if the game ends
  // meanwhile.
  defaults->flush();
  NewsView::createWithCallbackObject(receiverId, callbackId, url);
}

}  // namespace zqplatform

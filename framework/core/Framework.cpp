/*
 * Forwards portable calls to FrameworkWrapper, mostly unchanged, and adapts the calls whose answer
 * comes later. For those, oneShotCallback stores a lambda with the LambdaReceiver and gets two
 * numbers, which travel with the request in place of the function. When the answer arrives as text
 * arguments and perhaps a byte buffer, the lambda converts it and calls the caller's function.
 * startup() registers that receiver with the native-message handler before it starts the platform
 * side. The info text is assembled here, from localized keys, the version and the module
 * disclaimers.
 */
#include "framework/core/Framework.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "framework/core/GxData.h"
#include "framework/core/LambdaReceiver.h"
#include "framework/core/LocalizedTextSource.h"
#include "framework/core/ModuleRegistry.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/core/platform/FrameworkWrapper.h"

namespace zqutil {
namespace Framework {

namespace {

using zqplatform::FrameworkWrapper;

struct CallbackPair {
  int receiverId = 0;
  int callbackId = 0;
};

// An empty function means nobody waits: the pair stays (0, 0).
CallbackPair oneShotCallback(zqinternal::LambdaReceiver::Callback callback, bool wanted) {
  // The flag has to come separately: the caller's function is already wrapped in a lambda, so
  // `callback` is non-empty even when that function is empty.
  if (!wanted) return {};
  zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
  return {receiver->getReceiverId(), receiver->addCallback(std::move(callback), true)};
}

// The whole text as a decimal int; 0 when it is anything else.
int wholeNumber(const std::vector<std::string>& arguments, size_t index) {
  if (index >= arguments.size() || arguments[index].empty()) return 0;
  const char* text = arguments[index].c_str();
  char* end = nullptr;
  // strtol reports overflow only through errno and never resets it, so an old error would make a
  // good number look bad.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // `end` must reach the terminator: "12" gives 12, while "12a" stops at the a and gives 0. The
  // int limits matter where long is wider: 3000000000 parses there but still gives 0.
  if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int>(value);
}

}  // namespace

int getPlatform() { return 5; }

void startup() {
  static bool started = false;
  if (started) return;
  // Set before the calls below, so a nested call returns at once instead of starting twice.
  started = true;
  zqinternal::NativeMessageHandler::registerLambdaReceiver();
  FrameworkWrapper::startup();
}

Locale getCurrentLocale() { return Locale::fromString(FrameworkWrapper::getCurrentLocale()); }

std::string formatTimestampToLocalizedDate(std::chrono::system_clock::time_point time) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
  // Integer division drops the fraction: 1999999 microseconds become second 1.
  return FrameworkWrapper::formatTimestampToLocalizedDate(micros / 1000000);
}

std::string getDeviceName() { return FrameworkWrapper::getDeviceName(); }

std::string getUniqueInstallationID() { return FrameworkWrapper::getUniqueInstallationID(); }

std::string getVendorName() { return FrameworkWrapper::getVendorName(); }

bool isVibraSupported() { return FrameworkWrapper::isVibraSupported(); }

void showStatusBar(bool show) { FrameworkWrapper::showStatusBar(show); }

void setKeepScreenOn(bool on) { FrameworkWrapper::setKeepScreenOn(on); }

void openURL(const std::string& url) { FrameworkWrapper::openURL(url); }

std::string getInfoText(const std::string& extra) {
  std::string text;
  for (const char* key : {"T_INFO_COPYRIGHT", "T_INFO_VENDOR", "T_APPNAME", "T_INFO_SUPPORT_EMAIL"}) {
    text += localizedText(key) + "\n";
  }
  text += "v." + FrameworkWrapper::getVersionNumber() + "\n\n";
  if (!extra.empty()) text += extra + "\n\n";
  bool first = true;
  for (const zqinternal::ModuleInfo* module : zqinternal::ModuleRegistry::getModules()) {
    const std::string disclaimer = zqinternal::ModuleRegistry::getModuleDisclaimer(module);
    // Skipped before `first` changes, so a module without a disclaimer adds no blank lines between
    // its neighbours.
    if (disclaimer.empty()) continue;
    if (!first) text += "\n\n";
    first = false;
    text += localizedText(disclaimer.c_str());
  }
  return text;
}

void checkNewsItems(std::function<void(int news, int updates)> done, const std::string& platform,
                    const std::string& newsUrl) {
  // Read before the move below, which leaves `done` in an unspecified state.
  const bool wanted = static_cast<bool>(done);
  const CallbackPair pair = oneShotCallback(
      [done = std::move(done)](const std::vector<std::string>& arguments, uint64_t, unsigned char*) {
        done(wholeNumber(arguments, 0), wholeNumber(arguments, 1));
        return false;
      },
      wanted);
  FrameworkWrapper::checkNewsItems(pair.receiverId, pair.callbackId, platform, newsUrl);
}

void showNewsPage(std::function<void()> closed, const std::string& platform, const std::string& newsUrl) {
  const bool wanted = static_cast<bool>(closed);
  const CallbackPair pair = oneShotCallback(
      [closed = std::move(closed)](const std::vector<std::string>&, uint64_t, unsigned char*) {
        closed();
        return false;
      },
      wanted);
  FrameworkWrapper::showNewsPage(pair.receiverId, pair.callbackId, platform, newsUrl);
}

void httpGetRequest(const std::string& url, std::function<void(int status, GxData* data)> done) {
  const bool wanted = static_cast<bool>(done);
  const CallbackPair pair = oneShotCallback(
      [done = std::move(done)](const std::vector<std::string>& arguments, uint64_t length, unsigned char* bytes) {
        // The data object takes the answer's buffer over.
        GxData* data = GxData::create(bytes ? length : 0, bytes, false);
        // `data` is autoreleased, so a `done` that keeps it for later must retain it.
        done(wholeNumber(arguments, 0), data);
        // True here, unlike the false of the news callbacks, goes with having passed the buffer to
        // GxData, which now frees it.
        return true;
      },
      wanted);
  FrameworkWrapper::httpGetRequest(pair.receiverId, pair.callbackId, url);
}

void scheduleSystemNotification(const std::string& title, const std::string& text, const std::string& sound,
                                const std::string& name, bool badge, int delaySeconds, const std::string& data) {
  FrameworkWrapper::scheduleSystemNotification(title, text, sound, name, badge, delaySeconds, data);
}

void removeAllSystemNotifications() { FrameworkWrapper::removeAllSystemNotifications(); }

}  // namespace Framework
}  // namespace zqutil

#ifndef ZQPLATFORM_FRAMEWORKWRAPPER_H
#define ZQPLATFORM_FRAMEWORKWRAPPER_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zqplatform {

/// The operating-system side of the framework's bridge. Asynchronous operations take a
/// receiver id and a callback id and answer through the native-message handler; a receiver
/// id of 0 means nobody waits.
class FrameworkWrapper {
 public:
  /// Whole answer of a request: status 0 and no body when it failed.
  using HttpCompletion = std::function<void(int status, std::vector<unsigned char>* body)>;
  using HeaderMap = std::map<std::string, std::string>;
  struct ScreenSize {
    double width;
    double height;
  };

  // Device and identity.
  /// The machine field of uname; "unknown" when that fails.
  static std::string getDeviceName();
  /// The hardware maker as the firmware reports it; "unknown" when it does not.
  static std::string getVendorName();
  static std::string getPackageName();
  static std::string getVersionNumber();
  /// A new random UUID, upper case; empty when none can be made.
  static std::string getRandomUUID();
  /// The user default "userIdentifier", created (and written out) on first use.
  static std::string getUniqueInstallationID();
  static int getSDKVersion() { return 0; }
  static int getViewState() { return 0; }
  static float getCanvasScaleFactor() { return 1.0f; }
  /// Drawable pixels per window unit; 1 without a window.
  static double getScreenScale();
  /// The window's size in screen units; zero without a window.
  static ScreenSize getScreenSize();
  static int getDisplayDensity();
  /// Installed memory in bytes; 0 when unknown.
  static int64_t getMemorySize();
  /// The writable folder.
  static std::string getExternalStorageDirectory();
  static bool isVibraSupported() { return false; }
  static void vibrate(float duration) {}
  /// Keeps the screen saver away while on.
  static void setKeepScreenOn(bool on);
  /// A desktop window has no status bar.
  static void showStatusBar(bool show) {}
  /// "UI Thread" on the main thread, else the thread's id.
  static std::string getThreadInfo();
  static bool isRunningOnMainThread();

  // Locale and dates.
  /// language_COUNTRY from LC_ALL, LC_MESSAGES or LANG; "en_US" when either part is missing.
  static std::string getCurrentLocale();
  /// The local date in the current locale's short form.
  static std::string formatTimestampToLocalizedDate(int64_t seconds);
  /// The local date and time in the current locale's full form.
  static std::string formatTimestampToLocalizedDateLong(int64_t seconds);

  // The notification that started this run.
  /// Its data text; empty when the run was not started from one.
  static std::string getNotificationData();
  static bool hasPendingNotification();

  // Dialogs, toasts and links.
  /// Queued to the main queue; answers "0" (cancel) or "1" (default). Shows nothing, and
  /// answers nothing, when both button texts are empty.
  static void displaySystemDialog(int receiverId, int callbackId, const std::string& title, const std::string& message,
                                  const std::string& defaultButton, const std::string& cancelButton);
  /// A transient label above every scene: 5 s for duration 1, else 3 s.
  static void displayToast(const std::string& text, int duration);
  /// Hands an http or https address to the desktop; refuses every other scheme.
  static void openURL(const std::string& url);
  static void openRateMe(const std::string& appId);
  /// No share sheet here: answers at once as if it had been closed.
  static void share(int receiverId, int callbackId, const std::string& title, const std::string& message,
                    const std::string& imagePath);

  // News.
  /// Stores the news defaults on first run and reads the scheduled notifications.
  static void startup();
  static std::string getNewsPageUrl(const std::string& newsUrl, const std::string& platform);
  /// Answers [news, updates] in decimal, (0, 0) when the count could not be read.
  static void checkNewsItems(int receiverId, int callbackId, const std::string& platform, const std::string& newsUrl);
  /// Opens the page in the browser and answers at once; later counts report newer news only.
  static void showNewsPage(int receiverId, int callbackId, const std::string& platform, const std::string& newsUrl);

  // HTTP, on the network worker.
  /// The completion runs on the network worker.
  static void httpGetRequest(HttpCompletion completion, const std::string& url);
  /// Answers [status] and the body.
  static void httpGetRequest(int receiverId, int callbackId, const std::string& url);
  /// Answers [status] and the body; a null body sends none.
  static void httpRequest(int receiverId, int callbackId, const std::string& url, const std::string& method,
                          const std::vector<unsigned char>* body, const HeaderMap* headers);

  // Local notifications.
  static void scheduleSystemNotification(const std::string& title, const std::string& text, const std::string& sound,
                                         const std::string& name, bool badge, int delaySeconds,
                                         const std::string& data);
  /// Cancels every scheduled notification and clears the badge.
  static void removeAllSystemNotifications();
  /// Desktop notifications need no permission.
  static void requestNotificationPermission() {}
};

}  // namespace zqplatform

#endif

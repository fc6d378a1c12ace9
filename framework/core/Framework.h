#ifndef ZQUTIL_FRAMEWORK_H
#define ZQUTIL_FRAMEWORK_H

#include <chrono>
#include <functional>
#include <string>

#include "framework/core/Locale.h"

namespace zqutil {

class GxData;

/// Portable entry points to the operating system's services; the platform layer answers them.
/// Main thread only. Answers that come later arrive on the main thread, at a later frame.
namespace Framework {

/// The framework's code of the running platform: 5 on Linux.
int getPlatform();

/// Once per run, before the first scene: registers the lambda receiver with the native-message
/// handler, then lets the platform side start (news defaults, notification launch).
void startup();

// Device, locale and dates.
Locale getCurrentLocale();
/// The local date of the time point's whole second, in the current locale's short form.
std::string formatTimestampToLocalizedDate(std::chrono::system_clock::time_point time);
std::string getDeviceName();
/// Made on first use and kept in the user defaults.
std::string getUniqueInstallationID();
std::string getVendorName();
bool isVibraSupported();
void showStatusBar(bool show);
void setKeepScreenOn(bool on);
/// Opens http and https addresses in the desktop's browser; other schemes are refused.
void openURL(const std::string& url);
/// Copyright, vendor, name, support address, version, `extra` and the built-in modules'
/// disclaimers, one block after the other.
std::string getInfoText(const std::string& extra);

// News, HTTP and notifications.
/// `done` gets the numbers of unseen news and updates; (0, 0) when they could not be read.
void checkNewsItems(std::function<void(int news, int updates)> done, const std::string& platform,
                    const std::string& newsUrl);
/// Opens the news page; `closed` (may be empty) is called when it is closed.
void showNewsPage(std::function<void()> closed, const std::string& platform, const std::string& newsUrl);
/// GET; `done` gets the HTTP status (0 when the request failed) and the body (never null,
/// empty when there was none). An address without a scheme is fetched with "https://".
void httpGetRequest(const std::string& url, std::function<void(int status, GxData* data)> done);
/// Shows `text` after `delaySeconds`; a badge takes the next number.
void scheduleSystemNotification(const std::string& title, const std::string& text, const std::string& sound,
                                const std::string& name, bool badge, int delaySeconds, const std::string& data);
void removeAllSystemNotifications();

}  // namespace Framework
}  // namespace zqutil

#endif

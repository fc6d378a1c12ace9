#ifndef ZQPLATFORM_PLATFORMSETTINGS_H
#define ZQPLATFORM_PLATFORMSETTINGS_H

#include <cstddef>
#include <string>

namespace zqplatform {

/// Addresses and limits of the platform side, chosen at build time; tests shorten the limits.
struct PlatformSettings {
  /// The news page used when the caller names none; empty: there is no news server, so news
  /// are neither counted nor shown.
  std::string newsPageUrl;
  /// The platform name the news server is told when the caller names none.
  std::string newsPlatform = "linux";
  /// Host of the store's rating page.
  std::string storeHost = "apps.apple.com";
  /// Where the offline banner leads when it was given no link.
  std::string offlineBannerUrl = "https://vorrak.example/";

  /// Where the firmware names the machine's maker; tests point it at a file of their own.
  std::string vendorFile = "/sys/class/dmi/id/sys_vendor";

  /// A request that has not finished by then fails with status 0.
  long httpTimeoutMs = 30000;
  long httpConnectTimeoutMs = 10000;
  /// A larger answer fails with status 0.
  size_t httpMaxBodyBytes = 4 * 1024 * 1024;

  /// Without a window a dialog answers at once: with its default button when true, else with
  /// its cancel button (a dialog with one button answers with that one).
  bool headlessDialogChoosesDefault = false;

  /// A launch this soon after a notification was due counts as started from it.
  double notificationLaunchWindowSeconds = 3600;
  /// File in the writable folder that keeps the scheduled notifications.
  std::string notificationFile = "notifications.plist";
};

/// The process's settings; main thread (the network worker copies what it needs per request).
PlatformSettings& platformSettings();

}  // namespace zqplatform

#endif

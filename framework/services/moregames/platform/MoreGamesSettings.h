#ifndef ZQPLATFORM_MOREGAMESSETTINGS_H
#define ZQPLATFORM_MOREGAMESSETTINGS_H

#include <cstddef>
#include <optional>
#include <string>

#include "framework/services/moregames/platform/MoreGamesArchive.h"

namespace zqplatform {

/// Where the more-games page comes from and how much of it is accepted; chosen at start-up,
/// replaced by tests. A download copies them when it starts.
struct MoreGamesSettings {
  /// Base address of the more-games server, ending in "/": "ios.md5" and "ios.zip" lie below it.
  /// Empty (no server, the default): the page is never refreshed.
  std::string serverUrl;
  long timeoutMs = 60000;
  long connectTimeoutMs = 10000;
  /// Longer answers count as no answer.
  size_t maxChecksumBytes = 1024;
  size_t maxArchiveBytes = 16 * 1024 * 1024;
  MoreGamesArchive::Limits archiveLimits;
  /// Whether a cached page is shown, or the start goes on at once as without one. Unset: shown
  /// when the game has a window (a headless run never waits for a player).
  std::optional<bool> showPage;
};

/// The process's settings; main thread.
MoreGamesSettings& moreGamesSettings();

}  // namespace zqplatform

#endif

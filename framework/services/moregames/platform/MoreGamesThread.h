#ifndef ZQPLATFORM_MOREGAMESTHREAD_H
#define ZQPLATFORM_MOREGAMESTHREAD_H

#include <atomic>
#include <optional>
#include <string>

#include "framework/services/moregames/platform/MoreGamesSettings.h"

namespace zqplatform {

/// Refreshes the more-games page from its server on a thread of its own. A new archive is
/// unpacked into a temporary folder beside "mg" and swapped in only once it is complete, so
/// the page folder never holds half an update and the main thread never sees one. The user
/// default "mg_md5" is read before the start and written on the main queue afterwards.
class MoreGamesThread {
 public:
  /// What one download works with, taken on the main thread.
  struct Job {
    std::string documents;                      ///< the writable folder, ending in "/"
    std::optional<std::string> storedChecksum;  ///< "mg_md5"; unset before the first update
    MoreGamesSettings settings;
  };

  /// Main thread: the job for the current settings and user defaults.
  static Job makeJob();
  /// Main thread: runs `work` on a new thread; without a server, logs that and does nothing.
  static void start(Job job);
  /// Main thread: waits until every started download has ended.
  static void waitForAll();
  /// Main thread, at exit: cuts running transfers short and waits for them; a download
  /// stopped this way changes nothing.
  static void stopAll();

  /// The download itself: fetches the checksum, and when it differs from the stored one (or
  /// "index.html" is missing) the archive, which replaces the folder "mg" once unpacked.
  /// Ends early, changing nothing, when `stop` turns true.
  static void work(const Job& job, const std::atomic<bool>& stop);
};

}  // namespace zqplatform

#endif

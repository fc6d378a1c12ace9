#ifndef ZQPLATFORM_LOCALNOTIFICATIONCENTER_H
#define ZQPLATFORM_LOCALNOTIFICATIONCENTER_H

#include <cstdint>
#include <string>
#include <vector>

namespace zqplatform {

/// A scheduled local notification as the store keeps it.
struct StoredNotification {
  int id = 0;
  int64_t fireTime = 0;  ///< seconds since 1970
  std::string title;
  std::string text;
  std::string sound;
  std::string name;
  std::string data;
  int badge = 0;  ///< the application badge it sets; 0 for none

  /// The same notification, whatever its id.
  bool sameAs(const StoredNotification& other) const {
    return fireTime == other.fireTime && title == other.title && text == other.text && sound == other.sound &&
           name == other.name && data == other.data && badge == other.badge;
  }
  bool operator==(const StoredNotification& other) const { return id == other.id && sameAs(other); }
};

/// The desktop's local notifications: kept in a small file, shown while the game runs when
/// they fall due (a desktop notification with a session bus and a window, else a log line).
class LocalNotificationCenter {
 public:
  /// The process's store, in the writable folder.
  static LocalNotificationCenter& shared();

  /// A store kept in `path`; nothing is read before launch() or the first change.
  explicit LocalNotificationCenter(std::string path);
  /// Cancels the timers of the scheduled notifications.
  ~LocalNotificationCenter();
  LocalNotificationCenter(const LocalNotificationCenter&) = delete;
  LocalNotificationCenter& operator=(const LocalNotificationCenter&) = delete;

  /// Reads the file at `now`: the latest notification due within the launch window counts as
  /// this run's start; every due one is dropped, later ones are armed.
  void launch(int64_t now);
  /// Schedules at `now` + delay; a badge takes the next number after those already pending.
  void schedule(const std::string& title, const std::string& text, const std::string& sound, const std::string& name,
                bool badge, int delaySeconds, const std::string& data, int64_t now);
  /// Cancels every scheduled notification and clears the badge. The file is written with the
  /// next change, or on the next turn of the main queue: a removal followed at once by the same
  /// notifications again (a reschedule) leaves the file as it was.
  void removeAll();
  /// Shows one notification and forgets it; unknown ids are ignored. Its data replaces the
  /// launch's, as a notification received while running does.
  void deliver(int id);
  /// The application came back to the foreground: the notification data is dropped.
  void clearLaunchData();

  const std::vector<StoredNotification>& scheduled();
  int getApplicationBadge();
  bool startedFromNotification() const { return m_startedFromNotification; }
  const std::string& launchData() const { return m_launchData; }

 private:
  void load();
  /// False when the file could not be written (the old one stays). Nothing is written when the
  /// file already holds this state.
  bool save();
  /// The write removeAll() left for later, if it is still due.
  void flush();
  /// The file holds the present state.
  void noteWritten();
  void arm(const StoredNotification& notification, int64_t now);
  void cancelTimers();

  std::string m_path;
  bool m_loaded = false;
  std::vector<StoredNotification> m_scheduled;
  std::vector<int> m_timers;
  int m_applicationBadge = 0;
  int m_nextId = 1;
  /// The state the file holds, as last read or written; m_fileKnown when it does.
  bool m_fileKnown = false;
  std::vector<StoredNotification> m_written;
  int m_writtenBadge = 0;
  int m_writtenNextId = 1;
  /// Dropped by removeAll() since the last write: one scheduled again keeps its id.
  std::vector<StoredNotification> m_dropped;
  bool m_saveDue = false;
  bool m_startedFromNotification = false;
  std::string m_launchData;
};

}  // namespace zqplatform

#endif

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
  /// Cancels every scheduled notification and clears the badge.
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
  /// False when the file could not be written (the old one stays).
  bool save();
  void arm(const StoredNotification& notification, int64_t now);
  void cancelTimers();

  std::string m_path;
  bool m_loaded = false;
  std::vector<StoredNotification> m_scheduled;
  std::vector<int> m_timers;
  int m_applicationBadge = 0;
  int m_nextId = 1;
  bool m_startedFromNotification = false;
  std::string m_launchData;
};

}  // namespace zqplatform

#endif

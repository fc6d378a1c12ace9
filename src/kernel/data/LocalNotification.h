#ifndef VORRAK_DATA_LOCALNOTIFICATION_H
#define VORRAK_DATA_LOCALNOTIFICATION_H

#include <cstdint>
#include <string>

namespace vorrak {

/// A reminder the device shows later.
struct LocalNotification {
  LocalNotification(int32_t delaySeconds, std::string title, std::string text, std::string sound, int32_t badge);

  /// Hands it to the platform as "notification" with the data "MyNotifications0", only while
  /// the player allows notifications.
  void schedule() const;

  /// What answers whether the player allows notifications (the player profile's option);
  /// allowed while nothing is installed.
  static void setOptionSource(bool (*isNotificationOptionOn)());

  int32_t delaySeconds;
  std::string title;
  std::string text;
  std::string sound;  ///< empty for the default sound
  int32_t badge;      ///< 1 raises the application badge
};

/// An object that schedules its own reminders each time all of them are renewed.
class NotificationListener {
 public:
  virtual ~NotificationListener() = default;
  virtual void scheduleNotifications() = 0;

  /// Appends the listener (twice when registered twice, not owned), then renews everything.
  static void registerListener(NotificationListener* listener);
  /// Removes the first entry of the listener; nothing when it has none.
  static void unregisterListener(NotificationListener* listener);
  /// Cancels every scheduled notification, then lets each listener schedule again, in order.
  static void rescheduleAll();
};

}  // namespace vorrak

#endif

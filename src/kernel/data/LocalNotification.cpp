#include "data/LocalNotification.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/core/Framework.h"

namespace vorrak {

namespace {

bool (*g_optionSource)() = nullptr;

// Never destroyed: listeners held by statics unregister while the process's statics are torn
// down, after a function-local vector made later would be gone.
std::vector<NotificationListener*>& listeners() {
  static auto* registered = new std::vector<NotificationListener*>();
  return *registered;
}

}  // namespace

LocalNotification::LocalNotification(int32_t delaySeconds, std::string title, std::string text, std::string sound,
                                     int32_t badge)
    : delaySeconds(delaySeconds),
      title(std::move(title)),
      text(std::move(text)),
      sound(std::move(sound)),
      badge(badge) {}

void LocalNotification::schedule() const {
  if (g_optionSource && !g_optionSource()) return;
  zqutil::Framework::scheduleSystemNotification(title, text, sound, "notification", badge != 0, delaySeconds,
                                                "MyNotifications0");
}

void LocalNotification::setOptionSource(bool (*isNotificationOptionOn)()) { g_optionSource = isNotificationOptionOn; }

void NotificationListener::registerListener(NotificationListener* listener) {
  if (!listener) return;
  listeners().push_back(listener);
  rescheduleAll();
}

void NotificationListener::unregisterListener(NotificationListener* listener) {
  auto& registered = listeners();
  const auto found = std::find(registered.begin(), registered.end(), listener);
  if (found != registered.end()) registered.erase(found);
}

void NotificationListener::rescheduleAll() {
  zqutil::Framework::removeAllSystemNotifications();
  // Indexes, not iterators: a listener may register or leave while it schedules.
  auto& registered = listeners();
  for (size_t i = 0; i < registered.size(); ++i) registered[i]->scheduleNotifications();
}

}  // namespace vorrak

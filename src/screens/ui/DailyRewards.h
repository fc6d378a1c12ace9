#ifndef VORRAK_UI_DAILYREWARDS_H
#define VORRAK_UI_DAILYREWARDS_H

#include <cstdint>
#include <functional>
#include <memory>

#include "data/LocalNotification.h"

namespace vorrak {

/// Gold once per local calendar day: consecutive days climb a ladder of five rewards, a missed
/// day starts it again. Schedules the notification that announces the next day's reward.
class DailyRewards : public NotificationListener {
 public:
  /// Created, and registered with the notification listeners, on first use.
  static DailyRewards* getInstance();
  static void purgeInstance();
  ~DailyRewards() override;

  static int getRewardCount() { return 5; }
  /// The gold of reward day 1 to 5; 0 for any other day.
  static int64_t getRewardAmount(int day);
  /// Days since 1970 of the local calendar date: every moment of one local day gives the same
  /// index, also on days when the clocks change.
  int getCurrentDay() const;
  /// The profile's last claim was not today.
  bool isRewardAvailable() const;
  /// The reward day a claim today pays: the next on the ladder after a claim yesterday, else 1.
  int getNextRewardDay() const;
  /// Pays the day's amount shifted left by `doublings` as gold, records today's claim, saves
  /// the profile, reports it and renews the notifications.
  void claimReward(int day, int doublings);
  /// One notification a minute after the next local midnight, when notifications are allowed.
  void scheduleNotifications() override;

  /// Seconds since 1970 for "now"; tests replace it (and the local time zone through TZ).
  static void setClock(std::function<int64_t()> clock);

 private:
  DailyRewards() = default;
  friend std::default_delete<DailyRewards>;
};

}  // namespace vorrak

#endif

/*
 * Decides which gold reward is due on a local calendar day and pays it. The state that lasts, the
 * day of the last claim and the streak, lives in PlayerProfile; the singleton here adds the rules
 * and a reminder notification. Day number and reminder delay both come from now(), so a replaced
 * clock moves them together.
 */
#include "ui/DailyRewards.h"

#include <ctime>

#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ProfileClock.h"
#include "services/GameAnalytics.h"

namespace vorrak {

namespace {

// Indexed by day - 1. Its length must match getRewardCount, which getRewardAmount uses as its
// bound.
constexpr int64_t kRewards[] = {500, 1000, 1500, 2000, 5000};
constexpr int kGoldItem = 1;
constexpr int kDailyRewardEarning = 5;
// A minute after the next local midnight.
constexpr int32_t kNotificationDelay = 86460;

std::unique_ptr<DailyRewards> g_instance;
std::function<int64_t()> g_clock;

int64_t now() { return g_clock ? g_clock() : systemSeconds(); }

int secondsSinceLocalMidnight(int64_t seconds) {
  const time_t time = static_cast<time_t>(seconds);
  struct tm local;
  localtime_r(&time, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace

// The instance registers itself once, and its destructor unregisters it, so a purge followed by a
// new call starts over properly.
DailyRewards* DailyRewards::getInstance() {
  if (!g_instance) {
    g_instance.reset(new DailyRewards());
    NotificationListener::registerListener(g_instance.get());
  }
  return g_instance.get();
}

void DailyRewards::purgeInstance() { g_instance.reset(); }

DailyRewards::~DailyRewards() { NotificationListener::unregisterListener(this); }

void DailyRewards::setClock(std::function<int64_t()> clock) { g_clock = std::move(clock); }

int64_t DailyRewards::getRewardAmount(int day) {
  if (day < 1 || day > getRewardCount()) return 0;
  return kRewards[day - 1];
}

int DailyRewards::getCurrentDay() const { return localDayNumber(now()); }

bool DailyRewards::isRewardAvailable() const {
  return PlayerProfile::getInstance()->getDailyRewardDay() != getCurrentDay();
}

// After a claim on day 100 with streak 2, day 101 gives 3 and day 102 gives 1. A streak of 5 wraps
// to 1.
int DailyRewards::getNextRewardDay() const {
  const PlayerProfile* profile = PlayerProfile::getInstance();
  if (profile->getDailyRewardDay() + 1 != getCurrentDay()) return 1;
  const int index = profile->getDailyRewardStreak();
  return index < getRewardCount() ? index + 1 : 1;
}

void DailyRewards::claimReward(int day, int doublings) {
  const int64_t amount = getRewardAmount(day) << doublings;
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setDailyReward(getCurrentDay(), day);
  profile->getInventory()->addCount(kGoldItem, amount);
  // Saved after both changes, so claim and gold are written together.
  profile->save();
  GameAnalytics::logGoldEarned(kDailyRewardEarning, nullptr, amount);
  NotificationListener::rescheduleAll();
}

void DailyRewards::scheduleNotifications() {
  // At 18:00, 64800 seconds have passed, leaving 86460 - 64800 = 21660: six hours and one minute.
  const LocalNotification reminder(kNotificationDelay - secondsSinceLocalMidnight(now()), getLocalizedText("T_APPNAME"),
                                   getLocalizedText("T_GAME_NOTIFICATION_DAILY_REWARD_FLAVOR"), "", 1);
  reminder.schedule();
}

}  // namespace vorrak

/*
 * Checks how reminders reach the platform's notification center and how registered listeners renew
 * them. A Reminder schedules one notification whenever it is asked, so the texts waiting in the
 * center show who was asked and in what order. The center and the listener registry are shared by
 * the process: the fixture empties the center after a test, and a test must unregister its local
 * listeners before they go out of scope.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "data/LocalNotification.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/platform/linux/LocalNotificationCenter.h"

namespace {

using vorrak::LocalNotification;
using vorrak::NotificationListener;

// Has to be global because the option source is a plain function and cannot capture anything.
// SetUp turns it on again after a test that switched it off.
bool g_optionOn = true;
bool optionSource() { return g_optionOn; }

// Schedules one reminder per renewal, as the party roster does.
class Reminder : public NotificationListener {
 public:
  explicit Reminder(std::string text) : m_text(std::move(text)) {}
  void scheduleNotifications() override {
    // Counted before scheduling, so a renewal shows up here even if the option keeps the
    // notification from being scheduled.
    ++renewals;
    LocalNotification(3600, "Vorrak", m_text, "", 1).schedule();
  }
  int renewals = 0;

 private:
  std::string m_text;
};

class LocalNotificationTest : public testing::Test {
 protected:
  void SetUp() override {
    // Points the user data folder at the temporary one, so the test does not touch the reminders
    // of the real user.
    setenv("XDG_DATA_HOME", (folder.path() + "data").c_str(), 1);
    g_optionOn = true;
    LocalNotification::setOptionSource(optionSource);
  }
  void TearDown() override {
    LocalNotification::setOptionSource(nullptr);
    // Runs before the variable is unset, so the removal still happens with the test's own data
    // folder in place.
    zqplatform::LocalNotificationCenter::shared().removeAll();
    unsetenv("XDG_DATA_HOME");
  }
  std::vector<std::string> scheduledTexts() {
    std::vector<std::string> texts;
    for (const auto& notification : zqplatform::LocalNotificationCenter::shared().scheduled()) {
      texts.push_back(notification.text);
    }
    return texts;
  }

  gxtest::TempDir folder;
};

TEST_F(LocalNotificationTest, ScheduleHandsTheReminderToThePlatform) {
  LocalNotification(120, "Vorrak", "Healed", "bell", 1).schedule();
  const auto& scheduled = zqplatform::LocalNotificationCenter::shared().scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].title, "Vorrak");
  EXPECT_EQ(scheduled[0].name, "notification");
  EXPECT_EQ(scheduled[0].data, "MyNotifications0");
  // The sound is passed as "bell" and gets its file ending on the way to the platform.
  EXPECT_EQ(scheduled[0].sound, "bell.aiff");
  EXPECT_EQ(scheduled[0].badge, 1);
}

TEST_F(LocalNotificationTest, RegisteringRenewsAtOnceAndTwiceMeansTwice) {
  Reminder healed("healed");
  Reminder reward("reward");
  NotificationListener::registerListener(&healed);
  EXPECT_EQ(scheduledTexts(), (std::vector<std::string>{"healed"}));
  NotificationListener::registerListener(&reward);
  NotificationListener::registerListener(&healed);
  // The registry does not filter duplicates: a listener registered twice is asked twice and has
  // two reminders waiting.
  EXPECT_EQ(scheduledTexts(), (std::vector<std::string>{"healed", "reward", "healed"}));

  // Removes one registration, the earlier one, so "reward" now comes before the remaining
  // "healed". Renewing replaces the waiting reminders; otherwise the three from before would still
  // be listed.
  NotificationListener::unregisterListener(&healed);
  NotificationListener::rescheduleAll();
  EXPECT_EQ(scheduledTexts(), (std::vector<std::string>{"reward", "healed"}));
  NotificationListener::unregisterListener(&healed);
  NotificationListener::unregisterListener(&healed);  // no longer there: nothing changes
  NotificationListener::rescheduleAll();
  EXPECT_EQ(scheduledTexts(), (std::vector<std::string>{"reward"}));
  NotificationListener::unregisterListener(&reward);
}

TEST_F(LocalNotificationTest, WithTheOptionOffRenewingLeavesNothingScheduled) {
  Reminder reward("reward");
  NotificationListener::registerListener(&reward);
  EXPECT_EQ(scheduledTexts().size(), 1u);
  g_optionOn = false;
  NotificationListener::rescheduleAll();
  EXPECT_TRUE(scheduledTexts().empty());
  // One renewal came from registering and one from rescheduleAll. The listener is still asked with
  // the option off, but its reminder is not scheduled and the old one is gone.
  EXPECT_EQ(reward.renewals, 2);
  NotificationListener::unregisterListener(&reward);
}

// Game singletons that listen live in statics made before the first registration; they leave
// while the process's statics are torn down.
TEST_F(LocalNotificationTest, AListenerHeldByAStaticLeavesCleanlyAtTheProcessEnd) {
  class Leaving : public Reminder {
   public:
    Leaving() : Reminder("leaving") {}
    ~Leaving() override { NotificationListener::unregisterListener(this); }
  };
  // In this style the child process starts the test program afresh and runs just this test, so
  // registrations made by earlier tests do not exist there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit destroys the statics, and with them the held listener, which then unregisters
  // itself. If the registry could no longer be used at that point, the child might crash and would
  // not end with code 0.
  EXPECT_EXIT(
      {
        static std::unique_ptr<Leaving> held;
        held = std::make_unique<Leaving>();
        NotificationListener::registerListener(held.get());
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

/*
 * Tests the center that stores scheduled notifications in a property list, numbers their badges
 * and reports which one started the game. Two clocks are involved: kNow is the wall time passed to
 * schedule() and launch(), while queueTime drives the main dispatch queue that makes notifications
 * fall due in a running game. Persistence is checked by opening a second center on the same path.
 * Some changes reach the file in the call itself, but those following removeAll() wait for the
 * queue to be drained.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include "FrameworkTestSupport.h"
#include "framework/core/Framework.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/linux/LocalNotificationCenter.h"

namespace {

using zqplatform::LocalNotificationCenter;
using zqplatform::MainDispatchQueue;

constexpr int64_t kNow = 1700000000;

class LocalNotificationCenterTest : public zqtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The clock reads a member of this fixture, so TearDown() must take it out again before the
    // fixture is destroyed.
    MainDispatchQueue::setClock([this] { return queueTime; });
  }
  void TearDown() override {
    MainDispatchQueue::setClock(nullptr);
    FrameworkTest::TearDown();
  }
  std::string path() const { return folder.file("notifications.plist"); }

  double queueTime = 100;
};

TEST_F(LocalNotificationCenterTest, BadgesCountUpFromThePendingOnes) {
  LocalNotificationCenter center(path());
  center.schedule("Vorrak", "healed", "", "notification", true, 60, "d", kNow);
  center.schedule("Vorrak", "quiet", "", "notification", false, 60, "d", kNow);
  center.schedule("Vorrak", "reward", "", "notification", true, 90, "d", kNow);
  ASSERT_EQ(center.scheduled().size(), 3u);
  EXPECT_EQ(center.scheduled()[0].badge, 1);
  // A notification without a badge stores 0 and does not use up a number, so the three get 1, 0
  // and 2.
  EXPECT_EQ(center.scheduled()[1].badge, 0);
  EXPECT_EQ(center.scheduled()[2].badge, 2);
  EXPECT_EQ(center.scheduled()[2].fireTime, kNow + 90);

  center.removeAll();
  EXPECT_TRUE(center.scheduled().empty());
  EXPECT_EQ(center.getApplicationBadge(), 0);
  center.schedule("Vorrak", "again", "", "notification", true, 60, "d", kNow);
  // removeAll() also restarts the count, so the next badge is 1 and not 3.
  EXPECT_EQ(center.scheduled()[0].badge, 1);
}

TEST_F(LocalNotificationCenterTest, SoundsWithoutExtensionGetOne) {
  LocalNotificationCenter center(path());
  center.schedule("t", "a", "bell", "n", false, 5, "", kNow);
  center.schedule("t", "b", "bell.ogg", "n", false, 5, "", kNow);
  center.schedule("t", "c", "", "n", false, 5, "", kNow);
  // A bare name gets .aiff, a name that has an extension is kept, and an empty name stays empty,
  // which leaves the notification without a sound name.
  EXPECT_EQ(center.scheduled()[0].sound, "bell.aiff");
  EXPECT_EQ(center.scheduled()[1].sound, "bell.ogg");
  EXPECT_EQ(center.scheduled()[2].sound, "");
}

TEST_F(LocalNotificationCenterTest, TheFileKeepsThemForTheNextRun) {
  {
    LocalNotificationCenter center(path());
    center.schedule("Vorrak", "Your party is healed", "bell", "notification", true, 120, "MyNotifications0", kNow);
  }
  LocalNotificationCenter later(path());
  ASSERT_EQ(later.scheduled().size(), 1u);
  const zqplatform::StoredNotification kept = later.scheduled()[0];
  EXPECT_EQ(kept.title, "Vorrak");
  EXPECT_EQ(kept.text, "Your party is healed");
  EXPECT_EQ(kept.sound, "bell.aiff");
  EXPECT_EQ(kept.name, "notification");
  EXPECT_EQ(kept.data, "MyNotifications0");
  EXPECT_EQ(kept.fireTime, kNow + 120);
  EXPECT_EQ(kept.badge, 1);
  later.schedule("Vorrak", "second", "", "n", false, 5, "", kNow);
  // Ids must go on from those read from the file; a count that restarted with the new object could
  // give two entries the same id.
  EXPECT_NE(later.scheduled()[1].id, kept.id);
}

TEST_F(LocalNotificationCenterTest, ALaunchSoonAfterOneFellDueStartsFromIt) {
  {
    LocalNotificationCenter center(path());
    // The delay is 0 and the time passed lies in the past, so these entries are stored as already
    // due: 7200, 60 and 10 seconds before kNow.
    center.schedule("t", "long ago", "", "n", false, 0, "old", kNow - 7200);
    center.schedule("t", "recent", "", "n", false, 0, "recent", kNow - 60);
    center.schedule("t", "latest", "", "n", false, 0, "latest", kNow - 10);
    center.schedule("t", "later", "", "n", false, 300, "future", kNow);
  }
  LocalNotificationCenter relaunched(path());
  relaunched.launch(kNow);
  EXPECT_TRUE(relaunched.startedFromNotification());
  // Of the due entries the one with the latest fire time supplies the launch data. All three due
  // ones leave the list, and the one 300 seconds ahead remains.
  EXPECT_EQ(relaunched.launchData(), "latest");
  ASSERT_EQ(relaunched.scheduled().size(), 1u);
  EXPECT_EQ(relaunched.scheduled()[0].data, "future");

  LocalNotificationCenter afterwards(path());
  // At kNow + 60 the remaining entry still has 240 seconds to go, so this start is not put down to
  // a notification.
  afterwards.launch(kNow + 60);
  EXPECT_FALSE(afterwards.startedFromNotification());
  EXPECT_EQ(afterwards.launchData(), "");
}

TEST_F(LocalNotificationCenterTest, ADueNotificationIsShownWhileTheGameRuns) {
  LocalNotificationCenter center(path());
  center.schedule("Vorrak", "Rewards are waiting", "", "notification", true, 30, "rewards", kNow);
  // The 30 second delay is measured on the queue clock from 100: at 129 nothing is due, at 130 the
  // notification is shown. The wall time passed in stays at kNow throughout.
  queueTime += 29;
  MainDispatchQueue::drain();
  EXPECT_EQ(center.scheduled().size(), 1u);
  queueTime += 1;
  const std::string log = zqtest::captureStderr([] { MainDispatchQueue::drain(); });
  EXPECT_EQ(log, "FrameworkWrapper: notification: Vorrak: Rewards are waiting\n");
  EXPECT_TRUE(center.scheduled().empty());
  EXPECT_EQ(center.getApplicationBadge(), 1);
  // Received while running: its data stands until the next return to the foreground.
  EXPECT_TRUE(center.startedFromNotification());
  EXPECT_EQ(center.launchData(), "rewards");
  center.clearLaunchData();
  EXPECT_FALSE(center.startedFromNotification());
  EXPECT_EQ(center.launchData(), "");
  // The badge stays until the notifications are renewed.
  center.schedule("Vorrak", "next", "", "notification", true, 30, "d", kNow);
  // The shown notification left the application badge at 1, and new numbers continue from there
  // although the list is empty: 1 + 1 gives 2.
  EXPECT_EQ(center.scheduled()[0].badge, 2);
}

TEST_F(LocalNotificationCenterTest, DamagedFilesAreReadAsFarAsTheyMakeSense) {
  const std::string entry =
      "<dict><key>id</key><string>4</string><key>fire</key><string>%FIRE%</string>"
      "<key>badge</key><string>0</string><key>text</key><string>kept</string></dict>";
  std::string good = entry;
  good.replace(good.find("%FIRE%"), 6, std::to_string(kNow + 50));
  std::string badFire = entry;
  // This is the lowest int64_t, and subtracting a current time from it would overflow. The entry
  // has to be dropped without harming its neighbours.
  badFire.replace(badFire.find("%FIRE%"), 6, "-9223372036854775808");
  folder.write("notifications.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>badge</key><string>lots</string>"
               "<key>notifications</key><array>" +
                   good + badFire + "<string>no entry</string><dict/></array></dict></plist>");
  LocalNotificationCenter center(path());
  // Of four array elements one survives: the bad fire time, the bare string and the empty dict are
  // skipped. The kept entry has no title, sound, name or data, so those keys are optional. The
  // badge text "lots" reads as 0.
  ASSERT_EQ(center.scheduled().size(), 1u);
  EXPECT_EQ(center.scheduled()[0].text, "kept");
  EXPECT_EQ(center.getApplicationBadge(), 0);

  folder.write("notifications.plist", "not a property list");
  LocalNotificationCenter unreadable(path());
  EXPECT_TRUE(unreadable.scheduled().empty());
  unreadable.schedule("t", "fresh", "", "n", true, 5, "", kNow);
  EXPECT_EQ(unreadable.scheduled()[0].badge, 1);
}

// The game cancels and schedules its reminders again on many occasions (a profile's roster
// loading among them): an unchanged list costs no write, a changed one a single write.
TEST_F(LocalNotificationCenterTest, ARescheduleWritesTheFileOnlyWhenTheListChanged) {
  LocalNotificationCenter center(path());
  center.schedule("Vorrak", "healed", "", "notification", true, 60, "d", kNow);
  const int id = center.scheduled()[0].id;
  // The remove has to succeed, which shows that the first schedule() wrote the file without
  // waiting for a drain.
  ASSERT_EQ(std::remove(path().c_str()), 0);  // a write would bring the file back
  center.removeAll();
  center.schedule("Vorrak", "healed", "", "notification", true, 60, "d", kNow);
  MainDispatchQueue::drain();
  // An entry equal to the one just removed gets its old id back, so the list compares equal to the
  // saved one and no write follows.
  EXPECT_EQ(center.scheduled()[0].id, id);
  EXPECT_FALSE(std::ifstream(path()).good()) << "the same list again is no change";

  center.removeAll();
  center.schedule("Vorrak", "healed", "", "notification", true, 90, "d", kNow);
  // After removeAll() the write is put off to the next drain, so a long list scheduled again in
  // one go costs one write instead of one for each entry.
  EXPECT_FALSE(std::ifstream(path()).good()) << "written once the list is complete";
  MainDispatchQueue::drain();
  {
    LocalNotificationCenter later(path());
    ASSERT_EQ(later.scheduled().size(), 1u);
    EXPECT_EQ(later.scheduled()[0].fireTime, kNow + 90);
  }
  // A removal alone reaches the file on the queue's next turn.
  center.removeAll();
  MainDispatchQueue::drain();
  EXPECT_TRUE(LocalNotificationCenter(path()).scheduled().empty());
}

TEST_F(LocalNotificationCenterTest, TheFrameworkSchedulesInTheWritableFolder) {
  zqutil::Framework::scheduleSystemNotification("Vorrak", "text", "", "notification", true, 3600, "MyNotifications0");
  LocalNotificationCenter& shared = LocalNotificationCenter::shared();
  ASSERT_EQ(shared.scheduled().size(), 1u);
  EXPECT_EQ(shared.scheduled()[0].data, "MyNotifications0");
  // An entry that is scheduled but not yet due, here an hour ahead, does not count as pending, and
  // its data is not offered as launch data.
  EXPECT_FALSE(zqplatform::FrameworkWrapper::hasPendingNotification());
  EXPECT_EQ(zqplatform::FrameworkWrapper::getNotificationData(), "");
  zqutil::Framework::removeAllSystemNotifications();
  EXPECT_TRUE(LocalNotificationCenter::shared().scheduled().empty());
}

}  // namespace

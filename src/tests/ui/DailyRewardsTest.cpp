/*
 * Tests the daily gold: which day of the five-step ladder is offered, what a claim pays, when the
 * reminder comes, and how the popup pays once with or without a doubling video. DailyRewards reads
 * the fixture's "now" as its clock, so a test passes days by adding to it. The time zone is fixed
 * to London, since the day number follows the local date. Last claim and streak are kept in the
 * PlayerProfile. The popup tests add ad services and a video double, built in that order and taken
 * down in reverse.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "data/ProfileClock.h"
#include "framework/core/platform/linux/LocalNotificationCenter.h"
#include "GxTestSupport.h"
#include "nodes/GxScene.h"
#include "shop/LibraryDelegate.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "tests/shop/ShopTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/DailyRewardPopup.h"
#include "ui/DailyRewards.h"
#include "ui/MenuButton.h"
#include "ui/UiStack.h"

namespace vorrak::test {
namespace {

constexpr int kGold = 1;

// Local times in Europe/London, where the clocks change on the last Sundays of March and
// October.
constexpr int64_t kSpringDay0030 = 1774744200;  // 2026-03-29 00:30 GMT, before the change
constexpr int64_t kSpringDay1200 = 1774782000;  // 12:00 BST, after it
constexpr int64_t kSpringDay2330 = 1774823400;
constexpr int64_t kSpringNext0010 = 1774825800;  // 2026-03-30 00:10
constexpr int64_t kAutumnDay0030 = 1792884600;   // 2026-10-25 00:30 BST
// Exactly 86400 seconds after 00:30 and still the same date, because the autumn day has 25 hours.
constexpr int64_t kAutumnDay2330 = 1792971000;   // 23:30 GMT
constexpr int64_t kAutumnNext0010 = 1792973400;
constexpr int64_t kOneDay = 86400;

class DailyRewardsTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    // The value is copied because setenv may invalidate the pointer from getenv. If TZ was not
    // set, the string stays empty and TearDown unsets the variable again.
    if (const char* zone = std::getenv("TZ")) m_oldZone = zone;
    setenv("TZ", "Europe/London", 1);
    // The C library takes up the changed TZ here; the restore in TearDown needs the same call.
    tzset();
    // The lambda holds this fixture, so it must be removed before the fixture is destroyed.
    DailyRewards::setClock([this] { return now; });
  }
  void TearDown() override {
    // The singleton goes before the clock it reads, and the next test builds a new one from its
    // own profile.
    DailyRewards::purgeInstance();
    DailyRewards::setClock(nullptr);
    AdServicesScope::purgeServices();
    // The notification center is shared by the process; a reminder left in it would spoil the
    // count in a later test.
    zqplatform::LocalNotificationCenter::shared().removeAll();
    if (m_oldZone.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", m_oldZone.c_str(), 1);
    }
    tzset();
    UiProfileTest::TearDown();
  }

  uint64_t gold() const { return PlayerProfile::getInstance()->getInventory()->getCount(kGold); }
  /// Claims what is offered today and answers the gold it paid.
  uint64_t claimToday() {
    DailyRewards* rewards = DailyRewards::getInstance();
    const uint64_t before = gold();
    // The second argument 0 asks for the plain amount, while 1 doubles it. Measuring the
    // difference in gold lets several claims in one test be checked one by one.
    rewards->claimReward(rewards->getNextRewardDay(), 0);
    return gold() - before;
  }

  // This is 11:00 GMT on 9 March, far enough from the clock change that adding a few whole days
  // keeps the same local hour.
  int64_t now = kSpringDay1200 - 20 * kOneDay;

 private:
  std::string m_oldZone;
};

TEST_F(DailyRewardsTest, ConsecutiveDaysClimbTheLadderAndAMissedDayStartsItAgain) {
  // A new profile counts its day by the real clock.
  now = systemSeconds();
  DailyRewards* rewards = DailyRewards::getInstance();
  EXPECT_FALSE(rewards->isRewardAvailable()) << "a new profile waits for the next day";
  // The new profile already counts today as used, so the first reward appears after one more day.
  now += kOneDay;
  // The sixth value is 500 again: after day five the ladder starts over even though no day was
  // missed.
  const uint64_t expected[] = {500, 1000, 1500, 2000, 5000, 500};
  for (int day = 0; day < 6; ++day) {
    SCOPED_TRACE(day);
    EXPECT_TRUE(rewards->isRewardAvailable());
    EXPECT_EQ(claimToday(), expected[day]);
    EXPECT_FALSE(rewards->isRewardAvailable()) << "once a day";
    now += kOneDay;
  }
  // The sixth claim was for day one, and the loop has already moved the clock to the day after it,
  // so day two is due. One more day without a claim breaks the run.
  EXPECT_EQ(rewards->getNextRewardDay(), 2);
  now += kOneDay;  // a day missed
  EXPECT_EQ(rewards->getNextRewardDay(), 1);
}

TEST_F(DailyRewardsTest, AClaimOnDayTenThenDayTwelveOffersDayOne) {
  // Last claim on day 10 with a streak of 3. On day 11 the run goes on and 3 + 1 = 4 is offered;
  // on day 12 a day lies between, so it falls back to 1.
  PlayerProfile::getInstance()->setDailyReward(10, 3);
  // Adding 43200 seconds puts the time at midday UTC, so an hour's zone offset cannot push the
  // local date onto another day.
  now = 11 * kOneDay + 43200;
  EXPECT_EQ(DailyRewards::getInstance()->getCurrentDay(), 11);
  EXPECT_EQ(DailyRewards::getInstance()->getNextRewardDay(), 4);
  now = 12 * kOneDay + 43200;
  EXPECT_EQ(DailyRewards::getInstance()->getNextRewardDay(), 1);
  EXPECT_EQ(claimToday(), 500u);
}

TEST_F(DailyRewardsTest, ADoubledClaimOnDayFivePaysTenThousandAndStoresDayFive) {
  // The claim takes the day it is given, here the last step of the ladder on a new profile.
  // Doubled, it pays 2 × 5000.
  DailyRewards::getInstance()->claimReward(5, 1);
  EXPECT_EQ(gold(), 10000u);
  EXPECT_EQ(PlayerProfile::getInstance()->getDailyRewardStreak(), 5);
  EXPECT_EQ(PlayerProfile::getInstance()->getDailyRewardDay(), localDayNumber(now));
  // Days outside 1 to 5 are worth 0, including the one just past the end of the ladder.
  for (int day : {0, 6, -1}) EXPECT_EQ(DailyRewards::getRewardAmount(day), 0) << day;
}

// Counting the seconds since midnight as hours × 3600 + … moves the day mid-day when the
// clocks change; the day is the local calendar date instead.
TEST_F(DailyRewardsTest, TheDayFollowsTheLocalDateOnTheDaysTheClocksChange) {
  DailyRewards* rewards = DailyRewards::getInstance();
  const struct {
    const char* change;
    int64_t early, late, next;
  } days[] = {{"spring", kSpringDay0030, kSpringDay2330, kSpringNext0010},
              {"autumn", kAutumnDay0030, kAutumnDay2330, kAutumnNext0010}};
  for (const auto& day : days) {
    SCOPED_TRACE(day.change);
    now = day.early;
    const int index = rewards->getCurrentDay();
    claimToday();
    // The first entry adds the same 37800 seconds to either morning, which gives 12:00 BST in
    // spring and 10:00 GMT in autumn, both after the change. The second is half an hour before
    // midnight.
    for (int64_t later : {kSpringDay1200 - kSpringDay0030 + day.early, day.late}) {
      now = later;
      EXPECT_EQ(rewards->getCurrentDay(), index);
      EXPECT_FALSE(rewards->isRewardAvailable()) << "no second claim the same day";
    }
    // Just 40 minutes after the late time, but past local midnight, so the index must rise by
    // exactly one.
    now = day.next;
    EXPECT_EQ(rewards->getCurrentDay(), index + 1);
    EXPECT_TRUE(rewards->isRewardAvailable());
  }
}

TEST_F(DailyRewardsTest, TheReminderComesAMinuteAfterTheNextMidnight) {
  // Taking off 1800 seconds gives midnight on 29 March and one day less gives 28 March, to which
  // 13:20:05 is added, 48005 seconds into the day.
  now = kSpringDay0030 - 1800 - kOneDay + 13 * 3600 + 20 * 60 + 5;  // 13:20:05 GMT
  PlayerProfile::getInstance()->setNotificationOption(true);
  DailyRewards::getInstance();
  const auto& scheduled = zqplatform::LocalNotificationCenter::shared().scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  // The fire time is set by the system clock, although the delay is worked out from "now": 86400 −
  // 48005 to midnight plus 60 makes 38455 seconds. A second may pass between scheduling and this
  // reading, so one less is accepted.
  const int64_t delay = scheduled[0].fireTime - systemSeconds();
  EXPECT_GE(delay, 86460 - 48005 - 1);
  EXPECT_LE(delay, 86460 - 48005);
  EXPECT_EQ(scheduled[0].badge, 1);

  PlayerProfile::getInstance()->setNotificationOption(false);
  // Rescheduling with the option off has to clear the reminder that is already waiting, not just
  // refrain from adding one.
  NotificationListener::rescheduleAll();
  EXPECT_TRUE(zqplatform::LocalNotificationCenter::shared().scheduled().empty());
}

class DailyRewardPopupTest : public DailyRewardsTest {
 protected:
  void SetUp() override {
    DailyRewardsTest::SetUp();
    services.emplace();
    // The second module lets a test make a video ready that the popup must not react to.
    videos.emplace(std::initializer_list<std::string>{DailyRewardPopup::kVideoModule, "SomeOtherModule"});
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal", nullptr, false));
    stack = util::UiStack::create();
    scene->addChild(stack);
  }
  void TearDown() override {
    // Reversed from SetUp: the double goes before the services it was built on, and both go before
    // the base class purges the services.
    videos.reset();
    services.reset();
    DailyRewardsTest::TearDown();
  }
  DailyRewardPopup* open(int day) {
    DailyRewardPopup* popup = DailyRewardPopup::create(day);
    stack->pushState(popup);
    // Gives the popup time to open, so that the taps that follow reach its buttons.
    stepFor(0.4);
    return popup;
  }
  util::UiStack* stack = nullptr;
  // Optional, so that a test can drop and rebuild the services before it opens a popup.
  std::optional<AdServicesScope> services;
  std::optional<VideoServiceDouble> videos;
};

TEST_F(DailyRewardPopupTest, OneClaimPaysAndTheDayChestOpensBeforeThePopupCloses) {
  DailyRewardPopup* popup = open(3);
  ASSERT_EQ(popup->getChests().size(), 5u);
  EXPECT_EQ(popup->getDoubleButton()->getButtonState(), MenuButton::Disabled) << "no video is ready";
  EXPECT_EQ(videos->requests(DailyRewardPopup::kVideoModule), 1);
  tap(centreOf(popup->getClaimButton()).x, centreOf(popup->getClaimButton()).y);
  step();
  EXPECT_EQ(gold(), 1500u);
  EXPECT_FALSE(popup->getClaimButton()->isClickable());
  // This call goes past the disabled button, which shows that the popup itself remembers having
  // paid.
  popup->collectReward(true);
  EXPECT_EQ(gold(), 1500u) << "a second claim pays nothing";
  EXPECT_EQ(stack->getTopState(), popup);
  stepFor(1.5);
  EXPECT_EQ(stack->getTopState(), nullptr) << "closed once the chest is open";
}

TEST_F(DailyRewardPopupTest, TheVideoDoublesTheRewardOnce) {
  DailyRewardPopup* popup = open(2);
  // Listening has to start before the video runs, or its closing message would be missed.
  listen({kMsgRewardedVideoFinished});
  videos->offer("SomeOtherModule", 500);
  step();
  EXPECT_EQ(popup->getDoubleButton()->getButtonState(), MenuButton::Disabled);
  videos->offer(DailyRewardPopup::kVideoModule, 500);
  step();
  ASSERT_EQ(popup->getDoubleButton()->getButtonState(), MenuButton::Normal);
  // Both calls come before a frame has run, so the second meets a video that is asked for but not
  // yet finished. It must not start another.
  popup->onButtonClaimDoubleReward(popup->getDoubleButton());
  popup->onButtonClaimDoubleReward(popup->getDoubleButton());
  step();  // the video plays to its end and closes
  step();
  EXPECT_EQ(videos->shows(DailyRewardPopup::kVideoModule), 1);
  // The video's end (107) is posted: one message a bus update, after whatever other tests left
  // queued.
  for (int i = 0; i < 200; ++i) GameEventDispatcher::getInstance()->update(0);
  EXPECT_EQ(log, (Log{"ui:107"})) << "one video shown";
  // Day two is worth 1000 and is paid once at double; the plain claim after it adds nothing.
  EXPECT_EQ(gold(), 2000u);
  popup->onClaimButton(popup->getClaimButton());
  EXPECT_EQ(gold(), 2000u);
}

// Without an ad network (the desktop's default) no video can come: the popup offers the claim
// alone, in the middle, and asks for no video.
TEST_F(DailyRewardPopupTest, WithoutAnAdNetworkThereIsNoDoublingToOffer) {
  // The video double goes first and is not built again, so the new services have no video source
  // when the popup is created.
  videos.reset();
  services.reset();
  services.emplace();
  DailyRewardPopup* popup = nullptr;
  const std::string out = gxtest::captureStdout([&] { popup = open(2); });
  // A request for a video would print this name, so its absence from the captured output shows
  // that none was made.
  EXPECT_EQ(out.find("requestRewardedInterstitial"), std::string::npos) << out;
  EXPECT_EQ(popup->getDoubleButton(), nullptr);
  EXPECT_FLOAT_EQ(popup->getClaimButton()->getPositionX(), 0);
  tap(centreOf(popup->getClaimButton()).x, centreOf(popup->getClaimButton()).y);
  step();
  EXPECT_EQ(gold(), 1000u);
}

}  // namespace
}  // namespace vorrak::test

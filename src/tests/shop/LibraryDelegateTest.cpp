#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "base/GxValues.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "shop/LibraryDelegate.h"

namespace vorrak::test {
namespace {

class LibraryDelegateTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    listen({kMsgGoldCredited, kMsgInterstitialsFinished, kMsgRewardedVideoReady, kMsgRewardedVideoFinished});
    ads = LibraryDelegate::getInstance();
  }
  void TearDown() override {
    LibraryDelegate::purgeInstance();
    Utility::resetBlackboard();
    UiProfileTest::TearDown();
  }
  void playVideo(const std::string& module, int rewardType, int amount) {
    ads->simulateVideoReady(module, amount);
    ads->showRewardedInterstitial(module, rewardType);
    ads->simulateVideoFinished(module);
  }
  static uint64_t gold() { return PlayerProfile::getInstance()->getInventory()->getTotalCount(kItemGold); }

  LibraryDelegate* ads = nullptr;
};

TEST_F(LibraryDelegateTest, NoVideoIsReadyUntilTheServiceHasOne) {
  EXPECT_FALSE(ads->isRewardedInterstitualReady(LibraryDelegate::kRewardedModule));
  ads->requestRewardedInterstitial(LibraryDelegate::kRewardedModule);
  EXPECT_EQ(ads->getRequestCount(LibraryDelegate::kRewardedModule), 1);
  EXPECT_TRUE(log.empty());
  // Showing without a video, or finishing one that is not showing, does nothing.
  ads->showRewardedInterstitial(LibraryDelegate::kRewardedModule, 0);
  ads->simulateVideoFinished(LibraryDelegate::kRewardedModule);
  EXPECT_TRUE(log.empty());
  ads->simulateVideoReady(LibraryDelegate::kRewardedModule, 10);
  EXPECT_TRUE(ads->isRewardedInterstitualReady(LibraryDelegate::kRewardedModule));
  EXPECT_EQ(log, Log{"ui:105"});
}

TEST_F(LibraryDelegateTest, EachRewardTypeEndsItsOwnWay) {
  struct Row {
    const char* name;
    const char* module;
    int type;
    uint64_t credited;
    Log heard;
  } rows[] = {
      {"gold", LibraryDelegate::kRewardedModule, 0, 40, {"ui:105", "ui:94", "ui:104"}},
      {"nothing is credited for an arena entry",
       LibraryDelegate::kRewardedModule,
       1,
       0,
       {"ui:105", "ui:104", "ui:107"}},
      {"the double daily module always answers with 107",
       LibraryDelegate::kDoubleDailyModule,
       0,
       0,
       {"ui:105", "ui:104", "ui:107"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log.clear();
    const uint64_t before = gold();
    playVideo(row.module, row.type, 40);
    GameEventDispatcher::getInstance()->update(0);  // 107 is posted
    EXPECT_EQ(gold() - before, row.credited);
    EXPECT_EQ(log, row.heard);
  }
}

TEST_F(LibraryDelegateTest, ATutorialCreditsGoldWithoutTellingTheScreens) {
  gx::GxInteger* tutorial = gx::GxInteger::create(1);
  Utility::getBlackboard()->setObject(kKeyGameTutorial, tutorial);
  playVideo(LibraryDelegate::kRewardedModule, 0, 0);  // an amount of 0 still counts as a credit
  playVideo(LibraryDelegate::kRewardedModule, 0, 25);
  EXPECT_EQ(gold(), 25u);
  EXPECT_EQ(log, (Log{"ui:105", "ui:104", "ui:105", "ui:104"}));
}

}  // namespace
}  // namespace vorrak::test

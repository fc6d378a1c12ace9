#include <gtest/gtest.h>

#include <string>

#include "BattleAppTest.h"
#include "WorldMapStart.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "framework/services/billing/BillingManager.h"
#include "shop/PurchaseDelegate.h"
#include "shop/ShopData.h"
#include "ui/PauseOverlaySwitch.h"

namespace developer_start_test {

// The developer starts skip the splash scene; the shop they reach must still sell.
class DeveloperStartTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    options.skipDrawing = true;
  }
  void TearDown() override {
    BattleAppTest::TearDown();
    // A purchase keeps the pause overlay away until the game comes back to the foreground,
    // which these runs never do: later tests start without it.
    vorrak::setPauseOverlaySuppressed(false);
  }
  /// Buys the first gold pack as its shop card does; the gold it brought, or 0.
  uint64_t buyGoldPack() {
    // The store answers whether it sells a few frames after the start.
    pumpUntil([] { return vorrak::PurchaseDelegate::getInstance()->isInAppPurchaseSupported(); }, 120);
    const auto prices = zqutil::BillingManager::getInstance()->getItemInformation("");
    EXPECT_EQ(prices.count(vorrak::kProductGoldPack1), 1u) << "the gold packs show no price";
    const vorrak::InventoryManager::Handle& inventory = vorrak::PlayerProfile::getInstance()->getInventory();
    const uint64_t before = inventory->getCount(vorrak::kItemGold);
    vorrak::PurchaseDelegate::getInstance()->requestPurchase(vorrak::kProductGoldPack1);
    pumpUntil([] { return !vorrak::PurchaseDelegate::getInstance()->isPurchasePending(vorrak::kProductGoldPack1); },
              120);
    return inventory->getCount(vorrak::kItemGold) - before;
  }
};

TEST_F(DeveloperStartTest, TheWorldMapAndBattleStartsSellThroughTheSandboxStore) {
  for (const char* start : {"--worldmap", "--battle"}) {
    SCOPED_TRACE(start);
    if (std::string(start) == "--worldmap") {
      launchWith([] { return vorrak::WorldMapStart(0).start(); });
    } else {
      launch("ford_of_ash");
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(buyGoldPack(), 35000u);
    endRun();
  }
}

}  // namespace developer_start_test

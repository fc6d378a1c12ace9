/*
 * Pins down the shop's catalogue: its rows and their order, lookup by id, the best offers, and the
 * rule that hides an upgrade once it is owned. The rows are shared and fixed, while titles and
 * availability are worked out on each call from the text table and the profile. The tests
 * therefore change those two and ask the same row again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "shop/ShopData.h"
#include "tests/data/ProfileTestSupport.h"

namespace vorrak::test {
namespace {

class ShopDataTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // Only these two texts are set. They turn 35000 into "35.000 Gold", while a title without an
    // entry comes back as its key, which is why the table below expects names such as
    // T_SHOP_FREEGOLD.
    getTextTable()["T_GAME_TEXT_NRSEPERATOR"] = ".";
    getTextTable()["T_GAME_GOLD"] = "Gold";
  }
  void TearDown() override {
    // The text table outlives the test, so the two entries are taken out again.
    getTextTable().erase("T_GAME_TEXT_NRSEPERATOR");
    getTextTable().erase("T_GAME_GOLD");
    ProfileTest::TearDown();
  }
  static std::vector<std::string> ids(const std::vector<ShopDataEntry>& entries) {
    std::vector<std::string> result;
    for (const ShopDataEntry& entry : entries) result.push_back(entry.id);
    return result;
  }
};

TEST_F(ShopDataTest, TheCatalogueHasTenRowsInTheShopsOrder) {
  const struct {
    const char* id;
    const char* title;
    const char* icon;
    const char* button;
  } rows[] = {
      {"item.reward_for.facebook_like", "T_SHOP_FACEBOOK_PACKAGE", "shop_like", "T_SHOP_FB_LIKE_US"},
      {"item.gold.free", "T_SHOP_FREEGOLD", "gold_free", "T_SHOP_FREE"},
      {"com.zq.vorrak.gold_pack_1_p", "35.000 Gold", "gold_small", "T_SHOP_GETIT"},
      {"com.zq.vorrak.gold_pack_2_p", "75.000 Gold", "gold_medium", "T_SHOP_GETIT"},
      {"com.zq.vorrak.gold_pack_3_p", "160.000 Gold", "gold_large", "T_SHOP_GETIT"},
      {"com.zq.vorrak.gold_pack_4_p", "450.000 Gold", "gold_extralarge", "T_SHOP_GETIT"},
      {"com.zq.vorrak.gold_pack_5_p", "950.000 Gold", "gold_huge", "T_SHOP_GETIT"},
      {"com.zq.vorrak.double_xp_p", "T_SHOP_DOUBLE_XP", "double_xp", "T_SHOP_GETIT"},
      {"com.zq.vorrak.double_regen_p", "T_SHOP_DOUBLE_REGENERATION", "health_regeneration", "T_SHOP_GETIT"},
      {"item.restore.transactions", "T_INAPP_RESTORE_TRANSACTION", "restore_transaction", "T_SHOP_FREE"},
  };
  std::vector<ShopDataEntry> items = ShopData::getItems();
  // Stops the test on a different count, because the loop indexes rows with the position in items.
  ASSERT_EQ(items.size(), std::size(rows));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    EXPECT_EQ(items[i].id, rows[i].id);
    ASSERT_TRUE(items[i].getTitle);
    EXPECT_EQ(items[i].getTitle(), rows[i].title);
    EXPECT_EQ(items[i].iconFrame, rows[i].icon);
    EXPECT_EQ(items[i].buttonTextKey, rows[i].button);
    const ShopDataEntry* found = ShopData::getItem(rows[i].id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, rows[i].id);
    EXPECT_EQ(ShopData::getItem(rows[i].id), found) << "the same row every time";
  }
  // The copy is the caller's own.
  items[0].id = "changed";
  items.clear();
  EXPECT_EQ(ids(ShopData::getItems()).front(), "item.reward_for.facebook_like");
}

TEST_F(ShopDataTest, OnlyTheWholeIdWithItsCaseFindsARow) {
  // Products without a row of their own, an id cut short, another case and a trailing space: each
  // has to give null and not the nearest row.
  for (const char* id : {"com.zq.vorrak.remove_ads_p", "com.zq.vorrak.double_loot_p", "custom", "", "item.gold",
                         "ITEM.GOLD.FREE", "item.gold.free "}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(ShopData::getItem(id), nullptr);
  }
  const ShopDataEntry* huge = ShopData::getItem("com.zq.vorrak.gold_pack_5_p");
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(huge, ShopData::getItem(kProductGoldPack5));
  EXPECT_EQ(huge->iconFrame, "gold_huge");
  EXPECT_EQ(huge->getTitle(), "950.000 Gold");
  // The gold word is looked up whenever the title is asked for.
  getTextTable()["T_GAME_GOLD"] = "gold";
  EXPECT_EQ(huge->getTitle(), "950.000 gold");
}

TEST_F(ShopDataTest, TheBestOffersAreFreeGoldAndTheSecondPackWhateverThePlayerOwns) {
  // Three ids are listed but only the first two come back as offers. Setting the bonuses of the
  // like reward and of both upgrades does not move the third one up.
  EXPECT_EQ(ShopData::bestOfferIds,
            (std::vector<std::string>{"item.gold.free", "com.zq.vorrak.gold_pack_2_p", "com.zq.vorrak.gold_pack_1_p"}));
  EXPECT_EQ(ids(ShopData::getBestOffers()),
            (std::vector<std::string>{"item.gold.free", "com.zq.vorrak.gold_pack_2_p"}));
  for (int bit : {1, 3, 10}) PlayerProfile::getInstance()->setBonus(bit);
  EXPECT_EQ(ids(ShopData::getBestOffers()),
            (std::vector<std::string>{"item.gold.free", "com.zq.vorrak.gold_pack_2_p"}));
}

TEST_F(ShopDataTest, UpgradesAndTheLikeRewardGoOnceTheProfileHasTheirBonus) {
  const struct {
    const char* id;
    int bit;
  } rows[] = {
      {"item.reward_for.facebook_like", 1}, {"com.zq.vorrak.double_xp_p", 3}, {"com.zq.vorrak.double_regen_p", 10}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    const ShopDataEntry* entry = ShopData::getItem(row.id);
    ASSERT_NE(entry, nullptr);
    // The same entry is asked before and after the bonus is set, so the answer must be read from
    // the profile on each call and not stored in the row.
    EXPECT_TRUE(entry->isAvailable());
    PlayerProfile::getInstance()->setBonus(row.bit);
    EXPECT_FALSE(entry->isAvailable());
  }
  // Rows without an availability rule stay available, whatever bits are set.
  for (int bit = 1; bit <= 11; ++bit) PlayerProfile::getInstance()->setBonus(bit);
  for (const ShopDataEntry& entry : ShopData::getItems()) {
    // An empty availability function means that the row is available; the ones that have a
    // function were checked above.
    if (entry.availability) continue;
    EXPECT_TRUE(entry.isAvailable()) << entry.id;
  }
  int ruled = 0;
  for (const ShopDataEntry& entry : ShopData::getItems()) ruled += entry.availability ? 1 : 0;
  // Exactly the three rows of the table at the top, so a rule added to another row has to be
  // entered there too.
  EXPECT_EQ(ruled, 3);
}

}  // namespace
}  // namespace vorrak::test

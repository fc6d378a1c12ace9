/*
 * Checks how item counts are capped, spent, stored and announced when a battle's inventory has the
 * profile's as its parent. InventoryRecorder receives the inventory messages through the shared
 * GameEventDispatcher and keeps them as short text lines, so the tests can compare their order and
 * also show that none were sent. PlayerInventoryManager is tested as the variant that hands most
 * items on to the profile. The last fixture has analytics write to a hit file and reads that file
 * back, which requires draining the main dispatch queue first.
 */
#include <algorithm>
#include <fstream>
#include <regex>

#include "ProfileTestSupport.h"
#include "battle/PlayerInventoryManager.h"
#include "core/DataChunk.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/InventoryMessage.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/analytics/AnalyticsManager.h"
#include "map/HexMap.h"
#include "services/GameAnalytics.h"

namespace vorrak::test {
namespace {

// Records "type owner item count" of every inventory message, the owner as a letter.
class InventoryRecorder : public IGameEventReceiver {
 public:
  explicit InventoryRecorder(std::map<const InventoryManager*, std::string> names) : m_names(std::move(names)) {
    for (int type : {kMsgInventoryChanged.value, kMsgInventoryCapped.value}) {
      GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
    }
  }
  // The dispatcher was given a plain pointer to this object and outlives it, so the receiver has
  // to be removed here.
  ~InventoryRecorder() override { GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const Message& message) override {
    const auto* inventory = dynamic_cast<const InventoryMessage*>(&message);
    ASSERT_NE(inventory, nullptr);
    log.push_back(std::to_string(message.getType()) + " " + m_names[inventory->getOwner().get()] + " " +
                  std::to_string(inventory->getItem()) + " " + std::to_string(inventory->getCount()));
  }

  Log log;

 private:
  std::map<const InventoryManager*, std::string> m_names;
};

class InventoryManagerTest : public CoreTest {
 protected:
  InventoryManager::Handle profile = std::make_shared<InventoryManager>(nullptr, nullptr);
  InventoryManager::Handle battle = std::make_shared<InventoryManager>(this, profile);
  // Must stay below the two inventories: members are initialised in order of declaration, and this
  // one uses both pointers as keys.
  InventoryRecorder messages{{{profile.get(), "P"}, {battle.get(), "B"}}};
};

TEST_F(InventoryManagerTest, ACountAboveItsCapIsCutAndAnnouncedTwice) {
  // Asking for 7 potions stores the cap of 5 and returns false. The change is announced first with
  // the stored count 5, then the capping with a count of 0.
  EXPECT_FALSE(profile->setCount(kItemHealthPotion, 7));
  EXPECT_EQ(profile->getCount(kItemHealthPotion), 5u);
  EXPECT_EQ(messages.log, (Log{"222 P 3 5", "223 P 3 0"}));

  messages.log.clear();
  // Setting a count to the value it already has succeeds silently, and so does setting an item
  // never held to 0.
  EXPECT_TRUE(profile->setCount(kItemHealthPotion, 5));
  EXPECT_TRUE(profile->setCount(kItemGold, 0));
  EXPECT_TRUE(messages.log.empty());

  EXPECT_TRUE(profile->setCount(kItemGold, 1000000));
  EXPECT_EQ(messages.log, (Log{"222 P 1 1000000"}));
}

// The count was unsigned: a spending larger than the count wrapped to a huge count.
TEST_F(InventoryManagerTest, ADecreasePastZeroLeavesZero) {
  profile->setCount(kItemRunes, 30);
  profile->addCount(kItemRunes, -50);
  EXPECT_EQ(profile->getCount(kItemRunes), 0u);
  profile->addCount(kItemRunes, 12);
  profile->addCount(kItemRunes, -2);
  EXPECT_EQ(profile->getCount(kItemRunes), 10u);
  // INT64_MIN has no positive counterpart in 64 bits, so a decrease computed by negating the
  // argument would overflow here.
  profile->addCount(kItemRunes, INT64_MIN);
  EXPECT_EQ(profile->getCount(kItemRunes), 0u);
}

TEST_F(InventoryManagerTest, ConsumingTakesTheOwnCountFirstThenTheParents) {
  profile->setCount(kItemGold, 100);
  battle->setCount(kItemGold, 30);
  messages.log.clear();

  // Both inventories together hold 130, so 200 is refused outright: nothing is taken from either
  // and no message is sent.
  EXPECT_FALSE(battle->consume(kItemGold, 200, 5));
  EXPECT_TRUE(messages.log.empty());
  EXPECT_EQ(battle->getTotalCount(kItemGold), 130u);

  EXPECT_TRUE(battle->hasCount(kItemGold, 130));
  // The battle gives its 30 and the profile the remaining 20, which leaves 0 and 80. The profile's
  // change is announced before the battle's.
  EXPECT_TRUE(battle->consume(kItemGold, 50, 5));
  EXPECT_EQ(battle->getCount(kItemGold), 0u);
  EXPECT_EQ(profile->getCount(kItemGold), 80u);
  EXPECT_EQ(messages.log, (Log{"222 P 1 80", "222 B 1 0"}));
}

TEST_F(InventoryManagerTest, ThePlayersInventoryKeepsExperienceAndPassesTheRestToTheProfile) {
  auto player = std::make_shared<PlayerInventoryManager>(this, profile);
  profile->setCount(kItemGold, 40);

  player->addCount(kItemGold, 10);
  EXPECT_EQ(profile->getCount(kItemGold), 50u);
  EXPECT_EQ(player->getCount(kItemGold), 0u);
  EXPECT_EQ(player->getTotalCount(kItemGold), 50u);

  // Experience stays with the player, so the total counts only the player's own 10 and the profile
  // sees none of it.
  player->addCount(kItemExperience, 10);
  EXPECT_EQ(player->getCount(kItemExperience), 10u);
  EXPECT_EQ(player->getTotalCount(kItemExperience), 10u);
  EXPECT_EQ(profile->getCount(kItemExperience), 0u);

  EXPECT_TRUE(player->consume(kItemGold, 20, 3));
  EXPECT_EQ(profile->getCount(kItemGold), 30u);

  // Potions stay in the battle only when its rules say so.
  player->addCount(kItemManaPotion, 2);
  EXPECT_EQ(profile->getCount(kItemManaPotion), 2u);
  HexMap* map = new HexMap();
  // The rule is read from the current map, so it takes effect for an inventory that already
  // exists.
  map->getLevelRules().setValue("UseLocalPotions", "1");
  HexMap::setCurrent(map);
  player->addCount(kItemManaPotion, 1);
  EXPECT_EQ(profile->getCount(kItemManaPotion), 2u);
  EXPECT_EQ(player->getCount(kItemManaPotion), 1u);
  // While the rule holds, the total is the local 1 and leaves out the profile's 2. Without a
  // current map it is the profile's 2 again, leaving out the local 1.
  EXPECT_EQ(player->getTotalCount(kItemManaPotion), 1u);
  // The current map is cleared before the release so that it never points to a freed map.
  HexMap::setCurrent(nullptr);
  map->release();
  EXPECT_EQ(player->getTotalCount(kItemManaPotion), 2u);
}

TEST_F(InventoryManagerTest, TheRecordListsItemsInAscendingOrderAndReadingReplacesAll) {
  profile->setCount(kItemManaPotion, 3);
  // This count needs more than 32 bits, which shows that the record stores counts as 64-bit
  // values.
  profile->setCount(kItemGold, 1ull << 40);
  DataChunk* record = profile->toDataChunk();
  EXPECT_EQ(record->getType(), kInventoryChunk);
  DataChunkInputStream* in = record->getInputStream();
  // The record starts with the number of items, followed by an item and its count for each. Gold
  // comes first although the potion was set first.
  EXPECT_EQ(in->readInt(), 2);
  EXPECT_EQ(in->readInt(), kItemGold);
  EXPECT_EQ(in->readLong(), 1ll << 40);
  EXPECT_EQ(in->readInt(), kItemManaPotion);
  EXPECT_EQ(in->readLong(), 3);

  battle->setCount(kItemRunes, 9);
  messages.log.clear();
  // A chunk of another type is ignored and the 9 runes stay. The real record then replaces
  // everything, so the runes are gone, and neither reading sends a message.
  battle->fromDataChunk(DataChunk::create(kGroupChunk, 0));
  EXPECT_EQ(battle->getCount(kItemRunes), 9u);
  battle->fromDataChunk(record);
  EXPECT_EQ(battle->getCounts(), profile->getCounts());
  EXPECT_TRUE(messages.log.empty());
}

// The analytics records its hits in a file; the player has agreed to it.
class InventoryAnalyticsTest : public ProfileTest {
 protected:
  // The hit file and the player's consent are set before configure() runs, and the drain lets work
  // queued by it finish before the test begins.
  void SetUp() override {
    ProfileTest::SetUp();
    zqplatform::serviceSettings().analyticsHitFile = m_folder.file("hits.jsonl");
    PlayerProfile::getInstance()->setAnalyticsAccepted(true);
    PlayerProfile::getInstance()->setPlayerLevel(7);
    GameAnalytics::configure();
    zqplatform::MainDispatchQueue::drain();
  }
  // The manager is purged and the queue drained while the hit file setting is still in place, so
  // late work does not run against a cleared path.
  void TearDown() override {
    zqutil::AnalyticsManager::purgeInstance();
    zqplatform::MainDispatchQueue::drain();
    zqplatform::serviceSettings().analyticsHitFile.clear();
    ProfileTest::TearDown();
  }
  // "Action=Label" of every event recorded, sorted.
  Log events() {
    // Hits may still be waiting in the queue, so it is drained before the file is read.
    zqplatform::MainDispatchQueue::drain();
    Log events;
    std::ifstream file(m_folder.file("hits.jsonl"));
    static const std::regex kEvent(R"re(.*"action":"([^"]*)","label":"([^"]*)".*)re");
    for (std::string line; std::getline(file, line);) {
      std::smatch match;
      if (std::regex_match(line, match, kEvent)) events.push_back(match.str(1) + "=" + match.str(2));
    }
    // Sorting makes the comparison independent of the order in which the hits were recorded.
    std::sort(events.begin(), events.end());
    return events;
  }
};

TEST_F(InventoryAnalyticsTest, GoldSpentIsReportedOnceWithItsReason) {
  const InventoryManager::Handle& profile = PlayerProfile::getInstance()->getInventory();
  auto battle = std::make_shared<InventoryManager>(this, profile);
  profile->setCount(kItemGold, 100);
  battle->setCount(kItemGold, 30);
  battle->setCount(kItemRunes, 30);
  // The 50 gold come from two inventories, 30 and 20, yet are reported as one amount. The runes
  // spent next add no event, and reason 2 appears as BuyPotion.
  ASSERT_TRUE(battle->consume(kItemGold, 50, 2));
  ASSERT_TRUE(battle->consume(kItemRunes, 5, 2));
  EXPECT_EQ(events(), (Log{"Amount=50", "PlayerLevel=7", "Reason=BuyPotion"}));
}

}  // namespace
}  // namespace vorrak::test

/*
 * Checks that the trigger list survives saving and loading, and how loading copes with a count
 * that does not match the records. The fixture writes a chunk by hand; the tests load it into the
 * shared manager with fromDataChunk and save it again with toDataChunk. Each load replaces the
 * list of the one before, and the manager is purged after each test so that no records reach the
 * next.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/GxAutoreleasePool.h"
#include "battle/TriggerManager.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"

namespace vorrak {
namespace {

class TriggerManagerTest : public testing::Test {
 protected:
  void TearDown() override {
    TriggerManager::purge();
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  }

  /// A chunk 8 with the count and then two records.
  static DataChunk* twoRecords(int32_t count) {
    DataChunk* chunk = DataChunk::create(kTriggersChunk, 0);
    DataChunkOutputStream& out = *chunk->getOutputStream();
    out.writeInt(count);
    for (int record = 0; record < 2; ++record) {
      // The second record gets 10 to 16, so a value shows its place: 11 is the second integer, 16
      // the last.
      for (int value = 0; value < 7; ++value) out.writeInt(record * 10 + value);
      out.writeString("first" + std::to_string(record));
      out.writeString("");
      out.writeInt(1);
      out.writeInt(2);
    }
    return chunk;
  }
};

TEST_F(TriggerManagerTest, TheBattlesOwnListSavesEmptyAndASavedListComesBackUnchanged) {
  TriggerManager* triggers = TriggerManager::getInstance();
  DataChunk* empty = triggers->toDataChunk();
  EXPECT_EQ(empty->getType(), kTriggersChunk);
  // An empty list is still saved with its four-byte count, here zero.
  EXPECT_EQ(empty->getPayload(), std::string(4, '\0'));

  DataChunk* saved = twoRecords(2);
  ASSERT_TRUE(triggers->fromDataChunk(saved));
  ASSERT_EQ(triggers->getRecords().size(), 2u);
  const TriggerRecord& second = triggers->getRecords()[1];
  EXPECT_EQ(second.secondValue, 11);
  EXPECT_EQ(second.parameters[4], 16);
  EXPECT_EQ(second.firstName, "first1");
  EXPECT_TRUE(second.firstFlag);
  EXPECT_FALSE(second.secondFlag) << "only 1 is true";
  DataChunk* again = triggers->toDataChunk();
  // The flag written as 2 is read as false, so the comparison is between two saves, not with the
  // handmade chunk.
  ASSERT_TRUE(triggers->fromDataChunk(again));
  EXPECT_EQ(triggers->toDataChunk()->getPayload(), again->getPayload());
}

TEST_F(TriggerManagerTest, ACountBelowOneGivesNoRecordsAndADamagedListIsRefused) {
  TriggerManager* triggers = TriggerManager::getInstance();
  ASSERT_TRUE(triggers->fromDataChunk(twoRecords(2)));
  EXPECT_TRUE(triggers->fromDataChunk(twoRecords(-3)));
  EXPECT_TRUE(triggers->getRecords().empty());
  // A count of 3 is one more than the chunk holds; the two complete records before the gap must
  // not stay behind.
  for (int32_t count : {3, 1000000}) {
    SCOPED_TRACE(count);
    EXPECT_FALSE(triggers->fromDataChunk(twoRecords(count)));
    EXPECT_TRUE(triggers->getRecords().empty());
  }
}

}  // namespace
}  // namespace vorrak

/*
 * Covers the level and flag bits kept for an ability, their part in equality, and the record that
 * stores them. A record made by toDataChunk is read back with readIntoList, which looks for the
 * entry with the same id and overwrites it.
 */
#include <gtest/gtest.h>

#include "GxTestSupport.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/AbilityProgress.h"

namespace vorrak {
namespace {

AbilityProgress progressOf(const std::string& id, int level, uint32_t flags) {
  AbilityProgress progress(id);
  progress.setLevel(level);
  // Goes through setFlag bit by bit, so the tests can state the flags as one number.
  for (int bit = 0; bit < 32; ++bit) progress.setFlag(bit, (flags >> bit) & 1u);
  return progress;
}

TEST(AbilityProgressTest, FlagBitsWrapAndCountForEquality) {
  AbilityProgress progress("bolt");
  // Bit numbers wrap at 32: 32 lands on bit 0 and 33 on bit 1, giving 3, and clearing bit 0 leaves
  // 2.
  progress.setFlag(32, true);
  EXPECT_TRUE(progress.hasFlag(0));
  progress.setFlag(33, true);
  EXPECT_EQ(progress.getFlags(), 3u);
  progress.setFlag(0, false);
  EXPECT_EQ(progress.getFlags(), 2u);
  EXPECT_FALSE(progressOf("bolt", 1, 1) == progressOf("bolt", 1, 0));

  const AbilityProgress next = progressOf("bolt", 0, 5).withNextLevel();
  EXPECT_EQ(next, progressOf("bolt", 1, 5));
  EXPECT_EQ(emptyAbilityProgress, AbilityProgress());
}

class AbilityProgressRecordTest : public gxtest::GxPoolTest {};

TEST_F(AbilityProgressRecordTest, ARecordReadsBackOverTheEntryWithItsId) {
  // The flags use the lowest and the highest bit, so a value narrowed on its way through the
  // record would show.
  DataChunk* record = progressOf("bolt", 4, 0x80000001u).toDataChunk();
  EXPECT_EQ(record->getType(), kAbilityProgressChunk);
  std::vector<AbilityProgress> list{progressOf("heal", 2, 0), progressOf("bolt", 1, 0)};
  AbilityProgress::readIntoList(record, list);
  EXPECT_EQ(list[1], progressOf("bolt", 4, 0x80000001u));
  EXPECT_EQ(list[0], progressOf("heal", 2, 0));

  // Without a "bolt" entry the record is dropped, not appended.
  std::vector<AbilityProgress> other{progressOf("heal", 2, 0)};
  AbilityProgress::readIntoList(record, other);
  EXPECT_EQ(other, (std::vector<AbilityProgress>{progressOf("heal", 2, 0)}));
}

TEST_F(AbilityProgressRecordTest, AShortRecordChangesNothing) {
  const std::string whole = progressOf("bolt", 4, 1).toDataChunk()->getPayload();
  DataChunk* cut = DataChunk::create(kAbilityProgressChunk, 0);
  // Losing the last two bytes must leave even the fields before them unapplied, and log exactly
  // one line.
  cut->setPayload(whole.substr(0, whole.size() - 2));
  std::vector<AbilityProgress> list{progressOf("bolt", 1, 0)};
  const std::string log = gxtest::captureStdout([&] { AbilityProgress::readIntoList(cut, list); });
  EXPECT_EQ(list[0], progressOf("bolt", 1, 0));
  EXPECT_EQ(gxtest::countOf(log, "\n"), 1);
}

}  // namespace
}  // namespace vorrak

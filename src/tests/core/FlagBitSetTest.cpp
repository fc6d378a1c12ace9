/*
 * Checks how FlagBitSet packs numbered flags into bytes, which numbers it accepts, and how those
 * bytes pass through a chunk's streams and back.
 */
#include "GxTestSupport.h"
#include "core/DataChunk.h"
#include "core/FlagBitSet.h"

namespace {

using vorrak::DataChunk;
using vorrak::FlagBitSet;

using FlagBitSetTest = gxtest::GxPoolTest;

TEST_F(FlagBitSetTest, PacksFlagsLeastSignificantBitFirst) {
  FlagBitSet flags;
  flags.set(9, true);
  // Flag 9 is bit 1 of byte 1, hence 0x02 after an empty byte.
  EXPECT_EQ(flags.getBytes(), (std::vector<uint8_t>{0x00, 0x02}));
  EXPECT_TRUE(flags.test(9));
  EXPECT_FALSE(flags.test(8));
  EXPECT_FALSE(flags.test(100));

  for (int ignored : {8192, 100000, -1}) {
    flags.set(ignored, true);
    EXPECT_FALSE(flags.test(ignored));
  }
  // The highest flag accepted, bit 7 of byte 1023, so 1024 bytes are held.
  flags.set(8191, true);
  EXPECT_EQ(flags.getBytes().size(), 1024u);
  flags.set(9, false);
  EXPECT_FALSE(flags.test(9));
}

TEST_F(FlagBitSetTest, SavesItsBytesAsOneRun) {
  FlagBitSet flags;
  flags.set(9, true);
  DataChunk* chunk = DataChunk::create(vorrak::kPlayerProfileChunk, 12);
  EXPECT_FALSE(flags.write(nullptr));
  EXPECT_TRUE(flags.write(chunk->getOutputStream()));
  // A big-endian length of 2, then the two flag bytes.
  EXPECT_EQ(chunk->getPayload(), std::string("\0\0\0\x02\0\x02", 6));

  FlagBitSet back;
  // Flag 40 needs a sixth byte, so equal bytes afterwards show that read replaces the old flags
  // and does not merge.
  back.set(40, true);
  EXPECT_TRUE(back.read(chunk->getInputStream()));
  EXPECT_EQ(back.getBytes(), flags.getBytes());

  // A failed read keeps the set; an empty run empties it.
  vorrak::DataChunkInputStream* exhausted = chunk->getInputStream();
  // Uses up the only run, leaving nothing for the next read.
  delete[] exhausted->readBytes();
  EXPECT_TRUE(back.read(exhausted));
  EXPECT_TRUE(back.test(9));
  DataChunk* empty = DataChunk::create(1, 0);
  empty->getOutputStream()->writeBytes(0, nullptr);
  EXPECT_TRUE(back.read(empty->getInputStream()));
  EXPECT_TRUE(back.getBytes().empty());
  EXPECT_FALSE(back.read(nullptr));
}

}  // namespace

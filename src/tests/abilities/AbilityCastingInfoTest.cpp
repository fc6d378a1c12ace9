/*
 * Checks the records that describe a cast: the request with its target tiles, the resolved target
 * record built from it, and the channelling record that is stored in a chunk. The first tests look
 * at tile order and at how tiles move between records. The later ones write a channelling record
 * to bytes, read it back, and feed the reader irregular and damaged payloads.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../core/CoreTestSupport.h"
#include "GxTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"

namespace vorrak::test {
namespace {

using CastTiles = AbilityCastingInfo::TileSet;

// Copies the tiles in the set's own order, so a comparison with a vector checks the order too.
std::vector<Coordinate> walk(const CastTiles& tiles) { return std::vector<Coordinate>(tiles.begin(), tiles.end()); }

TEST(AbilityCastingInfoTest, TileSetsWalkByRowThenColumn) {
  const AbilityCastingInfo info(nullptr, AbilityProgress("bolt"), CastTiles{{2, 5}, {1, 5}, {7, 3}}, kCastChosen, 0);
  // Row 3 comes before row 5 although its column 7 is the largest; within row 5, column 1 precedes
  // column 2.
  EXPECT_EQ(walk(info.targetTiles), (std::vector<Coordinate>{{7, 3}, {1, 5}, {2, 5}}));
  ASSERT_NE(info.getFirstTargetTile(), nullptr);
  EXPECT_EQ(*info.getFirstTargetTile(), (Coordinate{7, 3}));
  EXPECT_FALSE(info.hasSingleTargetTile());

  AbilityCastingInfo twice(nullptr, AbilityProgress("bolt"), Coordinate{4, 4}, kCastChosen, 0);
  // Inserting the same tile again changes nothing, so the set still counts as a single target.
  twice.targetTiles.insert({4, 4});
  EXPECT_TRUE(twice.hasSingleTargetTile());

  const AbilityCastingInfo query(nullptr, AbilityProgress("bolt"));
  EXPECT_EQ(query.castKind, kCastQuery);
  EXPECT_FALSE(query.hasTargetTiles());
  EXPECT_EQ(query.getFirstTargetTile(), nullptr);
}

TEST(AbilityCastingInfoTest, ATargetRecordTakesOverTheTiles) {
  AbilityProgress progress("bolt");
  progress.setLevel(3);
  AbilityCastingInfo request(nullptr, progress, CastTiles{{1, 1}, {2, 1}}, kCastTriggered, kCastFree);
  // The request is moved from, so its tiles pass over and leave it empty; the second argument
  // becomes isHit.
  const AbilityTargetInfo resolved(std::move(request), 1);
  EXPECT_TRUE(request.targetTiles.empty());
  EXPECT_EQ(resolved.targetTiles.size(), 2u);
  EXPECT_EQ(resolved.isHit, 1);
  EXPECT_EQ(resolved.castKind, kCastTriggered);
  EXPECT_EQ(resolved.flags, kCastFree);
  EXPECT_EQ(resolved.progress, progress);
  EXPECT_TRUE(resolved.targets.empty());
  EXPECT_TRUE(resolved.tileTargets.empty());

  const AbilityTarget none;
  EXPECT_EQ(none.getActor(), nullptr);
  TestUnit unit;
  const AbilityTarget hit{1, &unit};
  // The cast brings both sides to the same pointer type before they are compared.
  EXPECT_EQ(hit.getActor(), static_cast<ActorObject*>(&unit));
}

class ChannelRecordTest : public gxtest::GxPoolTest {
 protected:
  static DataChunk* written(const AbilityChannelingInfo& record) {
    DataChunk* chunk = DataChunk::create(45, 0);
    record.write(*chunk->getOutputStream());
    return chunk;
  }
};

TEST_F(ChannelRecordTest, ARecordReadsBackWithAFreshProgress) {
  const AbilityChannelingInfo empty;
  EXPECT_EQ(empty.ability, nullptr);
  EXPECT_EQ(empty.castKind, kCastEmptyRecord);
  EXPECT_EQ(empty.progress, emptyAbilityProgress);

  AbilityProgress progress("storm");
  progress.setLevel(2);
  // Set on purpose: the flag is not written, so the progress read back below must have flags 0.
  progress.setFlag(0, true);
  const AbilityTargetInfo cast(AbilityCastingInfo(nullptr, progress, Coordinate{3, 4}, kCastChannelTurn, 0x11), 1);
  const AbilityChannelingInfo record(cast, 2);
  // The id takes a 4-byte length and 5 characters. With level 4, kind 2, flags 4, tile count 4,
  // one tile 8 and turns 4, the payload is 35 bytes.
  DataChunk* chunk = written(record);
  // id, level, kind as a short, flags, one tile, turns left
  EXPECT_EQ(chunk->getPayload().size(), 4u + 5 + 4 + 2 + 4 + 4 + 8 + 4);

  const auto read = AbilityChannelingInfo::read(*chunk->getInputStream());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ability, nullptr);  // no definition table loaded
  EXPECT_EQ(read->progress.getAbilityId(), "storm");
  EXPECT_EQ(read->progress.getLevel(), 2);
  EXPECT_EQ(read->progress.getFlags(), 0u);
  EXPECT_EQ(read->castKind, kCastChannelTurn);
  EXPECT_EQ(read->flags, 0x11);
  EXPECT_EQ(walk(read->targetTiles), (std::vector<Coordinate>{{3, 4}}));
  EXPECT_EQ(read->turnsLeft, 2);
  // Writing the record that was read gives the same bytes, so nothing stored is lost on the way.
  EXPECT_EQ(written(*read)->getPayload(), chunk->getPayload());
}

// Stored tiles out of order or twice come back as a set; a kind above 255 keeps its low byte.
TEST_F(ChannelRecordTest, StoredTilesAndKindAreNormalised) {
  DataChunk* chunk = DataChunk::create(45, 0);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeString("storm");
  out.writeInt(1);
  // 0x0104 is 260; its low byte is the 4 expected below.
  out.writeShort(0x0104);
  out.writeInt(0);
  out.writeInt(3);
  // Three x, y pairs: (5, 2), (1, 1) and (5, 2) again. The set drops the repeated one and puts row
  // 1 first.
  for (int value : {5, 2, 1, 1, 5, 2}) out.writeInt(value);
  out.writeInt(0);
  const auto read = AbilityChannelingInfo::read(*chunk->getInputStream());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->castKind, 4);
  EXPECT_EQ(walk(read->targetTiles), (std::vector<Coordinate>{{1, 1}, {5, 2}}));
}

// A count or length beyond the payload, a negative count, and a record cut short are refused.
TEST_F(ChannelRecordTest, DamagedRecordsAreRefused) {
  AbilityProgress progress("storm");
  const AbilityTargetInfo cast(AbilityCastingInfo(nullptr, progress, CastTiles{{1, 2}, {3, 4}}, kCastChannelTurn, 0), 1);
  // With two tiles the intact payload is 43 bytes; each case below is made from it, except the
  // last.
  const std::string whole = written(AbilityChannelingInfo(cast, 3))->getPayload();
  auto withCount = [&whole](int32_t count) {
    std::string bytes = whole;
    // Byte 19, where the tile count starts: after the id's length and characters, the level, the
    // kind and the flags.
    const size_t at = 4 + 5 + 4 + 2 + 4;
    // Writes the count with its highest byte first, as the stream does. The unsigned cast makes -1
    // four 0xff bytes.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<uint32_t>(count) >> (24 - 8 * i));
    return bytes;
  };
  // The third case lacks only the last byte of the turns. The fourth keeps the id's length of 5
  // but two of its characters, and the last is a bare id length of -16.
  const std::string cases[] = {withCount(0x7fffffff), withCount(-1), whole.substr(0, whole.size() - 1),
                               whole.substr(0, 6), std::string("\xff\xff\xff\xf0", 4)};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    DataChunk* chunk = DataChunk::create(45, 0);
    chunk->setPayload(bytes);
    std::shared_ptr<AbilityChannelingInfo> read;
    const std::string log =
        gxtest::captureStdout([&] { read = AbilityChannelingInfo::read(*chunk->getInputStream()); });
    EXPECT_EQ(read, nullptr);
    // Each refusal logs exactly one line, so the reader must stop at the first fault it finds.
    EXPECT_EQ(gxtest::countOf(log, "\n"), 1) << log;
  }
}

}  // namespace
}  // namespace vorrak::test

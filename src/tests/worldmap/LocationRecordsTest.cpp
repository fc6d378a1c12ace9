/*
 * Checks the stored form of a location's overrides and quest stamps, and how winning uses the
 * overrides up. Records are written with toDataChunk and read back through the constructors that
 * take a DataChunk, with whole, shortened and null records. The last test works on the list in
 * Location, where popOverride looks at the first entry.
 */
#include <string>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "worldmap/Location.h"
#include "worldmap/LocationRecords.h"

namespace vorrak::test {
namespace {

using LocationRecordsTest = CoreTest;

TEST_F(LocationRecordsTest, AnOverrideRoundTripsThroughItsRecord) {
  DataChunk* record = LocationOverride("quest_7", "MAP_NIGHT", LocationOverride::kModeCustom, 12).toDataChunk();
  EXPECT_EQ(record->getType(), kLocationOverrideChunk);
  EXPECT_EQ(record->getVersion(), 0);
  // A text is stored as a four-byte length, high byte first, and its characters; mode and
  // difficulty take two bytes apiece. That makes 4 + 7 + 4 + 9 + 2 + 2 = 28, and the length is
  // given because the literal contains zero bytes.
  EXPECT_EQ(record->getPayload(), std::string("\0\0\0\x07quest_7\0\0\0\x09MAP_NIGHT\0\x01\0\x0c", 28));
  const LocationOverride read(record);
  EXPECT_EQ(read.getOverrideId(), "quest_7");
  EXPECT_EQ(read.getMap(), "MAP_NIGHT");
  EXPECT_EQ(read.getMode(), 1);
  EXPECT_EQ(read.getDifficulty(), 12);
}

// What a record lacks keeps its default: empty id and map, mode 0 ("once"), difficulty 1.
TEST_F(LocationRecordsTest, AShortOverrideRecordKeepsTheDefaults) {
  const std::string full = LocationOverride("id", "MAP_X", 1, 7).toDataChunk()->getPayload();
  struct ShortCase {
    size_t length;
    const char* overrideId;
    const char* map;
    int mode;
    int difficulty;
  };
  // The full record has 4 + 2 + 4 + 5 + 2 + 2 = 19 bytes. A cut at 6 ends after the id, 10 leaves
  // the map's length without its characters, and 16 splits the mode; a field that is cut keeps its
  // whole default.
  const std::vector<ShortCase> cases = {{0, "", "", 0, 1},         {6, "id", "", 0, 1},       {10, "id", "", 0, 1},
                                        {15, "id", "MAP_X", 0, 1}, {16, "id", "MAP_X", 0, 1}, {17, "id", "MAP_X", 1, 1},
                                        {19, "id", "MAP_X", 1, 7}};
  for (const ShortCase& test : cases) {
    SCOPED_TRACE(test.length);
    DataChunk* record = DataChunk::create(kLocationOverrideChunk, 0);
    record->setPayload(full.substr(0, test.length));
    const LocationOverride read(record);
    EXPECT_EQ(read.getOverrideId(), test.overrideId);
    EXPECT_EQ(read.getMap(), test.map);
    EXPECT_EQ(read.getMode(), test.mode);
    EXPECT_EQ(read.getDifficulty(), test.difficulty);
  }
  // A null record is read like an empty one.
  const LocationOverride none(nullptr);
  EXPECT_EQ(none.getDifficulty(), 1);
}

TEST_F(LocationRecordsTest, AStampRoundTripsAndEqualsOnlyWithBothNames) {
  const LocationMapQuestStamp stamp("ford_of_ash", "MAP_NORMAL");
  DataChunk* record = stamp.toDataChunk();
  EXPECT_EQ(record->getType(), kLocationQuestStampChunk);
  EXPECT_EQ(record->getVersion(), 0);
  EXPECT_EQ(LocationMapQuestStamp(record), stamp);
  // A copy has to equal its source as well as the stamp read back from the record.
  EXPECT_EQ(LocationMapQuestStamp(stamp), stamp);

  struct StampCase {
    LocationMapQuestStamp other;
    bool equal;
  };
  const std::vector<StampCase> cases = {{{"ford_of_ash", "MAP_NORMAL"}, true},
                                        {{"ford_of_ash", "MAP_NIGHT"}, false},
                                        {{"greywatch", "MAP_NORMAL"}, false},
                                        {{"", ""}, false}};
  for (const StampCase& test : cases) {
    SCOPED_TRACE(test.other.getLocationId() + "/" + test.other.getMap());
    EXPECT_EQ(stamp == test.other, test.equal);
  }
}

// After every won map the location pops its first override: one used up by winning (mode 0)
// goes after the first win, a custom one (mode 1) stays through any number of wins.
TEST_F(LocationRecordsTest, OnlyOnceOverridesGoWithAWin) {
  Location* location = Location::create(nullptr, WorldMapLocationData(), 1);
  location->addOverride("custom", "MAP_NIGHT", LocationOverride::kModeCustom, 5);
  location->addOverride("once", "MAP_SNOW", LocationOverride::kModeOnce, 3);
  for (int win = 0; win < 3; ++win) location->popOverride();
  // The custom override stands first and stays there, so the three wins do not reach the once
  // override behind it.
  ASSERT_EQ(location->getOverrides().size(), 2u);
  EXPECT_EQ(location->getOverrides()[0].getOverrideId(), "custom");

  Location* other = Location::create(nullptr, WorldMapLocationData(), 1);
  other->addOverride("once", "MAP_SNOW", LocationOverride::kModeOnce, 3);
  other->addOverride("second", "", LocationOverride::kModeOnce, 4);
  other->popOverride();
  // One win takes one override: the second is also of mode 0, but it has to wait for its own win.
  ASSERT_EQ(other->getOverrides().size(), 1u);
  EXPECT_EQ(other->getOverrides()[0].getOverrideId(), "second");
  other->popOverride();
  // The list is already empty here, and a further win must leave it so without failing.
  other->popOverride();
  EXPECT_TRUE(other->getOverrides().empty());
}

}  // namespace
}  // namespace vorrak::test

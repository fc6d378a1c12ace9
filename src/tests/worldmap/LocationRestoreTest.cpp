#include "../core/CoreTestSupport.h"
#include "core/DataChunk.h"
#include "worldmap/Location.h"
#include "worldmap/LocationRestore.h"
#include "worldmap/WorldMapLayer.h"

namespace vorrak::test {
namespace {

// A location that records what its own restore reads first.
class RecordingLocation : public Location {
 public:
  RecordingLocation() : Location(1) {}
  void load(DataChunk* record, DataChunkInputStream& stream, WorldMapLayer* layer) override {
    nextText = stream.readString();
  }
  std::string nextText;
};

// A location record: the name, then for a location the layer lacks the kind, difficulty index,
// data and (from version 1) the quest flag followed by the generated id, visibility, quest file,
// stamp and lock conversation; a known location's rest is "rest".
DataChunk* locationRecord(uint16_t version, const std::string& name, bool generated) {
  DataChunk* record = DataChunk::create(kLocationChunk, version);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeString(name);
  if (generated) {
    out.writeShort(3);
    out.writeShort(2);
    WorldMapLocationData data;
    data.name = name;
    data.icon = "event_icon";
    data.state = 3;
    data.x = -40;
    data.y = 700;
    data.save(out);
    if (version >= 1) out.writeShort(1);
    out.writeShort(4);
    out.writeShort(3);
    out.writeString("event.xml");
    out.writeShort(0);
    out.writeString("");
    return record;
  }
  out.writeString("rest");
  return record;
}

using LocationRestoreTest = CoreTest;

TEST_F(LocationRestoreTest, AKnownLocationReadsOnlyItsNameBeforeItsOwnRestore) {
  WorldMapLayer* layer = new WorldMapLayer();
  auto* known = new RecordingLocation();
  layer->addLocation(known);
  // The known location's name is empty, as its data is.
  const RestoredLocation restored = restoreLocation(layer, locationRecord(1, "", false));
  EXPECT_EQ(restored.location, known);
  EXPECT_FALSE(restored.created);
  EXPECT_EQ(known->nextText, "rest");
  known->release();
  layer->release();
}

TEST_F(LocationRestoreTest, AnUnknownLocationIsMadeFromItsStoredFields) {
  WorldMapLayer* layer = new WorldMapLayer();
  for (uint16_t version : {0, 1}) {
    SCOPED_TRACE(version);
    const RestoredLocation restored = restoreLocation(layer, locationRecord(version, "event_5", true));
    ASSERT_NE(restored.location, nullptr);
    EXPECT_TRUE(restored.created);
    EXPECT_EQ(restored.location->getKind(), 3);
    EXPECT_EQ(restored.location->getDifficultyIndex(), 2);
    EXPECT_EQ(restored.location->isQuestGenerated(), version == 1);
    EXPECT_EQ(restored.location->getId(), "event_5");
    EXPECT_EQ(restored.location->getData().icon, "event_icon");
    EXPECT_EQ(restored.location->getData().state, 3);
    EXPECT_EQ(restored.location->getData().x, -40);
    EXPECT_EQ(restored.location->getData().y, 700);
    EXPECT_EQ(restored.location->getLayer(), layer);
    EXPECT_EQ(restored.location->getQuestFileName(), "event.xml");
  }
  EXPECT_EQ(restoreLocation(nullptr, locationRecord(1, "x", true)).location, nullptr);
  layer->release();
}

}  // namespace
}  // namespace vorrak::test

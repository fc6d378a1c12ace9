/*
 * Checks how MarkerManager keeps tile markers and target markers, reports them over the event bus
 * and turns them into a data chunk and back. The fixture listens on the bus for four message types
 * and writes each payload as a line of text, so a test calls the manager or sends it a game
 * message and then compares the lines in order. Steps are separated by clearing the log, since the
 * lines would otherwise pile up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "../core/CoreTestSupport.h"
#include "abilities/AbilityMessages.h"
#include "battle/GameMessages.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "core/MessageTypes.h"
#include "quests/MarkerManager.h"
#include "units/Unit.h"

namespace vorrak::test {
namespace {

/// Logs what the markers tell the map: "189 name", "190 x,y", "191 name", "192 target".
class MarkerManagerTest : public CoreTest {
 protected:
  // The receiver is registered after the base set-up and taken off again before the base
  // tear-down, so the bus is used only while the base fixture has it ready.
  void SetUp() override {
    CoreTest::SetUp();
    for (int type :
         {kMsgTileMarkerAdded, kMsgTileMarkerRemoved.value, kMsgTargetMarkerAdded, kMsgTargetMarkersRemoved.value}) {
      bus->addReceiver(&receiver, type, 0);
    }
    // The payload class decides what follows the type number, because one message type says
    // nothing about its class here. A message of none of the three classes adds no line of its
    // own.
    receiver.onEvent = [this](const Message& message) {
      const std::string type = std::to_string(message.getType());
      if (const auto* marker = dynamic_cast<const CustomValueMessage<MarkerData>*>(&message)) {
        log.push_back(type + " " + marker->getValue().name);
      } else if (const auto* tile = dynamic_cast<const CoordinateMessage*>(&message)) {
        log.push_back(type + " " + std::to_string(tile->getCoordinate().x) + "," +
                      std::to_string(tile->getCoordinate().y));
      } else if (const auto* target = dynamic_cast<const CustomValueMessage<std::string>*>(&message)) {
        log.push_back(type + " " + target->getValue());
      }
    };
  }
  void TearDown() override {
    bus->removeReceiver(&receiver);
    CoreTest::TearDown();
  }
  /// Only the payload lines, not the receiver's own "name:type" lines.
  Log told() const {
    // The receiver's own lines look like "map:189", so a colon is what tells them apart. Marker
    // and target names in these tests must therefore not contain one, or their lines would be
    // lost.
    Log lines;
    for (const std::string& line : log) {
      if (line.find(':') == std::string::npos) lines.push_back(line);
    }
    return lines;
  }
  void announceUnit(const std::string& name) {
    Unit* unit = Unit::create(false);
    // The name has to be set before the dispatch, since the target markers are matched against it
    // while the message is handled.
    unit->setName(name);
    const UnitMessage created(kMsgUnitCreated, unit);
    bus->dispatch(&created);
  }

  MarkerManager markers;
  // The receiver keeps a pointer to this log, so the log is declared first and destroyed after it.
  Log log;
  RecordingReceiver receiver{&log, "map"};
};

TEST_F(MarkerManagerTest, UnmarkTakesTargetMarkersFirstThenTileMarkersOneAtATime) {
  // The last three arguments are crosshair, visible and the spawn suffix flag. A non-empty target
  // name makes a target marker and an empty one a tile marker, so this gives two tile markers and
  // one target marker under one name.
  markers.addMarker("gate", {2, 3}, "", true, true, false);
  markers.addMarker("gate", {4, 1}, "", false, true, false);
  markers.addMarker("gate", {0, 0}, "chief", false, true, false);
  EXPECT_EQ(told(), (Log{"189 gate", "189 gate", "191 gate"}));
  log.clear();
  // Four calls meet three markers: the first takes the one on "chief", the next two take the tile
  // markers in the order they were added, and the fourth finds nothing and stays silent, as does
  // the unknown name.
  for (int i = 0; i < 4; ++i) markers.removeMarker("gate");
  markers.removeMarker("nobody");
  EXPECT_EQ(told(), (Log{"192 chief", "190 2,3", "190 4,1"}));
  EXPECT_TRUE(markers.getTileMarkers().empty());
  EXPECT_TRUE(markers.getTargetMarkers().empty());
}

TEST_F(MarkerManagerTest, MarkersAreShownAgainWhenTheMapMayHaveLostThem) {
  markers.addMarker("gate", {2, 3}, "", false, true, false);
  markers.addMarker("boss", {0, 0}, "chief", false, true, false);
  markers.addMarker("pack", {0, 0}, "wolf", false, true, true);
  log.clear();

  bus->dispatch(std::make_unique<Message>(kMsgBattleStarted).get());
  EXPECT_EQ(told(), (Log{"189 gate"})) << "the battle start shows the tile markers";
  log.clear();

  SidePlayer* human = new SidePlayer(false);
  SidePlayer* computer = new SidePlayer(true);
  // The turn start is sent for both kinds of player, because target markers are shown again on a
  // human player's turn alone.
  bus->dispatch(std::make_unique<PlayerMessage>(kMsgTurnStartComplete, 0, 0, computer).get());
  EXPECT_TRUE(told().empty()) << "not on a computer's turn";
  bus->dispatch(std::make_unique<PlayerMessage>(kMsgTurnStartComplete, 0, 0, human).get());
  EXPECT_EQ(told(), (Log{"191 boss", "191 pack"}));
  human->release();
  computer->release();
  log.clear();

  // "chief" matches the boss marker exactly and "wolf_spawn" matches the pack marker through its
  // suffix flag. "chief_spawn" gives no line because the boss marker was added without that flag,
  // and "sheep" matches nothing.
  for (const char* name : {"chief", "chief_spawn", "wolf_spawn", "sheep"}) announceUnit(name);
  EXPECT_EQ(told(), (Log{"191 boss", "191 pack"})) << "a spawned child only with includeChildren";
}

TEST_F(MarkerManagerTest, TheSavedMarkersComeBackWithoutBeingShown) {
  markers.addMarker("gate", {2, -1}, "", true, false, false);
  markers.addMarker("pack", {0, 0}, "wolf", false, true, true);
  DataChunk* saved = markers.toDataChunk();
  EXPECT_EQ(saved->getType(), kMarkersChunk);
  log.clear();

  MarkerManager restored;
  ASSERT_TRUE(restored.fromDataChunk(saved));
  EXPECT_TRUE(told().empty());
  ASSERT_EQ(restored.getTileMarkers().size(), 1u);
  ASSERT_EQ(restored.getTargetMarkers().size(), 1u);
  const MarkerData& gate = restored.getTileMarkers()[0];
  EXPECT_EQ(gate.name, "gate");
  EXPECT_EQ(gate.tile, (Coordinate{2, -1}));
  EXPECT_TRUE(gate.crosshair);
  EXPECT_FALSE(gate.visible);
  EXPECT_TRUE(restored.getTargetMarkers()[0].withSpawnSuffix);
  EXPECT_EQ(restored.getTargetMarkers()[0].targetName, "wolf");
  // Saving the restored manager again must give the same bytes, which also covers the fields not
  // compared one by one above.
  EXPECT_EQ(restored.toDataChunk()->getPayload(), saved->getPayload());

  // Version 0 records end after the arrow flag.
  DataChunk* old = DataChunk::create(kMarkersChunk, 0);
  DataChunkOutputStream* out = old->getOutputStream();
  // The two counts lead the payload, tile markers first and target markers second, so this one
  // announces a single target marker.
  out->writeShort(0);
  out->writeShort(1);
  out->writeString("pack");
  out->writeInt(0);
  out->writeInt(0);
  out->writeString("wolf");
  // These two flags end the old record. Nothing stands for the spawn suffix, so the reader must
  // not look for it in version 0 and has to leave it false.
  out->writeShort(0);
  out->writeShort(1);
  MarkerManager fromOld;
  ASSERT_TRUE(fromOld.fromDataChunk(old));
  ASSERT_EQ(fromOld.getTargetMarkers().size(), 1u);
  EXPECT_FALSE(fromOld.getTargetMarkers()[0].withSpawnSuffix);
}

TEST_F(MarkerManagerTest, ADamagedRecordRestoresNothing) {
  markers.addMarker("gate", {2, 3}, "", false, true, false);
  const std::string payload = markers.toDataChunk()->getPayload();
  struct Case {
    const char* name;
    std::string payload;
  };
  std::string hugeCount = payload;
  // The payload holds one record. With 0x7f as its first byte the leading count becomes at least
  // 127 in either byte order, far more than the bytes that follow can fill.
  hugeCount[0] = '\x7f';
  const Case cases[] = {
      {"cut inside a record", payload.substr(0, payload.size() - 5)},
      {"a count beyond the payload", hugeCount},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataChunk* chunk = DataChunk::create(kMarkersChunk, 1);
    chunk->setPayload(c.payload);
    MarkerManager restored;
    EXPECT_FALSE(restored.fromDataChunk(chunk));
    // A record read in part must not stay behind in a manager whose load failed.
    EXPECT_TRUE(restored.getTileMarkers().empty());
  }
}

}  // namespace
}  // namespace vorrak::test

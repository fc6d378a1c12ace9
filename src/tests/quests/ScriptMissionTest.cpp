/*
 * Checks how MissionManager loads and saves its mission list as a data chunk, how it refuses
 * damaged chunks, and how running missions fail when a battle closes. The fixture builds missions,
 * writes them into hand-made chunks and passes those to load(); the expectations read the
 * manager's map or the lines its receiver logged. Manager and dispatcher are shared instances, so
 * TearDown has to clean both before the next test. Setting up a mission can be heard too, so tests
 * that look at the log clear it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "../core/CoreTestSupport.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameMessages.h"
#include "battle/GameSceneServices.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "quests/ScriptMission.h"

namespace vorrak::test {
namespace script_mission_test {

/// Hears message 31 as "<id> <state>".
class MissionReceiver : public IGameEventReceiver {
 public:
  void handleEvent(const Message& message) override {
    const MissionMessage* changed = messageAs(message, kMsgMissionChanged);
    if (changed) heard.push_back(std::to_string(changed->getMission()->getId()) + " " +
                                 std::to_string(changed->getMission()->getState()));
  }
  Log heard;
};

class ScriptMissionTest : public ::testing::Test {
 protected:
  void SetUp() override { GameEventDispatcher::getInstance()->addReceiver(&m_receiver, kMsgMissionChanged, 0); }
  // The dispatcher holds a pointer to a member of the fixture, so the receiver must leave it
  // before the fixture is destroyed.
  void TearDown() override {
    GameEventDispatcher::getInstance()->removeReceiver(&m_receiver);
    MissionManager::purge();
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  }
  // The values follow from the id, so id 2 carries 20 and 200. The state is set last because the
  // receiver reads the id from the mission when a change is announced.
  static ScriptMission* mission(int32_t id, int32_t state, bool mandatory, const std::string& name) {
    ScriptMission* made = ScriptMission::create();
    made->setId(id);
    made->setMandatory(mandatory);
    made->setName(name);
    made->setValues(id * 10, id * 100);
    made->setState(state);
    return made;
  }
  /// A chunk 7 of the reserved value, a stated count and the records.
  static DataChunk* chunkOf(int32_t count, std::initializer_list<ScriptMission*> missions) {
    // The count is written as given and not taken from the list, which lets a test state more
    // records than follow.
    DataChunk* chunk = DataChunk::create(kMissionsChunk, 0);
    DataChunkOutputStream& out = *chunk->getOutputStream();
    out.writeInt(-1);
    out.writeInt(count);
    for (ScriptMission* each : missions) each->write(out);
    return chunk;
  }

  MissionReceiver m_receiver;
};

TEST_F(ScriptMissionTest, ChunkSevenRoundTripsKeepingTheFirstOfARepeatedIdAndStateZero) {
  // Id 7 comes twice, so four records leave three missions, and 7 keeps the name and state 3 of
  // its first record.
  DataChunk* saved = chunkOf(4, {mission(7, 3, false, "Spare the ferry"), mission(2, 1, true, "Hold the ford"),
                                 mission(7, 2, true, "second seven"), mission(9, 0, false, "hidden")});
  MissionManager* missions = MissionManager::getInstance();
  m_receiver.heard.clear();
  ASSERT_TRUE(missions->load(saved));
  const std::map<int32_t, ScriptMission*> loaded = missions->getMissions();
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded.at(7)->getName(), "Spare the ferry");
  EXPECT_EQ(loaded.at(7)->getState(), kMissionDone);
  EXPECT_FALSE(loaded.at(7)->isMandatory());
  EXPECT_TRUE(loaded.at(2)->isMandatory());
  EXPECT_EQ(loaded.at(2)->getValueA(), 20);
  EXPECT_EQ(loaded.at(2)->getValueB(), 200);
  EXPECT_EQ(loaded.at(9)->getState(), kMissionInactive);
  EXPECT_TRUE(m_receiver.heard.empty()) << "loading announces nothing";

  // Saved in ascending ids: 2, 7, 9.
  DataChunk* again = missions->save();
  EXPECT_EQ(again->getType(), kMissionsChunk);
  // Comparing whole payloads also covers the leading -1 and the count, now 3.
  const DataChunk* expected = chunkOf(3, {loaded.at(2), loaded.at(7), loaded.at(9)});
  EXPECT_EQ(again->getPayload(), expected->getPayload());
}

TEST_F(ScriptMissionTest, ADamagedChunkLoadsNoMissionWithOneLogLine) {
  // One record follows a stated 2, then a stated 0x7fffffff; the third chunk states -3 and holds
  // none.
  DataChunk* cut = chunkOf(2, {mission(1, 1, true, "a")});
  DataChunk* huge = chunkOf(0x7fffffff, {mission(1, 1, true, "a")});
  DataChunk* negative = chunkOf(-3, {});
  for (DataChunk* chunk : {cut, huge, negative}) {
    // Starts as true so that the check below proves load() returned false.
    bool loaded = true;
    const std::string out = gxtest::captureStdout([&] { loaded = MissionManager::getInstance()->load(chunk); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("MissionManager: refused a damaged mission list"), std::string::npos) << out;
    EXPECT_TRUE(MissionManager::getInstance()->getMissions().empty());
  }
}

TEST_F(ScriptMissionTest, TheBattlesEndFailsRunningMissionsAndAnnouncesThem) {
  MissionManager* missions = MissionManager::getInstance();
  ASSERT_TRUE(missions->load(chunkOf(3, {mission(1, 1, true, "run"), mission(2, 3, true, "done"),
                                         mission(3, 1, false, "run too")})));
  EXPECT_FALSE(missions->addMission(mission(1, 0, false, "again")));
  m_receiver.heard.clear();

  GameSceneServices services;
  services.closeRunningMissions();
  // Missions 1 and 3 go from state 1 to 2 and are heard; mission 2 was already done and stays
  // silent.
  EXPECT_EQ(m_receiver.heard, (Log{"1 2", "3 2"}));
  EXPECT_EQ(missions->getMissions().at(2)->getState(), kMissionDone);

  // A state of 0 is stored without a word.
  missions->getMissions().at(2)->setState(kMissionInactive);
  EXPECT_EQ(m_receiver.heard.size(), 2u);
}

}  // namespace script_mission_test
}  // namespace vorrak::test

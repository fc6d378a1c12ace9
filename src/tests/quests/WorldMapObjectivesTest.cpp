/*
 * Checks the quest objectives of the world map: won events and encounters, completed maps, touched
 * locations, the finished camera and the highest level. A test writes a quest file, starts its
 * quest, changes a fake world map and dispatches messages; completion is read from the handler or
 * the trackers. Several messages are mere prompts, after which the objective reads the fake, so
 * the fake has to be changed before the message is sent. Handler and fake point at each other, and
 * tests that restore a save into a second handler must repoint the fake.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "GxTempDir.h"
#include "QuestTestSupport.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "quests/ObjectiveFactory.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "quests/WorldMapObjectives.h"
#include "quests/WorldMapQuestView.h"
#include "worldmap/Location.h"

namespace vorrak::test {
namespace world_map_objectives_test {

/// The world map as its objectives read it: counters, stamps, the input lock and named
/// locations the test sets.
class FakeWorldMap : public QuestResultTarget, public WorldMapQuestView {
 public:
  int32_t getEventsWon() const override { return eventsWon; }
  int32_t getEncountersWon() const override { return encountersWon; }
  // Both names must match exactly; a stamp for the same location on another map does not count.
  bool hasQuestStamp(const std::string& locationName, const std::string& mapName) const override {
    return stamps.count({locationName, mapName}) > 0;
  }
  bool isInputLocked() const override { return inputLocked; }
  // A location the test did not register has an empty name.
  std::string getQuestLocationName(const Location* location) const override {
    auto found = names.find(location);
    return found == names.end() ? std::string() : found->second;
  }
  QuestHandler* getQuestHandler() const override { return handler; }

  /// A location the objectives see by that name. Never dereferenced: only its address counts.
  Location* location(const std::string& name) {
    // The number of names so far picks the slot, so different locations get different addresses.
    // There is room for 16 between two clears of the names, and asking twice for one name makes
    // two locations.
    auto* location = reinterpret_cast<Location*>(&m_slots[names.size()]);
    names[location] = name;
    return location;
  }

  // Not owned. It has to point at the handler whose quests are running.
  QuestHandler* handler = nullptr;
  int32_t eventsWon = 0;
  int32_t encountersWon = 0;
  std::set<std::pair<std::string, std::string>> stamps;
  bool inputLocked = false;
  std::map<const Location*, std::string> names;

 private:
  char m_slots[16] = {};
};

class WorldMapObjectivesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The handler was already given the fake when it was constructed; this closes the link in the
    // other direction.
    worldMap.handler = &handler;
  }
  void TearDown() override {
    // Trackers are stopped while the base fixture's bus is still there.
    handler.stopAll();
    CoreTest::TearDown();
  }
  /// A quest file of one quest with these objectives, under a new id: the handler keeps the
  /// ids of ended quests.
  void load(const std::string& objectives) {
    // The first call gives q1, the next q2, and so on, while the file itself is overwritten. A
    // failed ASSERT here ends only this helper, not the test that called it.
    questId = "q" + std::to_string(++m_loads);
    ASSERT_TRUE(handler.loadQuestFile(folder.write("quests.xml", "<questdb><quest id='" + questId + "'><objectives>" +
                                                                     objectives + "</objectives></quest></questdb>")));
  }
  QuestTracker* start() { return handler.startQuest(handler.getQuestDB()->getQuest(questId)); }
  bool succeeded() const { return handler.isQuestSucceeded(questId); }
  void send(const Message& message) { bus->dispatch(&message); }
  // The message carries no number: the trackers read the counters from the fake, so raise those
  // first.
  void counterRaised() { send(Message(kMsgWorldCounterRaised.value)); }
  void touch(Location* location, SelectionState state) {
    send(Custom3ValuesMessage<Location*, SelectionState, bool>(kMsgLockedLocationTouched, location, state, false));
  }
  void inputFree(bool free) { send(CustomValueMessage<bool>(kMsgWorldMapInputFree.value, free)); }

  // Declared before the handler that points to it, and so destroyed after it.
  FakeWorldMap worldMap;
  QuestHandler handler{&worldMap};
  gxtest::TempDir folder;
  std::string questId;

 private:
  int m_loads = 0;
};

TEST_F(WorldMapObjectivesTest, TheObjectivesAreMadeFromTheirTagsAndACountUnderOneIsRefusedAloud) {
  struct Case {
    const char* tag;
    QuestAttributes attributes;
    bool accepted;
    const char* logged;  ///< what the refusal logs, or ""
  };
  const char kCountText[] = "do-event count under 1 is not supported";
  // A count that is missing or no number is refused with the same text as 0 or -3. The complete
  // objective needs both its location and its map, and is refused without a log line when one is
  // missing.
  const Case cases[] = {
      {"complete", {{"location", "mill"}, {"map", "MAP_NORMAL"}}, true, ""},
      {"complete", {{"location", "mill"}}, false, ""},
      {"complete", {{"map", "MAP_NORMAL"}}, false, ""},
      {"do-event", {{"count", "2"}}, true, ""},
      {"do-event", {{"type", "encounter"}, {"count", "1"}}, true, ""},
      {"do-event", {{"count", "0"}}, false, kCountText},
      {"do-event", {{"count", "-3"}}, false, kCountText},
      {"do-event", {{"count", "many"}}, false, kCountText},
      {"do-event", {}, false, kCountText},
      {"location-clicked", {}, true, ""},
      {"worldmap-camera-finished", {}, true, ""},
      {"max-level-reached", {}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.attributes.size()));
    std::unique_ptr<Objective> objective;
    const std::string out = gxtest::captureStdout([&] { objective = createObjective(c.tag, c.attributes); });
    ASSERT_EQ(objective != nullptr, c.accepted);
    if (*c.logged) {
      EXPECT_NE(out.find(c.logged), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    // The refused rows end here, as there is no objective to ask.
    if (!objective) continue;
    EXPECT_EQ(objective->getAmount(), 0.0f);
    EXPECT_EQ(objective->describe(), "");
    EXPECT_EQ(objective->getIconName(), "");
  }
}

TEST_F(WorldMapObjectivesTest, OnlyFalseTurnsTheMarkerOff) {
  // A null marker means the attribute is left out, which differs from an empty one; both keep the
  // marker shown. "FALSE" does too, since the comparison respects case.
  const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"true", true}, {"false", false},
                                                {"FALSE", true}, {"no", true},   {"", true}};
  for (const auto& [marker, shown] : cases) {
    SCOPED_TRACE(marker ? marker : "(none)");
    QuestAttributes attributes{{"location", "mill"}, {"map", "MAP_NORMAL"}};
    if (marker) attributes["marker"] = marker;
    std::unique_ptr<Objective> objective = createObjective("complete", attributes);
    auto* completeMap = dynamic_cast<ObjectiveCompleteMap*>(objective.get());
    ASSERT_NE(completeMap, nullptr);
    EXPECT_EQ(completeMap->hasMarker(), shown);
  }
}

TEST_F(WorldMapObjectivesTest, DoEventCountsItsOwnKindFromTheCounterAtItsStart) {
  struct Case {
    const char* type;
    bool raiseEncounters;
    bool completes;
  };
  // An empty type counts events. The rows that raise the other counter must stay incomplete
  // although the same message arrives.
  const Case cases[] = {
      {"event", false, true},    {"", false, true},
      {"encounter", true, true}, {"encounter", false, false},  // world events raise 175 too
      {"event", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.raiseEncounters ? " raising encounters" : " raising events"));
    // Set before the quest starts, because the objective takes its baseline then. From 7, a
    // counter of 8 is one of two and 9 completes the count.
    worldMap.eventsWon = 7;
    worldMap.encountersWon = 7;
    load(std::string("<do-event type='") + c.type + "' count='2'/>");
    ASSERT_TRUE(start());
    int32_t& counter = c.raiseEncounters ? worldMap.encountersWon : worldMap.eventsWon;
    counter = 8;
    counterRaised();
    EXPECT_FALSE(succeeded()) << "one of two";
    counter = 9;
    counterRaised();
    EXPECT_EQ(succeeded(), c.completes);
    // Ends the quests that did not succeed, so their trackers do not hear the next row's messages.
    handler.stopAll();
  }
}

TEST_F(WorldMapObjectivesTest, DoEventKeepsItsSavedBaselineOverTheOneTakenAtLoading) {
  worldMap.eventsWon = 7;
  load("<do-event count='2'/>");
  ASSERT_TRUE(start());
  // Saved with the counter at 8 and the baseline at 7. A baseline taken afresh at loading would be
  // 8, and the later 9 would then be just one of two.
  worldMap.eventsWon = 8;
  counterRaised();
  DataChunk* saved = handler.save();
  handler.stopAll();

  QuestHandler restored(&worldMap);
  // The fake must hand out the restored handler before anything is loaded into it. It is pointed
  // back at the end because this handler is local and the fake outlives it.
  worldMap.handler = &restored;
  // The quest definitions come first; the saved state refers to a quest by its id.
  ASSERT_TRUE(restored.loadQuestFile(folder.file("quests.xml")));
  ASSERT_TRUE(restored.load(saved));
  ASSERT_EQ(restored.getTrackers().size(), 1u);
  auto* tracker = dynamic_cast<ObjectiveDoEventsTracker*>(restored.getTrackers()[0]->getObjectiveTrackers()[0].get());
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->getBaseline(), 7) << "the event won before the save still counts";
  worldMap.eventsWon = 9;
  counterRaised();
  EXPECT_TRUE(restored.isQuestSucceeded(questId));
  worldMap.handler = &handler;
}

TEST_F(WorldMapObjectivesTest, CompleteAsksForTheStampAtActivateAndAtEveryWonMap) {
  load("<complete location='mill' map='MAP_NIGHT'/>");
  ASSERT_TRUE(start());
  // The message is not read: a win elsewhere only makes it ask again.
  worldMap.stamps.insert({"mill", "MAP_NORMAL"});
  // The message names the wanted map, but the fake has no stamp for it yet, so nothing completes.
  send(CustomValuesMessage<std::string, std::string>(kMsgMapCompleted.value, "mill", "MAP_NIGHT"));
  EXPECT_FALSE(succeeded());
  worldMap.stamps.insert({"mill", "MAP_NIGHT"});
  // The reverse case: the message names another map, but the stamp is there by now and the
  // objective finds it.
  send(CustomValuesMessage<std::string, std::string>(kMsgMapCompleted.value, "ford", "MAP_NORMAL"));
  EXPECT_TRUE(succeeded());

  handler.stopAll();
  // The stamp from above is still in the fake, so the new quest succeeds on starting, without a
  // message.
  load("<complete location='mill' map='MAP_NIGHT'/>");
  start();
  EXPECT_TRUE(succeeded()) << "a map won before the quest began";
}

TEST_F(WorldMapObjectivesTest, LocationClickedWantsItsLocationTouchedWhileSelected) {
  struct Case {
    const char* wanted;
    const char* touched;
    SelectionState state;
    bool completes;
  };
  // "event" also accepts names that continue it, such as event_3. Other names must match in full:
  // "mill" does not take mill_ruins, nor does "even" take event_3. The location must also be in
  // the selected state.
  const Case cases[] = {
      {"mill", "mill", kLocationSelected, true},       {"mill", "mill", kLocationNotSelected, false},
      {"mill", "mill", kLocationTravelOffered, false}, {"mill", "mill_ruins", kLocationSelected, false},
      {"event", "event_3", kLocationSelected, true},   {"event", "event", kLocationSelected, true},
      {"event", "mill", kLocationSelected, false},     {"event", "event_3", kLocationNotSelected, false},
      {"even", "event_3", kLocationSelected, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wanted) + " touched " + c.touched + " in " + std::to_string(c.state));
    load(std::string("<location-clicked location='") + c.wanted + "'/>");
    ASSERT_TRUE(start());
    touch(worldMap.location(c.touched), c.state);
    EXPECT_EQ(succeeded(), c.completes);
    handler.stopAll();
    // Frees the address slots for the next row, once no tracker is running that could still ask
    // for a name.
    worldMap.names.clear();
  }
}

TEST_F(WorldMapObjectivesTest, TouchedLocationsAndMaxLevelAreSavedAsTheyShould) {
  // The touch is saved; the highest level is not and waits for the next 181.
  load("<location-clicked location='mill'/><max-level-reached/><false/>");
  // The third objective stays unmet and keeps the quest running after the other two complete, so
  // there is still a tracker to save and restore.
  ASSERT_TRUE(start());
  touch(worldMap.location("mill"), kLocationSelected);
  send(Message(kMsgMaxLevelReached.value));
  // A reference into the running quest's tracker, so it is read before stopAll() and not after.
  const auto& before = handler.getTrackers()[0]->getObjectiveTrackers();
  ASSERT_TRUE(before[0]->isComplete());
  ASSERT_TRUE(before[1]->isComplete());
  DataChunk* saved = handler.save();
  handler.stopAll();

  QuestHandler restored(&worldMap);
  worldMap.handler = &restored;
  ASSERT_TRUE(restored.loadQuestFile(folder.file("quests.xml")));
  ASSERT_TRUE(restored.load(saved));
  ASSERT_EQ(restored.getTrackers().size(), 1u);
  const auto& after = restored.getTrackers()[0]->getObjectiveTrackers();
  EXPECT_TRUE(after[0]->isComplete());
  EXPECT_FALSE(after[1]->isComplete());
  send(Message(kMsgMaxLevelReached.value));
  EXPECT_TRUE(after[1]->isComplete());
  // The trackers stop before the fake is pointed back and the local handler goes away.
  restored.stopAll();
  worldMap.handler = &handler;
}

TEST_F(WorldMapObjectivesTest, CameraFinishedWaitsForTheInputFreedAndTheMapIdle) {
  load("<worldmap-camera-finished/>");
  // Locked before the start, so the objective cannot complete at once. The steps then try an
  // unlocked map with false and a locked map with true; neither is enough until an unlocked map
  // and true come together.
  worldMap.inputLocked = true;
  ASSERT_TRUE(start());
  worldMap.inputLocked = false;
  inputFree(false);
  EXPECT_FALSE(succeeded()) << "157 carrying false is ignored";
  worldMap.inputLocked = true;
  inputFree(true);
  EXPECT_FALSE(succeeded()) << "a fade-in still runs";
  worldMap.inputLocked = false;
  inputFree(true);
  EXPECT_TRUE(succeeded());
}

TEST_F(WorldMapObjectivesTest, OnAnotherScreenTheObjectivesThatReadTheMapStayIncomplete) {
  // This handler's target stands for a battle, not for the fake world map that the other tests
  // use.
  TestQuestTarget battle;
  QuestHandler battleQuests(&battle);
  battle.handler = &battleQuests;
  ASSERT_TRUE(battleQuests.loadQuestFile(folder.write(
      "battle.xml",
      "<questdb><quest id='q'><objectives operator='or'><do-event count='1'/>"
      "<complete location='mill' map='MAP_NORMAL'/><worldmap-camera-finished/></objectives></quest></questdb>")));
  // The objectives are joined by "or", so a single one completing would finish the quest. That it
  // stays unfinished after the three messages shows that none of them completed.
  ASSERT_TRUE(battleQuests.startQuest(battleQuests.getQuestDB()->getQuest("q")));
  counterRaised();
  send(CustomValuesMessage<std::string, std::string>(kMsgMapCompleted.value, "mill", "MAP_NORMAL"));
  inputFree(true);
  EXPECT_FALSE(battleQuests.isQuestFinished("q"));
  battleQuests.stopAll();
}

TEST_F(WorldMapObjectivesTest, AStoppedTrackerNoLongerHearsItsMessage) {
  load("<max-level-reached/>");
  ASSERT_TRUE(start());
  QuestTracker* tracker = handler.getTrackers()[0].get();
  ObjectiveTracker* objective = tracker->getObjectiveTrackers()[0].get();
  // Stops the objective directly and leaves its quest in the handler, so the pointer stays valid
  // for the check after the message.
  objective->stop();
  send(Message(kMsgMaxLevelReached.value));
  EXPECT_FALSE(objective->isComplete());
}

}  // namespace world_map_objectives_test
}  // namespace vorrak::test

/*
 * Checks the objectives driven by rounds, camera moves, global keys, HUD use, talks, loot and
 * selection. A table test first feeds raw attributes to the objective factory and compares the
 * description and amount. The fixture tests then start trackers from XML elements in a running
 * battle, change the scene, send the matching message and read the tracker's completion. Two of
 * them also pass a tracker's saved bytes to a second tracker, which is then asked to check its
 * condition.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "BattleQuestTestSupport.h"
#include "GxTestSupport.h"
#include "battle/scripting/InteractableObject.h"
#include "data/LevelLayer.h"
#include "quests/InterfaceObjectives.h"

namespace vorrak::test {
namespace interface_objectives_test {

TEST(InterfaceAttributesTest, AttributesAmountsAndDescriptions) {
  struct Case {
    const char* tag;
    QuestAttributes attributes;
    const char* described;  ///< null: dropped by the loader
    float amount;
  };
  // A missing attribute and an unreadable one differ: "wait" without rounds is dropped, while
  // rounds "soon" is accepted and reads as 0. For a global key the amount is the inverse of the
  // wanted value: no value means true and gives amount 0, and "no" gives amount 1. An unlisted HUD
  // element is kept, but an unlisted item-drop element is dropped.
  const Case cases[] = {
      {"camera-finish", {{"name", "pan"}}, "Objective: camera-finish(name: (pan)", 0.0f},
      {"wait", {{"rounds", "2"}}, "Objective: wait(rounds: (2)", 2.0f},
      {"wait", {{"rounds", "soon"}}, "Objective: wait(rounds: (0)", 0.0f},
      {"wait", {}, nullptr, 0.0f},
      {"check-globalkey", {{"key", "gate"}}, "Objective: check-globalkey(key: (gate  value: 1)", 0.0f},
      {"check-globalkey", {{"key", "gate"}, {"value", "no"}}, "Objective: check-globalkey(key: (gate  value: 0)", 1.0f},
      {"unit-want-to-talk", {{"name", "hermit"}}, "Objective: unit-want-to-talk(name: (hermit)", 0.0f},
      {"hud-interaction", {{"element", "BUTTON_NEXT"}}, "Objective: hud-interaction(name: (BUTTON_NEXT)", 0.0f},
      {"hud-interaction", {{"element", "BUTTON_LATER"}}, "Objective: hud-interaction(name: (BUTTON_LATER)", 0.0f},
      {"item-drop", {{"element", "GOLD_DROP"}}, "Objective: item-drop", 0.0f},
      {"item-drop", {{"element", "GOLD"}}, nullptr, 0.0f},
      {"unit-selected", {{"unitID", "ghoul"}}, "Objective: unit-selected", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + (c.described ? c.described : "dropped"));
    std::unique_ptr<Objective> objective;
    // The factory runs inside the capture so that anything it prints stays out of the test output;
    // the result leaves through the captured reference.
    gxtest::captureStdout([&] { objective = createObjective(c.tag, c.attributes); });
    if (!c.described) {
      EXPECT_EQ(objective, nullptr);
      // A dropped objective is null, so the checks below, which dereference it, must be skipped.
      continue;
    }
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->describe(), c.described);
    EXPECT_EQ(objective->getAmount(), c.amount);
    EXPECT_EQ(objective->getIconName(), "");
  }
}

class InterfaceObjectivesTest : public BattleQuestTest {
 protected:
  // The objects made by drop are released before the base class tears the battle down.
  void TearDown() override {
    for (InteractableObject* object : m_objects) object->release();
    BattleQuestTest::TearDown();
  }
  /// Message 213 for a new object with that loot kind.
  void drop(int lootKind) {
    InteractableObjectData data;
    data.kind = LevelObject::Interactable;
    InteractableObject* object = InteractableObject::create(data, true);
    ASSERT_NE(object, nullptr);
    // This reference belongs to the fixture and keeps the object alive after the message, until
    // TearDown releases it.
    object->retain();
    m_objects.push_back(object);
    // Set before the message goes out, so that a listener already finds the loot kind on the new
    // object.
    object->setLootKind(lootKind);
    send(CustomValuesMessage<InteractableObject*, bool>(kMsgInteractableCreated, object, true));
  }
  void useHud(HudElement element) { send(CustomValueMessage<HudElement>(kMsgHudElementUsed, element)); }

  std::vector<InteractableObject*> m_objects;
};

// The wait starts in round 3 and asks for 2 rounds, so it is due in round 5: round 4 gives 4 - 3 =
// 1, round 5 gives 5 - 3 = 2.
TEST_F(InterfaceObjectivesTest, WaitCountsRoundsAtHumanTurnStartsFromItsSavedStart) {
  setTurn(0, 3);
  std::vector<ObjectiveTracker*> trackers = startAll({"<wait rounds='2'/>", "<wait rounds='2'/>"});
  ObjectiveTracker* wait = trackers[0];
  ASSERT_TRUE(wait && trackers[1]);
  setTurn(0, 4);
  turnStarts(0);
  EXPECT_FALSE(wait->isComplete());
  // Round 5 is already late enough, so what keeps the wait open here is that the turn starts
  // belong to players 1 and 2.
  setTurn(1, 5);
  turnStarts(1);
  turnStarts(2);
  EXPECT_FALSE(wait->isComplete()) << "computer and neutral turn starts are not counted";
  setTurn(0, 5);
  turnStarts(0);
  EXPECT_TRUE(wait->isComplete());

  // The start round is saved: a wait loaded later counts from round 3 too.
  std::stringbuf bytes;
  wait->save(*DataChunkOutputStream::create(&bytes));
  EXPECT_EQ(bytes.str().size(), 4u);
  ASSERT_TRUE(trackers[1]->load(*DataChunkInputStream::create(&bytes)));
  // No turn start follows the load, so the condition is checked by hand.
  trackers[1]->checkCondition();
  EXPECT_TRUE(trackers[1]->isComplete());
}

// A running tracker completes when the move it names returns. A tracker loaded from a save made
// between start and return is complete at its next check, without a return message.
TEST_F(InterfaceObjectivesTest, ACameraMoveBegunBeforeASaveCountsAsEndedAfterIt) {
  std::vector<ObjectiveTracker*> trackers = startAll({"<camera-finish name='pan'/>", "<camera-finish name='pan'/>"});
  ObjectiveTracker* camera = trackers[0];
  ASSERT_TRUE(camera && trackers[1]);
  send(CustomValueMessage<std::string>(kMsgCameraMoveStarts, "pan"));
  // The name has to match: "sweep" returns while "pan" is still under way.
  send(CustomValueMessage<std::string>(kMsgCameraMoveReturned, "sweep"));
  EXPECT_FALSE(camera->isComplete()) << "a move that only began, and other moves, do not count";

  std::stringbuf bytes;
  camera->save(*DataChunkOutputStream::create(&bytes));
  EXPECT_EQ(bytes.str().size(), 2u);
  ASSERT_TRUE(trackers[1]->load(*DataChunkInputStream::create(&bytes)));
  trackers[1]->checkCondition();
  EXPECT_TRUE(trackers[1]->isComplete());

  send(CustomValueMessage<std::string>(kMsgCameraMoveReturned, "pan"));
  EXPECT_TRUE(camera->isComplete());
}

// Two trackers watch the same key for opposite values, so exactly one of them is complete at each
// step. Neither latches: the second pass clears the flag and both swap back.
TEST_F(InterfaceObjectivesTest, GlobalKeyFollowsTheFlagBothWays) {
  std::vector<ObjectiveTracker*> trackers =
      startAll({"<check-globalkey key='gate'/>", "<check-globalkey key='gate' value='false'/>"});
  ObjectiveTracker* open = trackers[0];
  ObjectiveTracker* closed = trackers[1];
  ASSERT_TRUE(open && closed);
  EXPECT_FALSE(open->isComplete());
  EXPECT_TRUE(closed->isComplete()) << "a key never set reads as false";
  EXPECT_EQ(open->getProgress(), std::make_pair(0, 1));
  for (bool value : {true, false}) {
    SCOPED_TRACE(value);
    // The scene's flag changes before the message is sent, so stored value and message agree when
    // the trackers react.
    scene->setGlobalKey("gate", value);
    send(CustomValuesMessage<std::string, bool>(kMsgGlobalKeyChanged, "gate", value));
    EXPECT_EQ(open->isComplete(), value);
    EXPECT_EQ(closed->isComplete(), !value);
    EXPECT_EQ(open->getProgress(), std::make_pair(value ? 1 : 0, 1));
  }
}

// HUD and conversation objectives follow the last event and become incomplete again when another
// element or unit comes. Gold drops and unit selection latch: once met, later events do not undo
// them.
TEST_F(InterfaceObjectivesTest, EventObjectivesFollowOrLatchTheLastEvent) {
  Unit* hermit = add(player(2), 1, 1, "hermit");
  Unit* ogre = add(player(1), 2, 1, "ogre");
  // This unit gets an empty string where the others get a name, so the unitID 'ghoul' below cannot
  // match through that.
  Unit* ghoul = add(player(1), 3, 1, "", 1);
  std::vector<ObjectiveTracker*> trackers = startAll({
      "<hud-interaction element='BUTTON_NEXT'/>",
      "<hud-interaction element='BUTTON_LATER'/>",
      "<unit-want-to-talk name='hermit'/>",
      "<item-drop element='GOLD_DROP'/>",
      "<unit-selected unitID='ghoul'/>",
      "<unit-selected/>",
  });
  for (ObjectiveTracker* tracker : trackers) ASSERT_NE(tracker, nullptr);
  ObjectiveTracker* next = trackers[0];
  ObjectiveTracker* unknown = trackers[1];
  ObjectiveTracker* talk = trackers[2];
  ObjectiveTracker* gold = trackers[3];
  ObjectiveTracker* selected = trackers[4];
  EXPECT_TRUE(trackers[5]->isComplete()) << "an empty unit id matches the empty last selection";

  useHud(kHudButtonNext);
  EXPECT_TRUE(next->isComplete());
  useHud(kHudButtonMenu);
  EXPECT_FALSE(next->isComplete()) << "another element makes it incomplete";
  // Sent as a message of int instead of HudElement, which the tracker has to accept as the same
  // element.
  send(CustomValueMessage<int>(kMsgHudElementUsed, kHudButtonNext));
  EXPECT_TRUE(next->isComplete()) << "the portrait's plain number counts too";
  useHud(kHudElementNone);
  EXPECT_FALSE(unknown->isComplete()) << "an element outside the table never matches";

  send(UnitMessage(kMsgConversationTaken, hermit));
  EXPECT_TRUE(talk->isComplete());
  send(UnitMessage(kMsgConversationTaken, ogre));
  EXPECT_FALSE(talk->isComplete());

  drop(3);
  EXPECT_FALSE(gold->isComplete()) << "a health potion is no gold";
  drop(1);
  EXPECT_TRUE(gold->isComplete());
  drop(3);
  EXPECT_TRUE(gold->isComplete()) << "it latches";

  // The ogre is selected first to show that a selection with another unit id does not set the
  // latch.
  send(UnitMessage(kMsgUnitSelected, ogre));
  EXPECT_FALSE(selected->isComplete());
  send(UnitMessage(kMsgUnitSelected, ghoul));
  EXPECT_TRUE(selected->isComplete());
  send(UnitMessage(kMsgUnitSelected, ogre));
  EXPECT_TRUE(selected->isComplete()) << "it stays complete";
}

}  // namespace interface_objectives_test
}  // namespace vorrak::test

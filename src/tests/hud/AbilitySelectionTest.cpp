/*
 * Drives the bar of three ability buttons with touches, direct presses and bus messages, and
 * checks its selection, frame, markers and tooltips. Selecting a unit is heard twice, by the bar,
 * which decides whether the buttons get new abilities, and by the buttons, which note the unit for
 * themselves. Tests that check messages name their types with record() first; heard() then returns
 * what has come since the last call and empties the list. Posted or delayed effects need a
 * dispatcher update or a few frames before they can be seen.
 */
#include <gtest/gtest.h>

#include "HudBarTestSupport.h"
#include "core/CustomValueMessage.h"
#include "core/ITaskHandler.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"
#include "quests/MapMarker.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/LongpressIndicator.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {
namespace {

/// Logs the tasks its unit gets.
class TaskLog : public ITaskHandler {
 public:
  // Stores type and first value as one string, so "27 1" is a movement range task with the value
  // 1.
  void handleTask(const TaskData& task) override {
    tasks.push_back(std::to_string(task.getType()) + " " + std::to_string(task.getFirstValue()));
  }
  int getId() override { return 0; }
  std::vector<std::string> tasks;
};

// Each test starts with the human player's knight selected and frost, strike and mend in slots 0,
// 1 and 2.
class AbilitySelectionTest : public HudBarTest {
 protected:
  void SetUp() override {
    HudBarTest::SetUp();
    bar = AbilitySelection::create();
    bar->setPosition(gx::GxPoint(100, 100));
    // The bar joins the scene before the knight is selected, because it fills its buttons when it
    // hears of the selection.
    scene->addChild(bar);
    knight = makeKnight(human);
    select(knight);
  }
  AbilityHudElement* button(int slot) const { return bar->getElements()[static_cast<size_t>(slot)]; }
  gx::GxPoint slotOnScreen(int slot) const { return centreOf(button(slot)); }
  /// The tooltips shown (205) since the last call.
  std::vector<TooltipNode*> shownTooltips() {
    // The swap hands the list over and leaves an empty one, so a later call returns just the newer
    // tooltips.
    std::vector<TooltipNode*> shown;
    shown.swap(m_shown);
    return shown;
  }
  // Not a hook of the test framework, despite its name: a test that wants the tooltip log has to
  // call it before it sends anything.
  void SetUpTooltipLog() {
    m_tooltips.onEvent = [this](const Message& message) {
      if (const auto* show = dynamic_cast<const TooltipDisplayMessage*>(&message)) m_shown.push_back(show->getNode());
    };
    GameEventDispatcher::getInstance()->addReceiver(&m_tooltips, kMsgShowTooltip, 0);
  }
  void TearDown() override {
    // Also runs for tests that did not add the receiver, so removing an unknown one has to be
    // harmless.
    GameEventDispatcher::getInstance()->removeReceiver(&m_tooltips);
    HudBarTest::TearDown();
  }
  // Aims a tooltip at whichever button shows the ability. Bit 0 of the flags asks the bar to keep
  // it for later units.
  static CustomTooltipInfo abilityTooltip(const std::string& abilityId, int flags) {
    CustomTooltipInfo info;
    info.kind = kHudAbility;
    info.target = abilityId;
    info.text = "T_HINT";
    info.value = flags;
    return info;
  }

  AbilitySelection* bar = nullptr;
  Unit* knight = nullptr;

 private:
  RecordingReceiver m_tooltips{&log, "tooltips"};
  // Plain pointers to nodes owned elsewhere; compare or read them while the tooltip is still up.
  std::vector<TooltipNode*> m_shown;
};

// The holder is 120 wide, so a third is 40 and the centres fall on 20, 60 and 100. Buttons of 32
// leave 4 points free on both sides.
TEST_F(AbilitySelectionTest, TheButtonsStandInTheThirdsOfTheHolder) {
  EXPECT_TRUE(bar->getContentSize().equals(gx::GxSize(120, 40)));
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(button(slot)->getPosition().equals(gx::GxPoint(20 + 40 * slot, 20)));
    EXPECT_TRUE(button(slot)->getContentSize().equals(gx::GxSize(32, 32)));
  }
  EXPECT_EQ(button(0)->getAbility(), ability(0));
  EXPECT_EQ(button(2)->getAbility(), ability(2));
  EXPECT_FALSE(bar->getSelectionFrame()->isVisible());
}

// The hold time decides: 0.3 s is a tap and sends 113, while 0.55 s passes the 0.5 s limit and
// adds 118.
TEST_F(AbilitySelectionTest, ATapPressesAndALongPressAlsoAsksForTheDescription) {
  record({kMsgAbilityChosen, kMsgAbilityLongPressed});
  const gx::GxPoint at = slotOnScreen(1);
  touchDown(at.x, at.y);
  stepFor(0.3);
  touchUp(at.x, at.y);
  EXPECT_EQ(heard(), (std::vector<int>{113}));
  EXPECT_EQ(bar->getSelectedElement(), button(1));
  EXPECT_EQ(bar->getPressedElement(), nullptr);

  // Held 0.5 s on another button: it is pressed (as a tap) and then described; release adds nothing.
  const gx::GxPoint other = slotOnScreen(2);
  touchDown(other.x, other.y);
  stepFor(0.55);
  EXPECT_EQ(heard(), (std::vector<int>{113, 118}));
  EXPECT_EQ(bar->getSelectedElement(), button(2));
  touchUp(other.x, other.y);
  step();
  // The long press has done its work before the finger lifts, so the release must not press the
  // button a second time.
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(bar->getSelectedElement(), button(2));

  // A long press on the selected button only describes it.
  touchDown(other.x, other.y);
  stepFor(0.55);
  touchUp(other.x, other.y);
  // No 113 this time, since the button was selected already, and the long press leaves it
  // selected.
  EXPECT_EQ(heard(), (std::vector<int>{118}));
}

TEST_F(AbilitySelectionTest, APressThatEndsOutsideItsButtonDoesNothing) {
  record({kMsgHudElementUsed, kMsgAbilityChosen});
  const gx::GxPoint at = slotOnScreen(0);
  touchDown(at.x, at.y);
  step();
  // The button reaches 16 points up from its centre, so 30 is well outside it.
  touchMove(at.x, at.y + 30);
  touchUp(at.x, at.y + 30);
  EXPECT_TRUE(heard().empty());
  // The indicator that came with the touch has to go as well, or it would run on to a long press.
  EXPECT_EQ(bar->getLongPressIndicator(), nullptr);
}

// The frame turns by about 50 degrees a second. The angle is compared with the one at the start,
// and one degree is allowed for the length of a frame.
TEST_F(AbilitySelectionTest, TheSelectionFrameFollowsTheSelectedButtonAndTurns) {
  button(0)->press();
  gx::GxSprite* frame = bar->getSelectionFrame();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->getPosition().equals(button(0)->getPosition()));
  const float start = frame->getRotation();
  stepFor(1.0);
  EXPECT_NEAR(frame->getRotation() - start, 50, 1.0f);

  // Another button: the frame jumps there and turns afresh.
  button(1)->press();
  EXPECT_TRUE(frame->getPosition().equals(button(1)->getPosition()));
  // Giving up the ability clears the selection, and the frame hides with it.
  send(AbilityMessage(kMsgAbilityAbandoned, ability(1), knight));
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(bar->getSelectedElement(), nullptr);
}

// Neither a computer player's unit nor one of a player who is not active may replace the knight on
// the bar, yet selecting it still drops the chosen ability.
TEST_F(AbilitySelectionTest, OnlyTheActiveHumanPlayersUnitsChangeTheButtons) {
  Player* computer = new AiTestPlayer();
  Unit* ghoul = makeUnit(1, computer);
  Unit* idle = makeKnight(makePlayer(), {"mend"});
  for (Unit* other : {ghoul, idle}) {
    SCOPED_TRACE(other->getUnitData()->id);
    // Pressed anew in both passes, so that the hidden frame below is the result of the new
    // selection.
    button(0)->press();
    select(other);
    EXPECT_EQ(bar->getUnit(), knight);
    EXPECT_EQ(button(0)->getAbility(), ability(0));
    EXPECT_FALSE(bar->getSelectionFrame()->isVisible());
    EXPECT_EQ(button(0)->getUnit(), other);  // each button follows the selection itself
  }
  computer->release();

  // The current unit again: the buttons keep their icons.
  select(knight);
  // The same sprite pointer after a second selection shows that the icon was not built again.
  gx::GxSprite* icon = button(0)->getIcon();
  select(knight);
  EXPECT_EQ(button(0)->getIcon(), icon);
}

// Abilities fill the slots from the left: strike and mend, which the knight has in slots 1 and 2,
// move to 0 and 1, and the last slot is cleared.
TEST_F(AbilitySelectionTest, AUnitWithFewerAbilitiesLeavesTheLastSlotsEmpty) {
  Unit* apprentice = makeKnight(human, {"strike", "mend"});
  select(apprentice);
  EXPECT_EQ(button(0)->getAbility(), ability(1));
  EXPECT_EQ(button(1)->getAbility(), ability(2));
  EXPECT_EQ(button(2)->getAbility(), nullptr);
  EXPECT_EQ(button(2)->getUnit(), apprentice);  // from its own handling of the selection

  // A unit whose definition lists no ability is current, but the buttons keep what they show.
  Unit* ghoul = makeUnit(1, human);
  select(ghoul);
  EXPECT_EQ(bar->getUnit(), ghoul);
  EXPECT_EQ(button(0)->getAbility(), ability(1));
}

// A 113 from the bus selects a button only if its ability stands in slot 0. The other slots are
// selected through their own press.
TEST_F(AbilitySelectionTest, MessageOneHundredThirteenSelectsOnlyTheFirstSlot) {
  send(AbilityMessage(kMsgAbilityChosen, ability(1), knight));
  EXPECT_EQ(bar->getSelectedElement(), nullptr);
  send(AbilityMessage(kMsgAbilityChosen, ability(0), knight));
  EXPECT_EQ(bar->getSelectedElement(), button(0));
}

TEST_F(AbilitySelectionTest, MovingOrEndingTheTurnCancelsTheSelectedAbility) {
  record({kMsgAbilityAbandoned, kMsgAbilityTargetingEnded});
  // The casts give both enum values one type, which the braced list needs.
  for (int type : {int(kMsgMovementStarted), int(kMsgEndTurnPressed)}) {
    SCOPED_TRACE(type);
    button(1)->press();
    // Drops whatever the press itself caused, so that the check below sees the cancelling alone.
    heard();
    if (type == kMsgMovementStarted) {
      send(UnitMessage(type, knight));
    } else {
      send(Message(type));
    }
    // The order matters: the ability is given up (116) before its targeting ends (114).
    EXPECT_EQ(heard(), (std::vector<int>{116, 114}));
    EXPECT_EQ(bar->getSelectedElement(), nullptr);
  }
}

// A slot of -1 sets no marker. Slot 1 gets one at (60, 36), its button's centre in x and nine
// tenths of the bar's height.
TEST_F(AbilitySelectionTest, SlotMarkersComeOnRequestAndReplaceEachOther) {
  send(CustomValueMessage<int>(kMsgMarkAbilitySlot, -1));
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(bar->getSlotMarker(slot), nullptr);
  send(CustomValueMessage<int>(kMsgMarkAbilitySlot, 1));
  MapMarker* first = bar->getSlotMarker(1);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->getPosition().equals(gx::GxPoint(120 * 0.5f, 40 * 0.9f)));
  EXPECT_EQ(first->getParent(), bar);
  send(CustomValueMessage<int>(kMsgMarkAbilitySlot, 1));
  // A repeated request builds a new marker in place of the old one, so first must not be used from
  // here on.
  EXPECT_NE(bar->getSlotMarker(1), first);
  EXPECT_EQ(bar->getSlotMarker(1)->getParent(), bar);
}

TEST_F(AbilitySelectionTest, KeptAbilityTooltipsFollowTheUnitAndHidingForgetsThem) {
  SetUpTooltipLog();
  // Kept (bit 0): shown on the knight's frost button now and again after every change of unit.
  send(CustomValueMessage<CustomTooltipInfo>(kMsgShowCustomTooltip, abilityTooltip("frost", 1)));
  std::vector<TooltipNode*> shown = shownTooltips();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->getTarget(), button(0));
  // Not kept: shown once.
  send(CustomValueMessage<CustomTooltipInfo>(kMsgShowCustomTooltip, abilityTooltip("strike", 0)));
  EXPECT_EQ(shownTooltips().size(), 1u);
  // Kept, for an ability no button shows: nothing now, but it waits for a unit that has it.
  send(CustomValueMessage<CustomTooltipInfo>(kMsgShowCustomTooltip, abilityTooltip("gale", 1)));
  EXPECT_TRUE(shownTooltips().empty());
  // Frost and gale are kept, gale although it could not be shown; strike was not.
  EXPECT_EQ(bar->getKeptTooltipInfos().size(), 2u);

  Unit* other = makeKnight(human, {"gale", "frost"});
  select(other);
  shown = shownTooltips();
  // They come in the order in which they were asked for, frost before gale, and not in the order
  // of the slots.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->getTarget(), button(1));  // frost is second now
  EXPECT_EQ(shown[1]->getTarget(), button(0));  // gale

  // Hiding the element's tooltips (209) forgets the kept ones as well.
  send(CustomValueMessage<HudElement>(kMsgHideCustomTooltip, kHudAbility));
  EXPECT_TRUE(bar->getKeptTooltipInfos().empty());
  EXPECT_TRUE(bar->getKeptTooltips().empty());
  // The knight has frost, so a tooltip still kept would show up again here.
  select(knight);
  EXPECT_TRUE(shownTooltips().empty());
}

TEST_F(AbilitySelectionTest, SlotTooltipsAndHintsPointAtTheirButtons) {
  SetUpTooltipLog();
  // A slot kind names the button directly, so no ability id is given.
  CustomTooltipInfo slot;
  slot.kind = kHudAbilitySlot3;
  slot.text = "T_HINT";
  send(CustomValueMessage<CustomTooltipInfo>(kMsgShowCustomTooltip, slot));
  std::vector<TooltipNode*> shown = shownTooltips();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->getTarget(), button(2));
  EXPECT_TRUE(bar->getKeptTooltips().empty());

  // The built-in hints 6 and 9 are posted: they arrive a frame later, with a timeout.
  send(TooltipMessage(kMsgHintRequested, 6, nullptr));
  EXPECT_TRUE(shownTooltips().empty());
  // Delivers the posted messages without running a whole frame.
  GameEventDispatcher::getInstance()->update(0);
  shown = shownTooltips();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->getId(), 6);
  EXPECT_EQ(shown[0]->getTarget(), button(0));
  EXPECT_FLOAT_EQ(shown[0]->getTimeout(), 30);
}

// Confirming a target clears the selection and remembers the target; once the cast has settled,
// the caster gets its range task and the target is forgotten.
TEST_F(AbilitySelectionTest, AnExecutedAbilityShowsTheCastersRangeAgainOnTheNextFrame) {
  TaskLog tasks;
  knight->registerTaskHandler(OBJECT_TASK_MOVEMENT_RANGE, &tasks);
  button(0)->press();
  Unit* target = makeUnit(1, makePlayer());
  send(UnitMessage(kMsgAbilityTargetConfirmed, 3, 2, target));
  EXPECT_EQ(bar->getRememberedUnit(), target);
  EXPECT_EQ(bar->getSelectedElement(), nullptr);

  send(AbilityMessage(kMsgCastSettled, ability(0), knight));
  // The message only schedules the task, so nothing may have arrived before the next frames run.
  EXPECT_TRUE(tasks.tasks.empty());
  step();
  step();
  EXPECT_EQ(tasks.tasks, (std::vector<std::string>{"27 1"}));
  EXPECT_EQ(bar->getRememberedUnit(), nullptr);

  // Not while a recorded turn waits to be replayed.
  hudServices.replay = true;
  send(AbilityMessage(kMsgCastSettled, ability(0), knight));
  step();
  step();
  // Still the one task from before: with a replay waiting, the settled cast adds none.
  EXPECT_EQ(tasks.tasks.size(), 1u);
  // The log is a local of this test and the knight outlives it, so the handler has to be taken off
  // first.
  knight->unregisterTaskHandler(&tasks);
}

}  // namespace
}  // namespace vorrak::test

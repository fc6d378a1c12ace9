/*
 * Drives the map's casting input purely through dispatched messages and compares what follows with
 * an ordered trace. The fixture's choose, tap, confirm and end send the messages of one selection,
 * which appear in the trace as 113, 121, 123 and 114. Message log and task recorders write into
 * the same trace, so the tests check the order between messages and tasks as well as their
 * content. Most tests clear the trace before the step they examine.
 */
#include "CastTestSupport.h"
#include "abilities/AbilityCastingComponent.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/DirectionalCone.h"
#include "map/HexTile.h"
#include "map/RangeBorder.h"
#include "map/RangeBorderBackground.h"

namespace vorrak::test {
namespace {

/// The map's casting input between the red knight "A" at (2, 2) and the blue knight "B" at
/// (3, 2). One trace holds, in order, the messages the component hears or sends and the tasks
/// it sends to the knights; a task is noted after the knight's ability component handled it.
class AbilityCastingComponentTest : public CastTest {
 protected:
  void SetUp() override {
    CastTest::SetUp();
    makeBattleMap(7, 6);
    caster = spawn(red, 2, 2, "A");
    enemy = spawn(blue, 3, 2, "B");
    // Made before the casting component. The expected traces list a heard message ahead of
    // everything the component does in answer to it.
    messages = std::make_unique<CastMessageLog>(&trace, std::vector<int>{70, 71, 113, 114, 116, 121, 122, 123});
    for (Unit* unit : {caster, enemy}) TaskRecorder::attach(unit, &trace, {25, 27, 49, 108, 116, 117});
    input = AbilityCastingComponent::create(map, 0, nullptr, 10, false, true);
    map->addComponent(input);
    // The range is a formula, here the constant 2; the 19 tiles counted in the first test follow
    // from it.
    ability(0).range = AbilityFormula("2");
  }
  void TearDown() override {
    // The log writes into trace through a pointer, so it goes before the base fixture is taken
    // down.
    messages.reset();
    CastTest::TearDown();
  }

  static void send(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }
  void choose(const AbilityData& chosen) { send(AbilityMessage(kMsgAbilityChosen, &chosen, caster)); }
  void tap(int x, int y, Unit* unit) { send(UnitMessage(kMsgAbilityTargetChosen, x, y, unit)); }
  void confirm() { send(UnitMessage(kMsgAbilityTargetConfirmed, 0, 0, caster)); }
  void end(const AbilityData& chosen) { send(AbilityMessage(kMsgAbilityTargetingEnded, &chosen, caster)); }
  /// The tiles the caster's "ability.range" holds; -1 when it holds no array.
  int reachSize() const {
    // The cast gives null for a missing entry as well as for an object of another type, so -1
    // stays distinct from an empty array's 0.
    auto* tiles = dynamic_cast<gx::GxArray*>(caster->getContext()->getObject(kKeyAbilityRange));
    return tiles ? static_cast<int>(tiles->count()) : -1;
  }

  Log trace;
  std::unique_ptr<CastMessageLog> messages;
  Unit* caster = nullptr;
  Unit* enemy = nullptr;
  AbilityCastingComponent* input = nullptr;
};

// Follows one selection through its four steps. What the choice and the aim switch on is taken
// back at the end: task 25 1 0 by 25 0 0, message 121 by 122, 70 by 71, and task 116 by 117.
TEST_F(AbilityCastingComponentTest, AUnitCastIsChosenAimedConfirmedAndEndedInTheHeardOrder) {
  EXPECT_FALSE(input->isEnabled());
  EXPECT_EQ(map->getTargeting(), input);

  choose(ability(0));
  EXPECT_EQ(trace, (Log{"113 A", "task 27 0 0", "task 49 0 0", "task 25 1 0"}));
  EXPECT_EQ(input->getTargetingState(), IMapTargeting::kUnitTarget);
  EXPECT_TRUE(input->hasRangeList());
  EXPECT_EQ(input->getCaster(), caster);
  // Two rings around the caster on an open lit map: 1 + 6 + 12 tiles, none cut by the edges.
  EXPECT_EQ(reachSize(), 19);

  trace.clear();
  tap(3, 2, enemy);
  // The tap itself is heard first, then the preview announces the unit on the tile and sends it
  // its task.
  EXPECT_EQ(trace, (Log{"121 B 3 2", "70 B 0 40>40", "task 116 0 0"}));
  Coordinate aimed;
  ASSERT_TRUE(input->getFirstTargetTile(aimed));
  EXPECT_EQ(aimed, (Coordinate{3, 2}));
  ASSERT_NE(input->getPreviewOutline(), nullptr);
  EXPECT_EQ(input->getPreviewUnits(), (std::set<Unit*>{enemy}));

  trace.clear();
  confirm();
  // Guards front() below. Only the first two entries are compared, so whatever the cast itself
  // adds afterwards is left open.
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front(), "123 A 0 0");
  EXPECT_EQ(trace.at(1), "task 108 0 0");
  EXPECT_EQ(input->getTargetingState(), IMapTargeting::kUnitTarget) << "aimed until the selection ends";

  trace.clear();
  end(ability(0));
  // The order matters: the end is heard, the reach goes, the aim is released, and only then is the
  // preview withdrawn from the enemy.
  EXPECT_EQ(trace, (Log{"114 A", "task 25 0 0", "122 B 3 2", "71 B 0 40>40", "task 117 0 0"}));
  EXPECT_EQ(input->getTargetingState(), IMapTargeting::kNotTargeting);
  EXPECT_EQ(input->getCaster(), nullptr);
  EXPECT_EQ(input->getCastRequest(), nullptr);
  EXPECT_EQ(input->getPreviewOutline(), nullptr);
  EXPECT_TRUE(input->getPreviewUnits().empty());
}

// Runs one selection per targeting type. Types 0 and 3 aim at once at the caster's own tile (2,
// 2), type 4 at the enemy's (3, 2), and the others show a reach and wait for a tap.
TEST_F(AbilityCastingComponentTest, TheTargetingTypeSetsTheStateTheReachAndTheAimingAtOnce) {
  struct Case {
    int targetingType;
    int state;
    bool reach;
    Log aimed;  ///< what the choice dispatches after its tasks
  };
  const Case cases[] = {
      {0, IMapTargeting::kUnitTarget, false, {"121 A 2 2"}},
      {3, IMapTargeting::kUnitTarget, false, {"121 A 2 2"}},
      {1, IMapTargeting::kUnitTarget, true, {}},
      {5, IMapTargeting::kUnitTarget, true, {}},
      {2, IMapTargeting::kTileTarget, true, {}},
      {7, IMapTargeting::kTileTarget, true, {}},
      {4, IMapTargeting::kTileTarget, false, {"121 B 3 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetingType);
    ability(1).targetingType = c.targetingType;
    trace.clear();
    choose(ability(1));
    Log expected{"113 A", "task 27 0 0", "task 49 0 0"};
    if (c.reach) expected.push_back("task 25 1 0");
    // Only the dispatched aim is compared here; its preview follows in the trace.
    for (const std::string& entry : c.aimed) expected.push_back(entry);
    // Must hold before the line below, which copies that many entries from the start of the trace.
    ASSERT_GE(trace.size(), expected.size());
    EXPECT_EQ(Log(trace.begin(), trace.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(input->getTargetingState(), c.state);
    EXPECT_EQ(input->hasRangeList(), c.reach);
    // Each case ends its own selection; otherwise the next choice would first trace the end of
    // this one.
    end(ability(1));
  }
}

// The new choice is heard first, then the old selection is undone completely, and only after that
// do the new selection's tasks 27 and 49 follow. The old enemy preview is withdrawn with 71 before
// the new one announces the same enemy with 70.
TEST_F(AbilityCastingComponentTest, AnotherChoiceEndsTheRunningSelectionFirst) {
  choose(ability(0));
  tap(3, 2, enemy);
  ability(1).targetingType = 3;
  ability(1).targetRelation = 2;
  // Radius 1 around the caster at (2, 2) takes in the enemy at (3, 2), which is why B is announced
  // again.
  ability(1).radius = AbilityFormula("1");
  trace.clear();
  choose(ability(1));
  const Log expected{"113 A",       "114 A",       "task 25 0 0", "122 B 3 2",    "71 B 0 40>40", "task 117 0 0",
                     "task 27 0 0", "task 49 0 0", "121 A 2 2",   "70 B 0 40>40", "task 116 0 0"};
  EXPECT_EQ(trace, expected);
  EXPECT_FALSE(input->hasRangeList()) << "a nova shows no reach";
  EXPECT_EQ(input->getCastAbility(), &ability(1));
  EXPECT_NE(input->getPreviewOutline(), nullptr);
}

TEST_F(AbilityCastingComponentTest, APreviewAnnouncesEveryUnitOnceAndASecondPreviewReplacesTheFirstAtOnce) {
  // A two-tile enemy next to the caster: both of its tiles are covered.
  Unit* large = spawn(blue, 2, 3, "L", {{0, 0}, {1, 0}});
  // The recorder is attached here because SetUp does so only for the two knights. The unit's
  // offsets put it on (2, 3) and (3, 3).
  TaskRecorder::attach(large, &trace, {116, 117});
  ability(1).targetingType = 3;
  ability(1).targetRelation = 1;
  ability(1).radius = AbilityFormula("1");
  choose(ability(1));
  // Exactly one entry although two of its tiles are covered: units are announced, not tiles.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "70 L 0 40>40"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "70 A 0 40>40"), 0) << "the caster is no hostile";
  RangeBorderBackground* fill = input->getPreviewFill();
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->getOpacity(), 0) << "the first preview fades in";

  trace.clear();
  tap(2, 2, caster);
  // One 71 and one 70 show that the first preview is withdrawn before its replacement counts, not
  // added to it.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "71 L 0 40>40"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "70 L 0 40>40"), 1);
  ASSERT_NE(input->getPreviewFill(), nullptr);
  EXPECT_NE(input->getPreviewFill(), fill);
  EXPECT_EQ(input->getPreviewOutline()->getOpacity(), input->getPreviewUpperFill()->getOpacity())
      << "the replacing preview shows at once";
}

TEST_F(AbilityCastingComponentTest, TheConeAimsAtARememberedTileThenAHostileNeighbourAfterAMove) {
  ability(1).targetingType = 4;
  ability(1).radius = AbilityFormula("2");
  ability(1).coneAngle = AbilityFormula("60");
  choose(ability(1));
  EXPECT_EQ(input->getCone()->getParent(), map);
  EXPECT_EQ(input->getConeRadius(), 2);
  EXPECT_FLOAT_EQ(input->getConeAngle(), 60.0f);
  Coordinate aimed;
  ASSERT_TRUE(input->getFirstTargetTile(aimed));
  EXPECT_EQ(aimed, (Coordinate{3, 2})) << "the hostile neighbour beats the empty ones";

  // Aims at an empty tile on the other side of the caster, so the remembered tile differs from the
  // one the input picks by itself.
  tap(1, 2, nullptr);
  end(ability(1));
  // The cone outlives the selection and is merely taken off the map.
  EXPECT_EQ(input->getCone()->getParent(), nullptr);
  choose(ability(1));
  ASSERT_TRUE(input->getFirstTargetTile(aimed));
  EXPECT_EQ(aimed, (Coordinate{1, 2})) << "remembered for the caster on its tile";
  end(ability(1));

  // The end of a movement drops the remembered tile even though the caster still stands at (2, 2),
  // so the input picks the hostile neighbour again.
  send(UnitMessage(kMsgMovementEnded, caster));
  choose(ability(1));
  ASSERT_TRUE(input->getFirstTargetTile(aimed));
  EXPECT_EQ(aimed, (Coordinate{3, 2}));
}

TEST_F(AbilityCastingComponentTest, ConfirmingWithoutTheCostSendsNoCast) {
  // The cost of 11 is more than the caster can pay, so the aim still works and only the
  // confirmation fails.
  ability(0).resourceCosts[2] = AbilityFormula("11");
  choose(ability(0));
  tap(3, 2, enemy);
  trace.clear();
  confirm();
  // Just the heard confirmation; the task 108 that follows it in the first test is absent.
  EXPECT_EQ(trace, (Log{"123 A 0 0"}));
}

TEST_F(AbilityCastingComponentTest, APortraitCancelsWithAbandonThenEndAndTheMovementRangeReturns) {
  choose(ability(0));
  tap(3, 2, enemy);
  trace.clear();
  send(Message(kMsgSelectNextUnit));
  // The abandon message and task 27 1 0, the reverse of the choice's 27 0 0, come first. From 114
  // on, the entries match those of an ordinary end.
  const Log expected{"116 A", "task 27 1 0", "114 A", "task 25 0 0", "122 B 3 2", "71 B 0 40>40", "task 117 0 0"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(input->getCaster(), nullptr);

  // Without a selection the portraits, taps and releases change nothing.
  trace.clear();
  send(Message(kMsgSelectPreviousUnit));
  tap(3, 2, enemy);
  send(UnitMessage(kMsgAbilityTargetReleased, 3, 2, enemy));
  confirm();
  // These three entries are the test's own messages. No task, preview or cast comes after them.
  EXPECT_EQ(trace, (Log{"121 B 3 2", "122 B 3 2", "123 A 0 0"}));
}

}  // namespace
}  // namespace vorrak::test

/*
 * Places interactable objects on a small map, moves units over them with hand-sent movement
 * messages and checks when their activation components fire, stop a unit or report themselves
 * available. Moving a unit in the test setup and telling the bus about it are separate acts, so a
 * component learns of a move only when a step or end message follows. Activations come back over
 * the same bus and are logged by unit name and way. Availability is a stored result that
 * particular messages refresh, and several checks depend on it staying stale until one arrives.
 */
#include <gtest/gtest.h>

#include "../core/BattleTestSupport.h"
#include "battle/scripting/InteractableObject.h"
#include "core/MessageTypes.h"
#include "data/LevelLayer.h"
#include "map/ActivationComponents.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

/// Writes down the activations (216) as "<unit name> <way>".
class ActivationLog : public IGameEventReceiver {
 public:
  // Ignores other messages through messageAs() and writes "none" for an activation without a unit.
  // The way is logged as its number.
  void handleEvent(const Message& message) override {
    const auto* activation = messageAs(message, kMsgInteraction);
    if (!activation) return;
    const Unit* unit = activation->getValue2();
    entries.push_back((unit ? unit->getName() : std::string("none")) + " " +
                      std::to_string(static_cast<int>(activation->getValue3())));
  }
  Log entries;
};

class ActivationComponentsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    makeMap(8, 8);
    human = addPlayer("red", false);
    computer = addPlayer("blue", true);
    setActive(human);
    bus->addReceiver(&activations, kMsgInteraction, 0);
  }
  void TearDown() override {
    bus->removeReceiver(&activations);
    // Pays back the retain of makeObject(), before the base class takes the battle apart.
    for (InteractableObject* object : objects) object->release();
    BattleTest::TearDown();
  }
  /// An object of the activation kind and radius on (3, 3).
  InteractableObject* makeObject(int activationKind, int radius) {
    InteractableObjectData data;
    data.kind = LevelObject::Interactable;
    data.value1 = activationKind;
    data.value5 = radius;
    InteractableObject* object = InteractableObject::create(data, false);
    // Held by the fixture so that a test can use the object and its components until TearDown().
    object->retain();
    object->setTilePosition(3, 3);
    objects.push_back(object);
    return object;
  }
  Unit* named(Unit* unit, const std::string& name) {
    unit->setName(name);
    return unit;
  }
  /// The unit steps from the tile it stands on onto (x, y).
  void step(Unit* unit, int x, int y, bool last = false) {
    // Read before the move, because the message carries the tile left and not the one entered.
    const Coordinate left = unit->getTilePosition();
    moveUnit(unit, x, y);
    const UnitBoolMessage stepped(kMsgMovedOneTile, left.x, left.y, unit, last);
    bus->dispatch(&stepped);
  }
  // Reports the end of a move on the unit's present tile without moving it, so a test can repeat
  // it on the same spot.
  void endMove(Unit* unit) {
    const UnitMessage ended(kMsgMovementEnded, unit->getTileX(), unit->getTileY(), unit);
    bus->dispatch(&ended);
  }

  Player* human = nullptr;
  Player* computer = nullptr;
  ActivationLog activations;
  std::vector<InteractableObject*> objects;  ///< retained
};

TEST_F(ActivationComponentsTest, EachActivationKindGetsItsComponentUnderItsName) {
  EXPECT_NE(makeObject(1, 1)->getComponent("move_activation_component"), nullptr);
  EXPECT_NE(makeObject(4, 1)->getComponent("trap_activation_component"), nullptr);
  InteractableObject* plain = makeObject(7, 1);
  EXPECT_TRUE(plain->getComponents().empty());
  EXPECT_FLOAT_EQ(plain->getRotation(), -8.0f);
  // objects[0] is the first object made above, the one of kind 1.
  auto* move = dynamic_cast<MoveActivationComponent*>(objects[0]->getComponent("move_activation_component"));
  EXPECT_TRUE(move->isEnabled());
  EXPECT_EQ(move->getObject(), objects[0]);
}

// A radius of 1 is the object's own tile and 2 adds its direct neighbours. A radius of 0 or less
// means no limit, so even far corners count as inside.
TEST_F(ActivationComponentsTest, TheAreaIsTheObjectsTileOrTheTilesWithinTheRadiusLessOne) {
  Unit* unit = addUnit(human, 0, 0);
  struct Case {
    int radius;
    Coordinate at;
    bool inside;
  };
  const Case cases[] = {
      {0, {0, 7}, true},  {1, {3, 3}, true}, {1, {4, 3}, false}, {2, {4, 3}, true},
      {2, {5, 3}, false}, {3, {5, 3}, true}, {-1, {7, 7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("radius " + std::to_string(c.radius) + " at " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    // Each case adds another object on (3, 3), but only the newest one's component is asked.
    auto* move =
        dynamic_cast<MoveActivationComponent*>(makeObject(1, c.radius)->getComponent("move_activation_component"));
    moveUnit(unit, c.at.x, c.at.y);
    EXPECT_EQ(move->isInArea(unit), c.inside);
  }
}

// The component remembers whether the last move ended on its area. A human unit's move end fires
// when it is on the area, or when it is off the area and the stored state says the one before was
// on it.
TEST_F(ActivationComponentsTest, AMoveActivationFiresWhenAHumanUnitEndsItsMoveOnTheAreaAndWhenItLeaves) {
  makeObject(1, 1);
  Unit* walker = named(addUnit(human, 1, 3), "walker");
  Unit* bot = named(addUnit(computer, 5, 5), "bot");

  // Passing over the object activates nothing.
  step(walker, 2, 3);
  step(walker, 3, 3);
  // The way crossed (3, 3), but the only move end comes on (4, 3), with nothing stored before it.
  step(walker, 4, 3, true);
  endMove(walker);
  EXPECT_TRUE(activations.entries.empty());

  // Ending the move on it does.
  step(walker, 3, 3, true);
  endMove(walker);
  EXPECT_EQ(activations.entries, (Log{"walker 1"}));

  // A computer unit's move end changes the stored state, but activates nothing.
  endMove(bot);
  EXPECT_EQ(activations.entries, (Log{"walker 1"}));
  // Ends on the area and then off it, which would be two activations for a human unit.
  moveUnit(bot, 3, 3);
  endMove(bot);
  moveUnit(bot, 5, 5);
  endMove(bot);
  EXPECT_EQ(activations.entries, (Log{"walker 1"}));

  // After a move end on the area, the next one off it by a human unit activates again.
  endMove(walker);
  step(walker, 4, 3, true);
  endMove(walker);
  EXPECT_EQ(activations.entries, (Log{"walker 1", "walker 1", "walker 1"}));
}

// The trap acts in two stages: the step into its area stops the unit with task 61, and the
// activation waits for the end of the move. A computer unit is used because a move activation
// would ignore it.
TEST_F(ActivationComponentsTest, ATrapStopsAUnitOfAnySideOnItsAreaAndFiresWhenItsMoveEnds) {
  makeObject(4, 2);
  Unit* bot = named(addUnit(computer, 0, 3), "bot");
  Log tasks;
  struct StopLog : public Component {
    void handleTask(const TaskData& task) override { log->push_back("task " + std::to_string(task.getType())); }
    Log* log = nullptr;
  };
  // Starts with one reference, held by the test. It is released only after the bot has the
  // component registered as its handler.
  auto* stops = new StopLog();
  stops->init(bot, 0, "stops");
  // Set before the first step, since handleTask() writes through this pointer.
  stops->log = &tasks;
  bot->registerTaskHandler(OBJECT_TASK_STOP_MOVEMENT, stops);
  stops->release();

  // (1, 3) is two steps from the trap, outside a radius of 2.
  step(bot, 1, 3);
  EXPECT_TRUE(tasks.empty());
  step(bot, 2, 3);  // one step from the trap's tile: in its area
  EXPECT_EQ(tasks, (Log{"task 61"}));
  endMove(bot);
  EXPECT_EQ(activations.entries, (Log{"bot 4"}));
}

// Walks through the conditions for availability one at a time. The messages serve mainly to make
// the component judge again, so the same flag message is sent repeatedly after the surroundings
// change.
TEST_F(ActivationComponentsTest, AvailabilityNeedsAnAbleHumanUnitInTheAreaAndFollowsFlagsAndTheObjectsState) {
  // Radius 0 removes the area from the question, so only the unit's abilities and the player's
  // sight decide.
  InteractableObject* object = makeObject(1, 0);
  auto* move = dynamic_cast<MoveActivationComponent*>(object->getComponent("move_activation_component"));
  EXPECT_FALSE(move->isAvailable());
  Unit* walker = addUnit(human, 7, 7);
  const CustomValuesMessage<std::string, bool> flag(kMsgGlobalKeyChanged, "door", true);
  bus->dispatch(&flag);
  EXPECT_TRUE(move->isAvailable()) << "no area: an able unit anywhere";

  // The human player is known from now on: the object must lie in its sight.
  bus->dispatch(&flag);
  EXPECT_FALSE(move->isAvailable());
  // Puts the object's tile into the walker's list of seen tiles by hand and adds that to the
  // player's sight, in place of a real sight calculation.
  walker->getContext()->setObject(kKeyUnitSightRange, gx::GxArray::createWithObject(tile(3, 3)));
  human->addSightOf(walker);
  bus->dispatch(&flag);
  EXPECT_TRUE(move->isAvailable());

  // State bits come from the unit's effects, and a unit with a definition has its passive ones.
  levelStores().units = std::vector<UnitData>(1);
  walker->setDataIndex(0);
  for (int bit : {Unit::kStunned, Unit::kFrozen, Unit::kSilenced, Unit::kShackled}) {
    SCOPED_TRACE(bit);
    // The constants are bit positions, so each turn of the loop sets exactly one of them and
    // replaces the one before.
    walker->setBaseStateFlags(1u << bit);
    walker->refreshEffects();
    const CustomValueMessage<InteractableObject*> changed(kMsgInteractableConditionCheck, object);
    bus->dispatch(&changed);
    EXPECT_FALSE(move->isAvailable());
  }
  // The walker is able again from here, but no message tells the component, so its stored answer
  // remains false until the walker's own step at the end.
  walker->setBaseStateFlags(0);
  walker->refreshEffects();
  InteractableObject* other = makeObject(7, 1);
  const CustomValueMessage<InteractableObject*> otherChanged(kMsgInteractableConditionCheck, other);
  bus->dispatch(&otherChanged);
  EXPECT_FALSE(move->isAvailable()) << "another object's state refreshes nothing";

  // A computer unit's step does not refresh; a human unit's does.
  Unit* bot = addUnit(computer, 1, 1);
  step(bot, 1, 2);
  EXPECT_FALSE(move->isAvailable());
  step(walker, 7, 6);
  EXPECT_TRUE(move->isAvailable());
}

}  // namespace
}  // namespace vorrak::test

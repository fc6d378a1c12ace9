#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"
#include "battle/GameMessages.h"
#include "map/ActivationComponents.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

/// Who may use an object is its script's to say: the activation components ask canInteract
/// for the object and, in their step and move-end tests, for the unit.
class InteractableObjectActivationComponentTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    makeMap(8, 8);
    human = addPlayer("red", false);
    computer = addPlayer("blue", true);
    setActive(human);
    // Units of character level 2 and more may use a gate, and only while it is open.
    writeScript("Gate.lua", R"(
function Gate_canInteract()
  local unit = InteractableObject:getCurrentTriggerUnit()
  return open and (unit == nil or Unit.getCharacterLevel(unit) >= 2)
end
)");
    run("open = true");
    bus->addReceiver(&heard, kMsgInteraction, 0);
    heard.onEvent = [this](const Message& message) {
      const auto* activation = messageAs(message, kMsgInteraction);
      const Unit* unit = activation->getValue2();
      activations.push_back((unit ? unit->getName() : std::string("none")) + " " +
                            std::to_string(static_cast<int>(activation->getValue3())));
    };
  }
  void TearDown() override {
    bus->removeReceiver(&heard);
    ScriptingTest::TearDown();
  }

  /// A gate of the activation kind and radius on (3, 3).
  InteractableObject* gate(int activation, int radius) {
    InteractableObject* object =
        addObject(record("Gate.lua", "gate", activation, InteractableObject::kNormal, 0, radius));
    object->setTilePosition(3, 3);
    return object;
  }
  Unit* walker(Player* side, const std::string& name, int level, int x, int y) {
    Unit* unit = addUnit(side, x, y);
    unit->setName(name);
    unit->setCharacterLevel(level);
    return unit;
  }
  /// The unit steps onto (x, y); its move ends there when `last` is set.
  void step(Unit* unit, int x, int y, bool last = false) {
    stepUnit(unit, x, y, last);
    if (last) endUnitMove(unit);
  }
  void changeFlag() {
    const CustomValuesMessage<std::string, bool> flag(kMsgGlobalKeyChanged, "gate", true);
    bus->dispatch(&flag);
  }

  Player* human = nullptr;
  Player* computer = nullptr;
  Log ignored;
  RecordingReceiver heard{&ignored, "heard"};
  Log activations;
};

TEST_F(InteractableObjectActivationComponentTest, ATrapStopsAndFiresOnlyForTheUnitsItsScriptAccepts) {
  gate(InteractableObject::kTrap, 1);
  Unit* novice = walker(computer, "novice", 1, 1, 3);
  Unit* veteran = walker(computer, "veteran", 2, 1, 4);
  Log stops;
  for (Unit* unit : {novice, veteran}) {
    struct StopLog : public Component {
      void handleTask(const TaskData& task) override { log->push_back(name + " stops"); }
      Log* log = nullptr;
      std::string name;
    };
    auto* recorder = new StopLog();
    recorder->init(unit, 0, "stops");
    recorder->log = &stops;
    recorder->name = unit->getName();
    unit->registerTaskHandler(OBJECT_TASK_STOP_MOVEMENT, recorder);
    recorder->release();
  }
  step(novice, 2, 3);
  step(novice, 3, 3, true);
  step(veteran, 2, 4);
  step(veteran, 3, 3, true);
  EXPECT_EQ(stops, Log{"veteran stops"});
  EXPECT_EQ(activations, Log{"veteran 4"});
}

TEST_F(InteractableObjectActivationComponentTest, AMoveEndActivatesOnEveryChangeOfTheScriptsAnswer) {
  gate(InteractableObject::kMoveActivated, 2);
  Unit* unit = walker(human, "scout", 2, 0, 0);
  step(unit, 3, 4, true);  // next to the gate
  EXPECT_EQ(activations, Log{"scout 1"});
  run("open = false");
  step(unit, 3, 4, true);  // the answer changed back: a second activation, as when leaving
  EXPECT_EQ(activations, (Log{"scout 1", "scout 1"}));
  step(unit, 2, 4, true);
  EXPECT_EQ(activations.size(), 2u);
}

TEST_F(InteractableObjectActivationComponentTest, TheTapIconFollowsTheScriptsAnswerOnEachFlagChange) {
  InteractableObject* object = gate(InteractableObject::kClickActivated, 0);
  Unit* scout = walker(human, "scout", 1, 6, 6);
  // The gate is in the human player's sight.
  scout->getContext()->setObject(kKeyUnitSightRange, gx::GxArray::createWithObject(tile(3, 3)));
  human->addSightOf(scout);
  auto* click =
      dynamic_cast<InteractableObjectActivationComponent*>(object->getComponent("click_activation_component"));
  ASSERT_NE(click, nullptr);
  changeFlag();
  EXPECT_TRUE(click->isAvailable());
  run("open = false");
  changeFlag();
  EXPECT_FALSE(click->isAvailable());
  run("open = true");
  const CustomValueMessage<InteractableObject*> changed(kMsgInteractableConditionCheck, object);
  bus->dispatch(&changed);
  EXPECT_TRUE(click->isAvailable());
}

}  // namespace
}  // namespace vorrak::test

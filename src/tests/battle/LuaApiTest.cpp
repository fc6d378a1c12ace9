/*
 * Exercises the functions that object scripts call from Lua and compares what they send, return
 * and log with fixed texts. A test hands a Lua body to the fixture, which defines it as the
 * interaction callback of one object, the lever, and has the script host call it. Messages that
 * reach the bus are turned into short strings, so order, amounts and source can be compared in one
 * step. Calls whose effect goes through the battle services are checked on the services object
 * instead. Results of Lua code are left in global variables and read back with eval after the
 * callback has ended.
 */
#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"
#include "abilities/AbilityMessages.h"
#include "abilities/AbilityProcHandlerComponent.h"
#include "battle/scripting/LuaApi.h"
#include "data/InventoryManager.h"
#include "data/InventoryMessage.h"
#include "data/PlayerProfile.h"
#include "map/HexGeometry.h"

namespace vorrak::test {
namespace {

/// The game's Lua API as scripts call it: each test runs a body as the interaction callback of
/// an object of the script "Api.lua" and watches what it sends.
class LuaApiTest : public ScriptingTest {
 protected:
  // The script file starts empty because interact defines the callback later, for each body anew.
  // The lever stands at (2, 5) in the normal state, and several tests rely on both.
  void SetUp() override {
    ScriptingTest::SetUp();
    makeMap(8, 8);
    writeScript("Api.lua", "");
    object = addObject(record("Api.lua", "lever", 0, InteractableObject::kNormal));
    object->setTilePosition(2, 5);
    for (int type :
         {int(kMsgItemGained), int(kMsgGoldGainedOutsideBattle), int(kMsgSetGlobalKey), int(kMsgHoldObjectForProcs),
          kMsgSpawnListBesideObject, int(kMsgSpawnListAtTile), int(kMsgProcCast)}) {
      bus->addReceiver(&sent, type, 0);
    }
    sent.onEvent = [this](const Message& message) { describe(message); };
  }
  // The receiver is a member of the fixture, so it has to leave the bus before the fixture is
  // taken down.
  void TearDown() override {
    bus->removeReceiver(&sent);
    ScriptingTest::TearDown();
  }

  /// Runs the body as the object's interaction with the unit; what it logged.
  std::string interact(const std::string& body, Unit* unit = nullptr, InteractableObject* target = nullptr) {
    // The callback's name is the script's file name without its ending plus "_onInteraction".
    // Defining it again replaces the body of the previous call; the expectation catches a body
    // that doesn't even compile.
    EXPECT_EQ(run("function Api_onInteraction() " + body + " end"), "");
    // An error inside the callback does not come back as a return value but is printed, so the
    // output is captured. Without a target the lever is the current object.
    return captureStdout([&] { host->callOnInteraction(unit, target ? target : object); });
  }
  /// The error the body raised inside the callback; "" when it ran.
  std::string errorOf(const std::string& body) {
    // Cuts the output at the marker the host prints for a failed callback. The text returned runs
    // to the end of the output, which is why tests search in it for a part instead of comparing it
    // whole.
    const std::string output = interact(body);
    const size_t start = output.find("LUA ERROR in 'Api_onInteraction': ");
    return start == std::string::npos ? std::string() : output.substr(start);
  }
  /// What was sent since the last call.
  Log takeSent() {
    // The swap leaves messages empty, so the next check sees just what was sent after this one.
    Log taken;
    taken.swap(messages);
    return taken;
  }

  // Turns a message into one line that starts with a number for its kind. The ending that names
  // the lever is added when the message carries this fixture's object, so a gain of 100 gold reads
  // "221 item 1 x100 from lever" if granted by the lever and lacks the ending otherwise.
  void describe(const Message& message) {
    if (const auto* item = messageAs(message, kMsgItemGained)) {
      messages.push_back("221 item " + std::to_string(item->getItem()) + " x" + std::to_string(item->getCount()) +
                         (item->getSource() == object ? " from lever" : ""));
    } else if (const auto* drop = messageAs(message, kMsgGoldGainedOutsideBattle)) {
      messages.push_back("272 item " + std::to_string(drop->getValue2()) + " x" + std::to_string(drop->getValue3()) +
                         (drop->getValue1() == object ? " at lever" : ""));
    } else if (const auto* flag = messageAs(message, kMsgSetGlobalKey)) {
      messages.push_back("228 " + flag->getValue1() + (flag->getValue2() ? " on" : " off"));
    } else if (message.getType() == kMsgHoldObjectForProcs) {
      messages.push_back("215");
    } else if (const auto* beside =
                   dynamic_cast<const Custom3ValuesMessage<MapObject*, std::string, MapDirection>*>(&message)) {
      // Recognised by the types of its three values, not by its message type, so another message
      // with the same three types would be described as 263 too.
      messages.push_back("263 " + beside->getValue2() + " " + std::to_string(beside->getValue3()));
    } else if (const auto* at = messageAs(message, kMsgSpawnListAtTile)) {
      messages.push_back("264 " + at->getValue2() + " " + std::to_string(at->getValue3().x) + "," +
                         std::to_string(at->getValue3().y));
    } else if (const auto* proc = messageAs(message, kMsgProcCast)) {
      // The line lists ability, level, cast kind, flags and the first target tile: "129 sting 3 3
      // 1 7,2" is level 3, cast kind 3, flags 1, on (7, 2). It reads the first tile without a
      // check, so a cast described here must have one.
      const AbilityCastingInfo& cast = *proc->getCastingInfo();
      messages.push_back("129 " + cast.progress.getAbilityId() + " " + std::to_string(cast.progress.getLevel()) + " " +
                         std::to_string(cast.castKind) + " " + std::to_string(cast.flags) + " " +
                         std::to_string(cast.targetTiles.begin()->x) + "," +
                         std::to_string(cast.targetTiles.begin()->y) +
                         (proc->getCaster() == object ? " by lever" : ""));
    }
  }

  InteractableObject* object = nullptr;
  Log messages;
  // The receiver needs a log of its own; no test reads it. Expectations use messages, which
  // describe fills.
  Log ignored;
  RecordingReceiver sent{&ignored, "sent"};
};

// Covers a wrong type ('up' for a state), missing and surplus arguments, a call with a dot where
// the colon would pass the class, and nil as self. The last kind has a different error text. After
// each call the state must be unchanged, and at the end nothing may have been sent.
TEST_F(LuaApiTest, AWrongArgumentRaisesTheErrorOfItsFunctionAndChangesNothing) {
  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {"InteractableObject.setState(InteractableObject:getCurrentObject(), 'up')",
       "error in function 'InteractableObject.setState'."},
      {"InteractableObject:getCurrentObject():activate(1)", "error in function 'InteractableObject.activate'."},
      {"InteractableObject:getCurrentObject():setCustomValue(0)",
       "error in function 'InteractableObject.setCustomValue'."},
      {"ScriptManager:log({})", "error in function 'ScriptManager.log'."},
      {"ScriptManager.gainGold(100)", "error in function 'ScriptManager.gainGold'."},
      {"ScriptManager:gainGold(100, true, true, true)", "error in function 'ScriptManager.gainGold'."},
      {"Unit.getFactionId()", "error in function 'Unit.getFactionId'."},
      {"InteractableObject.trigger(nil)", "invalid 'self' in function 'InteractableObject.trigger'"},
      {"InteractableObject.getPosition(nil)", "invalid 'self' in function 'InteractableObject.getPosition'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_NE(errorOf(c.call).find(c.error), std::string::npos) << errorOf(c.call);
    EXPECT_EQ(object->getState(), InteractableObject::kNormal);
  }
  EXPECT_EQ(takeSent(), Log{});
}

// tolua lets nil pass for a text; each function then takes the empty text, as a script that
// passes an unset variable expects, instead of building a text from null.
TEST_F(LuaApiTest, ANilTextIsTheEmptyText) {
  // Both values start out filled, so that finding them empty later shows that nil really cleared
  // them.
  object->setCustomValue(1, "ajar");
  object->setFactionId("blue");
  // All calls share one body, and an error in one would skip those after it, so the empty error
  // text also proves that the last call was reached.
  EXPECT_EQ(errorOf("local o = InteractableObject:getCurrentObject() ScriptManager:log(nil) "
                    "ScriptManager:setGlobalFlag(nil, true) flag = ScriptManager:getGlobalFlag(nil) "
                    "side = ScriptManager:getAllegiance(nil, nil) found = InteractableObject:getByName(nil) "
                    "o:setCustomValue(1, nil) o:setFactionId(nil) o:spawnList(nil, 2) o:spawnListAtPosition(nil, 3, 4) "
                    "o:castAbilityOnTile(nil, 1, 1, 1) o:enqueueProcCast(nil, 1, 2, 2)"),
            "");
  EXPECT_EQ(eval("flag") + " " + eval("side") + " " + eval("found"), "false -1 nil");
  EXPECT_EQ(object->getCustomValue(1) + "|" + object->getFactionId(), "|");
  // An empty name leaves two spaces in a row, as in "263  2". The direct cast has no entry here
  // because it goes to the object's caster and is not among the messages heard; the queued one is.
  EXPECT_EQ(takeSent(), (Log{"228  on", "263  2", "264  3,4", "129  1 3 1 2,2 by lever"}));
}

TEST_F(LuaApiTest, StatesCustomValuesAndThePositionOfTheObject) {
  struct Case {
    const char* value;
    int state;
    const char* read;
  };
  // The number is first cut to a whole one, then just 1 selects state 3 and the rest give 2. So
  // 1.9 becomes 1 and switches the object, -0.5 becomes 0, and 2 or -1 do not switch it. Reading
  // the state back gives 1 or 0, not the number stored in the object.
  for (const Case& c : {Case{"1", 3, "1"}, Case{"0", 2, "0"}, Case{"1.9", 3, "1"}, Case{"2", 2, "0"},
                        Case{"-1", 2, "0"}, Case{"-0.5", 2, "0"}}) {
    SCOPED_TRACE(c.value);
    // Starts from the normal state again, so that a result can't be left over from the case
    // before.
    object->setState(InteractableObject::kNormal);
    EXPECT_EQ(errorOf(std::string("local o = InteractableObject:getCurrentObject() o:setState(") + c.value +
                      ") read = o:getState()"),
              "");
    EXPECT_EQ(object->getState(), c.state);
    EXPECT_EQ(eval("read"), c.read);
  }
  // Index 2.7 is cut to 2 and reads 'ajar'. Index 4 lies past the last slot: writing to it is
  // ignored without an error, and reading it gives the empty text.
  EXPECT_EQ(errorOf("local o = InteractableObject:getCurrentObject() o:setCustomValue(2, 'ajar') "
                    "o:setCustomValue(4, 'lost') four = o:getCustomValue(4) two = o:getCustomValue(2.7) "
                    "x, y = o:getPosition() o:setFactionId('blue') side = o:getFactionId()"),
            "");
  EXPECT_EQ(object->getCustomValue(2), "ajar");
  EXPECT_EQ(eval("four") + "|" + eval("two") + "|" + eval("x") + "," + eval("y") + "|" + eval("side"),
            "|ajar|2,5|blue");
}

// The bonus works in two ways. Gold given directly is doubled in one message (100 becomes 200),
// while dropped gold is dropped twice with 100 each. For gold the script also has to ask for the
// doubling with its third argument. Potions drop twice with the bonus without being asked, but a
// potion given directly stays single.
TEST_F(LuaApiTest, GoldIsGrantedOrDroppedAndDoubledByThePurchasedBonus) {
  struct Case {
    const char* call;
    bool bonus;
    Log sent;
    int collected;
  };
  // A drop (272) reaches the map first, which grants it at once (221 without an object): no
  // tile of the test map is in sight.
  const Case cases[] = {
      {"ScriptManager:gainGold(100)", false, {"221 item 1 x100", "272 item 1 x100 at lever"}, 0},
      {"ScriptManager:gainGold(100, false, true)",
       true,
       {"221 item 1 x100", "272 item 1 x100 at lever", "221 item 1 x100", "272 item 1 x100 at lever"},
       0},
      {"ScriptManager:gainGold(100, true, true)", true, {"221 item 1 x200 from lever"}, 200},
      {"ScriptManager:gainGold(100, true)", true, {"221 item 1 x100 from lever"}, 100},
      {"ScriptManager:gainGold(100, true, true)", false, {"221 item 1 x100 from lever"}, 100},
      {"ScriptManager:gainGold(99.9, true)", false, {"221 item 1 x99 from lever"}, 99},
      {"ScriptManager:gainHealthPotion(false)", false, {"221 item 3 x1", "272 item 3 x1 at lever"}, 0},
      {"ScriptManager:gainHealthPotion()",
       true,
       {"221 item 3 x1", "272 item 3 x1 at lever", "221 item 3 x1", "272 item 3 x1 at lever"},
       0},
      {"ScriptManager:gainHealthPotion(true)", true, {"221 item 3 x1 from lever"}, 0},
      {"ScriptManager:gainManaPotion(nil)", false, {"221 item 4 x1", "272 item 4 x1 at lever"}, 0},
      {"ScriptManager:gainManaPotion(true)", false, {"221 item 4 x1 from lever"}, 0},
      {"ScriptManager:gainXP(5.7)", false, {"221 item 0 x5 from lever"}, 0},
      {"ScriptManager:gainRunes(3)", true, {"221 item 2 x3 from lever"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + (c.bonus ? " with the bonus" : ""));
    // The bonus is stored in the profile, so without a fresh one it would carry over to the cases
    // that expect none.
    ProfileSandbox::resetSingletons();
    if (c.bonus) PlayerProfile::getInstance()->setBonus(ScriptManager::kDoubleScriptGoldBonus);
    services.goldCollected = 0;
    EXPECT_EQ(errorOf(c.call), "");
    EXPECT_EQ(takeSent(), c.sent);
    // Counts just gold given directly. Dropped gold leaves the count at 0 even though the map
    // grants it at once.
    EXPECT_EQ(services.goldCollected, c.collected);
  }
  // A negative amount is logged as passed, -2, but sent as 0, so a script can't take experience
  // away.
  const std::string output = interact("ScriptManager:gainHealthPotion(true) ScriptManager:gainXP(-2)");
  EXPECT_NE(output.find("ScriptFunction::tolua_ScriptManager_gainHealthPotion() direct=1"), std::string::npos);
  EXPECT_NE(output.find("ScriptManager.gainXP: -2"), std::string::npos);
  EXPECT_EQ(takeSent(), (Log{"221 item 3 x1 from lever", "221 item 0 x0 from lever"}));
}

// Setting a flag only sends a message, while reading asks the battle services. Nothing in this
// fixture carries the message over, so the flags read are the ones put into the services by hand,
// and the unknown 'fog' reads as false.
TEST_F(LuaApiTest, FlagsLevelsAndAllegiancesComeFromTheBattle) {
  services.flags["bridge.down"] = true;
  services.difficulty = 4;
  PlayerProfile::getInstance()->setPlayerLevel(12);
  EXPECT_EQ(errorOf("ScriptManager:setGlobalFlag('gate', true) ScriptManager:setGlobalFlag('gate', false) "
                    "bridge = ScriptManager:getGlobalFlag('bridge.down') fog = ScriptManager:getGlobalFlag('fog') "
                    "difficulty = ScriptManager:getMapDifficultyLevel() player = ScriptManager:getPlayerLevel() "
                    "gold = ScriptManager:getRandomGoldValue() "
                    "foes = ScriptManager:getAllegiance('red', 'blue') "
                    "friends = ScriptManager:getAllegiance('red', 'red') "
                    "unknown = ScriptManager:getAllegiance('red', 'green')"),
            "");
  EXPECT_EQ(takeSent(), (Log{"228 gate on", "228 gate off"}));
  EXPECT_EQ(eval("bridge") + " " + eval("fog") + " " + eval("difficulty") + " " + eval("player"), "true false 4 12");
  // Two different factions give 1, a faction against itself gives 0, and one the battle doesn't
  // know gives -1.
  EXPECT_EQ(eval("foes") + " " + eval("friends") + " " + eval("unknown"), "1 0 -1");
  // The amount is random, so just its bounds are checked: at least 350, and at most 1000 times the
  // difficulty, here 4000.
  const int gold = std::stoi(eval("gold"));
  EXPECT_GE(gold, 350);
  EXPECT_LE(gold, 1000 * 4);

  // The level named by the services takes precedence over the 12 set in the profile, which was the
  // answer until now.
  services.playerLevel = 30;
  EXPECT_EQ(eval("ScriptManager:getPlayerLevel()"), "30");
  // The class functions that check only their class look at nothing after it.
  EXPECT_EQ(eval("ScriptManager:getMapDifficultyLevel('ignored')"), "4");
}

TEST_F(LuaApiTest, UnitsAnswerForThemselvesAndNothingAnswersZero) {
  Player* red = addPlayer("red", false);
  Unit* unit = addUnit(red, 1, 1);
  unit->setBaseStateFlags(1u << Unit::kStunned);
  unit->recalculateStats();
  // A maximum of 40 and a current value of 30 give the rate 30 / 40 = 0.75 expected below.
  unit->setStat(0, 40);
  unit->setResource(0, 30, nullptr);
  unit->setCharacterLevel(6);
  // The booleans go through tostring because table.concat takes just strings and numbers. The
  // brackets make an empty unit family visible as "[]".
  interact(
      "local u = InteractableObject:getCurrentTriggerUnit() "
      "mine = table.concat({Unit.getHealth(u), u:getMaxHealth(), u:getHealthRate(), u:getCharacterLevel(), "
      "tostring(u:getIsStunned()), tostring(u:getIsFrozen()), u:getFactionId(), '[' .. u:getUnitFamily() .. ']'}, "
      "' ')",
      unit);
  // The expected text is taken from the unit itself, so the test compares the script's answer with
  // the C++ one instead of assuming that the flag set above took effect.
  const std::string stunned = unit->isInState(Unit::kStunned) ? "true" : "false";
  EXPECT_EQ(eval("mine"), "30 40 0.75 6 " + stunned + " false red []");

  struct Case {
    const char* call;
    const char* result;
  };
  // For these calls nil or an object of another class gives a neutral value, not an error. Leaving
  // the argument out differs by function: getHealth still answers 0, while getIsStunned and
  // getUnitFamily return no value at all, which select('#', ...) shows as a count of 0.
  const Case cases[] = {
      {"Unit.getHealth(nil)", "0"},
      {"Unit.getHealth()", "0"},
      {"Unit.getMaxMana(InteractableObject:getByName('lever'))", "0"},
      {"Unit.getIsStunned(nil)", "false"},
      {"select('#', Unit.getIsStunned())", "0"},
      {"select('#', Unit.getUnitFamily())", "0"},
      {"Unit.getFactionId(nil)", ""},
      {"Unit.getAP(nil, 'more', 3)", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(eval(c.call), c.result);
  }
}

// The second object shares the lever's name but was added later; the search by name returns the
// earlier one.
TEST_F(LuaApiTest, ObjectsAreFoundByNameAndTheAbilityIsTheCurrentObjects) {
  InteractableObjectData twin = record("Api.lua", "lever");
  twin.abilityId = "sting";
  twin.abilityLevel = 3;
  InteractableObject* second = addObject(twin);
  EXPECT_EQ(errorOf("first = InteractableObject:getByName('lever') == InteractableObject:getCurrentObject() "
                    "missing = InteractableObject:getByName('crate')"),
            "");
  EXPECT_EQ(eval("first") + " " + eval("missing"), "true nil");

  // The second object is the target here, so it is the current object. getAbilityLevel gets nil as
  // self and still answers 3, the level of the object whose script is running.
  interact("level = InteractableObject.getAbilityLevel(nil) id = InteractableObject:getCurrentObject():getAbilityID()",
           nullptr, second);
  EXPECT_EQ(eval("level") + " " + eval("id"), "3 sting");
  // Outside a callback no object is current.
  EXPECT_NE(run("InteractableObject.getAbilityLevel(nil)")
                .find("InteractableObject.getAbilityLevel: no object's "
                      "script is running"),
            std::string::npos);
  EXPECT_NE(run("InteractableObject.getAbilityID(nil)").find("no object's script is running"), std::string::npos);
  EXPECT_EQ(eval("InteractableObject:getCurrentObject()"), "nil");
  EXPECT_EQ(eval("InteractableObject:getCurrentTriggerUnit()"), "nil");
}

TEST_F(LuaApiTest, AScriptsActivationCarriesTheCurrentTriggerUnit) {
  writeScript("Relay.lua", "function Relay_onInteraction() seen = InteractableObject:getCurrentTriggerUnit() end");
  addObject(record("Relay.lua", "relay"));
  Unit* unit = addUnit(nullptr, 0, 0);
  unit->setCharacterLevel(8);
  // The unit that triggered the lever is passed on to the relay, whose own callback stores it in
  // the global seen.
  interact("InteractableObject:getByName('relay'):activate()", unit);
  EXPECT_EQ(eval("Unit.getCharacterLevel(seen)"), "8");
  // Puts a different value into seen, so that nil afterwards proves the relay ran again and found
  // no unit, rather than not having run.
  run("seen = 'unset'");
  EXPECT_EQ(errorOf("InteractableObject:getByName('relay'):activate()"), "");
  EXPECT_EQ(eval("seen"), "nil");
}

// With procs pending, the object is not listed for removal; a 215 message asks for it to be held
// instead. Without them it is listed at once but stays among the host's objects until the next
// update.
TEST_F(LuaApiTest, DisappearingWaitsForRunningProcsOrTheNextUpdate) {
  map->addMapObjectAt(2, 5, object);
  services.pendingProcs = true;
  interact("InteractableObject:getCurrentObject():disappear()");
  EXPECT_EQ(takeSent(), Log{"215"});
  EXPECT_TRUE(host->getPendingRemovals().empty());
  services.pendingProcs = false;
  interact("InteractableObject:getCurrentObject():disappear()");
  EXPECT_EQ(host->getPendingRemovals(), std::vector<InteractableObject*>{object});
  host->update(0);
  EXPECT_TRUE(host->getObjects().empty());
}

TEST_F(LuaApiTest, WithoutARecorderTheMapsProcHandlerHoldsTheObjectUntilTheMoveIsOver) {
  ScriptingServices defaults;
  // Replaces the fixture's recording services with the default ones for this test, so the answer
  // about pending procs comes from the map's own component. The defaults are declared first
  // because the scope refers to them.
  const ServiceScope<ScriptingServices> defaultsScope(&defaults);
  map->addMapObjectAt(2, 5, object);
  AbilityProcHandlerComponent* procs = AbilityProcHandlerComponent::create(map);
  map->addComponent(procs);
  Unit* walker = addUnit(addPlayer("red", false), 1, 1);
  const UnitMessage started(kMsgMovementStarted, 1, 1, walker);
  // The started movement is what makes the handler count as busy; without it the object would be
  // listed for removal straight away.
  bus->dispatch(&started);

  interact("InteractableObject:getCurrentObject():disappear()");
  EXPECT_TRUE(host->getPendingRemovals().empty());
  EXPECT_EQ(host->getObjects(), std::vector<InteractableObject*>{object});

  // No host update follows. The end of the movement alone lets the held object go, and afterwards
  // no proc is pending.
  const UnitMessage ended(kMsgMovementEnded, 1, 1, walker);
  bus->dispatch(&ended);
  EXPECT_TRUE(host->getObjects().empty());
  EXPECT_FALSE(procs->hasPendingProcs());
}

// Counts and coordinates lose their fraction: 3.8 wolves become 3, and the row 1.5 becomes 1.
TEST_F(LuaApiTest, SpawnsAndTileBlocksAreAskedOfTheBattle) {
  EXPECT_EQ(errorOf("local o = InteractableObject:getCurrentObject() o:spawnList('wolves', 3.8) "
                    "o:spawnListAtPosition('bats', 6, 1.5)"),
            "");
  EXPECT_EQ(takeSent(), (Log{"263 wolves 3", "264 bats 6,1"}));
}

TEST_F(LuaApiTest, AnObjectCastsAtOnceOrQueuesItsCastAsAProc) {
  EXPECT_EQ(errorOf("local o = InteractableObject:getCurrentObject() "
                    "cast = o:castAbilityOnTile('sting', 2.6, 4, 5) o:castAbilityOnTile('sting', 1, 0, 0)"),
            "");
  EXPECT_EQ(eval("cast"), "true");
  // The lever has no caster until its first cast, which adds the ability component. The second
  // cast goes to the same one, so both appear in a single log, with level 2.6 cut to 2.
  ASSERT_NE(services.caster, nullptr);
  EXPECT_EQ(object->getComponent("ability_component"), services.caster);
  EXPECT_EQ(services.caster->log, (Log{"108 sting 2 1 1 4,5", "108 sting 1 1 1 0,0"}));

  // While the recorder records, the object finishes its cast at once.
  services.recording = true;
  services.caster->log.clear();
  interact("InteractableObject:getCurrentObject():castAbilityOnTile('sting', 1, 1, 1)");
  EXPECT_EQ(services.caster->log, (Log{"108 sting 1 1 1 1,1", "78"}));

  // The arguments are ability, level and tile. A queued cast is sent as a message with cast kind
  // 3, in contrast to a direct one, which is written to the caster's log with 1 in that place.
  EXPECT_EQ(errorOf("queued = InteractableObject:getCurrentObject():enqueueProcCast('sting', 3, 7, 2)"), "");
  EXPECT_EQ(eval("queued"), "true");
  EXPECT_EQ(takeSent(), Log{"129 sting 3 3 1 7,2 by lever"});
}

TEST_F(LuaApiTest, TheApiAppearsWithTheFirstRequireOfAModuleNotYetLoaded) {
  // Removes the tables already registered, so that their return can be traced to the hook.
  EXPECT_EQ(run("ScriptManager, InteractableObject, Unit = nil, nil, nil"), "");
  InteractableObjectScriptManager::installRegisterHook();
  // Loading an object's script does not bring the tables back; they are still nil until a script
  // calls require.
  addObject(record("Api.lua", "plain"));
  EXPECT_EQ(eval("ScriptManager"), "nil");
  EXPECT_EQ(run("require 'lua/Text'"), "");
  EXPECT_EQ(eval("type(Text.percent)") + " " + eval("ScriptManager:getMapDifficultyLevel()"), "function 1");
  EXPECT_EQ(eval("type(InteractableObject.getByName)") + " " + eval("type(Unit.getHealth)"), "function function");
  // The hook leaves the usual failure in place: a name that can't be found still raises Lua's own
  // error.
  EXPECT_NE(run("require 'lua/NoSuchModule'").find("module 'lua/NoSuchModule' not found"), std::string::npos);
}

TEST_F(LuaApiTest, ScriptManagerCallsThatNeedABattleRaiseAnErrorOutsideOne) {
  // Ends the script host as if no battle were running. The fixture's pointer is cleared with it,
  // since it would otherwise point to a destroyed object.
  InteractableObjectScriptManager::destroy();
  host = nullptr;
  for (const char* call : {"ScriptManager:gainGold(5)", "ScriptManager:gainXP(5)", "ScriptManager:gainRunes(5)",
                           "ScriptManager:gainHealthPotion()", "ScriptManager:gainManaPotion(true)",
                           "ScriptManager:getGlobalFlag('gate')"}) {
    SCOPED_TRACE(call);
    // The calls run directly instead of through errorOf, because without a host there is nothing
    // to call the callback.
    EXPECT_NE(run(call).find(": no battle is running"), std::string::npos);
  }
  EXPECT_EQ(takeSent(), Log{});
  // Not all functions need a battle: the difficulty falls back to 1, a search by name finds
  // nothing, and setting a flag or logging runs without an error.
  EXPECT_EQ(eval("ScriptManager:getMapDifficultyLevel()"), "1");
  EXPECT_EQ(eval("InteractableObject:getByName('lever')"), "nil");
  EXPECT_EQ(run("ScriptManager:setGlobalFlag('gate', true) ScriptManager:log('still here')"), "");
}

}  // namespace
}  // namespace vorrak::test

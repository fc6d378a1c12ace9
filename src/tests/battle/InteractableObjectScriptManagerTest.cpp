/*
 * Tests the host that runs the Lua callbacks of interactable objects and keeps the list of those
 * objects. A small probe script notes each callback with its current object and trigger unit in a
 * Lua global, and the tests read and empty that list after every step. Messages, direct calls and
 * `update` drive the host; condition checks and pending removals wait for the next `update`.
 * Further tests cover script loading, saving and restoring, tile lookups and reads from a worker
 * thread. The host is a single shared instance that has to be destroyed before a new one can be
 * created.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "ScriptingTestSupport.h"
#include "battle/scripting/InteractalbeObjectSerializable.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "map/HexTile.h"
#include "map/MapInputServices.h"

namespace vorrak::test {
namespace {

/// Writes each callback down as "<callback> <object>[ <trigger unit's character level>]" in
/// the global `calls` (an object's custom value 3 holds its name); an interaction activates the
/// object named by its custom value 0.
const char* const kProbe = R"(
loads = (loads or 0) + 1
calls = calls or {}
local function note(what)
  local unit = InteractableObject:getCurrentTriggerUnit()
  local text = what .. " " .. InteractableObject:getCurrentObject():getCustomValue(3)
  if unit then text = text .. " " .. Unit.getCharacterLevel(unit) end
  calls[#calls + 1] = text
end
function Probe_onCreate() note("create") end
function Probe_onTurnBegin() note("turn") end
function Probe_onReward() note("reward") end
function Probe_checkCondition() note("condition") end
function Probe_onInteraction()
  note("interaction")
  local next = InteractableObject:getCurrentObject():getCustomValue(0)
  if next ~= "" then InteractableObject:getByName(next):activate() end
  note("after")
end
)";

class InteractableObjectScriptManagerTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    makeMap(6, 6);
    writeScript("Probe.lua", kProbe);
  }
  /// The callbacks run since the last call.
  std::string takeCalls() {
    // The `or {}` is needed because `calls` does not exist until a probe script has been loaded.
    const std::string calls = eval("table.concat(calls or {}, ';')");
    run("calls = {}");
    return calls;
  }
  // Custom value 3 carries the name, since the script's `note` reads it from there. With `create`
  // false the object joins the host without its `onCreate` callback.
  InteractableObject* probe(const std::string& name, bool create = true) {
    InteractableObjectData data = record("Probe.lua", name, 0, InteractableObject::kNormal);
    data.customValues[3] = name;
    return addObject(data, create);
  }
  // The unit has no side; the scripts look only at its character level.
  Unit* unitOfLevel(int level) {
    Unit* unit = addUnit(nullptr, 0, 0);
    unit->setCharacterLevel(level);
    return unit;
  }
};

TEST_F(InteractableObjectScriptManagerTest, CallbacksRunWithTheirObjectAndTriggerUnitCurrent) {
  InteractableObject* first = probe("first");
  InteractableObject* second = probe("second", false);
  EXPECT_EQ(takeCalls(), "create first");
  EXPECT_EQ(host->getObjects(), (std::vector<InteractableObject*>{first, second}));

  // An interaction that activates another object: that one runs inside, with the same unit.
  first->setCustomValue(0, "second");
  first->activate(unitOfLevel(3), kActivationMove);
  // The second object's interaction runs completely inside the first one's. The closing `after
  // first 3` shows that the outer object and its unit are current again once the inner call has
  // returned.
  EXPECT_EQ(takeCalls(), "interaction first 3;interaction second 3;after second 3;after first 3");
  EXPECT_EQ(host->getCurrentObject(), nullptr);
  EXPECT_EQ(host->getCurrentTriggerUnit(), nullptr);

  // A reward outside an interaction has no trigger unit.
  second->setState(InteractableObject::kTriggered);
  EXPECT_EQ(takeCalls(), "reward second");
  // One entry for each of the two interactions; the reward adds none.
  EXPECT_EQ(services.interactions, (Log{"Probe.lua", "Probe.lua"}));
}

TEST_F(InteractableObjectScriptManagerTest, TurnsBeginForTheObjectsOfTheSideWhoseTurnStarts) {
  Player* red = addPlayer("red", false);
  InteractableObject* redObject = probe("red one", false);
  probe("blue one", false)->setFactionId("blue");
  probe("no side", false);
  probe("red two", false)->setFactionId("red");
  // The side is set last, yet `red one` is still called first: the callbacks follow the order in
  // which the objects joined the host, not the order in which they got their side.
  redObject->setFactionId("red");
  const PlayerMessage turn(kMsgTurnStarted, 0, 0, red);
  bus->dispatch(&turn);
  EXPECT_EQ(takeCalls(), "turn red one;turn red two");
  // The same message with 1 as its first value begins no turn for the scripts.
  const PlayerMessage replayed(kMsgTurnStarted, 1, 0, red);
  bus->dispatch(&replayed);
  EXPECT_EQ(takeCalls(), "");
}

TEST_F(InteractableObjectScriptManagerTest, ConditionsRunOnceInTheUpdateAfterAnyChange) {
  InteractableObject* first = probe("first", false);
  InteractableObject* second = probe("second", false);
  // Newly added objects count as a change, so the first update already runs their conditions and
  // the second finds nothing to do.
  host->update(0);
  EXPECT_EQ(takeCalls(), "condition first;condition second");
  host->update(0);
  EXPECT_EQ(takeCalls(), "");
  // Four triggers and one flag change before the update still give a single condition call for
  // each object.
  for (int i = 0; i < 3; ++i) first->trigger();
  second->trigger();
  const CustomValuesMessage<std::string, bool> flag(kMsgGlobalKeyChanged, "bridge", true);
  bus->dispatch(&flag);
  // Posted messages have to arrive before the update, or the changes they announce would be
  // counted for a later one.
  deliverPosted();
  // Drops whatever was noted until now, so the check below sees the update's calls alone.
  run("calls = {}");
  host->update(0);
  EXPECT_EQ(takeCalls(), "condition first;condition second");
}

TEST_F(InteractableObjectScriptManagerTest, CanInteractIsTheScriptsAnswerAndTrueWithoutOne) {
  writeScript("Gate.lua", R"(
function Gate_canInteract()
  local unit = InteractableObject:getCurrentTriggerUnit()
  if broken then error("hinge") end
  return open and (unit == nil or Unit.getCharacterLevel(unit) > 2)
end
)");
  // An empty script defines no `canInteract`, and an object without that callback can be used by
  // anyone.
  writeScript("TrapOrReward.lua", "");
  InteractableObject* gate = addObject(record("Gate.lua", "gate"));
  InteractableObject* plain = addObject(record("TrapOrReward.lua", "chest"));
  EXPECT_TRUE(host->callCanInteract(plain));
  // `open` is not set yet, so the Lua expression yields nil, which counts as false.
  EXPECT_FALSE(host->callCanInteract(gate));
  run("open = true");
  EXPECT_TRUE(host->callCanInteract(gate));
  // The script asks for more than level 2, so 2 is refused and 3 is accepted.
  EXPECT_FALSE(host->callCanInteractWithUnit(unitOfLevel(2), gate));
  EXPECT_TRUE(host->callCanInteractWithUnit(unitOfLevel(3), gate));
  EXPECT_EQ(host->getCurrentTriggerUnit(), nullptr);

  // A failing callback counts as true, logged, or handed to the scripts' error handler.
  run("broken = true");
  const std::string logged = captureStdout([&] { EXPECT_TRUE(host->callCanInteract(gate)); });
  EXPECT_NE(logged.find("LUA ERROR in 'Gate_canInteract': "), std::string::npos) << logged;
  EXPECT_NE(logged.find("hinge"), std::string::npos) << logged;
  // Once this global function exists, the error text goes to it and is no longer printed; the
  // answer is still true.
  run("function __ERROR_HANDLER__(message) handled = message return message end");
  const std::string quiet = captureStdout([&] { EXPECT_TRUE(host->callCanInteract(gate)); });
  EXPECT_EQ(quiet.find("LUA ERROR"), std::string::npos) << quiet;
  EXPECT_NE(eval("handled").find("hinge"), std::string::npos);
  // Each call has to leave the Lua stack as it found it, the failing ones included.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(InteractableObjectScriptManagerTest, EveryObjectLoadsItsScriptAndEachRootJoinsTheSearchPathOnce) {
  const std::string before = packagePath();
  probe("first");
  const std::string withRoot = packagePath();
  EXPECT_EQ(withRoot, before + ";" + m_folder.file("scripts") + "/?.lua");
  for (int i = 0; i < 50; ++i) probe("more");
  for (int i = 0; i < 50; ++i) announce(createGoldDropData(10));
  // The script is run anew for each object, even from the same file: one first probe and 50 more
  // make 51 loads.
  EXPECT_EQ(eval("loads"), "51");
  const std::string withBoth = packagePath();
  // The gold drops take their script from a second root, which joins the path once although 50
  // drops were announced.
  EXPECT_EQ(withBoth, withRoot + ";" + VORRAK_RESOURCE_DIR + "/?.lua");
  for (int i = 0; i < 5; ++i) announce(createGoldDropData(10));
  EXPECT_EQ(packagePath(), withBoth);
}

TEST_F(InteractableObjectScriptManagerTest, AScriptThatDoesNotLoadLeavesItsObjectWithoutCallbacks) {
  writeScript("Broken.lua", "function Broken_onCreate( oops");
  std::string output = captureStdout([&] { addObject(record("Broken.lua", "broken")); });
  EXPECT_EQ(host->getObjects().size(), 1u);
  // The object stays in the host's list despite the syntax error; calling a callback for it just
  // reports false.
  EXPECT_FALSE(host->executeInteractableLuaFunction(host->getObjects()[0], "onCreate"));
  output = captureStdout([&] { addObject(record("../Probe.lua", "outside")); });
  EXPECT_NE(output.find("not running 'lua/../Probe.lua'"), std::string::npos) << output;
  // The path leading out of the script folder was refused, so the probe script never ran and its
  // counter was never created.
  EXPECT_EQ(eval("loads"), "nil");
}

TEST_F(InteractableObjectScriptManagerTest, RemovedLevelObjectsAreRecordedOnceAndPendingOnesDisappearInTheUpdate) {
  InteractableObject* level = probe("level", false);
  InteractableObjectData data = record("Probe.lua", "twin");
  data.uniqueId = "ford:7";
  InteractableObject* twin = addObject(data, false);
  InteractableObject* drop = makeObject(record("Probe.lua", "drop"), true);
  announce(drop, false);
  level->remove();
  drop->remove();
  twin->remove();
  twin->remove();
  // Three objects were removed, one of them twice, but there are two entries: the drop leaves
  // none, and the repeated removal adds none.
  EXPECT_EQ(host->getRemovedObjectIds(), (std::vector<std::string>{"", "ford:7"}));
  EXPECT_TRUE(host->getObjects().empty());

  InteractableObject* leaving = probe("leaving", false);
  map->addMapObjectAt(1, 1, leaving);
  // The object is only marked here and stays listed until the next update takes it away.
  host->addPendingRemoval(leaving);
  EXPECT_EQ(host->getObjects().size(), 1u);
  host->update(0);
  EXPECT_TRUE(host->getObjects().empty());
  EXPECT_TRUE(host->getPendingRemovals().empty());
}

TEST_F(InteractableObjectScriptManagerTest, ASavedBattleRemovesTheRemovedAgainAndMakesTheDropsAgain) {
  // Builds the same three objects for both battles. The ids have to match, because the saved
  // states and removals are applied to the rebuilt objects by id.
  auto levelObjects = [this] {
    std::vector<InteractableObject*> made;
    for (const char* id : {"a", "b", "c"}) {
      InteractableObjectData data = record("Probe.lua", id, 1, 2, 1);
      data.uniqueId = id;
      data.customValues[3] = id;
      made.push_back(addObject(data, false));
      map->addMapObjectAt(1, 1, made.back());
    }
    return made;
  };
  std::vector<InteractableObject*> before = levelObjects();
  before[0]->setState(InteractableObject::kTriggered);
  before[0]->setCustomValue(1, "opened");
  before[2]->remove();
  InteractableObject* gold = createGoldDropData(350);
  gold->setTilePosition(4, 5);
  announce(gold, false);
  DataChunk* saved = host->toDataChunk();
  // Retained because the record is still needed after the host that wrote it has been destroyed.
  saved->retain();
  // The children are a, b and the gold drop. The removed c is kept only as an id in the removal
  // list.
  EXPECT_EQ(saved->getChildCount(), 3u);

  // A new battle from the save: the map builds its level objects, the host restores the rest.
  InteractableObjectScriptManager::destroy();
  // This works only after the old host is destroyed, since `create` returns an existing host
  // instead of making a new one.
  host = InteractableObjectScriptManager::create(nullptr);
  // The level objects have to exist before the record is loaded, because loading changes or
  // removes them and makes only the drops itself.
  std::vector<InteractableObject*> after = levelObjects();
  run("calls = {}");
  ASSERT_TRUE(host->loadFromDataChunk(*saved));
  saved->release();

  EXPECT_EQ(host->getRemovedObjectIds(), (std::vector<std::string>{"c"}));
  EXPECT_EQ(after[2]->getParent(), nullptr);
  EXPECT_EQ(after[0]->getState(), InteractableObject::kTriggered);
  EXPECT_TRUE(after[0]->isRewarded());
  // An object restored as triggered has lost its activation component, so a unit's move cannot set
  // it off again.
  EXPECT_EQ(after[0]->getComponent("move_activation_component"), nullptr);
  EXPECT_EQ(after[0]->getCustomValue(1), "opened");
  EXPECT_EQ(after[1]->getState(), InteractableObject::kNormal);
  // The map makes the drop again (234) and it joins the host after the level objects.
  ASSERT_EQ(host->getObjects().size(), 3u);
  EXPECT_EQ(host->getObjects()[0], after[0]);
  EXPECT_EQ(host->getObjects()[1], after[1]);
  InteractableObject* drop = host->getObjects()[2];
  EXPECT_TRUE(drop->isCreatedAtRunTime());
  EXPECT_EQ(drop->getParent(), map);
  EXPECT_EQ(drop->getLootKind(), InteractableObject::kGoldLoot);
  EXPECT_EQ(drop->getCustomValue(0), "350");
  EXPECT_EQ(drop->getTilePosition(), (Coordinate{4, 5}));
  // Loading runs no callbacks: the restored triggered state does not hand out its reward a second
  // time.
  EXPECT_EQ(takeCalls(), "");

  // Returning to a recorded state takes the run-time objects away before the map makes them again.
  drop->retain();
  ASSERT_TRUE(host->restoreFromDataChunk(*host->toDataChunk()));
  // The extra reference keeps the old drop readable after the host has let go of it. The drop at
  // index 2 below is a newly made one.
  EXPECT_EQ(drop->getParent(), nullptr);
  drop->release();
  ASSERT_EQ(host->getObjects().size(), 3u);
  EXPECT_EQ(host->getObjects()[2]->getCustomValue(0), "350");
}

TEST_F(InteractableObjectScriptManagerTest, ADamagedRemovalListIsRefusedAndChangesNothing) {
  InteractableObjectData data = record("Probe.lua", "a");
  data.uniqueId = "a";
  InteractableObject* object = addObject(data, false);
  struct Case {
    const char* name;
    std::string payload;
  };
  std::string huge(4, '\x7f');
  // The bytes announce two ids, give the first with length 1 as `a`, and stop after two of the
  // four bytes of the next length: 4 + 4 + 1 + 2 = 11. The size is passed explicitly because the
  // text contains zero bytes.
  std::string cut = std::string("\0\0\0\2\0\0\0\1a\0\0", 11);
  for (const Case& c : {Case{"huge count", huge}, Case{"negative count", std::string("\xff\xff\xff\xff", 4)},
                        Case{"cut in the ids", cut}, Case{"no count", std::string("\0\0", 2)}}) {
    SCOPED_TRACE(c.name);
    DataChunk* chunk = DataChunk::create(kInteractableScriptsChunk, 2);
    chunk->setPayload(c.payload);
    const std::string output = captureStdout([&] { EXPECT_FALSE(host->loadFromDataChunk(*chunk)); });
    EXPECT_NE(output.find("InteractableObjectScriptManager: refused a script record"), std::string::npos) << output;
    // The cut list names `a`, the id of this very object, before it breaks off. That the object is
    // still here shows that the list is read to its end before any removal is applied.
    EXPECT_EQ(host->getObjects(), std::vector<InteractableObject*>{object});
    EXPECT_TRUE(host->getRemovedObjectIds().empty());
  }
  // A version-0 record holds no list; its children still apply.
  DataChunk* old = DataChunk::create(kInteractableScriptsChunk, 0);
  // The state is set only to write it into the child record, then set back, so that the load has
  // something to change.
  object->setState(InteractableObject::kTriggered);
  old->addChild(object->toDataChunk());
  object->setState(InteractableObject::kNormal);
  EXPECT_TRUE(host->loadFromDataChunk(*old));
  EXPECT_EQ(object->getState(), InteractableObject::kTriggered);
}

TEST_F(InteractableObjectScriptManagerTest, TheMapAndItsInputFindTheObjectsOnTheirTiles) {
  InteractableObject* wide = probe("wide", false);
  // The footprint is relative to the object's tile: placed on (2, 2), it covers (2, 2) and (3, 2).
  wide->setFootprint({{0, 0}, {1, 0}});
  wide->setTilePosition(2, 2);
  InteractableObject* small = probe("small", false);
  small->setTilePosition(3, 2);
  // Both objects cover this tile, and the host returns the one that joined first. The tile's own
  // search below finds only the object whose position is exactly that tile, not one that merely
  // reaches over it.
  EXPECT_EQ(host->findObjectAtTile({3, 2}), wide);
  EXPECT_EQ(host->findObjectAtTile({4, 2}), nullptr);
  EXPECT_EQ(tile(3, 2)->findInteractablesOnTile(), std::vector<InteractableObject*>{small});
  EXPECT_TRUE(tile(2, 2)->isOccupied());
  EXPECT_TRUE(tile(3, 2)->isOccupied());
  EXPECT_FALSE(tile(4, 2)->isOccupied());
  EXPECT_TRUE(MapInputServices::get().hasInteractableAt({3, 2}));
  EXPECT_FALSE(MapInputServices::get().hasInteractableAt({1, 1}));
  EXPECT_EQ(host->findObjectsByName("small"), std::vector<InteractableObject*>{small});
}

// A planning step on a worker asks whether objects cover tiles while the main thread adds and
// drops objects (growing and shrinking the host's list under the worker's feet): on its thread
// it reads the tiles taken as the step began.
TEST_F(InteractableObjectScriptManagerTest, AWorkerReadsTheObjectTilesTakenWhenItsStepBegan) {
  InteractableObject* crate = probe("crate", false);
  crate->setTilePosition(2, 2);
  const std::set<Coordinate> taken = HexTile::collectObjectTiles();
  EXPECT_EQ(taken, (std::set<Coordinate>{{2, 2}}));
  // Only this flag is shared while both threads run. The two counters belong to the worker until
  // it has been joined.
  std::atomic<bool> mainDone{false};
  int answers = 0;
  int wrong = 0;
  std::thread worker([&] {
    // The scope is opened inside the worker, so it applies to that thread alone. It holds a
    // pointer to `taken`, which has to outlive it.
    const HexTile::ObjectTilesScope scope(&taken);
    // Goes on until the main thread is finished and at least 1000 answers have been given, so the
    // reads overlap the changes even when one side is quick.
    while (!mainDone || answers < 1000) {
      // Counts an error when the crate's tile looks free or a barrel shows up on (4, 2), as
      // neither agrees with the tiles taken at the start.
      wrong += tile(2, 2)->isOccupied() && !tile(4, 2)->isOccupied() ? 0 : 1;
      ++answers;
    }
  });
  for (int i = 0; i < 40; ++i) {
    InteractableObject* barrel = probe("barrel", false);
    barrel->setTilePosition(4, 2);
    // Every second barrel is dropped again, which makes the list shrink as well as grow. Of the
    // 40, 20 stay on (4, 2), so that tile is occupied at the end.
    if (i % 2 == 0) host->forgetObject(barrel);
  }
  host->forgetObject(crate);
  mainDone = true;
  worker.join();
  EXPECT_EQ(wrong, 0);
  // The main thread reads the live list.
  EXPECT_FALSE(tile(2, 2)->isOccupied());
  EXPECT_TRUE(tile(4, 2)->isOccupied());
}

TEST_F(InteractableObjectScriptManagerTest, TheHostIsOnePerBattle) {
  EXPECT_EQ(InteractableObjectScriptManager::getInstance(), host);
  EXPECT_EQ(InteractableObjectScriptManager::create(nullptr), host);
  InteractableObjectScriptManager::destroy();
  EXPECT_EQ(InteractableObjectScriptManager::getInstance(), nullptr);
  // Destroying again when there is no host does nothing.
  InteractableObjectScriptManager::destroy();
  // The fixture's pointer would otherwise still refer to the destroyed host.
  host = nullptr;
}

}  // namespace
}  // namespace vorrak::test

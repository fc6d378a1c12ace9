/*
 * Checks how units enter and leave a battle: which components they get and in what order, their
 * first values, owner and skin, supply and landing on base tiles, and what removal announces. Most
 * tests spawn onto the fixture's map and read the unit afterwards; display units and the spawn
 * pool are tried without the map. Probes can stand in for the components that come from installed
 * makers, so that a unit's whole component list can be compared as a list of words. The last test
 * ends a battle and asks whether its objects were freed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "GxDirector.h"
#include "GxSanitizerSupport.h"
#include "UnitTestSupport.h"
#include "abilities/AbilityComponent.h"
#include "abilities/AbilityTargetComponent.h"
#include "abilities/AbstractAttackable.h"
#include "battle/HandleNewMapSelection.h"
#include "battle/InteractionRange.h"
#include "core/RandomGenerator.h"
#include "input/GxTouchDispatcher.h"
#include "map/CalculateSightRange.h"
#include "map/ReorderComponent.h"
#include "sound/DeathSound.h"
#include "sound/UnitSoundComponent.h"
#include "units/AirplaneAnimation.h"
#include "units/AirplaneComponent.h"
#include "units/EmpathyComponent.h"
#include "units/SupplyComponent.h"
#include "units/UnitDeath.h"
#include "units/UnitInfluenceComponent.h"
#include "units/UnitMovement.h"
#include "units/UnitPeriodicEffects.h"

namespace vorrak::test {
namespace {

/// A component made by an installed maker; its name says which slot made it. With a log it
/// writes down the unit's task 1.
class SlotProbe : public Component {
 public:
  // The probe comes back autoreleased, so whoever asked for it must take hold of it before the
  // pool drains. It registers for the spawn task only when it has a log.
  static Component* make(Unit* unit, int id, const char* name, Log* log = nullptr) {
    auto* probe = new SlotProbe();
    probe->init(unit, id, name);
    probe->m_log = log;
    if (log) unit->registerTaskHandler(OBJECT_TASK_UNIT_SPAWNED, probe);
    return gx::gxAutorelease(probe);
  }
  // Uses the log unchecked, because a probe without one was never registered for a task.
  void handleTask(const TaskData& task) override { m_log->push_back("task " + std::to_string(task.getType())); }

 private:
  Log* m_log = nullptr;
};

/// Makes every slot as a probe named after it, with id 0; the HUD's probe logs its tasks when
/// given a log.
class ProbeMakers : public UnitComponentMakers {
 public:
  // Whatever slot is asked for, other than the HUD, gets the name "effects". Both kinds have id 0,
  // so their place among other components of id 0 depends on when the factory adds them.
  Component* make(UnitComponentSlot slot, Unit* unit) override {
    if (slot == UnitComponentSlot::kHud) return SlotProbe::make(unit, 0, "hud", hudLog);
    return SlotProbe::make(unit, 0, "effects");
  }

  Log* hudLog = nullptr;
};

/// What a unit's component is, in the words of the factory's order.
std::string label(Component* component) {
  // Tested first because a probe's own name is its label. In this chain the first match wins, so a
  // class that derives from another one listed here has to stand before it.
  if (dynamic_cast<SlotProbe*>(component)) return component->getName();
  if (dynamic_cast<CalculateSightRange*>(component)) return "sight";
  if (dynamic_cast<UnitPeriodicEffects*>(component)) return "periodic";
  if (dynamic_cast<UnitMovement*>(component)) return "movement";
  if (dynamic_cast<SupplyComponent*>(component)) return "supply";
  if (dynamic_cast<TransportComponent*>(component)) return "transport";
  if (dynamic_cast<AirplaneComponent*>(component)) return "airplane";
  if (dynamic_cast<EmpathyComponent*>(component)) return "empathy";
  if (dynamic_cast<UnitInfluenceComponent*>(component)) return "influence";
  if (dynamic_cast<AirplaneAnimation*>(component)) return "airplane animation";
  if (dynamic_cast<UnitSoundComponent*>(component)) return "sounds";
  if (dynamic_cast<AbstractAttackable*>(component)) return "attackable";
  if (dynamic_cast<AbilityComponent*>(component)) return "ability";
  if (dynamic_cast<AbilityTargetComponent*>(component)) return "ability target";
  if (dynamic_cast<DeathSound*>(component)) return "death sound";
  if (dynamic_cast<UnitDeath*>(component)) return "death";
  if (dynamic_cast<UnitSelection*>(component)) return "selection";
  if (dynamic_cast<ReorderComponent*>(component)) return "reorder";
  if (dynamic_cast<InteractionRange*>(component)) return "interaction range";
  if (dynamic_cast<HandleNewMapSelection*>(component)) return "map selection";
  // An unlisted component shows up as a question mark and breaks the comparison instead of being
  // passed over.
  return "?";
}

Log componentsOf(Unit* unit) {
  Log labels;
  for (Component* component : unit->getComponents()) labels.push_back(label(component));
  return labels;
}

class UnitFactoryTest : public UnitBattleTest {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    seatSides();
  }
  /// Every slot made by a probe named after it.
  void installProbes() { probesScope.emplace(&probes); }

  // Declared before the scope and therefore destroyed after it, so the installed makers stay alive
  // for as long as they are installed.
  ProbeMakers probes;
  std::optional<ServiceScope<UnitComponentMakers>> probesScope;
};

// The HUD probe, the bus receiver and the test itself write into one log, which puts the spawn
// task, the announcement and the return of the call in a single order.
TEST_F(UnitFactoryTest, ASpawnedUnitHasItsComponentsInOrderThenHearsTask1AndIsAnnouncedAtOnce) {
  installProbes();
  Log log;
  RecordingReceiver announcements(&log, "msg");
  bus->addReceiver(&announcements, kMsgUnitCreated, 0);
  // The HUD hears task 1 among the unit's components.
  probes.hudLog = &log;

  Unit* soldier = spawn(kSoldierUnit, 2, 3);
  log.push_back("returned");
  // Done before the assertion below, which leaves the test when it fails and would otherwise leave
  // the bus pointing at a dead receiver.
  bus->removeReceiver(&announcements);

  ASSERT_NE(soldier, nullptr);
  // Components run in id order, equal ids in the order the factory added them.
  EXPECT_EQ(componentsOf(soldier),
            (Log{"periodic", "movement", "hud", "empathy", "influence", "sounds", "attackable", "ability",
                 "ability target", "effects", "death sound", "death", "selection", "reorder", "sight",
                 "interaction range", "map selection"}));
  EXPECT_EQ(log, (Log{"task 1", "msg:25", "returned"}));
  // Index 12 is "selection" in the list above, counted from 0, so the lookup by name and the order
  // agree.
  EXPECT_EQ(soldier->getComponent("unit_selection"), soldier->getComponents()[12]);
  EXPECT_EQ(soldier->getComponent("ability_component"), soldier->getAbilityComponent());
  EXPECT_NE(soldier->getComponent("sounds-and-vocals"), nullptr);
  EXPECT_NE(soldier->getComponent("empathy"), nullptr);

  EXPECT_EQ(Unit::findById(soldier->getActorId()), soldier);
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{2, 3}));
  EXPECT_EQ(soldier->getName(), "u" + std::to_string(soldier->getActorId()));
  EXPECT_EQ(soldier->getContext()->getInt(kKeyUnitInteractionMode), -1);
  EXPECT_FLOAT_EQ(soldier->getRotation(), -8.0f);
  EXPECT_EQ(soldier->getHealth(), 40);
  EXPECT_EQ(soldier->getAP(), 2);
  ASSERT_EQ(soldier->getAbilityProgressList().size(), 2u);
  EXPECT_EQ(soldier->getAbilityProgressList()[1].getAbilityId(), "B");
  EXPECT_EQ(soldier->getAbilityProgressList()[1].getLevel(), 1);
  EXPECT_TRUE(tile(2, 3)->hasUnit(soldier)) << "the map's answer to 25 put it on its tile";
}

TEST_F(UnitFactoryTest, BuildingsStandStillAndServeTheSupplyBasesWithinTwoTiles) {
  std::vector<int32_t> types(80, kPlain);
  // Tiles are stored column by column with 8 to a column: (5, 4) is entry 44 of the 80 and (7, 4)
  // is entry 60.
  const auto at = [](int x, int y) { return static_cast<size_t>(x * 8 + y); };
  types[at(5, 4)] = kSupplyBase;  // one step from (4, 4)
  types[at(7, 4)] = kSupplyBase;  // three steps
  makeMap(10, 8, types);
  Unit* tower = spawn(kTowerUnit, 4, 4);
  Unit* soldier = spawn(kSoldierUnit, 1, 1);

  EXPECT_EQ(tower->getComponent("supply"), tower->getSupplyComponent());
  ASSERT_NE(tower->getSupplyComponent(), nullptr);
  // The base three steps away is left out; only the neighbour is served.
  EXPECT_EQ(tower->getSupplyComponent()->getTiles(), (std::vector<HexTile*>{tile(5, 4)}));
  EXPECT_EQ(tower->getSupplyComponent()->getSupply(), 5) << "refilled";
  const Log towerParts = componentsOf(tower);
  // The soldier's list in the first test has "movement"; a building's has none.
  EXPECT_EQ(std::count(towerParts.begin(), towerParts.end(), "movement"), 0);
  EXPECT_EQ(tower->getMapRepresentation()->getMapLayer(), 7);
  EXPECT_EQ(tower->getMapRepresentation()->getLayerOrder(), 2);
  EXPECT_EQ(soldier->getMapRepresentation()->getLayerOrder(), 5);
  EXPECT_EQ(soldier->getSupplyComponent(), nullptr);
}

TEST_F(UnitFactoryTest, AnAirplaneStartsLandedOnlyOnASupplyBase) {
  std::vector<int32_t> types(80, kPlain);
  // Entry 27 is tile (3, 3), where the first plane spawns. The second one spawns over plain ground
  // at (6, 3).
  types[3 * 8 + 3] = kSupplyBase;
  makeMap(10, 8, types);
  Unit* landed = spawn(kPlaneUnit, 3, 3);
  Unit* flying = spawn(kPlaneUnit, 6, 3);
  ASSERT_NE(landed->getAirplaneComponent(), nullptr);
  EXPECT_EQ(landed->getComponent("airplane"), landed->getAirplaneComponent());
  EXPECT_TRUE(landed->getAirplaneComponent()->isLanded());
  EXPECT_FALSE(flying->getAirplaneComponent()->isLanded());
  EXPECT_EQ(flying->getAirplaneComponent()->getFuel(), 3) << "its action points";
  EXPECT_NE(dynamic_cast<AirplaneAnimation*>(landed->getComponent("airplane_animation")), nullptr);
  EXPECT_EQ(landed->getComponents().back(), landed->getComponent("airplane_animation")) << "id 2 comes last";
}

// A given seat beats a given faction, and -1 means that no seat was given. The faction is then
// used, or the definition's own when the text is empty. A seat or a faction that nobody has leaves
// the unit without an owner.
TEST_F(UnitFactoryTest, TheOwnerIsTheListedPlayerOrTheFirstOfTheFaction) {
  struct Case {
    const char* name;
    int playerIndex;
    const char* faction;
    int owner;  // index into players, -1 none
  };
  const Case cases[] = {
      {"the definition's faction", -1, "", 0},
      {"a faction given", -1, "blue", 1},
      {"a seat given", 1, "red", 1},
      {"a faction nobody has", -1, "green", -1},
      {"a seat nobody has", 5, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit* unit = spawn(kSoldierUnit, 1, 1, c.playerIndex, c.faction);
    EXPECT_EQ(unit->getPlayer(), c.owner < 0 ? nullptr : players[static_cast<size_t>(c.owner)]);
    // Units from earlier cases still belong to the players, so the new one is looked for at the
    // end of the list.
    if (c.owner >= 0) EXPECT_TRUE(players[static_cast<size_t>(c.owner)]->getOwnedUnits().back() == unit);
  }
}

TEST_F(UnitFactoryTest, AnEmptySkinIsOneOfTheDefinitionsSkinsOrStandard) {
  // A reference into the level's store, so changes to the skins take effect in the spawns that
  // follow.
  UnitData& soldier = levelStores().units[kSoldierUnit];
  soldier.skeletonPath = "units/missing/soldier.json";  // loads no visual; the skin is chosen all the same
  soldier.skins = {"red", "green", "blue"};
  // A copy of the global generator taken before the spawn, so drawing from it foretells the
  // factory's draw without moving the real one. With three skins the range is 0 to 2, and a draw
  // of 1 means "green".
  RandomGenerator expected = RandomGenerator::getGlobal();
  const int drawn = expected.nextIntInRange(0, 2);
  Unit* skinned = spawn(kSoldierUnit, 1, 1);
  EXPECT_EQ(skinned->getSkin(), soldier.skins[static_cast<size_t>(drawn)]);
  // Equal states mean that the spawn drew exactly as often as the copy did.
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), expected.getState()) << "one draw";
  EXPECT_EQ(spawn(kSoldierUnit, 1, 2, -1, "", "gold")->getSkin(), "gold");
  soldier.skins.clear();
  EXPECT_EQ(spawn(kSoldierUnit, 1, 3)->getSkin(), "standard");
  EXPECT_EQ(skinned->getVisualComponent(), nullptr);
}

// Both ways of removing a unit send task 2 first and then a message: 26 for an ordinary removal,
// 28 for one from a replay. The shared log shows the order.
TEST_F(UnitFactoryTest, ARemovedUnitLeavesItsTilesAndIsAnnouncedAfterTask2) {
  Unit* soldier = spawn(kSoldierUnit, 2, 2);
  Unit* tower = spawn(kTowerUnit, 5, 5);
  Log log;
  TaskRecorder::attach(soldier, &log, {OBJECT_TASK_UNIT_REMOVED});
  TaskRecorder::attach(tower, &log, {OBJECT_TASK_UNIT_REMOVED});
  RecordingReceiver removals(&log, "msg");
  bus->addReceiver(&removals, kMsgUnitRemoved, 0);
  bus->addReceiver(&removals, kMsgUnitWithdrawn, 0);
  gx::GxTouchDispatcher* touches = director->getTouchDispatcher();
  // Switched off beforehand, so that finding it on after the removal proves that the removal did
  // it.
  touches->setDispatchEvents(false);
  // Read now, because the unit should not be asked for anything once it has been removed.
  const int id = soldier->getActorId();

  UnitFactory::getInstance()->removeUnit(soldier);
  EXPECT_EQ(log, (Log{"task 2 0 0", "msg:26"}));
  EXPECT_TRUE(touches->isDispatchEvents());
  EXPECT_EQ(Unit::findById(id), nullptr);
  EXPECT_FALSE(tile(2, 2)->hasUnits()) << "no ghost stays behind";
  log.clear();
  UnitFactory::getInstance()->removeUnitFromReplay(tower);
  EXPECT_EQ(log, (Log{"task 2 0 0", "msg:28"}));
  EXPECT_FALSE(tile(5, 5)->hasUnits());
  bus->removeReceiver(&removals);
  // The battle's unit list is looked at only after the posted messages have been handled.
  deliverPosted();
  EXPECT_TRUE(UnitFactory::getInstance()->getBattleUnits().empty());
}

// The progress passed in replaces the definition's entry for the same ability: "B" shows level 3,
// while the other ability keeps level 1 and the list still has two entries.
TEST_F(UnitFactoryTest, ADisplayUnitHasStatsAndTheKnownAbilitiesButNoMapOrComponents) {
  AbilityProgress learned("B");
  learned.setLevel(3);
  Unit* display = UnitFactory::getInstance()->createDisplayUnit(levelStores().units[kSoldierUnit], {learned});
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->getDataIndex(), kSoldierUnit);
  EXPECT_EQ(display->getHealth(), 40);
  ASSERT_EQ(display->getAbilityProgressList().size(), 2u);
  EXPECT_EQ(display->getAbilityProgressList()[0].getLevel(), 1);
  EXPECT_EQ(display->getAbilityProgressList()[1].getLevel(), 3);
  EXPECT_EQ(display->getMapRepresentation(), nullptr);
  EXPECT_EQ(display->getHexMap(), nullptr);
  EXPECT_TRUE(display->getComponents().empty());
  EXPECT_EQ(display->getContext()->getInt(kKeyUnitInteractionMode), -1);
}

// A pooled unit may be handed out only when the spawn pool has the last reference to it. The held
// unit was added first, so a plain first-in choice would return the wrong one.
TEST_F(UnitFactoryTest, ThePoolGivesOnlyAUnitNothingElseHolds) {
  UnitSpawnPool* pool = UnitSpawnPool::create();
  // The spawn pool is autoreleased too and would not survive the drain below without this.
  pool->retain();
  EXPECT_EQ(pool->take(kSoldierUnit), nullptr);
  Unit* held = Unit::create(false);
  Unit* free = Unit::create(false);
  pool->add(kSoldierUnit, held);
  pool->add(kSoldierUnit, free);
  held->retain();  // someone else keeps this one
  // Until the drain, the autorelease pool still has a reference to both units, and neither would
  // count as free.
  drainPool();
  EXPECT_EQ(pool->take(kSoldierUnit), free);
  // Units are kept by definition index, so a soldier is not given out for a tower.
  EXPECT_EQ(pool->take(kTowerUnit), nullptr);
  held->release();
  pool->release();
}

class UnitFactoryLeakTest : public UnitFactoryTest {};

// Plays a little of a battle, ends it step by step, and then checks five addresses. A reference
// cycle or a forgotten release would keep at least one of these objects alive.
TEST_F(UnitFactoryLeakTest, NothingOfABattleOutlivesItsEnd) {
  if (!gxtest::kHasAddressSanitizer) GTEST_SKIP() << "telling freed objects apart needs AddressSanitizer";
  Unit* soldier = spawn(kSoldierUnit, 2, 2);
  Unit* tower = spawn(kTowerUnit, 6, 5);
  setActive(red);
  // The tap comes from the active side, so whatever the selection takes hold of has to be let go
  // of as well.
  soldier->executeTask(TaskData(OBJECT_TASK_TAP));
  Component* selection = soldier->getComponent("unit_selection");
  // Index 1 is the movement, as in the order checked by the first test.
  Component* movement = soldier->getComponents()[1];
  // The address is kept here because the fixture lets go of its map before the check.
  HexMap* battleMap = map;
  deliverPosted();

  // The battle ends as the scene ends it: the map is cleaned up and let go, then the players.
  dropMap();
  for (Player* player : players) player->release();
  // Leaves no pointers to the released players in the fixture.
  players.clear();
  Utility::resetBlackboard();
  // Autoreleased objects go only with the drain, so it has to come before the check.
  drainPool();
  deliverPosted();

  // By now these pointers serve as addresses only; the objects behind them must not be touched.
  for (const void* object : {static_cast<const void*>(soldier), static_cast<const void*>(tower),
                             static_cast<const void*>(battleMap), static_cast<const void*>(selection),
                             static_cast<const void*>(movement)}) {
    EXPECT_TRUE(gxtest::wasReleased(object));
  }
  EXPECT_TRUE(UnitFactory::getInstance()->getBattleUnits().empty());
}

}  // namespace
}  // namespace vorrak::test

/*
 * Checks the rules of a single unit: its resources and their limits, its life state, what blocks
 * its actions, its lookup by id and name, and its place on the map. Units are made from
 * definitions that the fixture fills in, with faked services answering for players and balance.
 * Results are read from the getters and from the tasks and messages recorded on the way. Some
 * tests change a definition after a unit was made, which shows what a unit reads anew and what it
 * has copied.
 */
#include "UnitTestSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameMessages.h"
#include "core/Context.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "map/HexTile.h"
#include "units/AirplaneComponent.h"
#include "units/ResourceMessage.h"
#include "units/SupplyComponent.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

// The floor is the fraction of the maximum of 40. At 0.25 it is 10, so 5 is raised to 10 and 30
// passes. At 1.5 it would be 60, but the maximum wins and 40 is stored.
TEST_F(UnitTest, HealthStaysBetweenTheFloorAndTheMaximum) {
  struct Row {
    const char* name;
    bool invincible;
    float fraction;
    std::vector<int> sets;  // health values set in turn
    std::vector<int> stored;
    // Landing exactly on the floor counts too: of the sets 5, 10 and 30 the first two are
    // announced.
    int floorMessages;  // 248s over all sets
  };
  const Row rows[] = {
      {"above the maximum", false, 0.0f, {50}, {40}, 0},
      {"invincible floor of a quarter", true, 0.25f, {5, 10, 30}, {10, 10, 30}, 2},
      {"a floor above the maximum loses to it", true, 1.5f, {20, 40}, {40, 40}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Unit* unit = makeUnit(0);
    unit->setInvincible(row.invincible);
    unit->setInvincibleFraction(row.fraction);
    // Made anew for each row, so the count starts from zero.
    UnitMessageLog messages(bus, {kMsgUnitAtHealthFloor});
    for (size_t i = 0; i < row.sets.size(); ++i) {
      unit->setResource(0, row.sets[i], unit);
      EXPECT_EQ(unit->getHealth(), row.stored[i]) << "set " << row.sets[i];
    }
    EXPECT_EQ(static_cast<int>(messages.entries.size()), row.floorMessages);
    EXPECT_TRUE(unit->isAlive());
  }
}

TEST_F(UnitTest, AnInvincibleUnitOfMaximumHundredNeverDropsBelowAQuarter) {
  Unit* unit = makeUnit(1);  // health 100
  unit->setInvincible(true);
  unit->setInvincibleFraction(0.25f);
  UnitMessageLog messages(bus, {kMsgUnitAtHealthFloor, kMsgResourceChanged});
  unit->setResource(0, -40, unit);
  unit->setResource(0, 25, unit);  // unchanged, still announced
  unit->setResource(0, 26, unit);
  EXPECT_EQ(unit->getHealth(), 26);
  // The floor is 25. The second set changes nothing and so sends no 72, yet still reports the
  // floor. The third lies one point above it and sends just the change.
  EXPECT_EQ(messages.entries, (Log{"72 0 100>25", "248 0", "248 0", "72 0 25>26"}));
  EXPECT_TRUE(unit->isAlive());
}

// Follows a lethal value through the whole death: the stored health, the life state, the death
// count and the order of tasks and messages.
TEST_F(UnitTest, HealthSetBelowZeroStoresZeroAndKillsTheUnit) {
  Unit* unit = makeUnit(0);
  Log tasks;
  TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_VALUES_CHANGED, OBJECT_TASK_UNIT_DIED, OBJECT_TASK_MOVEMENT_RANGE});
  UnitMessageLog messages(bus, {kMsgResourceChanged, kMsgUnitKilled});
  unit->setResource(0, -5, unit);
  EXPECT_EQ(unit->getHealth(), 0);
  EXPECT_FALSE(unit->isAlive());
  EXPECT_FALSE(unit->isPresent());
  // Health is stored twice on the way, but the death is counted once.
  EXPECT_EQ(unit->getDeathCount(), 1);
  // The death stores health 0 once more as it changes the life state.
  EXPECT_EQ(tasks, (Log{"task 21 0 0", "task 21 0 0", "task 18 0 0", "task 27 0 0"}));
  EXPECT_EQ(messages.entries, (Log{"72 0 40>0", "72 0 0>0", "66 0"}));
}

// Stats are truncated, so 40.9 gives a maximum of 40. Resource 5 keeps its maximum of 20 even with
// a stat of 99, and an index that is no resource gives 0, although stat 6 itself has a value.
TEST_F(UnitTest, MaximaComeFromTheStatsExceptForMovementPoints) {
  Unit* unit = makeUnit(0);
  unit->setStat(0, 40.9f);
  unit->setStat(5, 99.0f);
  EXPECT_EQ(unit->getMaxResource(0), 40);
  EXPECT_EQ(unit->getMaxResource(5), 20);
  EXPECT_EQ(unit->getMaxResource(6), 0);
  EXPECT_EQ(unit->getMaxResource(-1), 0);
  EXPECT_EQ(unit->getMaxResource(3), 0);  // no formula

  unit->storeResource(2, 15);  // mana above its maximum of 10
  // The rate is held between 0 and 1: 15 of 10 would be 1.5, and -1 of 10 would be negative.
  EXPECT_FLOAT_EQ(unit->getResourceRate(2), 1.0f);
  unit->storeResource(2, -1);
  EXPECT_FLOAT_EQ(unit->getResourceRate(2), 0.0f);
  unit->storeResource(3, 4);  // no maximum
  // With a maximum of 0 the rate is defined as 0, which avoids a division by zero.
  EXPECT_FLOAT_EQ(unit->getResourceRate(3), 0.0f);
  unit->setHealth(10);
  // 10 of the truncated maximum 40, not of the stat 40.9.
  EXPECT_FLOAT_EQ(unit->getHealthRate(), 0.25f);
}

// Resource 5 drops from 7 to 0 although its maximum is 20. The others go to their maximum, which
// is 0 for those without a stat.
TEST_F(UnitTest, ResettingFillsEveryResourceButMovementPoints) {
  Unit* unit = makeUnit(0);
  unit->setResource(5, 7, unit);
  unit->setHealth(3);
  unit->resetResources(unit);
  EXPECT_EQ(unit->getResourceMap(), (std::map<int, int>{{0, 40}, {1, 2}, {2, 10}, {3, 0}, {4, 0}, {5, 0}}));
  EXPECT_TRUE(unit->isHealthFull());
  EXPECT_TRUE(unit->isManaFull());
}

TEST_F(UnitTest, SpendingNeedsEnoughAndCostsArePaidWholeOrNotAtAll) {
  Unit* unit = makeUnit(0);  // 2 action points, 10 mana
  // A refused payment leaves the balance as it was.
  EXPECT_FALSE(unit->spendAP(3));
  EXPECT_EQ(unit->getAP(), 2);
  EXPECT_TRUE(unit->spendMana(4));
  EXPECT_EQ(unit->getMana(), 6);
  EXPECT_FALSE(unit->canAfford({{1, 1}, {2, 7}}));
  // One action point would be there, but 7 mana are not with 6 left. The action points stay at 2,
  // so the whole cost is checked before the first part is taken.
  EXPECT_FALSE(unit->payCost({{1, 1}, {2, 7}}, unit));
  EXPECT_EQ(unit->getAP(), 2);
  EXPECT_FALSE(unit->canAfford({{3, 1}}));  // an absent resource counts as 0
  EXPECT_TRUE(unit->payCost({{1, 1}, {2, 6}}, unit));
  EXPECT_EQ(unit->getAP(), 1);
  EXPECT_EQ(unit->getMana(), 0);
}

// A lifetime of -1 stands for no limit and ignores changes. Otherwise the unit dies when the sum
// falls below 0: 1 - 1 leaves a living unit at 0, and the next step down kills it, with the stored
// lifetime staying at 0.
TEST_F(UnitTest, LifetimeRunsOutIntoDeath) {
  struct Row {
    int lifetime;
    int delta;
    int after;
    bool alive;
  };
  const Row rows[] = {{-1, -5, -1, true}, {0, -1, 0, false}, {1, -1, 0, true}, {2, 3, 5, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.lifetime) + " + " + std::to_string(row.delta));
    Unit* unit = makeUnit(0);
    unit->setLifetime(row.lifetime);
    unit->changeLifetime(row.delta);
    EXPECT_EQ(unit->getLifetime(), row.after);
    EXPECT_EQ(unit->isAlive(), row.alive);
    EXPECT_EQ(unit->getHealth(), row.alive ? 40 : 0);
  }
}

// Switching the state is not the same as dying: health goes to 0, but no death is counted and the
// unit stays present.
TEST_F(UnitTest, ChangingTheLifeStateSetsHealthWithoutDying) {
  Unit* unit = makeUnit(0);
  unit->changeState(0);
  EXPECT_EQ(unit->getHealth(), 0);
  EXPECT_EQ(unit->getDeathCount(), 0);
  EXPECT_TRUE(unit->isPresent());
  unit->changeState(1);
  // Coming alive with no health gives the least that a living unit can have. Health above 0, like
  // the 30 below, is left alone.
  EXPECT_EQ(unit->getHealth(), 1);
  unit->setHealth(30);
  unit->changeState(1);
  EXPECT_EQ(unit->getHealth(), 30);
}

// Each row sets a combination of bits and checks what it blocks. The last row, 3, joins bits 1 and
// 2: neither stops everything alone, but together they leave nothing to do.
TEST_F(UnitTest, StateBitsBlockCastingMovingAndActing) {
  struct Row {
    uint32_t flags;
    bool castingBlocked;
    bool movementBlocked;
    bool canAct;
    bool canMove;
  };
  // Bits: 1 shackled, 2 silenced, 4 stunned, 8 frozen.
  const Row rows[] = {{0, false, false, true, true}, {1, false, true, true, false}, {2, true, false, false, true},
                      {4, true, true, false, false}, {8, true, true, false, false}, {3, true, true, false, false}};
  Unit* unit = makeUnit(0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    unit->setBaseStateFlags(row.flags);
    unit->refreshEffects();
    EXPECT_EQ(unit->getStateFlags(), row.flags);
    EXPECT_EQ(unit->isCastingBlocked(), row.castingBlocked);
    EXPECT_EQ(unit->isMovementBlocked(), row.movementBlocked);
    EXPECT_EQ(unit->canAct(), row.canAct);
    EXPECT_EQ(unit->canMove(), row.canMove);
    // Acting and moving must both be possible: a shackled unit can still act and a silenced one
    // can still move, yet neither counts as having actions left.
    EXPECT_EQ(unit->hasActionsLeft(), row.flags == 0);
  }
}

// Takes away one condition at a time, so that each refusal has a single cause.
TEST_F(UnitTest, MovingNeedsMovementPointsManaAndNoSupplyDuty) {
  Unit* knight = makeUnit(0);
  EXPECT_TRUE(knight->canMove());
  knight->setResource(2, 0, knight);  // the definition does not use mana
  EXPECT_TRUE(knight->canMove());
  // Changed in the shared definition after the unit was made. The unit answers differently at
  // once, so it looks this up anew.
  levelStores().units[0].usesMana = true;
  EXPECT_FALSE(knight->canMove());
  EXPECT_TRUE(knight->needsRefill(false));
  knight->setStat(5, 0.9f);
  // Fills the mana again, so that the movement stat is the one thing left to stop the unit.
  knight->resetMana();
  EXPECT_FALSE(knight->canMove());  // truncates to 0

  Unit* tower = makeUnit(1);
  // The tower's definition has no movement stat. With one it could move, so the refusal further
  // down comes from its supply duty.
  tower->setStat(5, 2.0f);
  EXPECT_TRUE(tower->canMove());
  SupplyComponent* supply = SupplyComponent::create(tower, 0, "supply");
  tower->addComponent(supply);
  // Adding the component to the unit does not replace this call, which gives the unit its direct
  // pointer to it.
  tower->setSupplyComponent(supply);
  EXPECT_TRUE(tower->usesSupply());
  EXPECT_FALSE(tower->canMove());
}

// Covers the sight of a living unit, of an airplane on the ground and in the air, and of a dead
// unit, whose sight depends on its owner.
TEST_F(UnitTest, SightIsTheTruncatedStatWidenedForAFlyingAirplane) {
  Player* human = makePlayer("human");
  Player* computer = makePlayer("computer");
  // The fake services take a player for a computer if listed here and for a human otherwise.
  services.aiPlayers.insert(computer);
  Unit* knight = makeUnit(0);  // stat 6 is 4.9
  EXPECT_EQ(knight->getSightRange(), 4);

  Unit* plane = makeUnit(2);
  plane->setStat(6, 4.9f);
  AirplaneComponent* airplane = AirplaneComponent::create(plane);
  plane->addComponent(airplane);
  plane->setAirplaneComponent(airplane);
  EXPECT_EQ(plane->getSightRange(), 4);  // landed
  airplane->setFlyingAtSpawn();
  EXPECT_EQ(plane->getSightRange(), 10);

  // From here on the knight is in the dead state: it sees nothing without an owner or for a
  // computer, but a human's keeps a sight of 1.
  knight->changeState(0);
  EXPECT_EQ(knight->getSightRange(), 0);  // no owner
  knight->setPlayer(computer, 0);
  EXPECT_EQ(knight->getSightRange(), 0);
  knight->setPlayer(human, 0);
  EXPECT_EQ(knight->getSightRange(), 1);
  // The definition gives a speed of 120, which the unit does not report in this state.
  EXPECT_EQ(knight->getMoveSpeed(), 0.0f);
}

// Ids start at 1 in a fresh registry, so the second unit has id 2. Searching for the empty name
// gives the units without a name, in the order of their ids.
TEST_F(UnitTest, UnitsAreFoundByIdAndNameUntilUnregistered) {
  Unit* first = makeUnit(0);
  Unit* second = makeUnit(0);
  Unit* named = makeUnit(0);
  named->setName("Hilda");
  Unit::registerUnit(first, Unit::nextUnitId());
  Unit::registerUnit(second, Unit::nextUnitId());
  Unit::registerUnit(named, Unit::nextUnitId());
  EXPECT_EQ(Unit::findById(2), second);
  EXPECT_EQ(ActorObject::findActor(2), second);
  EXPECT_EQ(Unit::findByName(""), (std::vector<Unit*>{first, second}));
  EXPECT_EQ(Unit::findByName("Hilda"), (std::vector<Unit*>{named}));
  Unit::unregisterUnit(2);
  EXPECT_EQ(Unit::findById(2), nullptr);
  EXPECT_EQ(ActorObject::findActor(2), nullptr);
  // Code that walks the registry therefore has to expect null entries.
  EXPECT_EQ(Unit::getRegistry().count(2), 1u);  // the entry stays, holding null
  EXPECT_EQ(Unit::findByName(""), (std::vector<Unit*>{first}));
  EXPECT_EQ(Unit::findById(99), nullptr);
}

TEST_F(UnitTest, NoUnitOfOneBattleIsFoundInTheNext) {
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) {
    // Left unretained on purpose: makeUnit would hold the unit until the end of the test, while
    // here clearing the pool must be able to destroy it.
    Unit* unit = Unit::create(false);
    ids.push_back(Unit::nextUnitId());
    // The actor registry is searched by this id, so it has to match the one the unit is registered
    // under.
    unit->setActorId(ids.back());
    Unit::registerUnit(unit, ids.back());
  }
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();  // the battle's units are destroyed
  for (int id : ids) {
    EXPECT_EQ(Unit::findById(id), nullptr);
    EXPECT_EQ(ActorObject::findActor(id), nullptr);
  }
  EXPECT_TRUE(Unit::findByName("").empty());
}

// The type name comes from the text table through the definition's key. The unit's own name is
// added in brackets just when it has one.
TEST_F(UnitTest, TheDescriptionBracketsTheNameWithoutBlanks) {
  Unit* unit = makeUnit(0);
  EXPECT_EQ(unit->getDescription(), "Knight");
  EXPECT_EQ(unit->getActorText(), "Knight");
  unit->setName("Bob");
  EXPECT_EQ(unit->getDescription(), "Knight[Bob]");
  EXPECT_EQ(unit->getActorName(), "Bob");
}

// Drops come from a generator of their own, so rolling them does not shift the random numbers of
// the rest of the battle.
TEST_F(UnitTest, GoldDropsRepeatForTheSameSeedAndLeaveTheGlobalGeneratorAlone) {
  Unit* unit = makeUnit(0);
  levelStores().units[0].dropChance = 50;
  levelStores().units[0].dropMin = 5;
  levelStores().units[0].dropMax = 9;
  // Copies the drop values from the definition into the unit, so it has to be called again after
  // each change of the definition.
  unit->loadDropValues();
  // Seeds the shared drop generator before a series of 20 rolls, which makes a series depend on
  // the seed alone.
  auto roll = [unit](uint64_t seed) {
    Unit::getGoldDropRandom() = RandomGenerator(seed);
    std::vector<int> drops;
    for (int i = 0; i < 20; ++i) drops.push_back(unit->rollGoldDrop());
    return drops;
  };
  // Taken before the first roll, as the reference for the comparison after both series.
  const uint64_t global = RandomGenerator::getGlobal().getState();
  const std::vector<int> drops = roll(7);
  EXPECT_EQ(roll(7), drops);
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), global);
  // The fake balance gives minimum * 1000 + maximum for a drop; no drop gives 0.
  EXPECT_NE(std::count(drops.begin(), drops.end(), 5009), 0);
  EXPECT_NE(std::count(drops.begin(), drops.end(), 0), 0);
  // Checks that no third value occurs: with 5 and 9 as limits a drop is 5 * 1000 + 9 = 5009.
  EXPECT_EQ(std::count(drops.begin(), drops.end(), 5009) + std::count(drops.begin(), drops.end(), 0), 20);

  // With equal limits the amount is fixed. The fake balance would answer 5005, so a plain 5 shows
  // that it is not asked.
  levelStores().units[0].dropMax = 5;
  unit->loadDropValues();
  Unit::getGoldDropRandom() = RandomGenerator(7);
  // The same seed must give the same hits and misses as before, so the changed limits do not alter
  // how the chance is rolled.
  for (int drop : drops) EXPECT_EQ(unit->rollGoldDrop(), drop == 0 ? 0 : 5);
}

// The table has the types 0 and 1. An index outside it, on either side, gives -1 rather than a
// cost.
TEST_F(UnitTest, WayCostsComeFromTheTileTypeTable) {
  levelStores().tileTypes.resize(2);
  levelStores().tileTypes[1].wayCost = 3;
  Unit* unit = makeUnit(0);
  EXPECT_EQ(unit->getWayCost(0), 1);
  EXPECT_EQ(unit->getWayCost(1), 3);
  EXPECT_EQ(unit->getWayCost(2), -1);
  EXPECT_EQ(unit->getWayCost(-1), -1);
}

TEST_F(UnitTest, TheUnitStandsOnTheMapThroughItsRepresentation) {
  makeMap(6, 6);
  // Set before the unit is made. The tiles are offsets from the unit's position, so at (2, 2) the
  // offset (1, 0) covers (3, 2).
  levelStores().units[0].footprint = {{0, 0}, {1, 0}, {0, 1}};
  Unit* unit = makeUnit(0);
  ASSERT_NE(unit->getMapRepresentation(), nullptr);
  EXPECT_EQ(unit->getHexMap(), map);
  EXPECT_EQ(unit->getMapObject(), unit->getMapRepresentation());
  unit->setTilePosition(2, 2);
  EXPECT_EQ(unit->getOccupiedTiles(), (std::vector<Coordinate>{{2, 2}, {3, 2}, {2, 3}}));
  EXPECT_TRUE(unit->occupiesTile(3, 2));
  // The anchor is one of the occupied tiles, but not the one the position was set to.
  EXPECT_EQ(unit->getAnchorTile(), (Coordinate{2, 3}));
  EXPECT_EQ(unit->getAnchorHexTile(), map->getTile(2, 3));
  unit->setLayerAndPriority(7, 5);
  EXPECT_EQ(unit->getLayer(), 7);
  EXPECT_EQ(unit->getSortPriority(), 5);
  unit->setPosition(50.0f, 60.0f);  // the unit node itself never moves
  EXPECT_EQ(unit->getPosition().x, 0.0f);
}

// A position qualifies when each tile of the footprint lies in the range. The result may differ
// from the tile asked for, as long as the unit then covers it.
TEST_F(UnitTest, AReachablePositionKeepsTheWholeFootprintInTheMovementRange) {
  makeMap(6, 6);
  levelStores().units[0].footprint = {{0, 0}, {1, 0}};
  Unit* unit = makeUnit(0);
  Log tasks;
  TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_MOVEMENT_RANGE});
  // Without a movement range the unit asks for one (task 27 with 2) and falls back.
  EXPECT_EQ(unit->findReachablePosition(3, 3), (Coordinate{3, 3}));
  EXPECT_EQ(tasks, (Log{"task 27 2 0"}));

  gx::GxArray* range = gx::GxArray::create();
  // Puts the tiles (1, 3), (2, 3) and (3, 3) in range, so the two-tile unit fits at x = 1 and x =
  // 2.
  for (int x = 1; x <= 3; ++x) range->addObject(map->getTile(x, 3));
  unit->getContext()->setObject(kKeyMovementRange, range);
  EXPECT_EQ(unit->findReachablePosition(2, 3), (Coordinate{2, 3}));  // (2, 3) and (3, 3)
  EXPECT_EQ(unit->findReachablePosition(3, 3), (Coordinate{2, 3}));  // (4, 3) is out of range
  EXPECT_EQ(unit->findReachablePosition(5, 5), (Coordinate{5, 5}));  // nothing qualifies
  // The range is there now, so the three searches above did not ask for it again.
  EXPECT_EQ(tasks.size(), 1u);
}

// The viewer's sight is the tile array in its context, and without one the result is empty. Units
// of the same owner are left out, while a unit without an owner counts as foreign.
TEST_F(UnitTest, UnitsInSightAreTheOtherOwnersOccupants) {
  makeMap(4, 4);
  Player* own = makePlayer("own");
  Player* other = makePlayer("other");
  Unit* viewer = makeUnit(0);
  Unit* friendUnit = makeUnit(0);
  Unit* foe = makeUnit(0);
  Unit* wild = makeUnit(0);
  viewer->setPlayer(own, 0);
  friendUnit->setPlayer(own, 0);
  foe->setPlayer(other, 0);
  EXPECT_TRUE(viewer->getUnitsInSight().empty());
  map->getTile(1, 1)->addUnit(friendUnit);
  map->getTile(1, 1)->addUnit(foe);
  map->getTile(2, 1)->addUnit(wild);
  gx::GxArray* sight = gx::GxArray::create();
  sight->addObject(map->getTile(1, 1));
  sight->addObject(map->getTile(2, 1));
  viewer->getContext()->setObject(kKeyUnitSightRange, sight);
  EXPECT_EQ(viewer->getUnitsInSight(), (std::vector<Unit*>{foe, wild}));
}

// Takes one unit through death, revival and retreat and checks after each step what the unit, its
// owner and the bus were told.
TEST_F(UnitTest, ReviveAndRetreatAnnounceInTheirOrder) {
  makeMap(4, 4);
  Player* owner = makePlayer("owner");
  Unit* unit = makeUnit(0);
  unit->setPlayer(owner, 0);
  unit->setTilePosition(1, 1);
  Log tasks;
  TaskRecorder::attach(unit, &tasks,
                       {OBJECT_TASK_UNIT_DIED, OBJECT_TASK_UNIT_REVIVED, OBJECT_TASK_TAP, OBJECT_TASK_MOVEMENT_RANGE});
  UnitMessageLog messages(bus, {kMsgUnitRevived, kMsgUnitLeavesPlay, kMsgUnitKilled});
  unit->setHealth(0);
  // The owner is told by addUnit of a unit in play and by addMapObject of one that has fallen.
  // Revival and retreat below switch between the two again.
  EXPECT_EQ(services.log, (Log{"addUnit owner", "addMapObject owner"}));
  tasks.clear();
  messages.entries.clear();

  unit->revive();
  EXPECT_TRUE(unit->isAlive());
  EXPECT_TRUE(unit->isPresent());
  EXPECT_EQ(unit->getHealth(), 40);
  // The revived task comes first, then the unit is tapped with -1 as the first value.
  EXPECT_EQ(tasks, (Log{"task 19 0 0", "task 6 -1 0"}));
  EXPECT_EQ(messages.entries, (Log{"67 0"}));
  EXPECT_EQ(services.log.back(), "addUnit owner");
  tasks.clear();
  messages.entries.clear();

  unit->retreat();
  EXPECT_TRUE(unit->isInvincible());
  EXPECT_FALSE(unit->isPresent());
  EXPECT_FALSE(unit->isAlive());
  EXPECT_EQ(unit->getHealth(), 0);
  EXPECT_EQ(unit->getDeathCount(), 1);  // retreat is no death
  EXPECT_EQ(tasks, (Log{"task 18 0 0"}));
  // The unit ends with no health and gets the died task, yet no killed message (66) follows, just
  // the one for leaving play.
  EXPECT_EQ(messages.entries, (Log{"65 1"}));
  EXPECT_EQ(services.log.back(), "addMapObject owner");
}

// The second argument of setSummoner decides: 1 ties the life of the unit to its summoner, 0
// records the summoner without that tie.
TEST_F(UnitTest, SummonedUnitsBoundToTheirSummonerDieWithIt) {
  Unit* summoner = makeUnit(0);
  Unit* bound = makeUnit(0);
  Unit* free = makeUnit(0);
  for (Unit* unit : {summoner, bound, free}) {
    unit->setActorId(Unit::nextUnitId());
    Unit::registerUnit(unit, unit->getActorId());
  }
  bound->setSummoner(summoner, 1);
  free->setSummoner(summoner, 0);
  EXPECT_EQ(bound->getSummoner(), summoner);
  EXPECT_EQ(summoner->getSummonedUnits(), (std::vector<Unit*>{bound, free}));
  // The bound unit dies within this call, with no turn or frame in between.
  summoner->setHealth(0);
  EXPECT_FALSE(bound->isAlive());
  EXPECT_TRUE(free->isAlive());
}

// Fuel and action points are set apart by hand to reach a plane with action points but no fuel.
TEST_F(UnitTest, TheTurnStartRefillsActionPointsUnlessALandedAirplaneHasNoFuel) {
  Unit* plane = makeUnit(2);
  AirplaneComponent* airplane = AirplaneComponent::create(plane);
  plane->addComponent(airplane);
  plane->setAirplaneComponent(airplane);
  airplane->initFuel();
  EXPECT_EQ(airplane->getFuel(), 3);
  plane->spendAP(3);
  // Fuel is taken from the action points at the time of the call: 3 at first, 0 now that they are
  // spent.
  airplane->initFuel();  // no fuel left
  plane->setResource(1, 3, plane);
  EXPECT_TRUE(plane->needsRefill(false));  // fuel 0 below 3 action points
  plane->refreshForTurn();
  EXPECT_EQ(plane->getAP(), 0);            // landed without fuel
  EXPECT_FALSE(plane->isLowOnSupplies());  // not the active player's
  Player* owner = makePlayer("owner");
  plane->setPlayer(owner, 0);
  Utility::getBlackboard()->setObject(kKeyActivePlayer, owner);
  EXPECT_TRUE(plane->isActivePlayersUnit());
  EXPECT_TRUE(plane->isLowOnSupplies());
  // In the air the empty tank no longer counts: the refresh gives the full 3 action points and the
  // supply warning ends.
  airplane->setFlyingAtSpawn();
  plane->refreshForTurn();
  EXPECT_EQ(plane->getAP(), 3);
  EXPECT_FALSE(plane->isLowOnSupplies());
  // Clears the entry before TearDown releases the player it refers to.
  Utility::getBlackboard()->setObject(kKeyActivePlayer, nullptr);
}

}  // namespace
}  // namespace vorrak::test

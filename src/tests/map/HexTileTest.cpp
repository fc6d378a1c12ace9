#include "MapTestSupport.h"
#include "core/DataChunk.h"
#include "core/MessageTypes.h"
#include "map/HexTilePassability.h"
#include "units/UnitMapRepresentation.h"
#include "units/AirplaneComponent.h"
#include "units/SupplyComponent.h"

namespace vorrak::test {
namespace {

using HexTileTest = MapTest;

TEST_F(HexTileTest, TileTypes) {
  makeMap(3, 3);
  struct Row {
    int type, stored, wayCost, sight;
    bool blocks, supply;
  };
  // A type outside the known range, like 4 or -1, is stored as 0. A way cost of -1 means that the
  // tile cannot be crossed.
  const Row rows[] = {{1, 1, 2, -1, true, false}, {2, 2, -1, 0, false, false}, {3, 3, 1, 0, false, true},
                      {4, 0, 1, 0, false, false}, {-1, 0, 1, 0, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    HexTile* tile = HexTile::create(row.type, 1, 1, 62, 20);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTileTypeIndex(), row.stored);
    EXPECT_EQ(tile->getDefaultTileType(), row.stored);
    EXPECT_EQ(tile->getWayCost(nullptr), row.wayCost);
    EXPECT_EQ(tile->getSightModifier(), row.sight);
    EXPECT_EQ(tile->blocksSightInMode1(), row.blocks);
    EXPECT_FALSE(tile->blocksSightInMode0());
    EXPECT_EQ(tile->isSupplySource(), row.supply);
    EXPECT_EQ(tile->getLevelTag(), -1);
  }
  HexTile* tile = map->getTile(1, 1);
  tile->setTileType(2);
  EXPECT_EQ(tile->getTileTypeIndex(), 2);
  // An unknown type is stored as 0 here too, just as in create.
  tile->setTileType(9);
  EXPECT_EQ(tile->getTileTypeIndex(), 0);
  tile->setTileType(1);
  // Goes back to the type the tile was built with, which setTileType leaves alone.
  tile->resetTileType();
  EXPECT_EQ(tile->getTileTypeIndex(), 0);
  // A unit pays its own cost for the type.
  Unit* soldier = makeUnit(kSoldier, 0, 0);
  tile->setTileType(1);
  EXPECT_EQ(tile->getWayCost(soldier), 2);
}

TEST_F(HexTileTest, Neighbours) {
  makeMap(4, 4);
  HexTile* tile = map->getTile(1, 1);
  // Odd and even rows are offset against each other. Direction 1 leads up one row: from the even
  // row 2 it also steps one column left, (3, 2) to (2, 3), while from the odd row 1 it keeps the
  // column, (1, 1) to (1, 2).
  EXPECT_EQ(HexTile::neighbourCoordinate(3, 2, 1), (Coordinate{2, 3}));
  EXPECT_EQ(HexTile::neighbourCoordinate(3, 2, 7), (Coordinate{2, 3}));  // wraps
  EXPECT_EQ(HexTile::neighbourTile(1, 1, -1), nullptr);
  EXPECT_EQ(tile->getNeighbour(-1), nullptr);
  EXPECT_EQ(tile->getNeighbour(3), map->getTile(2, 1));
  // Directions from 6 upwards wrap around, so 9 is 3; negative ones do not wrap and give null.
  EXPECT_EQ(tile->getNeighbour(9), map->getTile(2, 1));
  EXPECT_EQ(tile->getDirectionTo(map->getTile(1, 2)), 1);
  // Two tiles away is no direction: only direct neighbours have one.
  EXPECT_EQ(tile->getDirectionTo(map->getTile(3, 1)), -1);
  EXPECT_EQ(tile->getDirectionTo(nullptr), -1);
  EXPECT_EQ(tile->getNeighbours().size(), 6u);
  const std::vector<HexTile*> corner = map->getTile(0, 0)->getNeighbours();
  // Neighbours off the map are left out, not returned as null, so the index in this list is not
  // the direction.
  EXPECT_EQ(corner, (std::vector<HexTile*>{map->getTile(0, 1), map->getTile(1, 0)}));
}

TEST_F(HexTileTest, UnitsAndSpotters) {
  makeMap(3, 3);
  HexTile* tile = map->getTile(1, 1);
  Unit* a = makeUnit(kSoldier, 0, 0);
  Unit* b = makeUnit(kSoldier, 0, 0);
  Unit* c = makeUnit(kSoldier, 0, 0);
  // Adding a unit twice keeps one entry at its first place, and removing an absent unit below
  // changes nothing.
  for (Unit* unit : {a, b, a, c}) tile->addUnit(unit);
  EXPECT_EQ(tile->getUnits(), (std::vector<Unit*>{a, b, c}));
  tile->removeUnit(b);
  tile->removeUnit(b);
  EXPECT_EQ(tile->getUnits(), (std::vector<Unit*>{a, c}));
  EXPECT_EQ(tile->getUnit(), a);
  EXPECT_TRUE(tile->isOccupied());

  Log log;
  RecordingReceiver receiver(&log, "bus");
  receiver.onEvent = [&log](const Message& message) {
    log.push_back(messageAs(message, kMsgObjectLeftTile)->getValue() ? "present" : "gone");
  };
  bus->addReceiver(&receiver, kMsgObjectLeftTile, 0);
  // Only real changes send a message. The repeated call, the removal of b, who never spotted the
  // tile, and the null unit stay silent, which leaves two messages from five calls.
  tile->setSpotter(a, true);
  tile->setSpotter(a, true);
  tile->setSpotter(b, false);
  tile->setSpotter(nullptr, true);
  EXPECT_TRUE(tile->isSpottedBy(a));
  tile->setSpotter(a, false);
  // The receiver lives on the stack and must leave the bus before the test ends.
  bus->removeReceiver(&receiver);
  EXPECT_EQ(log, (Log{"bus:188", "present", "bus:188", "gone"}));
  EXPECT_FALSE(tile->isSpottedBy(a));

  Player* red = makePlayer("red");
  Player* blue = makePlayer("blue");
  Unit* scout = makeUnit(kSoldier, 2, 2, red);
  // The tile stores the spotting unit; the question by player is answered through the unit's
  // owner.
  tile->setSpotter(scout, true);
  EXPECT_TRUE(tile->isSpottedByPlayer(red));
  EXPECT_FALSE(tile->isSpottedByPlayer(blue));
}

// The first unit is the one casts aim at and taps reach: never a body beneath a living unit.
TEST_F(HexTileTest, ALivingUnitStandsOnTheBodiesOfTheFallen) {
  makeMap(3, 3);
  HexTile* tile = map->getTile(1, 1);
  Unit* fallen = makeUnit(kSoldier, 0, 0);
  Unit* later = makeUnit(kSoldier, 0, 0);
  Unit* standing = makeUnit(kSoldier, 0, 0);
  Unit* newcomer = makeUnit(kSoldier, 0, 0);
  // State 0 marks a unit as dead, and it has to be set before addUnit, which picks the place in
  // the list by it.
  fallen->setState(0);
  later->setState(0);
  tile->addUnit(fallen);
  tile->addUnit(standing);
  EXPECT_EQ(tile->getUnit(), standing);
  // A dead unit goes to the end and does not displace the living one in front.
  tile->addUnit(later);
  EXPECT_EQ(tile->getUnits(), (std::vector<Unit*>{standing, fallen, later}));
  // Dying on the tile does not reorder the list by itself. The next living unit simply goes in
  // front of all the bodies.
  standing->setState(0);
  tile->addUnit(newcomer);
  EXPECT_EQ(tile->getUnits(), (std::vector<Unit*>{newcomer, standing, fallen, later}));
}

// Calls with true lower the tile's counter and calls with false raise it. The return value, the
// fog cell and the units react only when the counter crosses between 0 and 1.
TEST_F(HexTileTest, SightCounterDrivesFogAndTheUnitsOnTheTile) {
  makeMap(4, 3);
  Player* red = makePlayer("red");
  Utility::getBlackboard()->setObject(kKeyActivePlayer, red);
  HexTile* left = map->getTile(1, 1);
  HexTile* right = map->getTile(2, 1);
  RecordingFogCell leftFog;
  RecordingFogCell rightFog;
  left->setFogTile(&leftFog);
  right->setFogTile(&rightFog);
  Unit* wagon = makeUnit(kWagon, 1, 1);
  // The wagon covers both tiles, which the rest of the test relies on: it is hidden only while
  // neither of them is seen.
  ASSERT_TRUE(right->hasUnit(wagon));
  EXPECT_TRUE(left->isHidden());

  // Below zero and back changes nothing but the count.
  EXPECT_FALSE(left->changeVisibility(true, true));
  EXPECT_FALSE(left->changeVisibility(false, true));
  EXPECT_TRUE(leftFog.log.empty());

  EXPECT_TRUE(left->changeVisibility(false, true));
  EXPECT_TRUE(right->changeVisibility(false, true));
  EXPECT_FALSE(left->changeVisibility(false, true));  // 1 -> 2
  EXPECT_EQ(leftFog.log, (Log{"clear"}));
  EXPECT_FALSE(left->isHidden());
  EXPECT_FALSE(wagon->isHiddenByFog());

  left->setExploredBy(red, true);
  EXPECT_FALSE(left->changeVisibility(true, true));  // 2 -> 1
  EXPECT_TRUE(left->changeVisibility(true, true));
  EXPECT_EQ(leftFog.log, (Log{"clear", "explored", "not clear"}));
  EXPECT_FALSE(wagon->isHiddenByFog()) << "the right tile still sees it";

  // Now both counters are at 0, so the wagon disappears. The right tile was not explored, so its
  // fog reports that instead.
  EXPECT_TRUE(right->changeVisibility(true, false));
  EXPECT_EQ(rightFog.log, (Log{"clear", "unexplored", "not clear"}));
  EXPECT_TRUE(wagon->isHiddenByFog());

  EXPECT_TRUE(left->changeVisibility(false, true));
  EXPECT_FALSE(wagon->isHiddenByFog());

  // A reset hides the tile and forgets its spotters quietly.
  left->setSpotter(wagon, true);
  // Drops the counter to 0 whatever it was, where changeVisibility would need one call for each
  // step.
  left->resetSight();
  EXPECT_EQ(left->getSightCounter(), 0);
  EXPECT_TRUE(left->getSpotters().empty());
  EXPECT_TRUE(wagon->isHiddenByFog());
  leftFog.log.clear();
  left->refreshFog();
  // Refreshing a hidden tile runs its fog through the whole sequence again, beginning with clear.
  EXPECT_EQ(leftFog.log, (Log{"clear", "explored", "not clear"}));
  left->changeVisibility(false, false);
  leftFog.log.clear();
  left->refreshFog();
  EXPECT_TRUE(leftFog.log.empty()) << "a seen tile keeps its fog";
}

TEST_F(HexTileTest, ExploredMaskAndVisibilityState) {
  makeMap(2, 2);
  Player* red = makePlayer("red");
  Player* blue = makePlayer("blue");
  // Created by hand instead of through makePlayer, so this player has no seat in the player list.
  auto* stranger = new TestPlayer();
  stranger->init(static_cast<Context*>(nullptr));
  players.push_back(stranger);
  HexTile* tile = map->getTile(0, 0);

  EXPECT_EQ(tile->getVisibilityState(red), 0);
  tile->setExploredBy(blue, true);
  // Each seat has its own bit: red sits at 0 and blue at 1, which gives 0x2. A player without a
  // seat uses bit 31, hence 0x80000002 below.
  EXPECT_EQ(tile->getExploredMask(), 0x2u);
  EXPECT_EQ(tile->getVisibilityState(blue), 1);
  EXPECT_EQ(tile->getVisibilityState(red), 0);
  tile->setExploredBy(stranger, true);
  EXPECT_EQ(tile->getExploredMask(), 0x80000002u);
  EXPECT_TRUE(tile->isExploredBy(stranger));
  // Asking for null gives false although bit 31 is set at this moment; only the setter maps null
  // to that bit.
  EXPECT_FALSE(tile->isExploredBy(nullptr));
  tile->setExploredBy(nullptr, false);  // a null player is bit 31 too
  EXPECT_EQ(tile->getExploredMask(), 0x2u);
  tile->changeVisibility(false, false);
  // State 2, currently seen, comes from the counter and holds for any player, even null. Only an
  // unseen tile is told apart by the mask: 1 for explored, 0 for not.
  EXPECT_EQ(tile->getVisibilityState(red), 2);
  EXPECT_EQ(tile->getVisibilityState(nullptr), 2);
  tile->setExploredBy(blue, false);
  EXPECT_EQ(tile->getExploredMask(), 0u);
  // A player seated twice uses its last seat.
  dynamic_cast<gx::GxArray*>(Utility::getBlackboard()->getObject(kKeyPlayerList))->addObject(red);
  tile->setExploredBy(red, true);
  EXPECT_EQ(tile->getExploredMask(), 0x4u);
}

// Gives the highlight tests a 4 x 4 map, one player, and a recording indicator with its label. The
// base SetUp runs first because the map and player are built on it, and the indicator is
// registered under the name of the player it belongs to. Overlays fade in and out, so a test calls
// settle before it asks shown.
class HexTileHighlightTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    makeMap(4, 4);
    red = makePlayer("red");
    indicator = RecordingIndicator::create();
    map->setWayCostIndicator("red", indicator);
    label = TextLabel::create();
    map->setWayCostLabel(label, gx::GxNode::create());
    tile = map->getTile(2, 2);
  }
  // Runs the fades and the removal of faded overlays to their end.
  void settle() {
    frame(0.5);
    frame(1.0);
  }
  // Both conditions matter: a hidden overlay is taken off the map after its fade, so visibility
  // alone would not prove that it is on display.
  bool shown(MapObject* node) const { return node->isVisible() && node->getParent() == map; }

  Player* red = nullptr;
  RecordingIndicator* indicator = nullptr;
  TextLabel* label = nullptr;
  HexTile* tile = nullptr;
};

TEST_F(HexTileHighlightTest, KindsShowTheirOverlaysAndFlags) {
  makeUnit(kSoldier, 2, 2);
  struct Row {
    int kind;
    bool step, selector, moveTarget, range;  // after addHighlight
    bool stepAfter, selectorAfter;           // after removeHighlight
  };
  // Several kinds share one overlay or flag: 0 and 2 the step, 5 and 8 the selector, 1, 24, 25 and
  // 26 the move target. Removing kind 0 leaves its step on the map, and the unknown kind 99 does
  // nothing.
  const Row rows[] = {
      {0, true, false, false, false, true, false},    {1, false, false, true, false, false, false},
      {2, true, false, false, false, false, false},   {5, false, true, false, false, false, false},
      {6, false, false, false, true, false, false},   {8, false, true, false, false, false, false},
      {24, false, false, true, false, false, false},  {25, false, false, true, false, false, false},
      {26, false, false, true, false, false, false},  {99, false, false, false, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    tile->addHighlight(row.kind);
    settle();
    EXPECT_EQ(shown(tile->getMovementStep()), row.step);
    EXPECT_EQ(shown(tile->getSelector()), row.selector);
    EXPECT_EQ(tile->isMoveTarget(), row.moveTarget);
    EXPECT_EQ(tile->isRangeMarked(), row.range);
    tile->removeHighlight(row.kind);
    settle();
    EXPECT_EQ(shown(tile->getMovementStep()), row.stepAfter);
    EXPECT_EQ(shown(tile->getSelector()), row.selectorAfter);
    EXPECT_FALSE(tile->isMoveTarget());
    EXPECT_FALSE(tile->isRangeMarked());
    // Takes away the step that kind 0 leaves behind, so that each row starts from a bare tile.
    tile->hideSelection(true, false);
    settle();
    EXPECT_FALSE(shown(tile->getMovementStep()));
    // The tile still returns the overlay after it has left the map, so a null parent is the sign
    // of removal, not a null overlay.
    EXPECT_EQ(tile->getMovementStep()->getParent(), nullptr) << "a faded overlay leaves the map";
  }
}

TEST_F(HexTileHighlightTest, HighlightsDoNotStack) {
  Unit* soldier = makeUnit(kWagon, 2, 2);
  tile->addHighlight(5);
  // The selector takes the shape of the unit on the tile, here the two tiles of the wagon.
  EXPECT_EQ(tile->getSelector()->getOccupiedTiles(), soldier->getOccupiedTiles());
  tile->addHighlight(8);
  tile->removeHighlight(8);
  settle();
  EXPECT_FALSE(shown(tile->getSelector())) << "kind 5 is still in force, but the one selector is hidden";

  tile->addHighlight(2);
  tile->addHighlight(0);
  // Removing kind 0 leaves the step alone even when kind 2 is in force; only the removal of kind 2
  // hides it.
  tile->removeHighlight(0);
  settle();
  EXPECT_TRUE(shown(tile->getMovementStep()));
  tile->removeHighlight(2);
  settle();
  EXPECT_FALSE(shown(tile->getMovementStep()));

  tile->addHighlight(1);
  tile->addHighlight(24);
  // The flag is a plain yes or no, not a count: removing kind 1 clears it although kind 24 was
  // added too.
  tile->removeHighlight(1);
  EXPECT_FALSE(tile->isMoveTarget());
}

TEST_F(HexTileHighlightTest, NothingWithoutAPlayerOrOnAComputerTurn) {
  // Without a player list addHighlight does nothing at all, so even the flag stays unset.
  Utility::getBlackboard()->setObject(kKeyPlayerList, nullptr);
  tile->addHighlight(1);
  EXPECT_FALSE(tile->isMoveTarget());

  Player* computer = makePlayer("red", true);
  // The list was set to null above, so the computer player needs a new one, besides being the
  // active player.
  Utility::getBlackboard()->setObject(kKeyPlayerList, gx::GxArray::createWithObject(computer));
  Utility::getBlackboard()->setObject(kKeyActivePlayer, computer);
  tile->addHighlight(2);
  tile->addHighlight(1);
  settle();
  EXPECT_FALSE(shown(tile->getMovementStep()));
  EXPECT_TRUE(tile->isMoveTarget()) << "flags are rules, not pictures";
}

TEST_F(HexTileHighlightTest, PathDestinationShowsTheActionPointsThePathNeeds) {
  Unit* soldier = makeUnit(kSoldier, 0, 0, red);
  map->getContext()->setObject(kKeyActiveSelection, soldier);
  soldier->storeResource(5, 4);
  struct Row {
    const char* name;
    float movementPerActionPoint;
    int pathCost;
    const char* text;  // empty: no indicator
  };
  // The soldier has 4 movement left, so a path of 4 needs no indicator. Beyond that the text
  // covers the whole path, not just the missing part: 5 / 3 rounds up to 2 and 7 / 3 to 3. A rate
  // of 0 shows nothing instead of dividing by zero.
  const Row rows[] = {
      {"the movement left covers the path", 3, 4, ""},
      {"one action point more", 3, 5, "2AP"},
      {"rounded up", 3, 7, "3AP"},
      {"no movement bought with action points", 0, 9, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    soldier->setStat(5, row.movementPerActionPoint);
    // Indicator and label live on from row to row, so old entries would otherwise be taken for new
    // ones.
    indicator->log.clear();
    label->setString("");
    tile->setPathCost(row.pathCost);
    tile->addHighlight(4);
    EXPECT_TRUE(shown(tile->getSelector()));
    EXPECT_EQ(std::string(label->getString()), row.text);
    EXPECT_EQ(indicator->log, row.text[0] ? Log{"show"} : Log{});
    if (row.text[0]) {
      EXPECT_EQ(indicator->getParent(), map);
      EXPECT_EQ(indicator->getScale(), 1.4285715f);
    }
    tile->removeHighlight(4);
    settle();
    EXPECT_FALSE(shown(tile->getSelector()));
  }
  // Removing the destination hides the active player's indicator.
  Utility::getBlackboard()->setObject(kKeyActivePlayer, red);
  indicator->log.clear();
  tile->removeHighlight(4);
  EXPECT_EQ(indicator->log, Log{"hide"});
}

// A path source over a map object: what the path finder hands the tile.
class TestSource {
 public:
  // The class has no base and no virtual methods: isPassable and getFittingAnchors accept it as a
  // template argument. The names and signatures below must therefore match what those functions
  // call. The pointers are borrowed.
  TestSource(MapObject* placement, GameObject* object, Player* player, int wayCost)
      : m_placement(placement), m_object(object), m_player(player), m_wayCost(wayCost) {}
  Coordinate getTilePosition() { return m_placement->getTilePosition(); }
  // A cost other than 0 holds for every tile, so -1 closes the whole map to this source.
  int getWayCost(HexTile* tile) { return m_wayCost != 0 ? m_wayCost : tile->getWayCost(nullptr); }
  std::vector<Coordinate> getFootprintAt(const Coordinate& at) { return m_placement->getFootprintAt(at.x, at.y); }
  std::vector<Coordinate> getPlacementCandidates(int x, int y, int dx, int dy) {
    return m_placement->getFootprintAtOffset(x, y, dx, dy);
  }
  std::vector<Coordinate> getFootprintOffsets() { return m_placement->getFootprintOffsets(); }
  Player* getPlayer() { return m_player; }
  GameObject* getObject() { return m_object; }

 private:
  MapObject* m_placement;
  GameObject* m_object;
  Player* m_player;
  int m_wayCost;  // 0: the tile type's
};

// Sets up a 6 x 6 map with all tiles lit, a river, two players and a mover at (0, 0). The mover is
// a bare map object, not a unit, and stands in as the source of every path that passable asks
// about.
class HexTilePassabilityTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // Column 3 is river from row 1 up.
    std::vector<int32_t> types(36, 0);
    // Types are stored column by column, so tile (x, y) is at x * 6 + y. Row 0 of column 3 stays
    // open, which the footprint test needs.
    for (int y = 1; y < 6; ++y) types[3 * 6 + y] = 2;
    makeMap(6, 6, types);
    lightAllTiles();
    own = makePlayer("red");
    enemy = makePlayer("blue");
    mover = new MapObject();
    mover->init(nullptr);
    mover->setTilePosition(0, 0);
  }
  void TearDown() override {
    // The mover was made with new and never autoreleased, so this fixture owns it and releases it
    // before the base tears the rest down.
    mover->release();
    MapTest::TearDown();
  }
  void makePlane(int x, int y, bool flying) {
    Unit* plane = makeUnit(kPlane, x, y, enemy);
    AirplaneComponent* airplane = AirplaneComponent::create(plane);
    plane->addComponent(airplane);
    plane->setAirplaneComponent(airplane);
    // A plane counts as landed unless it is set flying here, after its component has been
    // attached.
    if (flying) airplane->setFlyingAtSpawn();
  }
  // The order of the arguments differs from isPassable, where the origin tile comes before the
  // footprint check.
  bool passable(int x, int y, int flags, bool checkFootprint = false, HexTile* from = nullptr, int wayCost = 0) {
    TestSource source(mover, mover, own, wayCost);
    HexTile* tile = map->getTile(x, y);
    return tile->isPassable(&source, from, checkFootprint, flags);
  }

  Player* own = nullptr;
  Player* enemy = nullptr;
  MapObject* mover = nullptr;
};

TEST_F(HexTilePassabilityTest, TheTwelveStepsInOrder) {
  MapTestUnit* invisibleTower = makeUnit(kTower, 1, 1, enemy);
  invisibleTower->setInvisible(true);
  makeUnit(kSoldier, 2, 1, enemy);
  MapTestUnit* hiddenSoldier = makeUnit(kSoldier, 1, 2, enemy);
  hiddenSoldier->setHiddenByFog(true, 0);
  Unit* dead = makeUnit(kSoldier, 2, 2, enemy);
  dead->setState(0);
  Unit* body = makeUnit(kSoldier, 0, 3, enemy);
  body->setState(0);
  makeUnit(kSoldier, 0, 3, enemy);
  makeUnit(kSoldier, 4, 1, own);
  makePlane(4, 2, true);
  makePlane(4, 3, false);
  makePlane(0, 5, true);
  // The tiles start out lit, so one call turns (1, 5) dark. It borders (0, 5), where a plane is in
  // flight.
  map->getTile(1, 5)->changeVisibility(true, false);
  HexTile* unseen = map->getTile(5, 5);
  unseen->changeVisibility(true, false);
  // With concealment the unseen tile counts as passable even though this soldier stands on it;
  // without it he blocks.
  makeUnit(kSoldier, 5, 5, enemy);

  struct Row {
    const char* name;
    int x, y, flags;
    bool expected;
  };
  // The flags used here: 0x4 turns concealment on and 0x10000 cancels it, 0x8 lets units pass that
  // do not block, and 0x10 ignores dead units. Buildings block despite 0x8, and 0x10 does not
  // excuse a living unit that stands on a body.
  const Row rows[] = {
      {"an empty tile", 1, 0, 0, true},
      {"a river", 3, 2, 0, false},
      {"an enemy soldier", 2, 1, 0, false},
      {"an enemy soldier, non-blocking units pass", 2, 1, 0x8, true},
      {"an invisible building blocks without concealment", 1, 1, 0x8, false},
      {"an invisible building passes with concealment", 1, 1, 0x4 | 0x8, true},
      {"concealment cancelled", 1, 1, 0x10004 | 0x8, false},
      {"a hidden soldier with concealment", 1, 2, 0x4, true},
      {"a hidden soldier without", 1, 2, 0, false},
      {"an unseen tile with concealment", 5, 5, 0x4, true},
      {"an unseen tile without", 5, 5, 0, false},
      {"a dead unit with its flag", 2, 2, 0x10, true},
      {"a dead unit without", 2, 2, 0, false},
      {"an enemy soldier standing on a body, with the dead units' flag", 0, 3, 0x10, false},
      {"an own unit", 4, 1, 0, false},
      {"an enemy airplane in flight", 4, 2, 0, true},
      {"an enemy airplane in flight next to an unseen tile", 0, 5, 0, false},
      {"a landed enemy airplane", 4, 3, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(passable(row.x, row.y, row.flags), row.expected);
  }
  // The same tile lets a path through in the row above. Handed in as the step's tile as well, it
  // refuses, because the plane is there.
  EXPECT_FALSE(passable(4, 2, 0, false, map->getTile(4, 2))) << "the step's own target is never passed through";
  // A way cost of -1 closes every tile but the source's own, which is accepted before the cost
  // counts.
  EXPECT_TRUE(passable(0, 0, 0, false, nullptr, -1)) << "the source's own tile, whatever it costs";
  EXPECT_FALSE(passable(1, 0, 0, false, nullptr, -1));

  // A unit is never in its own way, but it is in another's.
  Unit* wagon = makeUnit(kWagon, 4, 0, own);
  // The wagon stands at (4, 0) and also covers (5, 0). Asking about the second tile tests that a
  // unit ignores itself there too, beyond the rule for the source's own position.
  TestSource wagonSource(wagon->getMapRepresentation(), wagon, own, 0);
  HexTile* tile = map->getTile(5, 0);
  EXPECT_TRUE(tile->isPassable(&wagonSource, tile, false, 0));
  EXPECT_FALSE(passable(5, 0, 0, false, tile));
}

TEST_F(HexTilePassabilityTest, FootprintsMustFit) {
  mover->setFootprint({{0, 0}, {1, 0}});
  // (2, 0) fits anchored on (1, 0) or (2, 0); (2, 1) only anchored on (1, 1), since (3, 1) is river.
  EXPECT_TRUE(passable(2, 0, 0x2, true));
  // With 0x2 the footprint must fit anchored on the tile itself. Without it, any anchor whose
  // footprint covers the tile will do.
  EXPECT_TRUE(passable(2, 0, 0, true));
  EXPECT_FALSE(passable(2, 1, 0x2, true)) << "anchored here the wagon stands in the river";
  EXPECT_TRUE(passable(2, 1, 0, true)) << "anchored one tile left it fits";
  TestSource source(mover, mover, own, 0);
  EXPECT_EQ(map->getTile(2, 1)->getFittingAnchors(&source), (std::vector<Coordinate>{{1, 1}}));
  // The tile itself comes first when it fits, followed by the anchor to its left.
  EXPECT_EQ(map->getTile(2, 0)->getFittingAnchors(&source), (std::vector<Coordinate>{{2, 0}, {1, 0}}));
  EXPECT_FALSE(passable(5, 0, 0x2, true)) << "the second tile is off the map";
  makeUnit(kTower, 1, 2, enemy);
  EXPECT_FALSE(passable(2, 2, 0, true)) << "the river on the right, the tower on the left";
}

TEST_F(HexTileTest, SupplyRange) {
  // Every tile is a supply source, so the refusal at (2, 2) below can only come from the depot not
  // covering it.
  makeMap(4, 4, std::vector<int32_t>(16, 3));
  Player* red = makePlayer("red");
  Player* blue = makePlayer("blue");
  Unit* depot = makeUnit(kTower, 0, 0, red);
  const int id = Unit::nextUnitId();
  depot->setActorId(id);
  // The depot and the registry must hold the same id, so that a lookup by id finds the depot.
  Unit::registerUnit(depot, id);
  SupplyComponent* supply = SupplyComponent::create(depot, 0, "supply");
  depot->addComponent(supply);
  depot->setSupplyComponent(supply);
  supply->addTile(map->getTile(1, 1));
  Unit* truck = makeUnit(kSoldier, 1, 1, red);
  Unit* foe = makeUnit(kSoldier, 1, 1, blue);
  EXPECT_TRUE(map->getTile(1, 1)->isInSupplyRange(truck));
  EXPECT_FALSE(map->getTile(1, 1)->isInSupplyRange(foe));
  EXPECT_FALSE(map->getTile(2, 2)->isInSupplyRange(truck));
  EXPECT_FALSE(map->getTile(1, 1)->isInSupplyRange(nullptr));
  // The depot still lists the tile; changing the type alone ends the supply.
  map->getTile(1, 1)->setTileType(0);
  EXPECT_FALSE(map->getTile(1, 1)->isInSupplyRange(truck)) << "only a supply source";
}

}  // namespace
}  // namespace vorrak::test

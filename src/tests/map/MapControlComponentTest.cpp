/*
 * Sends tap, drag, pinch, long-press and release tasks to a map and checks what its control
 * component makes of them: messages on the bus, tasks on units, the crosshair's place, and the
 * map's own position and zoom. A test first places units and fills the blackboard entries and the
 * fake cast that the component consults, then runs tasks or dispatches target messages. Results
 * land in two kinds of log, one for bus messages and one per unit, and most are compared whole, so
 * an extra entry fails a test as surely as a missing one. Animated results need frames to be run
 * before they can be read.
 */
#include "MapInputTestSupport.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "map/MapControlComponent.h"
#include "map/TargetCrosshair.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak::test {
namespace {

using gx::GxPoint;

/// A 10 x 8 map at the origin, unturned and unscaled, so GL points are map points; its control
/// component and a cast the test sets up. "red" is the active player.
class MapControlTest : public MapInputTest {
 protected:
  void SetUp() override {
    MapInputTest::SetUp();
    build(10, 8);
    red = makePlayer("red");
    blue = makePlayer("blue");
    Utility::getBlackboard()->setObject(kKeyActivePlayer, red);
    for (int type : {22, 114, 116, 121, 123, 251, 269}) bus->addReceiver(&receiver, type, 0);
    // Rewrites the entry the receiver has just logged, so the log must already hold it when
    // onEvent runs. Types 22, 121 and 123 carry a tile and become, for example, "22 5 5"; the
    // others are reduced to their number.
    receiver.onEvent = [this](const Message& message) {
      messages.back() = std::to_string(message.getType());
      const int type = message.getType();
      if (type == 22 || type == 121 || type == 123) {
        messages.back() +=
            " " + std::to_string(message.getFirstValue()) + " " + std::to_string(message.getSecondValue());
      }
    };
  }

  /// A new map of that size with its control component.
  void build(int width, int height) {
    // SetUp builds the small map, and tests that scroll or zoom call this again for a larger one.
    // Control and targeting belong to one map, so both are set anew here.
    makeMap(width, height);
    lightAllTiles();
    control = map->getMapControlComponent();
    map->setTargeting(&targeting);
  }
  /// A unit on the tile whose figure reaches 40 points to either side and 32 above its centre.
  Unit* placeUnit(int x, int y, Player* owner) {
    MapTestUnit* unit = makeUnit(kSoldier, x, y, owner);
    map->addMapObjectAt(x, y, unit->getMapRepresentation());
    BoxVisual::attach(unit->getMapRepresentation(), gx::GxRect(-40, -8, 80, 40));
    // Tasks 6, 7 and 9 are logged as plain integers, so a float argument appears in the log as its
    // bit pattern.
    GestureRecorder::attach(unit, &unitTasks[unit], {6, 7, 9}, false);
    return unit;
  }
  GxPoint centre(int x, int y) { return map->getTile(x, y)->getPosition(); }
  void pointTask(int type, const GxPoint& point) {
    // A task holds two integers, so the point's coordinates travel as float bits.
    map->executeTask(TaskData(type, TaskData::floatToValue(point.x), TaskData::floatToValue(point.y)));
  }
  void tap(int x, int y) { pointTask(OBJECT_TASK_TAP, centre(x, y)); }
  void dragTo(const GxPoint& finger, const GxPoint& delta = GxPoint()) {
    map->executeTask(DragTaskData(OBJECT_TASK_DRAG, delta.x, delta.y, finger));
  }
  void gestureEnds() { map->executeTask(TaskData(OBJECT_TASK_GESTURE_ENDED)); }
  /// The listed tiles of the cast under "ability.range".
  void listTiles(std::initializer_list<Coordinate> tiles) {
    gx::GxArray* list = gx::GxArray::create();
    for (const Coordinate& tile : tiles) list->addObject(map->getTile(tile));
    Utility::getBlackboard()->setObject(kKeyAbilityRange, list);
  }
  /// A cast of an ability of that target kind, range 2, by the caster.
  void cast(int kind, int state, bool rangeList, Unit* caster) {
    // The ability is one shared member, so each call overwrites the cast before it. The target
    // tiles are left alone; a test that needs an aimed tile sets them itself.
    ability.targetingType = kind;
    ability.range = AbilityFormula("2");
    targeting.ability = &ability;
    targeting.state = state;
    targeting.rangeList = rangeList;
    targeting.caster = caster;
  }
  MapObject* crosshair() const { return control->getCrosshair(); }

  MapControlComponent* control = nullptr;
  FakeTargeting targeting;
  AbilityData ability;
  Player* red = nullptr;
  Player* blue = nullptr;
  // Each recorder keeps a pointer to its unit's log. std::map does not move its elements on
  // insertion, so those pointers hold while more units are placed.
  std::map<Unit*, Log> unitTasks;
};

TEST_F(MapControlTest, ATapOnAnEmptyTileOrdersTheSelectedUnit) {
  // Nothing is selected yet, so the recorded result is message 22 with the tile and no unit order.
  tap(5, 5);
  EXPECT_EQ(messages, (Log{"22 5 5"}));
  Unit* soldier = placeUnit(1, 1, red);
  Utility::getBlackboard()->setObject(kKeyActiveSelection, soldier);
  Unit* enemy = placeUnit(7, 6, blue);
  tap(5, 5);
  tap(7, 6);  // a visible enemy is selectable but not the player's: the tap ends there
  EXPECT_EQ(unitTasks[soldier], (Log{"9 5 5"}));
  EXPECT_TRUE(unitTasks[enemy].empty());
}

TEST_F(MapControlTest, ATapSelectsAnOwnUnitAndTellsWhetherItWasSelected) {
  Unit* first = placeUnit(1, 1, red);
  Unit* second = placeUnit(6, 5, red);
  Utility::getBlackboard()->setObject(kKeyActiveSelection, first);
  tap(1, 1);
  tap(6, 5);
  // The second value of task 6 is a float: -1 when the tapped unit was already the active
  // selection, 0 when it was not. The recorders do not change the selection, so the first unit
  // stays selected through both taps.
  EXPECT_EQ(unitTasks[first], (Log{"6 0 " + std::to_string(TaskData::floatToValue(-1.0f))}));
  EXPECT_EQ(unitTasks[second], (Log{"6 0 0"}));
  // A unit that wants to talk is spoken to instead.
  second->setWantsToTalk(true);
  messages.clear();
  tap(6, 5);
  EXPECT_EQ(messages, (Log{"22 6 5", "251"}));
}

TEST_F(MapControlTest, ATapHitsTheFigureOfAUnitOnANearbyTile) {
  Unit* soldier = placeUnit(3, 2, red);
  // Tile (3, 3) is empty; the soldier's figure on (3, 2) reaches over it.
  tap(3, 3);
  EXPECT_EQ(unitTasks[soldier], (Log{"6 0 0"}));
  // The message names the tapped tile, while the task above went to the unit standing on the
  // neighbouring one.
  EXPECT_EQ(messages, (Log{"22 3 3"}));
  // A figure on a hidden tile is not hit.
  map->getTile(3, 2)->changeVisibility(true, false);
  tap(3, 3);
  EXPECT_EQ(unitTasks[soldier].size(), 1u);
}

TEST_F(MapControlTest, TargetKindsAnswerWithTheirMessages) {
  struct Case {
    const char* name;
    int kind;
    int state;
    bool rangeList;
    Coordinate tap;
    Log expected;
  };
  // With the caster on (2, 2) and range 2, (4, 2) is just in reach and (8, 2) is not. In these
  // rows 123 with 114 completes the cast on a tile, 121 aims at a tile without completing it, 116
  // with 114 answers a refused tile, and an empty log means the tap was ignored. None of them
  // shows message 22, which a tap sends when there is no cast.
  const Case cases[] = {
      {"kind 0 on the caster", 0, 1, false, {2, 2}, {"123 2 2", "114"}},
      {"kind 0 elsewhere", 0, 1, false, {5, 5}, {"116", "114"}},
      {"kind 3 in range and sight", 3, 1, false, {4, 2}, {"123 4 2", "114"}},
      {"kind 3 out of range", 3, 1, false, {8, 2}, {"116", "114"}},
      {"kind 1 needs a unit", 1, 1, true, {4, 4}, {}},
      {"kind 2 on a listed tile", 2, 2, true, {4, 4}, {"121 4 4"}},
      {"kind 2 off the list", 2, 2, true, {6, 6}, {"116", "114"}},
      {"kind 4 anywhere", 4, 2, false, {8, 7}, {"121 8 7"}},
      {"kind 4 on the caster", 4, 2, false, {2, 2}, {}},
      {"kind 6 on a listed tile", 6, 2, true, {5, 4}, {"121 5 4"}},
      {"kind 7 on an empty listed tile", 7, 2, true, {4, 4}, {"121 4 4"}},
      {"kind 7 on an interactable object", 7, 2, true, {5, 4}, {}},
  };
  Unit* caster = placeUnit(2, 2, red);
  listTiles({{4, 4}, {5, 4}});
  // This tile is both listed and interactable, which separates kind 6, which accepts it, from kind
  // 7, which ignores the tap.
  inputServices.interactables.insert({5, 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cast(c.kind, c.state, c.rangeList, caster);
    messages.clear();
    tap(c.tap.x, c.tap.y);
    EXPECT_EQ(messages, c.expected);
    // Rows that end in 121 leave the crosshair on the map; taking it off gives the next row the
    // same start.
    if (crosshair()->getParent()) crosshair()->removeFromParent();
  }
}

TEST_F(MapControlTest, ASecondTapOnTheAimedTileConfirmsIt) {
  Unit* caster = placeUnit(2, 2, red);
  listTiles({{4, 4}, {5, 4}});
  cast(7, 2, true, caster);
  tap(4, 4);
  EXPECT_EQ(crosshair()->getParent(), map);
  EXPECT_TRUE(crosshair()->isVisible());
  EXPECT_EQ(dynamic_cast<PlainCrosshair*>(crosshair())->getSize(), 1);
  // The fake cast does not react to message 121, so the aimed tile is entered by hand. Without it
  // the second tap would have no aimed tile to match and could not confirm.
  targeting.targets = {{4, 4}};  // as the casting component keeps it
  tap(4, 4);
  EXPECT_EQ(messages, (Log{"121 4 4", "123 4 4", "114"}));
  EXPECT_EQ(crosshair()->getParent(), nullptr);  // 114 takes it off the map
}

TEST_F(MapControlTest, AUnitTargetPutsAnInvisibleCrosshairOverTheWholeUnit) {
  Unit* caster = placeUnit(2, 2, red);
  MapTestUnit* wagon = makeUnit(kWagon, 5, 4, blue);
  map->addMapObjectAt(5, 4, wagon->getMapRepresentation());
  wagon->setState(0);
  listTiles({{6, 4}});  // the wagon's second tile
  cast(5, 1, true, caster);
  // The tap lands on (5, 4), which is not listed. It still counts because the wagon also covers
  // the listed (6, 4), and the message names the tile the wagon was placed on.
  tap(5, 4);
  EXPECT_EQ(messages, (Log{"121 5 4"}));
  EXPECT_FALSE(crosshair()->isVisible());
  EXPECT_EQ(dynamic_cast<PlainCrosshair*>(crosshair())->getSize(), 2);
  EXPECT_EQ(crosshair()->getParent(), map);
  // A living unit is no target of kind 5.
  wagon->setState(1);
  messages.clear();
  tap(5, 4);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MapControlTest, TheDraggedCrosshairSnapsToTheNearestListedTile) {
  Unit* caster = placeUnit(2, 2, red);
  listTiles({{4, 4}, {6, 4}});
  cast(7, 2, true, caster);
  tap(4, 4);
  targeting.targets = {{4, 4}};
  // The touch must begin on the aimed tile for the crosshair to be grabbed; the drags below then
  // move the crosshair instead of scrolling the map.
  pointTask(OBJECT_TASK_TOUCH_BEGAN, centre(4, 4));
  EXPECT_TRUE(control->isCrosshairGrabbed());
  // Keeps touch messages out of the log, so that the comparisons below see aim messages alone.
  bus->removeReceiverForType(&receiver, kMsgMapTouched);
  messages.clear();
  dragTo(centre(9, 4));  // beyond the list: (6, 4) is nearest
  EXPECT_TRUE(control->isCrosshairGrabbed());
  // The crosshair itself follows the finger to (9, 4), although the aim sent is the listed tile
  // (6, 4).
  EXPECT_TRUE(crosshair()->getPosition().equals(centre(9, 4)));
  dragTo(centre(5, 4));  // halfway: the earlier tile wins the tie, and it is the aimed one
  // The fake still holds (4, 4) as its target, so aiming at (6, 4) counts as a change again. The
  // two logged entries come from the first and the third drag.
  dragTo(centre(6, 4));
  EXPECT_EQ(messages, (Log{"121 6 4", "121 6 4"}));
  // Letting go brings the crosshair back to the cast's target.
  messages.clear();
  gestureEnds();
  EXPECT_FALSE(control->isCrosshairGrabbed());
  EXPECT_EQ(messages, (Log{"121 4 4"}));
  // The empty frame starts the move back, so that the 0.3 seconds of the next one count in full.
  frame(0);
  frame(0.3);
  EXPECT_TRUE(crosshair()->getPosition().equals(centre(4, 4)));
}

TEST_F(MapControlTest, ANewAimReplacesTheCrosshairsMoveInsteadOfAddingToIt) {
  Unit* caster = placeUnit(2, 2, red);
  cast(4, 2, false, caster);
  tap(4, 4);
  frame(0);
  frame(0.1);
  // The two new aims come with no frame between them. If their moves ran side by side, their
  // offsets would add up and the crosshair would end somewhere other than (6, 6).
  tap(7, 6);
  tap(6, 6);
  frame(0);
  frame(0.5);
  EXPECT_TRUE(crosshair()->getPosition().equals(centre(6, 6)));
}

TEST_F(MapControlTest, WithoutAListAnAimOffTheMapFallsOnARandomNeighbourOfTheCaster) {
  Unit* caster = placeUnit(2, 2, red);
  cast(4, 2, false, caster);
  tap(3, 5);
  pointTask(OBJECT_TASK_TOUCH_BEGAN, centre(3, 5));
  // This is a copy, so drawing from it foretells the direction without advancing the global
  // generator. It has to be taken before the drag.
  RandomGenerator expected = RandomGenerator::getGlobal();
  const int direction = expected.nextInt(6);
  bus->removeReceiverForType(&receiver, kMsgMapTouched);
  messages.clear();
  dragTo(GxPoint(-200, -200));
  // Equal states show that the drag drew from the generator exactly as the copy did: one number
  // below 6.
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), expected.getState());
  HexTile* neighbour = map->getTile(2, 2)->getNeighbour(direction);
  ASSERT_NE(neighbour, nullptr);
  EXPECT_EQ(messages,
            (Log{"121 " + std::to_string(neighbour->getTileX()) + " " + std::to_string(neighbour->getTileY())}));
  // On the caster's own tile the aim stays on that tile.
  messages.clear();
  dragTo(centre(2, 2));
  EXPECT_TRUE(messages.empty());
}

TEST_F(MapControlTest, ADraggedCrosshairScrollsTheMapNearTheWindowEdges) {
  struct Case {
    GxPoint finger;
    GxPoint moved;
  };
  // Margins at 12 % of 480 x 320: 57, 422, 38 and 281; speed a quarter of the scale.
  const Case cases[] = {{{10, 160}, {11.75f, 0}}, {{470, 160}, {-12, 0}}, {{240, 300}, {0, -4.75f}},
                        {{240, 5}, {0, 8.25f}},   {{500, 160}, {0, 0}},   {{240, 160}, {0, 0}}};
  Unit* caster = placeUnit(2, 2, red);
  cast(4, 2, false, caster);
  tap(3, 5);
  pointTask(OBJECT_TASK_TOUCH_BEGAN, centre(3, 5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finger.x);
    // The scroll is added to the current position, so each row has to start from the origin.
    map->setPosition(GxPoint(0, 0));
    pointTask(OBJECT_TASK_UNSENT_11, c.finger);
    // The step is a quarter of the distance past the margin: (57 - 10) / 4 = 11.75 on the left and
    // (281 - 300) / 4 = -4.75 at the top. A finger at x = 500 is outside the 480-wide window and
    // scrolls nothing.
    EXPECT_NEAR(map->getPositionX(), c.moved.x, 1e-4);
    EXPECT_NEAR(map->getPositionY(), c.moved.y, 1e-4);
  }
  // Not without a tile target.
  targeting.state = 0;
  map->setPosition(GxPoint(0, 0));
  pointTask(OBJECT_TASK_UNSENT_11, GxPoint(10, 160));
  EXPECT_EQ(map->getPositionX(), 0);
}

TEST_F(MapControlTest, ADragScrollsTheMapAndItGlidesOnWithinBounds) {
  build(40, 30);
  map->setPosition(GxPoint(-500, -100));
  dragTo(GxPoint(300, 200), GxPoint(5, 0));
  EXPECT_EQ(map->getPosition().x, -495);
  EXPECT_TRUE(control->getLastDragDelta().equals(GxPoint(5, 0)));
  // The glide covers ten times the last drag delta in 0.3 seconds: 5 becomes 50, from -495 to
  // -445. Half way through, the ease-out has covered sin 45° of it, about 35.4 points.
  gestureEnds();
  frame(0);
  frame(0.15);
  EXPECT_NEAR(map->getPositionX(), -495 + 50 * 0.70710678f, 1e-3);  // sine ease-out at half time
  frame(0.15);
  EXPECT_NEAR(map->getPositionX(), -445, 1e-3);
  EXPECT_EQ(map->getPositionY(), -100);

  // Near the right bound it stops there: x ≤ 50 + y sin 8°.
  map->setPosition(GxPoint(30, -100));
  // The drag reaches 35 and a free glide would end at 85. At y = -100 the bound is 50 - 100 sin
  // 8°, about 36.08, so the map stops there.
  dragTo(GxPoint(300, 200), GxPoint(5, 0));
  gestureEnds();
  frame(0);
  frame(0.3);
  EXPECT_NEAR(map->getPositionX(), 36.082692f, 1e-3);

  // A drag cancelled on the map glides no further.
  map->setPosition(GxPoint(-500, -100));
  dragTo(GxPoint(300, 200), GxPoint(5, 0));
  // The cancel has to come before the gesture ends, because that is when the glide would start.
  // The 5 points already dragged stay.
  map->cancelDragMomentum();
  gestureEnds();
  frame(0);
  frame(0.3);
  EXPECT_EQ(map->getPositionX(), -495);
}

TEST_F(MapControlTest, APinchZoomsByThreeQuartersOfItsFactor) {
  build(40, 30);
  struct Case {
    float factor;
    float zoom;
  };
  // A factor f multiplies the zoom by 1 + 0.75 (f - 1), so 1.2 gives 1.15 and 0.8 gives 0.85. The
  // rows build on each other: 1.15 x 1.15 = 1.3225, then times 0.85. Their order therefore
  // matters.
  const Case cases[] = {{1.2f, 1.15f}, {1.2f, 1.3225f}, {0.8f, 1.3225f * 0.85f}, {1.0f, 1.3225f * 0.85f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    map->executeTask(ZoomTaskData(OBJECT_TASK_ZOOM, c.factor, 240, 160));
    EXPECT_NEAR(map->getCurrentZoom(), c.zoom, 1e-5);
    EXPECT_NEAR(map->getScale(), c.zoom, 1e-5);
  }
}

TEST_F(MapControlTest, AllowedTilesRestrictTapsAndLongPresses) {
  Unit* soldier = placeUnit(1, 1, red);
  Unit* enemy = placeUnit(7, 6, blue);
  Utility::getBlackboard()->setObject(kKeyActiveSelection, soldier);
  // Task 107 adds one allowed tile per call, and task 106 further down lifts the restriction. In
  // between, a tap or long press on another tile must reach no unit.
  map->executeTask(TaskData(OBJECT_TASK_UNSENT_107, 3, 3));
  map->executeTask(TaskData(OBJECT_TASK_UNSENT_107, 30, 30));  // outside: listed all the same
  EXPECT_EQ(control->getAllowedTiles().size(), 2u);
  tap(5, 5);
  pointTask(OBJECT_TASK_LONG_PRESS, centre(7, 6));
  tap(3, 3);
  EXPECT_EQ(unitTasks[soldier], (Log{"9 3 3"}));
  EXPECT_TRUE(unitTasks[enemy].empty());
  map->executeTask(TaskData(OBJECT_TASK_UNSENT_106));
  pointTask(OBJECT_TASK_LONG_PRESS, centre(7, 6));
  ASSERT_EQ(unitTasks[enemy].size(), 1u);
  // Only the task type is checked; the values after it are left open.
  EXPECT_EQ(unitTasks[enemy][0].substr(0, 2), "7 ");
  map->executeTask(TaskData(OBJECT_TASK_RELEASE));
  EXPECT_EQ(unitTasks[enemy].size(), 1u);
}

TEST_F(MapControlTest, ConversationMarkersAndClickableObjectsTakeTheTapFirst) {
  int handles[3];
  // These pointers serve purely as keys for the fake services and the messages. No real object
  // lies behind them, so nothing may dereference them.
  auto* marker = reinterpret_cast<AnimatedSpineNode*>(&handles[0]);
  auto* chest = reinterpret_cast<ClickActivationComponent*>(&handles[1]);
  auto* drop = reinterpret_cast<ClickActivationComponent*>(&handles[2]);
  inputServices.markers[marker] = gx::GxRect(centre(5, 5).x - 5, centre(5, 5).y - 5, 10, 10);
  const CustomValueMessage<AnimatedSpineNode*> shown(kMsgConversationIconShown, marker);
  bus->dispatch(&shown);
  tap(5, 5);
  EXPECT_EQ(messages, (Log{"269"}));

  const CustomValueMessage<AnimatedSpineNode*> hidden(kMsgConversationIconRemoved, marker);
  bus->dispatch(&hidden);
  // Two objects on (2, 5), taken by pick order: the drop (1) before the chest (2).
  for (ClickActivationComponent* component : {chest, drop}) {
    auto* object = new MapObject();
    object->init(nullptr);
    object->setTilePosition(2, 5);
    BoxVisual::attach(object, gx::GxRect(-20, -20, 40, 40));
    map->addMapObjectAt(2, 5, object);
    object->release();
    inputServices.clickables[component] = object;
    inputServices.pickOrders[component] = component == chest ? 2 : 1;
    const CustomValueMessage<ClickActivationComponent*> announced(kMsgClickIndicatorShown, component);
    bus->dispatch(&announced);
    // If the repeat were kept as a second entry, withdrawing the drop once would leave the other
    // behind, and the next tap would click the drop again instead of the chest.
    bus->dispatch(&announced);  // once only
  }
  messages.clear();
  tap(2, 5);
  EXPECT_EQ(inputServices.clicked, (std::vector<ClickActivationComponent*>{drop}));
  EXPECT_TRUE(messages.empty());
  const CustomValueMessage<ClickActivationComponent*> withdrawn(kMsgClickIndicatorHidden, drop);
  bus->dispatch(&withdrawn);
  tap(2, 5);
  EXPECT_EQ(inputServices.clicked, (std::vector<ClickActivationComponent*>{drop, chest}));
  // Not while the object's tile is hidden.
  map->getTile(2, 5)->changeVisibility(true, false);
  tap(2, 5);
  EXPECT_EQ(inputServices.clicked.size(), 2u);
  EXPECT_EQ(messages, (Log{"22 2 5"}));
}

TEST_F(MapControlTest, TheCrosshairFollowsTheTargetMessages) {
  // The tile (40, 40) lies outside the 10 x 8 map, so the crosshair must not be put on the map at
  // all.
  const UnitMessage outside(kMsgAbilityTargetChosen, 40, 40, nullptr);
  bus->dispatch(&outside);
  EXPECT_EQ(crosshair()->getParent(), nullptr);
  const UnitMessage target(kMsgAbilityTargetChosen, 3, 3, nullptr);
  bus->dispatch(&target);
  EXPECT_EQ(crosshair()->getParent(), map);
  EXPECT_TRUE(crosshair()->isVisible());
  EXPECT_TRUE(crosshair()->getPosition().equals(centre(3, 3)));
  const UnitMessage next(kMsgAbilityTargetChosen, 4, 3, nullptr);
  bus->dispatch(&next);  // a visible crosshair stays
  EXPECT_TRUE(crosshair()->getPosition().equals(centre(3, 3)));

  cast(7, 2, false, nullptr);
  // The cast has no target tiles here; the grab works because the crosshair itself stands on (3,
  // 3).
  pointTask(OBJECT_TASK_TOUCH_BEGAN, centre(3, 3));
  EXPECT_TRUE(control->isCrosshairGrabbed());
  const AbilityMessage chosen(kMsgAbilityChosen, &ability, nullptr);
  bus->dispatch(&chosen);
  EXPECT_FALSE(control->isCrosshairGrabbed());
  const AbilityMessage ended(kMsgAbilityTargetingEnded, &ability, nullptr);
  bus->dispatch(&ended);
  EXPECT_EQ(crosshair()->getParent(), nullptr);
  EXPECT_FALSE(crosshair()->isVisible());
}

TEST_F(MapInputTest, TheMapControlNeedsAMap) {
  auto* object = new GameObject();
  object->init(nullptr);
  // A plain game object is not a map, so creation answers null instead of a component. The object
  // remains the test's to release.
  EXPECT_EQ(MapControlComponent::create(object, 0, nullptr), nullptr);
  object->release();
}

}  // namespace
}  // namespace vorrak::test

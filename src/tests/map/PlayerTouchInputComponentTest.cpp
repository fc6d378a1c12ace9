/*
 * Feeds touches straight into the touch input component and compares the gesture tasks its owner
 * receives, in order, with exact log lines. A line starts with the task number: 10 as a touch
 * begins, 6 for a tap, 7 for a long press, 12 and 15 while dragging, 14 for a zoom, 13 and 16 at
 * the end of a gesture. Time passes only when a test calls update() or frame(). The number of
 * active touches and the input block are shared beyond one component, so many tests check that
 * they return to zero.
 */
#include <cmath>

#include "MapInputTestSupport.h"
#include "core/MessageTypes.h"
#include "input/GxTouchDispatcher.h"
#include "map/PlayerTouchInputComponent.h"
#include "scheduling/GxScheduler.h"

namespace vorrak::test {
namespace {

using gx::GxPoint;

/// A plain owner with a recorder of every gesture task, and the map's touch input on it.
class PlayerTouchInputTest : public MapInputTest {
 protected:
  // The recorder joins the owner before the input does, so no task can be sent without being
  // logged.
  void SetUp() override {
    MapInputTest::SetUp();
    owner = new GameObject();
    owner->init(nullptr);
    GestureRecorder::attach(owner, &tasks, {6, 7, 10, 12, 13, 14, 15, 16}, true);
    input = attachInput(owner);
  }
  void TearDown() override {
    owner->teardown();
    owner->release();
    MapInputTest::TearDown();
  }
  // Static and given its object, so that a test can set up a second owner beside the fixture's
  // own.
  static PlayerTouchInputComponent* attachInput(GameObject* object) {
    PlayerTouchInputComponent* component = PlayerTouchInputComponent::create(object, 0, nullptr, 10, false, true);
    object->addComponent(component);
    component->enable();
    return component;
  }
  // Each pair is a finger's number and its point. The same number has to be used from began() to
  // ended() for the events to belong to one touch.
  void began(std::initializer_list<std::pair<int, GxPoint>> points) {
    input->gxTouchesBegan(fingers.place(points), nullptr);
  }
  void moved(std::initializer_list<std::pair<int, GxPoint>> points) {
    input->gxTouchesMoved(fingers.place(points), nullptr);
  }
  void ended(std::initializer_list<std::pair<int, GxPoint>> points) {
    input->gxTouchesEnded(fingers.place(points), nullptr);
  }
  void cancelled(std::initializer_list<std::pair<int, GxPoint>> points) {
    input->gxTouchesCancelled(fingers.place(points), nullptr);
  }
  // The message lives on the stack, and tests look at the block right after the call, so they rely
  // on it being handled before dispatch() returns.
  void send(int type) {
    const Message message(type);
    bus->dispatch(&message);
  }

  GameObject* owner = nullptr;
  PlayerTouchInputComponent* input = nullptr;
  Fingers fingers;
  Log tasks;
};

TEST_F(PlayerTouchInputTest, EnablingRegistersTheDelegateAndTheUpdate) {
  gx::GxTouchDispatcher* dispatcher = director->getTouchDispatcher();
  EXPECT_NE(dispatcher->findHandler(input), nullptr);
  input->disable();
  EXPECT_EQ(dispatcher->findHandler(input), nullptr);
  // Disabling twice and enabling once leaves the input registered: the calls are not counted
  // against each other.
  input->disable();
  input->enable();
  EXPECT_NE(dispatcher->findHandler(input), nullptr);
  EXPECT_EQ(PlayerTouchInputComponent::create(nullptr, 0, nullptr, 10, false, true), nullptr);
}

// A move of 19.9 gives 396.01 and stays a tap, reported at (100, 100) where the finger came down
// and not where it lifted. The drags show no 12 or 15, because the move that crosses the threshold
// is not sent itself.
TEST_F(PlayerTouchInputTest, AShortTouchIsATapAtItsStartPoint) {
  // Below 20 points of movement (d.x² + d.y² < 400) a touch stays a tap; at 400 it drags.
  struct Case {
    GxPoint to;
    Log expected;
  };
  const Case cases[] = {
      {{119.9f, 100}, {"10 100.0 100.0", "6 100.0 100.0"}},
      {{112, 116}, {"10 100.0 100.0", "13 0.0 0.0", "16 0.0 0.0"}},  // 12² + 16² = 400
      {{100, 80}, {"10 100.0 100.0", "13 0.0 0.0", "16 0.0 0.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.x);
    tasks.clear();
    began({{0, {100, 100}}});
    moved({{0, c.to}});
    ended({{0, c.to}});
    EXPECT_EQ(tasks, c.expected);
    // The next case needs a count of 0, or its finger would come down as a second one.
    EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
  }
}

TEST_F(PlayerTouchInputTest, ADragSendsEachMoveAfterTheThresholdThenItsEnd) {
  began({{0, {100, 100}}});
  moved({{0, {130, 100}}});  // crosses the threshold: no drag task yet
  moved({{0, {140, 95}}});
  moved({{0, {141, 95}}});
  ended({{0, {141, 95}}});
  // Each step is measured from the move before it, and the unsent one to (130, 100) is the base of
  // the first: 140 - 130 = 10 and 95 - 100 = -5. The last move is only 1 point long and is still
  // sent, since the threshold counts once per touch.
  EXPECT_EQ(tasks, (Log{"10 100.0 100.0", "12 140.0 95.0", "15 by 10.0 -5.0 at 140.0 95.0", "12 141.0 95.0",
                        "15 by 1.0 0.0 at 141.0 95.0", "13 0.0 0.0", "16 0.0 0.0"}));
}

TEST_F(PlayerTouchInputTest, HoldingForThreeTenthsOfASecondIsOneLongPress) {
  TouchTimer* timer = TouchTimer::getInstance();
  began({{0, {50, 60}}});
  timer->update(0.15f);
  EXPECT_EQ(tasks, (Log{"10 50.0 60.0"}));
  // The two updates add up to 0.3 seconds, which is enough for the long press; the half second
  // after them must not send a second one.
  timer->update(0.15f);
  timer->update(0.5f);
  EXPECT_EQ(tasks, (Log{"10 50.0 60.0", "7 50.0 60.0"}));
  // Moving far after the long press still drags, but the end sends nothing.
  moved({{0, {90, 60}}});
  moved({{0, {95, 60}}});
  ended({{0, {95, 60}}});
  EXPECT_EQ(tasks, (Log{"10 50.0 60.0", "7 50.0 60.0", "12 95.0 60.0", "15 by 5.0 0.0 at 95.0 60.0"}));
  // When the touch is over, the timer lets go of the component and no longer refers to it.
  EXPECT_EQ(timer->getComponent(), nullptr);
}

TEST_F(PlayerTouchInputTest, TheTimerFollowsTheSceneItJoins) {
  TouchTimer* timer = TouchTimer::getInstance();
  gx::GxNode* scene = gx::GxNode::create();
  // Retained so that the scene lives until the release() below, whatever the autorelease pool does
  // meanwhile.
  scene->retain();
  scene->onEnter();
  timer->attachTo(scene);
  EXPECT_EQ(timer->getParent(), scene);
  began({{0, {50, 60}}});
  // The frames now drive the timer through the scene instead of direct calls to update(). Three of
  // 0.2 seconds pass the limit at the second and must still give one long press.
  frame(0.2);
  frame(0.2);
  frame(0.2);
  EXPECT_EQ(tasks, (Log{"10 50.0 60.0", "7 50.0 60.0"}));
  scene->onExit();
  // The timer is a shared instance that outlives the test, so it must leave the scene before the
  // scene is released.
  timer->removeFromParentAndCleanup(true);
  scene->release();
}

TEST_F(PlayerTouchInputTest, TwoFingersPinchOrPanByTheAngleOfTheirMoves) {
  // The second finger's move, turned from the first's: below 30° they pan, else they pinch.
  struct Case {
    float degrees;
    int mode;
  };
  const Case cases[] = {{0, PlayerTouchInputComponent::kPan},
                        {29, PlayerTouchInputComponent::kPan},
                        {31, PlayerTouchInputComponent::kPinch},
                        {180, PlayerTouchInputComponent::kPinch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    tasks.clear();
    began({{0, {100, 100}}});
    began({{1, {200, 100}}});
    moved({{0, {101, 100}}, {1, {201, 100}}});  // the first two-finger move only measures
    EXPECT_EQ(tasks, (Log{"10 100.0 100.0"}));
    // The factor is pi / 180. The first finger moves by (10, 0) and the second by 10 points at the
    // given angle: at 31 degrees that is about (8.57, 5.15), just enough for a pinch.
    const float radians = c.degrees * 0.017453292f;
    moved({{0, {111, 100}}, {1, {201 + 10 * std::cos(radians), 100 + 10 * std::sin(radians)}}});
    EXPECT_EQ(input->getTwoFingerMode(), c.mode);
    ASSERT_GE(tasks.size(), 2u);
    // Entry 0 is the 10 of the first finger; the second finger adds none. Entry 1 therefore shows
    // what the gesture became, 15 for a pan or 14 for a pinch.
    EXPECT_EQ(tasks[1].substr(0, 2), c.mode == PlayerTouchInputComponent::kPan ? "15" : "14");
    ended({{0, {111, 100}}, {1, {211, 100}}});
    EXPECT_EQ(tasks.back(), "16 0.0 0.0");
    EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
  }
}

TEST_F(PlayerTouchInputTest, APinchZoomsAboutTheMidpointEveryFrameUntilAFingerLifts) {
  began({{0, {100, 100}}});
  began({{1, {200, 100}}});
  moved({{0, {90, 100}}, {1, {210, 100}}});
  moved({{0, {80, 110}}, {1, {220, 110}}});
  // The first move sets the base distance, 210 - 90 = 120. The second makes it 220 - 80 = 140, so
  // the zoom is 140 / 120 = 1.167. The midpoint drops from (150, 100) to (150, 110), which gives
  // the shift of 10. The fingers move by (-10, 10) and (10, 10), 90 degrees apart, hence a pinch.
  EXPECT_EQ(tasks, (Log{"10 100.0 100.0", "14 x1.167 at 150.0 110.0", "15 by 0.0 10.0 at 100.0 100.0"}));
  EXPECT_TRUE(input->isZooming());
  tasks.clear();
  input->update(1.0f / 60);
  input->update(1.0f / 60);
  // While the fingers rest, each update repeats the zoom with factor 1 at the last midpoint.
  EXPECT_EQ(tasks, (Log{"14 x1.000 at 150.0 110.0", "14 x1.000 at 150.0 110.0"}));
  // Lifting one finger ends the gesture; the other one's moves and end say nothing.
  tasks.clear();
  ended({{1, {220, 110}}});
  input->update(1.0f / 60);
  moved({{0, {20, 20}}});
  ended({{0, {20, 20}}});
  EXPECT_EQ(tasks, (Log{"16 0.0 0.0"}));
  EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
}

TEST_F(PlayerTouchInputTest, ACancelledTouchSendsNothing) {
  began({{0, {100, 100}}});
  moved({{0, {150, 100}}});
  cancelled({{0, {150, 100}}});
  // The touch had crossed the threshold, yet the cancel sends neither 13 nor 16. The tap that
  // follows shows that no drag state was left over.
  EXPECT_EQ(tasks, (Log{"10 100.0 100.0"}));
  EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
  began({{0, {10, 10}}});
  ended({{0, {10, 10}}});
  EXPECT_EQ(tasks.back(), "6 10.0 10.0");
}

TEST_F(PlayerTouchInputTest, BlockingMessagesNestAndNeverGoBelowZero) {
  send(2);
  send(125);
  began({{0, {10, 10}}});
  ended({{0, {10, 10}}});
  EXPECT_TRUE(tasks.empty());
  // Two blocks are in place, from 2 and 125, so the first release still leaves the input blocked.
  send(3);
  EXPECT_TRUE(inputServices.isInputBlocked());
  send(126);
  EXPECT_FALSE(inputServices.isInputBlocked());
  send(136);  // a pop at 0 stays at 0
  // Had the extra pop gone to -1, this push would only bring the count back to 0 and the input
  // would stay open.
  send(135);
  EXPECT_TRUE(inputServices.isInputBlocked());
  send(136);
  EXPECT_FALSE(inputServices.isInputBlocked());
  // In each pair the first message blocks and the second releases. Every round starts and ends
  // unblocked, so a pair that failed to match would show up at once.
  const int otherPairs[][2] = {{14, 15}, {38, 39}, {40, 41}, {42, 45}, {46, 47}, {48, 49}, {50, 51}, {52, 53}};
  for (const auto& pair : otherPairs) {
    SCOPED_TRACE(pair[0]);
    send(pair[0]);
    EXPECT_TRUE(inputServices.isInputBlocked());
    send(pair[1]);
    EXPECT_FALSE(inputServices.isInputBlocked());
  }
  send(44);  // not in the table
  EXPECT_FALSE(inputServices.isInputBlocked());
}

// A block stops new touches and moves, but not the end of a touch already counted. As the move was
// dropped, the touch never became a drag and ends as a tap at its start, although it lifts 50
// points away.
TEST_F(PlayerTouchInputTest, AGestureBegunBeforeABlockStillEnds) {
  began({{0, {10, 10}}});
  send(42);
  moved({{0, {60, 10}}});  // dropped: no drag starts
  ended({{0, {60, 10}}});
  EXPECT_EQ(tasks, (Log{"10 10.0 10.0", "6 10.0 10.0"}));

  tasks.clear();
  // Releases the block set by 42 above, so the next touch can begin and become a drag before 2
  // blocks the input again.
  send(45);
  began({{0, {10, 10}}});
  moved({{0, {60, 10}}});
  send(2);
  cancelled({{0, {60, 10}}});
  EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
}

TEST_F(PlayerTouchInputTest, TheBattleSetUpClearsTheBlockAndTheTouches) {
  send(2);
  send(2);
  began({{0, {10, 10}}});
  // One reset clears both nested blocks. The touch state is kept apart from the block and needs
  // its own reset before a fresh touch can be a plain tap.
  inputServices.resetInputBlock();
  BaseInputComponent::resetTouchState();
  began({{0, {10, 10}}});
  ended({{0, {10, 10}}});
  EXPECT_EQ(tasks, (Log{"10 10.0 10.0", "6 10.0 10.0"}));
}

TEST_F(PlayerTouchInputTest, ShownNotificationsKeepTouchesOffTheMap) {
  gx::GxNode* overlay = gx::GxNode::create();
  NotificationManager::getInstance()->setOverlay(overlay);
  began({{0, {10, 10}}});
  // The touch was never counted, so the same finger can begin again below without having ended.
  EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
  NotificationManager::getInstance()->clearOverlay();
  began({{0, {10, 10}}});
  EXPECT_EQ(tasks, (Log{"10 10.0 10.0"}));
}

TEST_F(PlayerTouchInputTest, ATouchOwnedElsewhereIsLeftAlone) {
  auto* other = new GameObject();
  other->init(nullptr);
  Log otherTasks;
  GestureRecorder::attach(other, &otherTasks, {6, 10}, true);
  PlayerTouchInputComponent* second = attachInput(other);
  // Both hear the event; the first to claim the touch owns it.
  gx::GxSet* touch = fingers.place({{0, {10, 10}}});
  input->gxTouchesBegan(touch, nullptr);
  second->gxTouchesBegan(touch, nullptr);
  touch = fingers.place({{0, {10, 10}}});
  // The component that does not own the touch hears the end first. It must neither send a task nor
  // release the touch, or the owner could no longer report its tap.
  second->gxTouchesEnded(touch, nullptr);
  input->gxTouchesEnded(touch, nullptr);
  EXPECT_EQ(tasks, (Log{"10 10.0 10.0", "6 10.0 10.0"}));
  EXPECT_TRUE(otherTasks.empty());
  EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
  // The fixture cleans up only its own owner, so this one is torn down and released here.
  other->teardown();
  other->release();
}

/// The map as owner: a new touch reports the map object under it.
TEST_F(MapInputTest, ANewTouchReportsTheMapObjectUnderIt) {
  makeMap(6, 6);
  listen({kMsgMapObjectTouched});
  auto* rock = new MapObject();
  rock->init(nullptr);
  // With the rock at (100, 40) the box spans 90 to 110 across and 30 to 50 down, so (105, 42) and
  // (95, 35) hit it, while (150, 42) and (300, 42) miss.
  BoxVisual::attach(rock, gx::GxRect(-10, -10, 20, 20));
  map->addMapObject(rock, 100, 40, 0);
  rock->release();
  PlayerTouchInputComponent* input = PlayerTouchInputComponent::create(map, 0, nullptr, 10, false, true);
  map->addComponent(input);
  Fingers fingers;
  std::vector<MapObject*> reported;
  // The message log holds only the type, so the object each message carries is collected
  // separately.
  receiver.onEvent = [&reported](const Message& message) {
    reported.push_back(messageAs(message, kMsgMapObjectTouched)->getMapObject());
  };

  input->gxTouchesBegan(fingers.place({{0, {105, 42}}}), nullptr);
  input->gxTouchesMoved(fingers.place({{0, {150, 42}}}), nullptr);  // the drag clears it
  input->gxTouchesEnded(fingers.place({{0, {150, 42}}}), nullptr);
  input->gxTouchesBegan(fingers.place({{0, {300, 42}}}), nullptr);  // nothing there
  input->gxTouchesEnded(fingers.place({{0, {300, 42}}}), nullptr);
  input->gxTouchesBegan(fingers.place({{0, {95, 35}}}), nullptr);
  input->gxTouchesEnded(fingers.place({{0, {95, 35}}}), nullptr);
  EXPECT_EQ(messages, (Log{"msg:23", "msg:23", "msg:23", "msg:23"}));
  // The first rock is cleared by the drag and the second by the end of its touch. The touch at
  // (300, 42) adds no message, since nothing was reported before it and nothing lies under it.
  EXPECT_EQ(reported, (std::vector<MapObject*>{rock, nullptr, rock, nullptr}));
}

}  // namespace
}  // namespace vorrak::test

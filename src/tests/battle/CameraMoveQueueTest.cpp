/*
 * Drives CameraMoveQueue against a fake stage and checks the order of its moves, its messages and
 * its hold on the input. The fixture itself is the stage: stage calls and bus messages go into one
 * log, so their order relative to each other can be compared. Tests queue moves with moveCamera
 * and then let time pass with play(), which advances the actions on the map node.
 */
#include <gtest/gtest.h>

#include <string>

#include "../core/CoreTestSupport.h"
#include "actions/GxActionTransform.h"
#include "battle/CameraMoveQueue.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "nodes/GxNode.h"

namespace vorrak::test {
namespace {

/// A 10 x 10 map whose camera travels to 100 points a tile; it logs what the moves ask of it.
class CameraMoveQueueTest : public CoreTest, public ICameraStage {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The input block is state shared by all tests, so it is cleared both before and after each
    // one.
    Utility::resetInputBlock();
    map = gx::GxNode::create();
    map->retain();
    // Position and scale differ from what any tile of createMoveAction gives, so a return to the
    // starting view can be told from a move to a tile.
    map->setPosition(gx::GxPoint(5, 7));
    map->setScale(0.75f);
    // No scene holds the map here, so it is entered by hand; TearDown pairs this with onExit.
    map->onEnter();
    // In the logs below, 195 marks the start of a move, 196 its return and 278 the cancelled drag
    // momentum.
    for (int type : {kMsgCameraMoveStarts.value, kMsgCameraMoveReturned.value, kMsgCancelDragMomentum.value}) {
      bus->addReceiver(&receiver, type, 0);
    }
    receiver.onEvent = [this](const Message& message) {
      // A message that carries a string adds it as a further entry, so the name of a move follows
      // the number of its message.
      if (const auto* named = dynamic_cast<const CustomValueMessage<std::string>*>(&message)) {
        log.push_back(named->getValue());
      }
    };
    queue = std::make_unique<CameraMoveQueue>(*this);
  }
  void TearDown() override {
    // The queue refers to this fixture as its stage, so it goes first, while map and bus still
    // exist.
    queue.reset();
    bus->removeReceiver(&receiver);
    map->onExit();
    map->cleanup();
    map->release();
    Utility::resetInputBlock();
    CoreTest::TearDown();
  }

  gx::GxNode* getMapNode() override { return map; }
  // Knows one name only; for others it returns false and leaves target untouched.
  bool findTarget(const std::string& name, Coordinate& target) override {
    if (name != "dragon") return false;
    target = {3, 4};
    return true;
  }
  bool hasTile(const Coordinate& tile) override { return tile.x >= 0 && tile.x < 10 && tile.y >= 0 && tile.y < 10; }
  gx::GxFiniteTimeAction* createMoveAction(const Coordinate& tile, float seconds) override {
    return gx::GxMoveTo::create(seconds, gx::GxPoint(tile.x * 100.0f, tile.y * 100.0f));
  }
  void revealArea(const Coordinate& tile, int radius) override { log.push_back("reveal " + std::to_string(radius)); }
  void hideArea(const Coordinate& tile, int radius) override { log.push_back("hide " + std::to_string(radius)); }
  void setRevealTrail(bool on, int radius) override {
    log.push_back(std::string("trail ") + (on ? "on " : "off ") + std::to_string(radius));
  }

  /// Runs frames of 0.1 s for the seconds given.
  void play(double seconds) {
    // The margin absorbs the rounding error of adding up 0.1, so play(1.0) is ten frames and not
    // eleven. A part of a frame counts as a whole one: play(0.75) runs eight.
    for (double passed = 0; passed < seconds - 1e-6; passed += 0.1) frame(0.1);
  }

  gx::GxNode* map = nullptr;
  std::unique_ptr<CameraMoveQueue> queue;
  Log log;
  RecordingReceiver receiver{&log, "msg"};
};

TEST_F(CameraMoveQueueTest, QueuedMovesPlayOneAfterAnotherAndTheCameraComesBack) {
  queue->moveCamera({2, 2}, 1, true, "first", "", "", false, 0.5f, 0.2f);
  // The named target replaces the tile (0, 0): findTarget puts the dragon at (3, 4), hence the x
  // of 300 below.
  queue->moveCamera({0, 0}, -1, false, "second", "dragon", "", false, 0.3f, 0.0f);
  EXPECT_TRUE(Utility::isInputBlocked());
  play(0.75);
  EXPECT_EQ(log, (Log{"msg:195", "first", "reveal 1"})) << "the second waits for the first's return";
  play(1.6);
  EXPECT_FLOAT_EQ(map->getPositionX(), 300.0f) << "the second move has reached the dragon";
  play(1.0);
  // The first move's hide and return both come before the second move's start. The second has the
  // radius -1 and logs neither reveal nor hide.
  EXPECT_EQ(log, (Log{"msg:195", "first", "reveal 1", "hide 1", "msg:196", "first", "msg:195", "second", "msg:196",
                      "second"}));
  EXPECT_TRUE(queue->getQueue().empty());
  EXPECT_FALSE(Utility::isInputBlocked());
}

TEST_F(CameraMoveQueueTest, BackReturnsToTheExactViewOfTheStart) {
  // The seventh argument asks for the way back to the view from before the move, scale included.
  queue->moveCamera({2, 3}, -1, true, "look", "", "", true, 0.4f, 0.1f);
  play(2.0);
  EXPECT_FLOAT_EQ(map->getPositionX(), 5.0f);
  EXPECT_FLOAT_EQ(map->getPositionY(), 7.0f);
  EXPECT_FLOAT_EQ(map->getScale(), 0.75f);
  EXPECT_EQ(log, (Log{"trail on -1", "msg:278", "msg:195", "look", "trail off -1", "trail off 0", "msg:196", "look"}));
}

TEST_F(CameraMoveQueueTest, ASyncedMoveWaitsForItsSyncPointEvenAfterArriving) {
  queue->moveCamera({1, 1}, 0, false, "wait", "", "door", false, 0.1f, 0.0f);
  // Ten frames are far more than the 0.1 s of travel, so only the sync point "door" can still hold
  // the move.
  play(1.0);
  ASSERT_EQ(queue->getQueue().size(), 1u);
  EXPECT_TRUE(queue->getQueue().front()->conditions.test(CameraMoveData::kArrived));
  EXPECT_TRUE(Utility::isInputBlocked()) << "the sequence block stays held";
  // The same message type with another name must not free the move, since the value has to match
  // too.
  const CustomValueMessage<std::string> other(kMsgConversationEnded, std::string("gate"));
  bus->dispatch(&other);
  EXPECT_EQ(queue->getQueue().size(), 1u);
  const CustomValueMessage<std::string> sync(kMsgConversationEnded, std::string("door"));
  bus->dispatch(&sync);
  play(0.2);
  EXPECT_TRUE(queue->getQueue().empty());
  EXPECT_FALSE(Utility::isInputBlocked());
}

TEST_F(CameraMoveQueueTest, AMoveWithoutTargetBlocksNoInputButStallsTheQueue) {
  queue->moveCamera({0, 0}, -1, false, "lost", "nobody", "", false, 0.1f, 0.0f);
  // This move has a plain tile and could play, but it waits behind "lost", which findTarget cannot
  // place.
  queue->moveCamera({1, 1}, -1, false, "after", "", "", false, 0.1f, 0.0f);
  play(1.0);
  EXPECT_FALSE(Utility::isInputBlocked());
  EXPECT_EQ(queue->getQueue().size(), 2u);
  // Not even a start message was sent, which fits the input staying free.
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace vorrak::test

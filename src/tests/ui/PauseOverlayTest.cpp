/*
 * Checks an overlay that freezes the running game, and that each way of leaving it brings the game
 * back. Pausing registers the overlay with the NotificationManager, stops the running targets and
 * sets a mute reason. Resuming undoes all three and announces the return as "ui:100". The sound
 * system and the manager are singletons, so the fixture creates the first before a test and purges
 * the second afterwards.
 */
#include <gtest/gtest.h>

#include "GxDirector.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "core/MessageTypes.h"
#include "data/NotificationManager.h"
#include "input/GxKeypadDispatcher.h"
#include "nodes/GxScene.h"
#include "sound/SoundSystem.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/PauseOverlay.h"

namespace vorrak::test {
namespace {

// Mute reasons are bits: reason 1, the one passed to addMuteReason below, is 1 << 1 = 2 in the
// mask.
constexpr unsigned kOverlayMute = 1u << 1;

class PauseOverlayTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SoundSystem::getInstance();  // mute reasons need the sound system
  }
  void TearDown() override {
    NotificationManager::purgeInstance();
    UiTest::TearDown();
  }
  /// A node moving right by 100 points a second.
  gx::GxNode* movingNode() {
    // The move takes 10 s, far longer than a round of the test, so a node that stands still was
    // stopped and has not simply arrived.
    gx::GxNode* node = gx::GxNode::create();
    scene->addChild(node);
    node->runAction(gx::GxMoveBy::create(10, gx::GxPoint(1000, 0)));
    return node;
  }
  static unsigned muteReasons() { return SoundSystem::getInstance()->getMuteReasons(); }
};

// A way out that is missed leaves the game frozen: every one runs the steps of resume.
TEST_F(PauseOverlayTest, EveryWayOutResumesExactlyThePausedTargetsUnmutesAndAnnouncesTheReturn) {
  const char* ways[] = {"a touch", "the back key", "a controller key",
                        "the battle's back key through the notification manager", "a return within two seconds",
                        "the notification manager clearing it", "another overlay taking its place"};
  listen({kMsgAppForeground});
  for (int way = 0; way < 7; ++way) {
    SCOPED_TRACE(ways[way]);
    log.clear();
    gx::GxNode* moving = movingNode();
    gx::GxNode* stopped = movingNode();
    // This node is paused before the overlay appears. A resume that woke everything, and not just
    // what the overlay had stopped, would set it moving.
    stopped->pauseSchedulerAndActions();
    step();
    PauseOverlay* overlay = PauseOverlay::create();
    overlay->pause();
    EXPECT_EQ(NotificationManager::getInstance()->getOverlay(), overlay);
    EXPECT_EQ(muteReasons() & kOverlayMute, kOverlayMute);
    const float x = moving->getPositionX();
    stepFor(0.5);
    EXPECT_EQ(moving->getPositionX(), x) << "everything stands still";
    EXPECT_TRUE(log.empty());

    gx::GxKeypadDispatcher* keys = gx::GxDirector::sharedDirector()->getKeypadDispatcher();
    switch (way) {
      case 0:
        tap(100, 100);
        break;
      case 1:
        pressBack();
        break;
      case 2:
        keys->dispatchControllerKey(5, true);
        keys->dispatchControllerKey(5, false);
        break;
      case 3:
        EXPECT_TRUE(NotificationManager::getInstance()->handleBackKey());
        break;
      case 4:
        EXPECT_TRUE(NotificationManager::getInstance()->closeOverlay());
        break;
      case 5:
        NotificationManager::getInstance()->clearOverlay();
        break;
      default:
        NotificationManager::getInstance()->setOverlay(gx::GxNode::create());
        break;
    }
    step();
    // The last way leaves a different overlay in place, hence the comparison with this one and not
    // with null. The clear that follows empties the slot for the next round and must not announce
    // a second return.
    EXPECT_NE(NotificationManager::getInstance()->getOverlay(), overlay);
    NotificationManager::getInstance()->clearOverlay();
    EXPECT_EQ(muteReasons() & kOverlayMute, 0u);
    EXPECT_EQ(log, (Log{"ui:100"}));
    const float stoppedX = stopped->getPositionX();
    stepFor(0.5);
    // Half a second at 100 points a second is 50 points; asking for 40 leaves room for the frame
    // steps.
    EXPECT_GT(moving->getPositionX(), x + 40) << "moving again";
    EXPECT_EQ(stopped->getPositionX(), stoppedX) << "what was paused before stays paused";
    moving->removeFromParentAndCleanup(true);
    stopped->removeFromParentAndCleanup(true);
  }
}

TEST_F(PauseOverlayTest, ResumingAnOverlayThatWasNeverPausedStillAnnouncesTheReturn) {
  listen({kMsgAppForeground});
  PauseOverlay* overlay = PauseOverlay::create();
  NotificationManager::getInstance()->setOverlay(overlay);
  // The overlay was registered without pausing, so the mute reason is set by hand to give resume
  // something to remove.
  SoundSystem::addMuteReason(1);
  overlay->resume();
  EXPECT_EQ(NotificationManager::getInstance()->getOverlay(), nullptr);
  EXPECT_EQ(muteReasons() & kOverlayMute, 0u);
  EXPECT_EQ(log, (Log{"ui:100"}));
}

TEST_F(PauseOverlayTest, TheOverlayDarkensTheWholeWindowAndSwallowsTouches) {
  PauseOverlay* overlay = PauseOverlay::create();
  overlay->pause();
  EXPECT_EQ(overlay->getContentSize().width, gx::GxDirector::sharedDirector()->getWinSize().width);
  // Null touch and event are enough because the answer does not depend on where the touch is.
  EXPECT_TRUE(overlay->gxTouchBegan(nullptr, nullptr));
  // Ends the pause, so the stopped targets and the mute reason do not reach the next test.
  overlay->resume();
}

}  // namespace
}  // namespace vorrak::test

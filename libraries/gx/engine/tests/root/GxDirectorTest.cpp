/*
 * Drives a director one frame at a time on a clock the tests move by hand, and checks frame times,
 * scene switches, queued calls and the end of the director. Stack calls such as pushScene change
 * the stack at once, but the running scene changes in the next frame, so a test calls frame()
 * between a request and its check. Scene switches are read from the events a recording script
 * engine collects. Tests that end the director put a new one in its place, because the fixture's
 * teardown still purges one.
 */
#include <string>
#include <thread>
#include <vector>

#include "GxDirector.h"
#include "GxEngineTest.h"
#include "GxRecordingScriptEngine.h"
#include "actions/GxActionInterval.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDelegate.h"
#include "input/GxTouchDispatcher.h"
#include "nodes/GxScene.h"
#include "scheduling/GxScheduler.h"
#include "textures/GxTexture2D.h"

using gx::GxScene;

namespace {

using Log = std::vector<std::string>;

class GxDirectorTest : public gxtest::GxEngineTest {
 protected:
  // A scene named for the recording engine, kept alive by the test as well.
  GxScene* scene(const std::string& name) {
    GxScene* s = GxScene::create();
    engine->nameNode(s, name);
    return s;
  }
  // Returns the events that start with "node" and clears the whole log, so each check covers just
  // what happened since the previous call. Events of other kinds are dropped too. With a start
  // position of 0, rfind can match at the first character alone, which makes it a prefix test.
  Log nodeEvents() {
    Log out;
    for (const auto& e : engine->events) {
      if (e.rfind("node", 0) == 0) out.push_back(e);
    }
    engine->events.clear();
    return out;
  }
  // As a member it lives until googletest destroys the fixture, which comes after TearDown, so the
  // recorder still exists while the teardown ends the director.
  gxtest::GxScopedScriptEngine engine;
};

TEST_F(GxDirectorTest, DeltaTimeTable) {
  struct Row {
    const char* name;
    double advance;
    float expected;
  };
  const std::vector<Row> rows = {
      {"one frame", 1.0 / 60, 1.0f / 60},
      {"a long stall counts whole", 12.5, 12.5f},
      {"clock going back gives 0", -3.0, 0.0f},
      {"measured from the previous frame", 0.25, 0.25f},
  };
  // This frame sets the time the first row is measured from. The rows share one clock, so their
  // order matters: after the step back by 3, the last row's 0.25 counts from the earlier time.
  // Measured from the highest time seen, it would be -2.75 and come out as 0.
  frame();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    frame(row.advance);
    EXPECT_NEAR(director->getDeltaTime(), row.expected, 1e-5f);
  }
}

TEST_F(GxDirectorTest, FirstFrameAfterResumeOrStartMeasuresFromThatCall) {
  frame();
  // Pausing slows the director to one frame per 0.25 seconds and resuming restores 1/60. The 10
  // seconds spent paused must not reach the scene, so the frame after resume measures 0.5 and not
  // 10.5.
  director->pause();
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
  clock.advance(10);
  director->resume();
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
  frame(0.5);
  EXPECT_NEAR(director->getDeltaTime(), 0.5f, 1e-5f);

  // Stopping follows the same rule: the 7 seconds are lost and the first frame after the start
  // measures 0.125, not 7.125.
  director->stopAnimation();
  clock.advance(7);
  director->mainLoop();  // stopped: draws nothing
  director->startAnimation();
  frame(0.125);
  EXPECT_NEAR(director->getDeltaTime(), 0.125f, 1e-5f);
}

TEST_F(GxDirectorTest, PushAndPopScenes) {
  GxScene* a = scene("A");
  director->runWithScene(a);
  frame();
  EXPECT_EQ(director->getRunningScene(), a);
  EXPECT_EQ(nodeEvents(), (Log{"node A 0", "node A 2"}));

  GxScene* b = scene("B");
  // The outgoing scene gets both of its exit events before the incoming one gets its enter events,
  // and the whole exchange happens inside the frame.
  director->pushScene(b);
  frame();
  EXPECT_EQ(director->getRunningScene(), b);
  EXPECT_EQ(nodeEvents(), (Log{"node A 3", "node A 1", "node B 0", "node B 2"}));  // A is not cleaned up

  // The extra reference keeps b readable after the pop. A count of 1 after the frame means the
  // director and its stack hold it no longer.
  b->retain();
  director->popScene();
  frame();
  EXPECT_EQ(director->getRunningScene(), a);
  EXPECT_EQ(nodeEvents(), (Log{"node B 3", "node B 1", "node B 4", "node A 0", "node A 2"}));
  EXPECT_EQ(b->retainCount(), 1u);
  b->release();
}

// The previous scene is the one just below the top of the stack. With A, B, C it is B; replacing C
// by D leaves B there; popping D leaves A, B, so the answer becomes A.
TEST_F(GxDirectorTest, ThePreviousSceneIsTheOneAPopReturnsTo) {
  EXPECT_EQ(director->getPreviousScene(), nullptr) << "no stack yet";
  GxScene* a = scene("A");
  director->runWithScene(a);
  frame();
  EXPECT_EQ(director->getPreviousScene(), nullptr) << "a single scene";
  GxScene* b = scene("B");
  director->pushScene(b);
  EXPECT_EQ(director->getPreviousScene(), a) << "already before the frame switches";
  frame();
  director->pushScene(scene("C"));
  frame();
  EXPECT_EQ(director->getPreviousScene(), b);
  director->replaceScene(scene("D"));
  EXPECT_EQ(director->getPreviousScene(), b) << "a replacement keeps what lies below";
  director->popScene();
  EXPECT_EQ(director->getPreviousScene(), a);
  frame();
}

TEST_F(GxDirectorTest, ReplaceSceneCleansUpOutgoingScene) {
  director->runWithScene(scene("A"));
  frame();
  nodeEvents();
  director->replaceScene(scene("B"));
  frame();
  EXPECT_EQ(nodeEvents(), (Log{"node A 3", "node A 1", "node A 4", "node B 0", "node B 2"}));
}

// B already got its exit events when C was pushed over it, so going back to the root gives B event
// 4 alone, while the running C gets 3, 1 and 4. Sending B the exit events again would make it
// leave the stage twice.
TEST_F(GxDirectorTest, PopToRootSceneExitsTheRunningSceneOnceAndCleansUpTheOthers) {
  GxScene* a = scene("A");
  director->runWithScene(a);
  frame();
  director->pushScene(scene("B"));
  frame();
  director->pushScene(scene("C"));
  frame();
  nodeEvents();
  director->popToRootScene();
  frame();
  EXPECT_EQ(nodeEvents(),
            (Log{"node C 3", "node C 1", "node C 4", "node B 4", "node A 0", "node A 2"}));
  EXPECT_EQ(director->getRunningScene(), a);

  director->pushScene(scene("D"));
  frame();
  nodeEvents();
  // Level 1 leaves one scene on the stack, so with A and D it has the same effect as
  // popToRootScene.
  director->popToSceneStackLevel(1);
  frame();
  EXPECT_EQ(nodeEvents(), (Log{"node D 3", "node D 1", "node D 4", "node A 0", "node A 2"}));
}

TEST_F(GxDirectorTest, ReplaceWithoutRunningSceneAsserts) {
  const std::string out = gxtest::captureStdout([&] { director->replaceScene(GxScene::create()); });
  EXPECT_EQ(out, "Gx: Assert failed: Use runWithScene: instead to start the director\n");
}

TEST_F(GxDirectorTest, QueuedFunctionsRunInOrderOnlyWhenNotPaused) {
  Log log;
  director->queueOnGLThread([&] { log.push_back("first"); });
  // Joining the worker before the frame fixes the order of the two entries. The functions
  // themselves run inside frame() on the test's thread, so log needs no lock. While paused the
  // queue is kept, not dropped.
  std::thread worker([&] { director->queueOnGLThread([&] { log.push_back("from worker"); }); });
  worker.join();
  director->pause();
  frame();
  EXPECT_TRUE(log.empty());
  director->resume();
  frame();
  EXPECT_EQ(log, (Log{"first", "from worker"}));

  log.clear();
  director->queueOnGLThread([&] {
    log.push_back("outer");
    director->queueOnGLThread([&] { log.push_back("inner"); });  // no deadlock; runs next frame
  });
  frame();
  EXPECT_EQ(log, Log{"outer"});
  frame();
  EXPECT_EQ(log, (Log{"outer", "inner"}));
}

TEST_F(GxDirectorTest, RunOnGLThreadExecutesAndReleasesSelector) {
  struct Counter : gx::GxSelector {
    int* runs;
    void execute() override { ++*runs; }
  };
  int runs = 0;
  auto* selector = new Counter();
  selector->runs = &runs;
  director->runOnGLThread(selector);
  director->runOnGLThread(nullptr);
  // One reference is the test's and one belongs to the pending call, which gives it back once the
  // selector has run. The null passed before it is accepted and adds no run.
  EXPECT_EQ(selector->retainCount(), 2u);
  frame();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(selector->retainCount(), 1u);

  // A director that ends before the next frame drops the call and lets the selector go.
  director->runWithScene(scene("A"));
  frame();
  director->popScene();
  director->runOnGLThread(selector);
  gxtest::captureStdout([&] { frame(); });
  ASSERT_FALSE(gx::GxDirector::sharedDirectorHasScheduler());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(selector->retainCount(), 1u);
  director = gx::GxDirector::sharedDirector();  // the teardown purges a fresh one
  selector->release();
}

TEST_F(GxDirectorTest, EachFrameDrainsAutoreleasedObjects) {
  std::vector<std::string> log;
  gxtest::TrackedObject::create(&log, "temp");
  frame();
  EXPECT_EQ(log, Log{"temp"});
}

TEST_F(GxDirectorTest, PoppingLastSceneEndsDirectorAtNextFrame) {
  director->runWithScene(scene("A"));
  frame();
  nodeEvents();
  director->popScene();
  const std::string out = gxtest::captureStdout([&] { frame(); });
  // Ending the director may print more than this line, so just the start of the output is
  // compared.
  EXPECT_EQ(out.rfind("Gx: gx: deallocing GxDirector", 0), 0u);
  EXPECT_EQ(nodeEvents(), (Log{"node A 3", "node A 1", "node A 4"}));
  EXPECT_FALSE(gx::GxDirector::sharedDirectorHasScheduler());
  director = gx::GxDirector::sharedDirector();  // the teardown purges a fresh one
}

// A node off the stage that still runs an action, as an overlay a manager keeps does, holds the
// action manager while the manager holds it: the end of the director breaks that ring.
TEST_F(GxDirectorTest, TheEndLetsGoOfNodesOffTheStageThatStillRunActions) {
  gx::GxNode* node = gx::GxNode::create();
  // The test's own reference lets the node be examined after the purge. The frame below drains the
  // pool, so any count above 1 at the end would come from the action manager.
  node->retain();
  node->runAction(gx::GxDelayTime::create(100));
  frame();
  gxtest::captureStdout([&] { director->purgeDirector(); });
  EXPECT_EQ(node->retainCount(), 1u);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  node->release();
  SetUp();  // a fresh director for the teardown
}

TEST_F(GxDirectorTest, NewDirectorTakesTextureDefaultsFromTheConfiguration) {
  // Both settings are static and outlive a director. They are set to non-default values first, so
  // the checks would fail if creating a new director did not reset them.
  gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexture2DPixelFormat_RGBA4444);
  gx::GxTexture2D::setPVRImagesPremultipliedAlpha(true);
  TearDown();
  SetUp();
  // Nothing in the configuration names them, so the defaults hold.
  EXPECT_EQ(gx::GxTexture2D::defaultAlphaPixelFormat(), gx::kGxTexture2DPixelFormat_RGBA8888);
  EXPECT_FALSE(gx::GxTexture2D::PVRImagesHavePremultipliedAlpha());
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
}

TEST_F(GxDirectorTest, WindowSizeAndScale) {
  // With scale 2 the 960 pixels of width become 480 points, and the anchor is the centre, 240 by
  // 160. The zero translation shows that a scene is not shifted by its anchor; otherwise tx would
  // be -240.
  director->setContentScaleFactor(2);
  EXPECT_FLOAT_EQ(director->getWinSizeInPixels().width, 960);
  EXPECT_FLOAT_EQ(director->getWinSize().height, 320);
  GxScene* s = GxScene::create();
  EXPECT_FLOAT_EQ(s->getContentSize().width, 480);
  EXPECT_FLOAT_EQ(s->getAnchorPointInPoints().x, 240);
  EXPECT_FLOAT_EQ(s->getAnchorPointInPoints().y, 160);
  const gx::GxAffineTransform t = s->nodeToParentTransform();
  EXPECT_FLOAT_EQ(t.tx, 0);
  EXPECT_FLOAT_EQ(t.ty, 0);
}

// Registers for keys and touches and, when it goes, unregisters through the director, as the
// game's screens do; notes whether the dispatchers were still there.
class Registrant : public gx::GxObject, public gx::GxKeypadDelegate, public gx::GxTargetedTouchDelegate {
 public:
  explicit Registrant(Log* log) : m_log(log) {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    director->getKeypadDispatcher()->addDelegate(this);
    director->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
  }
  ~Registrant() override {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxKeypadDispatcher* keys = director->getKeypadDispatcher();
    gx::GxTouchDispatcher* touches = director->getTouchDispatcher();
    // The director is asked again here instead of being remembered, so the entry tells whether its
    // dispatchers could still be reached at the moment of destruction.
    m_log->push_back(keys && touches ? "gone, dispatchers there" : "gone, dispatchers missing");
    if (keys) keys->removeDelegate(this);
    if (touches) touches->removeDelegate(this);
  }

 private:
  Log* m_log;
};

TEST_F(GxDirectorTest, ARegistrantStillRegisteredAtTheEndGoesWhileTheDispatchersAreThere) {
  const struct {
    const char* name;
    bool autoreleased;  // the frame's pool holds it as well
    bool earlierFrame;  // registered before the last frame drained the pool
  } cases[] = {{"held by its registrations", false, false},
               {"held by the pool as well", true, false},
               {"registered an earlier frame", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    Registrant* registrant = new Registrant(&log);
    if (c.autoreleased) {
      // Retaining before autorelease gives the pool a reference of its own. The creator's
      // reference goes just below, so from there on the object lives through its registrations,
      // plus the pool in this case.
      registrant->retain();
      registrant->autorelease();
    }
    registrant->release();
    if (c.earlierFrame) frame();
    EXPECT_TRUE(log.empty());
    gxtest::captureStdout([&] { director->purgeDirector(); });
    EXPECT_EQ(log, Log{"gone, dispatchers there"});
    EXPECT_FALSE(gx::GxDirector::sharedDirectorHasScheduler());
    SetUp();  // a fresh director for the next case and the teardown
  }
}

}  // namespace

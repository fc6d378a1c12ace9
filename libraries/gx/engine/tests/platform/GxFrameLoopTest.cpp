// The whole frame road headless: frame driver, director, view, scene, capture and touches.
#include <SDL2/SDL.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GxCaptureSupport.h"
#include "GxDirector.h"
#include "GxHeadlessTest.h"
#include "draw_nodes/GxDrawingPrimitives.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "nodes/GxNode.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxFrameClock.h"

namespace {

/// Fills its rectangle (design units, parent space) with one colour.
class RectNode : public gx::GxNode {
 public:
  // Returns an autoreleased node, so a caller that wants to keep it has to add it to a parent or
  // retain it.
  static RectNode* create(gx::GxRect rect, gx::gxColor4F color) {
    RectNode* node = new RectNode();
    node->init();
    node->m_rect = rect;
    node->m_color = color;
    return gx::gxAutorelease(node);
  }
  // The primitive takes two opposite corners: origin (10, 10) with size 100 by 50 is drawn from
  // (10, 10) to (110, 60).
  void draw() override {
    gx::gxDrawSolidRect(
        m_rect.origin, gx::GxPoint(m_rect.origin.x + m_rect.size.width, m_rect.origin.y + m_rect.size.height), m_color);
  }

 private:
  gx::GxRect m_rect;
  gx::gxColor4F m_color{};
};

class Finger : public gx::GxObject, public gx::GxTargetedTouchDelegate {
 public:
  // Returning true claims the touch; a targeted delegate that declines it is not told of its end.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent*) override {
    began = touch->getLocation();
    delta = touch->getDelta();
    return true;
  }
  void gxTouchEnded(gx::GxTouch*, gx::GxEvent*) override { ended = true; }
  // Starts outside the screen, so a touch that never arrived cannot pass for one at the origin.
  gx::GxPoint began{-1, -1};
  gx::GxPoint delta;
  bool ended = false;
};

class GxFrameLoopTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    gxtest::GxHeadlessTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("gx_frames_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The base class closes the surface, so the check that none is left has to come after it.
    gxtest::GxHeadlessTest::TearDown();
    EXPECT_EQ(gx::GxGLSurface::sharedSurface(), nullptr);
    std::filesystem::remove_all(dir);
  }
  void runScene(gx::GxScene* scene, int frames) {
    director->runWithScene(scene);
    EXPECT_EQ(runFrames(frames), frames);
  }

  std::filesystem::path dir;
};

TEST_F(GxFrameLoopTest, CapturedFrameShowsTheSceneAtTwicePixelScale) {
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(RectNode::create(gx::GxRect(10, 10, 100, 50), gx::gxColor4F{1, 0, 0, 1}));
  // Has to be set before runScene(), which runs the frames that write the picture.
  options.capturePath = (dir / "frame.png").string();
  runScene(scene, 3);
  ASSERT_TRUE(gx::GxGLSurface::sharedSurface()->lastCaptureSucceeded());

  gxtest::CapturedImage image;
  ASSERT_TRUE(gxtest::readPng(options.capturePath, &image));
  ASSERT_EQ(image.width, 960);
  // Rows are top first: design (10..110, 10..60) from the bottom is pixels x 20..220, y 520..620.
  auto at = [&](int x, int y) { return image.at(x, y); };
  // Points one or two pixels either side of the edges: x 21 and 219 are inside 20..220, 19 and 221
  // outside; y 518 and 622 miss 520..620. A rectangle off by a few pixels or drawn upside down
  // fails here.
  const struct {
    int x, y;
    unsigned char red;
  } probes[] = {{21, 619, 255}, {219, 521, 255}, {120, 570, 255}, {19, 570, 0},
                {221, 570, 0},  {120, 518, 0},   {120, 622, 0},   {480, 320, 0}};
  for (const auto& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(at(p.x, p.y)[0], p.red);
    EXPECT_EQ(at(p.x, p.y)[1], 0);
    EXPECT_EQ(at(p.x, p.y)[3], 255);
  }
  EXPECT_EQ(director->getTotalFrames(), 3u);
}

TEST_F(GxFrameLoopTest, QueueWaitsForResumeWhilePausedAtFourFramesASecond) {
  runScene(gx::GxScene::create(), 1);
  director->pause();
  // 15 refreshes of 1/60 s are 0.25 s, the four frames a second of a paused director.
  EXPECT_EQ(caller->interval(), 15);
  std::vector<int> order;
  std::thread producer([&] {
    for (int i = 0; i < 5; ++i) director->queueOnGLThread([&order, i] { order.push_back(i); });
  });
  // Joined before a frame runs, so the five entries are queued by then and the result does not
  // depend on thread timing.
  producer.join();
  timeval before{}, after{};
  gx::gxFrameClockNow(&before);
  runFrames(2);
  gx::gxFrameClockNow(&after);
  EXPECT_TRUE(order.empty());
  // Two paused frames of 15 refreshes move the clock by 2 * 15 / 60 = 0.5 s. The time is
  // simulated, which is why such a tight tolerance holds.
  EXPECT_NEAR((after.tv_sec - before.tv_sec) + (after.tv_usec - before.tv_usec) / 1e6, 0.5, 1e-6);
  director->resume();
  EXPECT_EQ(caller->interval(), 1);
  caller->run();
  // The queue is kept through the pause and then run in the order it was filled.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(GxFrameLoopTest, FingerReachesATargetedDelegateInWorldPoints) {
  runScene(gx::GxScene::create(), 1);
  Finger* finger = new Finger();
  director->getTouchDispatcher()->addTargetedDelegate(finger, 0, true);
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 3;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  e.type = SDL_FINGERUP;
  SDL_PushEvent(&e);
  // Down and up are both waiting when the loop starts, so this run delivers the whole touch.
  caller->run();
  // Pixel (480, 160) is design (240, 80) from the top, so (240, 240) from the bottom.
  EXPECT_NEAR(finger->began.x, 240, 1e-3);
  EXPECT_NEAR(finger->began.y, 240, 1e-3);
  // A new touch's previous point is (0, 0) in the view, the top-left corner: (0, 320) in the world.
  EXPECT_NEAR(finger->delta.x, 240, 1e-3);
  // Current minus previous point: 240 - 0 across and 240 - 320 = -80 up.
  EXPECT_NEAR(finger->delta.y, -80, 1e-3);
  EXPECT_TRUE(finger->ended);
  // Taken off the dispatcher before the test gives up its own reference.
  director->getTouchDispatcher()->removeDelegate(finger);
  finger->release();
}

}  // namespace

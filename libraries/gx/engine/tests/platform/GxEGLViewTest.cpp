/*
 * Checks the view against the real headless surface: its size, its scaling from design points to
 * pixels, and the path of a finger from SDL's queue through the shared caller to the view's touch
 * delegate. The tests set a 960 by 640 frame over a 480 by 320 design, so one point is two pixels.
 */
#include <SDL2/SDL.h>

#include "GxGLTest.h"
#include "base/GxSet.h"
#include "input/GxTouch.h"
#include "input/GxTouchDelegate.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"

namespace {

using GxEGLViewTest = gxtest::GxGLTest;

// Logs each touch as phase, touch id and x, with x cut to a whole number.
class Ids : public gx::EGLTouchDelegate {
 public:
  void touchesBegan(gx::GxSet* s, gx::GxEvent*) override { add("began", s); }
  void touchesMoved(gx::GxSet* s, gx::GxEvent*) override { add("moved", s); }
  void touchesEnded(gx::GxSet* s, gx::GxEvent*) override { add("ended", s); }
  void touchesCancelled(gx::GxSet* s, gx::GxEvent*) override { add("cancelled", s); }
  std::vector<std::string> log;

 private:
  void add(const char* phase, gx::GxSet* s) {
    for (gx::GxObject* o : *s) {
      auto* t = static_cast<gx::GxTouch*>(o);
      log.push_back(std::string(phase) + " " + std::to_string(t->getID()) + " " +
                    std::to_string(static_cast<int>(t->getLocationInView().x)));
    }
  }
};

TEST_F(GxEGLViewTest, ViewTakesTheSurfaceSizeAndReceivesPlatformTouches) {
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  EXPECT_TRUE(view->isOpenGLReady());
  EXPECT_EQ(view->getFrameSize().width, surface->getWidth());
  EXPECT_EQ(view->getFrameSize().height, surface->getHeight());
  view->setFrameSize(960, 640);
  view->setDesignResolutionSize(480, 320, gx::kResolutionShowAll);
  Ids ids;
  view->setTouchDelegate(&ids);

  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 42;
  e.tfinger.x = 0.5f;
  SDL_PushEvent(&e);
  e.type = SDL_FINGERUP;
  SDL_PushEvent(&e);
  gx::GxDirectorCaller::sharedDirectorCaller()->pumpEvents();
  // SDL's finger 42 arrives as touch id 0. Its x is 0.5 * 960 = 480 pixels, halved to 240 points.
  EXPECT_EQ(ids.log, (std::vector<std::string>{"began 0 240", "ended 0 240"}));

  // ids lives on the stack, so the view must let go of it first.
  view->setTouchDelegate(nullptr);
  gx::GxDirectorCaller::destroy();
}

TEST_F(GxEGLViewTest, ViewportInPointsFollowsTheScale) {
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  view->setFrameSize(960, 640);
  view->setDesignResolutionSize(480, 320, gx::kResolutionShowAll);
  view->setViewPortInPoints(10, 20, 100, 50);
  GLint box[4] = {};
  glGetIntegerv(GL_VIEWPORT, box);
  // Points times two: (10, 20, 100, 50) becomes (20, 40, 200, 100).
  EXPECT_EQ(box[0], 20);
  EXPECT_EQ(box[1], 40);
  EXPECT_EQ(box[2], 200);
  EXPECT_EQ(box[3], 100);
  view->setScissorInPoints(10, 20, 100, 50);
  gx::GxRect scissor = view->getScissorRect();
  EXPECT_FLOAT_EQ(scissor.origin.x, 10);
  EXPECT_FLOAT_EQ(scissor.size.height, 50);
  // Setting the box does not switch the scissor test on.
  EXPECT_FALSE(view->isScissorEnabled());
}

}  // namespace

#ifndef GX_TESTS_GXHEADLESSTEST_H
#define GX_TESTS_GXHEADLESSTEST_H

#include <gtest/gtest.h>

#include "GxCaptureSupport.h"
#include "GxDirector.h"
#include "GxGLTest.h"
#include "GxTempDir.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxFrameClock.h"

namespace gxtest {

/// The engine as the game runs it, headless: a 960 × 640 surface, the view at 480 × 320 design
/// units (scale 2), the director drawing into it with the 2D projection, and the frame driver
/// on a fixed-step clock. Tear-down is the orderly exit: the director's purge ends the view.
class GxHeadlessTest : public GxGLTest {
 protected:
  void SetUp() override {
    GxGLTest::SetUp();
    view = gx::GxEGLView::sharedOpenGLView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(480, 320, gx::kResolutionShowAll);
    director = gx::GxDirector::sharedDirector();
    director->setOpenGLView(view);
    director->setProjection(gx::kGxDirectorProjection2D);
    caller = gx::GxDirectorCaller::sharedDirectorCaller();
    options.fixedStep = true;
    caller->setOptions(options);
  }
  void TearDown() override {
    if (gx::GxDirector::sharedDirectorHasScheduler()) {
      director->end();
      gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
    }
    gx::gxSetFixedStepClock(false);
    GxGLTest::TearDown();
  }
  /// Runs `frames` frames through the frame driver with the fixture's options.
  int runFrames(int frames) {
    gx::GxFrameDriverOptions run = options;
    run.runFrames = frames;
    caller->setOptions(run);
    return caller->run();
  }
  /// Runs `frames` frames and reads the last one back.
  CapturedImage captureFrames(int frames) {
    TempDir dir;
    options.capturePath = dir.file("frame.png");
    EXPECT_EQ(runFrames(frames), frames);
    options.capturePath.clear();
    CapturedImage image;
    EXPECT_TRUE(readPng(dir.file("frame.png"), &image));
    return image;
  }

  gx::GxEGLView* view = nullptr;
  gx::GxDirector* director = nullptr;
  gx::GxDirectorCaller* caller = nullptr;
  gx::GxFrameDriverOptions options;
};

}  // namespace gxtest

#endif

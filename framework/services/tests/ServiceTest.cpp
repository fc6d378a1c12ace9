#include "ServiceTest.h"

#include "framework/core/MainDispatchQueue.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxGLSurface.h"

namespace zqtest {

namespace {

// The view needs the shared surface when it is first made. A test that gave the director the
// view closes the surface with the director at its end, so the next test opens it again.
void ensureView() {
  if (gx::GxGLSurface::sharedSurface()) return;
  gx::GxSurfaceOptions options;
  options.headless = true;
  ASSERT_NE(gx::GxGLSurface::openShared(options), nullptr) << "no headless GL ES context";
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  view->setFrameSize(960, 640);
  view->setDesignResolutionSize(480, 320, gx::kResolutionShowAll);
}

}  // namespace

void ServiceTest::SetUp() {
  ensureView();
  GxEngineTest::SetUp();
  zqplatform::MainDispatchQueue::setClock([this] { return clock.now.seconds + clock.now.microseconds / 1e6; });
}

void ServiceTest::TearDown() {
  zqplatform::MainDispatchQueue::drain();
  zqplatform::MainDispatchQueue::setClock(nullptr);
  GxEngineTest::TearDown();
}

void ServiceTest::tick(double seconds) {
  frame(seconds);
  zqplatform::MainDispatchQueue::drain();
}

}  // namespace zqtest

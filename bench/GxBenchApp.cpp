/*
 * Launches the whole game on a headless surface of the benchmarks' size. The constructor sets the
 * server address and opens the surface before it prepares and starts the game; if the surface does
 * not open, it stops there and ok() stays false.
 */
#include "GxBenchApp.h"

#include "GxBenchSupport.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "framework/services/moregames/platform/MoreGamesSettings.h"
#include "shaders/GxGLStateCache.h"

namespace gxbench {

namespace {

gx::GxSurfaceOptions benchSurface() {
  gx::GxSurfaceOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.headless = true;
  return options;
}

}  // namespace

AppRun::AppRun(bool drawing) : vorrak::AppDriver(benchSurface()) {
  // Nothing leaves the machine: the more-games server is a closed port on the loopback.
  zqplatform::moreGamesSettings().serverUrl = "http://127.0.0.1:9/";
  if (!openSurface()) return;
  // GL state remembered from an earlier run's context would not hold for the new one.
  gx::glStateInvalidateCache();
  frameOptions().skipDrawing = !drawing;
  setFinishEachFrame(true);
  prepare(VORRAK_RESOURCE_DIR);
  m_ok = start();
}

AppRun::~AppRun() {
  if (auto* page = zqplatform::MoreGamesBackendRichMoreGames::shownPage()) page->clickContinue();
}

}  // namespace gxbench

#include "framework/core/platform/ZQOfflineBanner.h"

#include "GxDirector.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/NodeTouches.h"
#include "framework/core/platform/PlatformSettings.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"

namespace zqplatform {

namespace {
// Above the game's own menus, as the platform's banner view sat above the GL view.
constexpr int kTouchPriority = -1000;
}  // namespace

ZQOfflineBanner* ZQOfflineBanner::createWithImage(gx::GxTexture2D* image, const char* link) {
  auto* banner = new ZQOfflineBanner();
  return gx::gxCreated(banner, banner->initWithImage(image, link));
}

bool ZQOfflineBanner::initWithImage(gx::GxTexture2D* image, const char* link) {
  m_link = link ? link : platformSettings().offlineBannerUrl;
  return image ? initWithTexture(image) : init();
}

void ZQOfflineBanner::onEnter() {
  gx::GxSprite::onEnter();
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void ZQOfflineBanner::onExit() {
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
  gx::GxSprite::onExit();
}

bool ZQOfflineBanner::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  // Hidden (a network's banner shows in its place, or its border is hidden): not ours.
  if (!isShownOnScreen(this) || !touchHits(this, touch)) return false;
  FrameworkWrapper::openURL(m_link);
  return true;
}

}  // namespace zqplatform

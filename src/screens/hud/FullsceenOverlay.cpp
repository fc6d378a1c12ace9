#include "hud/FullsceenOverlay.h"

#include "GxDirector.h"
#include "layers/GxLayerColor.h"

namespace vorrak {

FullsceenOverlay::FullsceenOverlay() { setBannerMode(0); }

FullsceenOverlay* FullsceenOverlay::create(gx::GxObject* target, Callback work, Callback second, Callback third) {
  auto* overlay = new FullsceenOverlay();
  return gx::gxCreated(overlay, overlay->init(target, work, second, third));
}

bool FullsceenOverlay::init(gx::GxObject* target, Callback work, Callback second, Callback third) {
  if (!LoadingScene::init()) return false;
  m_target = target;
  m_work = work;
  m_second = second;
  m_third = third;
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  buildInterface();
  return true;
}

void FullsceenOverlay::doWork() {
  if (m_target && m_work) (m_target->*m_work)();
}

gx::GxNode* FullsceenOverlay::createBackgroundLayer() {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  return gx::GxLayerColor::create({0, 0, 0, 255}, window.width, window.height);
}

}  // namespace vorrak

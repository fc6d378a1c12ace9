#include "animation/GxAnimationFrame.h"

#include "base/GxDictionary.h"
#include "sprite_nodes/GxSpriteFrame.h"

namespace gx {

GxAnimationFrame::~GxAnimationFrame() {
  if (m_pSpriteFrame) m_pSpriteFrame->release();
  GX_SAFE_RELEASE(m_pUserInfo);
}

bool GxAnimationFrame::initWithSpriteFrame(GxSpriteFrame* spriteFrame, float delayUnits, GxDictionary* userInfo) {
  setSpriteFrame(spriteFrame);
  setDelayUnits(delayUnits);
  setUserInfo(userInfo);
  return true;
}

void GxAnimationFrame::setSpriteFrame(GxSpriteFrame* spriteFrame) {
  if (m_pSpriteFrame == spriteFrame) return;
  if (spriteFrame) spriteFrame->retain();
  if (m_pSpriteFrame) m_pSpriteFrame->release();
  m_pSpriteFrame = spriteFrame;
}

void GxAnimationFrame::setUserInfo(GxDictionary* userInfo) {
  if (m_pUserInfo == userInfo) return;
  GX_SAFE_RETAIN(userInfo);
  GX_SAFE_RELEASE(m_pUserInfo);
  m_pUserInfo = userInfo;
}

GxObject* GxAnimationFrame::copyWithZone(GxZone* zone) {
  auto* copy = zone ? static_cast<GxAnimationFrame*>(static_cast<GxObject*>(zone)) : new GxAnimationFrame();
  GxObject* spriteFrame = m_pSpriteFrame ? m_pSpriteFrame->copy() : nullptr;
  GxObject* userInfo = m_pUserInfo ? m_pUserInfo->copy() : nullptr;
  copy->initWithSpriteFrame(static_cast<GxSpriteFrame*>(spriteFrame), m_fDelayUnits,
                            static_cast<GxDictionary*>(userInfo));
  GX_SAFE_RELEASE(spriteFrame);
  GX_SAFE_RELEASE(userInfo);
  return copy;
}

}  // namespace gx

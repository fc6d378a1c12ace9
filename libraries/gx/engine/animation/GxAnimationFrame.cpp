/*
 * Holds a sprite frame, its delay and an optional user info dictionary; the setters, which
 * initWithSpriteFrame also goes through, take the references and the destructor gives them up.
 */
#include "animation/GxAnimationFrame.h"

#include "base/GxDictionary.h"
#include "sprite_nodes/GxSpriteFrame.h"

namespace gx {

GxAnimationFrame::~GxAnimationFrame() {
  if (m_spriteFrame) m_spriteFrame->release();
  GX_SAFE_RELEASE(m_userInfo);
}

bool GxAnimationFrame::initWithSpriteFrame(GxSpriteFrame* spriteFrame, float delayUnits, GxDictionary* userInfo) {
  setSpriteFrame(spriteFrame);
  setDelayUnits(delayUnits);
  setUserInfo(userInfo);
  return true;
}

void GxAnimationFrame::setSpriteFrame(GxSpriteFrame* spriteFrame) {
  if (m_spriteFrame == spriteFrame) return;
  // The new object is retained before the old one is released, because that release could
  // otherwise destroy the new one too.
  if (spriteFrame) spriteFrame->retain();
  if (m_spriteFrame) m_spriteFrame->release();
  m_spriteFrame = spriteFrame;
}

void GxAnimationFrame::setUserInfo(GxDictionary* userInfo) {
  if (m_userInfo == userInfo) return;
  GX_SAFE_RETAIN(userInfo);
  GX_SAFE_RELEASE(m_userInfo);
  m_userInfo = userInfo;
}

GxObject* GxAnimationFrame::copyWithZone(GxZone* zone) {
  // A non-null zone is itself the frame to fill, and the cast is unchecked, so it has to be a
  // GxAnimationFrame.
  auto* copy = zone ? static_cast<GxAnimationFrame*>(static_cast<GxObject*>(zone)) : new GxAnimationFrame();
  GxObject* spriteFrame = m_spriteFrame ? m_spriteFrame->copy() : nullptr;
  GxObject* userInfo = m_userInfo ? m_userInfo->copy() : nullptr;
  copy->initWithSpriteFrame(static_cast<GxSpriteFrame*>(spriteFrame), m_delayUnits,
                            static_cast<GxDictionary*>(userInfo));
  // The setters took references of their own, so the ones that came from copy() are given up.
  GX_SAFE_RELEASE(spriteFrame);
  GX_SAFE_RELEASE(userInfo);
  return copy;
}

}  // namespace gx

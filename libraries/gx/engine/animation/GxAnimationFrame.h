#ifndef GX_ANIMATION_GXANIMATIONFRAME_H
#define GX_ANIMATION_GXANIMATIONFRAME_H

#include "base/GxObject.h"

namespace gx {

class GxDictionary;
class GxSpriteFrame;

/// One frame of an animation: a sprite frame shown for a number of time units.
class GxAnimationFrame : public GxObject {
 public:
  GxAnimationFrame() = default;
  ~GxAnimationFrame() override;
  /// Retains the sprite frame and the user info (which may be null).
  bool initWithSpriteFrame(GxSpriteFrame* spriteFrame, float delayUnits, GxDictionary* userInfo);

  virtual GxSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
  virtual void setSpriteFrame(GxSpriteFrame* spriteFrame);
  virtual float getDelayUnits() { return m_fDelayUnits; }
  virtual void setDelayUnits(float delayUnits) { m_fDelayUnits = delayUnits; }
  virtual GxDictionary* getUserInfo() { return m_pUserInfo; }
  virtual void setUserInfo(GxDictionary* userInfo);

  /// A new frame with a copy of the sprite frame and of the user info.
  GxObject* copyWithZone(GxZone* zone) override;

 private:
  GxSpriteFrame* m_pSpriteFrame = nullptr;
  float m_fDelayUnits = 0;
  GxDictionary* m_pUserInfo = nullptr;
};

}  // namespace gx

#endif

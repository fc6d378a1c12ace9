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

  virtual GxSpriteFrame* getSpriteFrame() { return m_spriteFrame; }
  virtual void setSpriteFrame(GxSpriteFrame* spriteFrame);
  virtual float getDelayUnits() { return m_delayUnits; }
  virtual void setDelayUnits(float delayUnits) { m_delayUnits = delayUnits; }
  virtual GxDictionary* getUserInfo() { return m_userInfo; }
  virtual void setUserInfo(GxDictionary* userInfo);

  /// A new frame with a copy of the sprite frame and of the user info.
  GxObject* copyWithZone(GxZone* zone) override;

 private:
  GxSpriteFrame* m_spriteFrame = nullptr;
  float m_delayUnits = 0;
  GxDictionary* m_userInfo = nullptr;
};

}  // namespace gx

#endif

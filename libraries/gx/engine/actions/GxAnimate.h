#ifndef GX_ACTIONS_GXANIMATE_H
#define GX_ACTIONS_GXANIMATE_H

#include <vector>

#include "actions/GxActionInterval.h"

namespace gx {

class GxAnimation;
class GxSpriteFrame;

/// Shows the frames of an animation on a node through its GxSpriteProtocol interface; nodes
/// without that interface are left alone. Ends on the last frame of each loop.
class GxAnimate : public GxActionInterval {
 public:
  GxAnimate() = default;
  ~GxAnimate() override;
  /// Asserts and gives null for a null animation. Lasts the animation's duration times its loops.
  static GxAnimate* create(GxAnimation* animation);
  bool initWithAnimation(GxAnimation* animation);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  /// Shows the frame from before the start again when the animation asks for it.
  void stop() override;
  void update(float t) override;
  /// Plays a reversed copy of the frames.
  GxActionInterval* reverse() override;

  virtual GxAnimation* getAnimation() { return m_animation; }
  virtual void setAnimation(GxAnimation* animation);

 private:
  void setOrigFrame(GxSpriteFrame* frame);

  GxAnimation* m_animation = nullptr;
  std::vector<float> m_splitTimes;  ///< normalised time at which each frame starts
  unsigned int m_nextFrame = 0;
  GxSpriteFrame* m_origFrame = nullptr;
  unsigned int m_executedLoops = 0;
};

}  // namespace gx

#endif

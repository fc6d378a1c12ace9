#ifndef VORRAK_SCENES_REWARDEFFECTPARTS_H
#define VORRAK_SCENES_REWARDEFFECTPARTS_H

#include <string>

namespace gx {
class GxAnimation;
class GxFiniteTimeAction;
class GxSprite;
}  // namespace gx

namespace vorrak {

// What the reward screens' unlock and level-up effects build their parts from.

/// A sprite of the frame with colour and opacity cascading on, anchored at its centre; an empty
/// sprite when the frame is missing, so that a part without art shows nothing.
gx::GxSprite* createRewardEffectSprite(const std::string& frameName);
/// The numbered frames of the base name ("base.0", "base.01", …) at 0.1 s a frame; null
/// without frames.
gx::GxAnimation* createRewardEffectAnimation(const std::string& baseName);
/// Plays the animation once; without one, an action that ends at once.
gx::GxFiniteTimeAction* playRewardEffectAnimation(gx::GxAnimation* animation);

}  // namespace vorrak

#endif

/*
 * Builds frame animations from numbered sprite frames in the shared frame cache. A base name is
 * first turned into a list of frames by counting up from 0, and the list then becomes an animation
 * with one delay for all its frames.
 */
#include "gxextensions/FrameAnimation.h"

#include "animation/GxAnimation.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

void getAnimationFrames(const std::string& baseName, std::vector<gx::GxSpriteFrame*>& framesOut) {
  gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  for (int n = 0;; ++n) {
    const std::string number = std::to_string(n);
    gx::GxSpriteFrame* frame = cache->spriteFrameByName((baseName + "." + number).c_str());
    // For n = 3 this asks for "name.03" after "name.3". From n = 10 on it would ask for
    // "name.010", so two-digit frames are normally found by the plain form.
    if (!frame) frame = cache->spriteFrameByName((baseName + ".0" + number).c_str());
    if (!frame) return;
    framesOut.push_back(frame);
  }
}

gx::GxAnimation* createAnimationFromFrames(const std::vector<gx::GxSpriteFrame*>& frames, float secondsPerFrame) {
  gx::GxAnimation* animation = gx::GxAnimation::create();
  animation->setDelayPerUnit(secondsPerFrame);
  animation->setRestoreOriginalFrame(true);
  for (gx::GxSpriteFrame* frame : frames) animation->addSpriteFrame(frame);
  return animation;
}

gx::GxAnimation* createAnimationFromFrameName(const std::string& baseName, float secondsPerFrame) {
  std::vector<gx::GxSpriteFrame*> frames;
  getAnimationFrames(baseName, frames);
  return frames.empty() ? nullptr : createAnimationFromFrames(frames, secondsPerFrame);
}

}  // namespace vorrak

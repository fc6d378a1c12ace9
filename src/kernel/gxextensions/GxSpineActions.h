#ifndef VORRAK_UNITS_GXSPINEACTIONS_H
#define VORRAK_UNITS_GXSPINEACTIONS_H

#include <string>

#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"

namespace spine {

class GxSpineSkeletonData;

/// Sets an animation on track 0 of its target, when the target is a GxSpineSkeletonNode.
class GxSpineActionSetAnimation : public gx::GxActionInstant {
 public:
  static GxSpineActionSetAnimation* create(const std::string& animationName, bool loop);

  gx::GxObject* copyWithZone(gx::GxZone* zone) override;
  void startWithTarget(gx::GxNode* target) override;

 private:
  std::string m_animationName;
  bool m_loop = false;
};

/// Sets an animation on track 0 of its target without looping, then lasts as long as the
/// animation, so that the next action of a sequence starts when it ends. An animation the data
/// lacks gives the interval's smallest duration (and the set logs the runtime's message).
class GxSpineActionSetAnimationAndWait : public gx::GxActionInterval {
 public:
  static GxSpineActionSetAnimationAndWait* create(const std::string& animationName, GxSpineSkeletonData* skeletonData);

  gx::GxObject* copyWithZone(gx::GxZone* zone) override;
  void startWithTarget(gx::GxNode* target) override;
  void update(float time) override {}

 private:
  std::string m_animationName;
};

}  // namespace spine

#endif

/*
 * Two engine actions that start a skeleton animation on track 0, so that animations can take their
 * place in a sequence of actions. The first only sets the animation; the second also gets the
 * clip's length as its duration when it is created and then lets that time pass. Both touch the
 * target in startWithTarget alone, and a target of another node type is passed over without an
 * error.
 */
#include "gxextensions/GxSpineActions.h"

#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"

namespace spine {

GxSpineActionSetAnimation* GxSpineActionSetAnimation::create(const std::string& animationName, bool loop) {
  auto* action = new GxSpineActionSetAnimation();
  action->m_animationName = animationName;
  action->m_loop = loop;
  return gx::gxAutorelease(action);
}

gx::GxObject* GxSpineActionSetAnimation::copyWithZone(gx::GxZone* zone) {
  auto* copy = gx::gxZoneCopy<GxSpineActionSetAnimation>(zone);
  // The base gets the object made here instead of the zone, because only this class knows the full
  // type to create.
  GxActionInstant::copyWithZone(static_cast<gx::GxObject*>(copy));
  copy->m_animationName = m_animationName;
  copy->m_loop = m_loop;
  return copy;
}

void GxSpineActionSetAnimation::startWithTarget(gx::GxNode* target) {
  GxActionInstant::startWithTarget(target);
  if (auto* node = dynamic_cast<GxSpineSkeletonNode*>(target)) node->setAnimation(0, m_animationName, m_loop);
}

GxSpineActionSetAnimationAndWait* GxSpineActionSetAnimationAndWait::create(const std::string& animationName,
                                                                           GxSpineSkeletonData* skeletonData) {
  // The length comes from the data, since no target is known yet: a clip of 1.5 gives an action of
  // 1.5, and null data or an unknown name gives 0.
  const skeletal::Clip* clip = skeletonData ? skeletonData->findAnimation(animationName) : nullptr;
  auto* action = new GxSpineActionSetAnimationAndWait();
  action->initWithDuration(clip ? clip->duration() : 0);
  action->m_animationName = animationName;
  return gx::gxAutorelease(action);
}

gx::GxObject* GxSpineActionSetAnimationAndWait::copyWithZone(gx::GxZone* zone) {
  auto* copy = gx::gxZoneCopy<GxSpineActionSetAnimationAndWait>(zone);
  GxActionInterval::copyWithZone(static_cast<gx::GxObject*>(copy));
  copy->m_animationName = m_animationName;
  return copy;
}

void GxSpineActionSetAnimationAndWait::startWithTarget(gx::GxNode* target) {
  GxActionInterval::startWithTarget(target);
  if (auto* node = dynamic_cast<GxSpineSkeletonNode*>(target)) node->setAnimation(0, m_animationName, false);
}

}  // namespace spine

/*
 * Ties a skeletal::Animator to the scene node: the track calls turn clip names into clips of the
 * rig and hand them to the animator, and each frame update writes the animator's result into the
 * pose that the base class draws. The animator exists only once initWithRig has succeeded, so the
 * update and the track calls need an initialised node.
 */
#include "spine/SkeletonAnimation.h"

#include "base/GxLog.h"

namespace spine {

SkeletonAnimation* SkeletonAnimation::createWithRig(const skeletal::Rig* rig, gx::GxObject* rigOwner) {
  auto* node = new SkeletonAnimation();
  return gx::gxCreated(node, node->initWithRig(rig, rigOwner));
}

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::initWithRig(const skeletal::Rig* rig, gx::GxObject* rigOwner) {
  // The base turns down a null rig, so the dereference below is reached only with a real one.
  if (!SkeletonRenderer::initWithRig(rig, rigOwner)) return false;
  m_animator = std::make_unique<skeletal::Animator>(*rig);
  scheduleUpdate();
  return true;
}

void SkeletonAnimation::update(float dt) {
  // A listener may drop the last reference to this node: it goes once the update is over.
  retain();
  // The scale stretches time before the animator sees it: at 0.5, a frame of 0.02 s advances the
  // tracks by 0.01 s.
  m_animator->update(dt * m_timeScale);
  m_animator->apply(pose());
  pose().updateWorldTransforms();
  // Listeners run last so that they find this frame's finished pose; a clip they set first shows
  // in the next update.
  m_animator->dispatch();
  release();
}

const skeletal::Clip* SkeletonAnimation::findClipOrLog(const std::string& name) const {
  const skeletal::Clip* clip = rig().findClip(name);
  if (!clip) GXLOG("Spine: Animation not found: %s", name.c_str());
  return clip;
}

skeletal::Animator::Entry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
  const skeletal::Clip* clip = findClipOrLog(name);
  return clip ? m_animator->setAnimation(trackIndex, *clip, loop) : nullptr;
}

skeletal::Animator::Entry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop,
                                                           float delay) {
  const skeletal::Clip* clip = findClipOrLog(name);
  return clip ? m_animator->addAnimation(trackIndex, *clip, loop, delay) : nullptr;
}

void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation, float seconds) {
  const skeletal::Clip* from = rig().findClip(fromAnimation);
  const skeletal::Clip* to = rig().findClip(toAnimation);
  if (from && to) m_animator->setMix(*from, *to, seconds);
}

skeletal::Animator::Entry* SkeletonAnimation::getCurrent(int trackIndex) { return m_animator->current(trackIndex); }

void SkeletonAnimation::clearTracks() { m_animator->clearTracks(); }

void SkeletonAnimation::clearTrack(int trackIndex) { m_animator->clearTrack(trackIndex); }

}  // namespace spine

#ifndef SPINE_SKELETONANIMATION_H
#define SPINE_SKELETONANIMATION_H

#include <memory>
#include <string>

#include "skeletal/Animator.h"
#include "spine/SkeletonRenderer.h"

namespace spine {

/// A skeleton node that plays the rig's animations: its scheduled update advances the animator
/// by the frame time, poses the skeleton, updates world transforms and then calls listeners.
class SkeletonAnimation : public SkeletonRenderer {
 public:
  /// Null when the rig is null; the rig must outlive the node or belong to `rigOwner`.
  static SkeletonAnimation* createWithRig(const skeletal::Rig* rig, gx::GxObject* rigOwner = nullptr);
  ~SkeletonAnimation() override;
  bool initWithRig(const skeletal::Rig* rig, gx::GxObject* rigOwner = nullptr) override;

  void update(float dt) override;

  /// Null, logging "Spine: Animation not found: %s", when the rig has no such animation; the
  /// track is then unchanged.
  skeletal::Animator::Entry* setAnimation(int trackIndex, const std::string& name, bool loop);
  skeletal::Animator::Entry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
  /// Cross-fade time between two animations; names the rig lacks are ignored.
  void setMix(const std::string& fromAnimation, const std::string& toAnimation, float seconds);
  skeletal::Animator::Entry* getCurrent(int trackIndex = 0);
  void clearTracks();
  void clearTrack(int trackIndex = 0);
  skeletal::Animator& animator() { return *m_animator; }

 protected:
  SkeletonAnimation() = default;

 private:
  const skeletal::Clip* findClipOrLog(const std::string& name) const;

  std::unique_ptr<skeletal::Animator> m_animator;
};

}  // namespace spine

#endif

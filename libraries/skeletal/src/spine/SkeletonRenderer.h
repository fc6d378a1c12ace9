#ifndef SPINE_SKELETONRENDERER_H
#define SPINE_SKELETONRENDERER_H

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "nodes/GxNodeRGBA.h"
#include "skeletal/Pose.h"

namespace spine {

/// Draws one pose of a rig as an engine node, in the node's own space (the skeleton's origin is
/// the node's origin), with one draw call for each run of pictures sharing a texture and a
/// blend mode. Page textures are the gx::GxTexture2D the host stored in the atlas pages.
class SkeletonRenderer : public gx::GxNodeRGBA, public gx::GxBlendProtocol {
 public:
  /// Null when the rig is null. The rig is not owned: it must outlive the node, or belong to
  /// `rigOwner`, which the node retains until its pose is gone.
  static SkeletonRenderer* createWithRig(const skeletal::Rig* rig, gx::GxObject* rigOwner = nullptr);
  ~SkeletonRenderer() override;
  virtual bool initWithRig(const skeletal::Rig* rig, gx::GxObject* rigOwner = nullptr);

  void draw() override;
  /// The box around the pictures as drawn, in the parent's space.
  gx::GxRect boundingBox() override;

  const skeletal::Rig& rig() const { return *m_rig; }
  skeletal::Pose& pose() { return *m_pose; }
  /// The pose's bone of that name, or null.
  const skeletal::Pose::Bone* findBone(const std::string& name) const;
  /// The pose's slot of that name, or null.
  const skeletal::Pose::Slot* findSlot(const std::string& name) const;
  /// False, keeping the skin, when the rig has none of that name.
  bool setSkin(const std::string& name);
  void setToSetupPose();
  void updateWorldTransform();

  /// Speed of the animation; 1 plays it as authored.
  void setTimeScale(float scale) { m_timeScale = scale; }
  float getTimeScale() const { return m_timeScale; }
  /// Blending of normal slots on textures with premultiplied alpha.
  void setBlendFunc(gx::gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  gx::gxBlendFunc getBlendFunc() override { return m_blendFunc; }

 protected:
  SkeletonRenderer() = default;

  float m_timeScale = 1;

 private:
  const skeletal::Rig* m_rig = nullptr;
  gx::GxObject* m_rigOwner = nullptr;
  std::unique_ptr<skeletal::Pose> m_pose;
  gx::gxBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
};

}  // namespace spine

#endif

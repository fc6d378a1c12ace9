#ifndef VORRAK_UNITS_GXSPINESKELETONNODE_H
#define VORRAK_UNITS_GXSPINESKELETONNODE_H

#include <memory>
#include <string>
#include <vector>

#include "skeletal/HitBoxes.h"
#include "spine/SkeletonAnimation.h"

namespace spine {

class GxSpineSkeletonData;

/// The skeleton node the game uses everywhere: an animated skeleton that also carries engine
/// nodes on bones or slots, drawn behind (z < 0) or in front of the skeleton and following the
/// bone, and that hit-tests points against the skeleton's bounding boxes.
class GxSpineSkeletonNode : public SkeletonAnimation {
 public:
  /// Autoreleased node animating the data, which it retains; null for null data.
  static GxSpineSkeletonNode* create(GxSpineSkeletonData* skeletonData);
  ~GxSpineSkeletonNode() override;

  using SkeletonAnimation::addAnimation;
  using SkeletonAnimation::setAnimation;
  /// False, keeping the skin, when the skeleton has none of that name.
  using SkeletonRenderer::setSkin;
  /// The cross-fade time between two animations of this node; unknown names are ignored.
  using SkeletonAnimation::setMix;
  /// Track 0.
  skeletal::Animator::Entry* setAnimation(const std::string& animationName, bool loop);
  skeletal::Animator::Entry* addAnimation(const std::string& animationName, bool loop, float delay);

  /// False when the skeleton has no such bone. The node is held, retained, by a holder of its
  /// own whose colour and opacity cascade to it; it keeps its own position inside the holder.
  bool attachNodeToBone(const std::string& boneName, gx::GxNode* node, int z);
  /// As attachNodeToBone on the slot's bone; the holder also takes the slot's colour.
  bool attachNodeToSlot(const std::string& slotName, gx::GxNode* node, int z);
  void detachNodesFromBone(const std::string& boneName);
  /// Removes every attachment of the node.
  void detachNode(gx::GxNode* node);
  /// The bone's world transform in the node's space; all zero when there is no such bone.
  gx::GxAffineTransform getBoneTransform(const std::string& boneName);
  /// The index of a bone for getBoneTransformAt, so a caller asking every frame looks the name
  /// up once; -1 when there is no such bone.
  int findBoneIndex(const std::string& boneName);
  /// As getBoneTransform; all zero for an index that names no bone.
  gx::GxAffineTransform getBoneTransformAt(int boneIndex);
  /// Whether a bounding box of the skeleton holds the point, given in the parent's space. Only
  /// the node's position and scale are undone: rotation and anchor are not.
  virtual bool containsPoint(const gx::GxPoint& point);

  GxSpineSkeletonData* getSkeletonData() const { return m_skeletonData; }
  /// Attached nodes in drawing order.
  std::vector<gx::GxNode*> getAttachedNodes() const;

  void onEnter() override;
  void onEnterTransitionFinish() override;
  void onExit() override;
  void onExitTransitionStart() override;
  void cleanup() override;
  void draw() override;
  void updateTransform() override;

 private:
  struct Attachment {
    int bone;
    int slot;  ///< -1 when attached to a bone
    gx::GxNode* node;
    gx::GxNodeRGBA* holder;
    int z;
  };

  GxSpineSkeletonNode() = default;
  bool attach(int bone, int slot, gx::GxNode* node, int z);
  void remove(Attachment& attachment);
  void refreshHolder(const Attachment& attachment);
  template <typename Operation>
  void forEachHolder(Operation&& operation);

  GxSpineSkeletonData* m_skeletonData = nullptr;
  std::unique_ptr<skeletal::HitBoxes> m_bounds;
  std::vector<Attachment> m_attachments;
};

}  // namespace spine

#endif

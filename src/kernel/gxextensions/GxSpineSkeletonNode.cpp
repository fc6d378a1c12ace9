/*
 * Animates a skeleton and draws other engine nodes along with it. Each attached node sits in a
 * holder that has this node as its parent but is not in its child list, so the class itself passes
 * enter, exit, cleanup and transform calls on to the holders. Attachments are kept sorted by z,
 * and draw relies on that: it walks them once, moves each holder to its bone and visits it, with
 * the skeleton drawn between the negative z values and the rest.
 */
#include "gxextensions/GxSpineSkeletonNode.h"

#include <algorithm>

#include "gxextensions/GxSpineSkeletonData.h"

namespace spine {

namespace {

// The two middle values change places: the bone's c goes second and its b third, because the
// engine's transform lists the matrix by columns.
gx::GxAffineTransform transformOf(const skeletal::Pose::Bone& bone) {
  return gx::GxAffineTransform{bone.a, bone.c, bone.b, bone.d, bone.worldX, bone.worldY};
}

}  // namespace

GxSpineSkeletonNode* GxSpineSkeletonNode::create(GxSpineSkeletonData* skeletonData) {
  if (!skeletonData) return nullptr;
  auto* node = new GxSpineSkeletonNode();
  const bool ok = node->initWithRig(skeletonData->getData(), skeletonData);
  if (ok) node->m_skeletonData = skeletonData;
  return gx::gxCreated(node, ok);
}

GxSpineSkeletonNode::~GxSpineSkeletonNode() {
  // The vector holds plain pointers, so clearing it alone would leave the retained holders and
  // nodes behind.
  for (Attachment& attachment : m_attachments) remove(attachment);
  m_attachments.clear();
  m_bounds.reset();
  // The data itself goes with the base, once the pose made from it is gone.
}

skeletal::Animator::Entry* GxSpineSkeletonNode::setAnimation(const std::string& animationName, bool loop) {
  return setAnimation(0, animationName, loop);
}

skeletal::Animator::Entry* GxSpineSkeletonNode::addAnimation(const std::string& animationName, bool loop, float delay) {
  return addAnimation(0, animationName, loop, delay);
}

bool GxSpineSkeletonNode::attachNodeToBone(const std::string& boneName, gx::GxNode* node, int z) {
  const int bone = pose().findBone(boneName);
  return bone >= 0 && attach(bone, -1, node, z);
}

bool GxSpineSkeletonNode::attachNodeToSlot(const std::string& slotName, gx::GxNode* node, int z) {
  const int slot = pose().findSlot(slotName);
  // Both indices are stored: the bone gives the position, the slot gives the colour.
  return slot >= 0 && attach(rig().slots()[static_cast<size_t>(slot)].bone, slot, node, z);
}

bool GxSpineSkeletonNode::attach(int bone, int slot, gx::GxNode* node, int z) {
  if (!node) return false;
  gx::GxNodeRGBA* holder = gx::GxNodeRGBA::create();
  holder->setCascadeColorEnabled(true);
  holder->setCascadeOpacityEnabled(true);
  holder->addChild(node);
  // Only the parent is set, without addChild, so that the base does not draw the holder and draw
  // can choose its moment.
  holder->setParent(this);
  holder->retain();
  // A reference besides the holder's own keeps the stored pointer valid until remove releases it.
  node->retain();
  m_attachments.push_back({bone, slot, node, holder, z});
  holder->onEnter();
  // A stable sort keeps equal z values in the order they were attached: z values 1, -1, 1 become
  // -1, 1, 1 with the first 1 still ahead of the second.
  std::stable_sort(m_attachments.begin(), m_attachments.end(),
                   [](const Attachment& a, const Attachment& b) { return a.z < b.z; });
  return true;
}

void GxSpineSkeletonNode::remove(Attachment& attachment) {
  // A holder that has already left with this node is not running and must not exit a second time.
  if (attachment.holder->isRunning()) {
    attachment.holder->onExitTransitionStart();
    attachment.holder->onExit();
  }
  attachment.holder->setParent(nullptr);
  attachment.holder->release();
  attachment.node->release();
}

void GxSpineSkeletonNode::detachNodesFromBone(const std::string& boneName) {
  const int bone = pose().findBone(boneName);
  if (bone < 0) return;
  // Moves the kept attachments to the front in their old order, so no new sort is needed. Nodes
  // attached to a slot of this bone go too, since they store the same bone index.
  const auto end = std::stable_partition(m_attachments.begin(), m_attachments.end(),
                                         [bone](const Attachment& a) { return a.bone != bone; });
  std::for_each(end, m_attachments.end(), [this](Attachment& a) { remove(a); });
  m_attachments.erase(end, m_attachments.end());
}

void GxSpineSkeletonNode::detachNode(gx::GxNode* node) {
  const auto end = std::stable_partition(m_attachments.begin(), m_attachments.end(),
                                         [node](const Attachment& a) { return a.node != node; });
  std::for_each(end, m_attachments.end(), [this](Attachment& a) { remove(a); });
  m_attachments.erase(end, m_attachments.end());
}

gx::GxAffineTransform GxSpineSkeletonNode::getBoneTransform(const std::string& boneName) {
  return getBoneTransformAt(findBoneIndex(boneName));
}

int GxSpineSkeletonNode::findBoneIndex(const std::string& boneName) { return pose().findBone(boneName); }

gx::GxAffineTransform GxSpineSkeletonNode::getBoneTransformAt(int boneIndex) {
  if (boneIndex < 0 || static_cast<size_t>(boneIndex) >= pose().bones().size())
    return gx::GxAffineTransform{0, 0, 0, 0, 0, 0};
  // Brings the bones up to date before one is read, so the result matches the current pose.
  updateWorldTransform();
  return transformOf(pose().bones()[static_cast<size_t>(boneIndex)]);
}

bool GxSpineSkeletonNode::containsPoint(const gx::GxPoint& point) {
  const float scaleX = getScaleX();
  const float scaleY = getScaleY();
  if (scaleX == 0 || scaleY == 0) return false;
  // Undoes position, then scale: with the node at x 100 and scale 2, a point at x 120 becomes 10.
  // A zero scale was turned away above because it cannot be divided by.
  const float x = (point.x - getPositionX()) / scaleX;
  const float y = (point.y - getPositionY()) / scaleY;
  // Made at the first hit test and reused, but refreshed from the pose each time because the boxes
  // move with the bones.
  if (!m_bounds) m_bounds = std::make_unique<skeletal::HitBoxes>();
  m_bounds->update(pose(), true);
  return m_bounds->containsPoint(x, y) != nullptr;
}

std::vector<gx::GxNode*> GxSpineSkeletonNode::getAttachedNodes() const {
  std::vector<gx::GxNode*> nodes;
  for (const Attachment& attachment : m_attachments) nodes.push_back(attachment.node);
  return nodes;
}

void GxSpineSkeletonNode::refreshHolder(const Attachment& attachment) {
  attachment.holder->setAdditionalTransform(transformOf(pose().bones()[static_cast<size_t>(attachment.bone)]));
  if (attachment.slot >= 0) {
    const skeletal::Color& color = pose().slots()[static_cast<size_t>(attachment.slot)].color;
    // Scales the slot's colour from 0..1 to bytes and cuts off the fraction: 0.5 gives 127.
    attachment.holder->setColor(gx::gxColor3B{static_cast<GLubyte>(color.r * 255), static_cast<GLubyte>(color.g * 255),
                                              static_cast<GLubyte>(color.b * 255)});
    attachment.holder->setOpacity(static_cast<GLubyte>(color.a * 255));
  }
}

void GxSpineSkeletonNode::draw() {
  // Shared by both loops, so the second goes on where the first stopped: with z values -2, 0, 3
  // one holder is drawn behind the skeleton and two in front.
  size_t next = 0;
  for (; next < m_attachments.size() && m_attachments[next].z < 0; ++next) {
    refreshHolder(m_attachments[next]);
    m_attachments[next].holder->visit();
  }
  SkeletonAnimation::draw();
  for (; next < m_attachments.size(); ++next) {
    refreshHolder(m_attachments[next]);
    m_attachments[next].holder->visit();
  }
}

template <typename Operation>
void GxSpineSkeletonNode::forEachHolder(Operation&& operation) {
  for (Attachment& attachment : m_attachments) operation(attachment.holder);
}

void GxSpineSkeletonNode::onEnter() {
  SkeletonAnimation::onEnter();
  forEachHolder([](gx::GxNodeRGBA* holder) {
    // attach has already entered new holders, even before this node was on stage; only those that
    // have exited since are entered again.
    if (!holder->isRunning()) holder->onEnter();
  });
}

void GxSpineSkeletonNode::onEnterTransitionFinish() {
  SkeletonAnimation::onEnterTransitionFinish();
  forEachHolder([](gx::GxNodeRGBA* holder) { holder->onEnterTransitionFinish(); });
}

void GxSpineSkeletonNode::onExit() {
  SkeletonAnimation::onExit();
  forEachHolder([](gx::GxNodeRGBA* holder) { holder->onExit(); });
}

void GxSpineSkeletonNode::onExitTransitionStart() {
  SkeletonAnimation::onExitTransitionStart();
  forEachHolder([](gx::GxNodeRGBA* holder) { holder->onExitTransitionStart(); });
}

void GxSpineSkeletonNode::cleanup() {
  SkeletonAnimation::cleanup();
  forEachHolder([](gx::GxNodeRGBA* holder) { holder->cleanup(); });
}

void GxSpineSkeletonNode::updateTransform() {
  SkeletonAnimation::updateTransform();
  forEachHolder([](gx::GxNodeRGBA* holder) { holder->updateTransform(); });
}

}  // namespace spine

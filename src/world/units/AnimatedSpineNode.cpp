/*
 * Wraps a skeleton node so that map objects can play clips by name and variant without knowing
 * which clips a skeleton really has. Play and queue calls first resolve the name to an existing
 * clip, then start it on the child node and attach the event listener. Sound events of a clip
 * travel back through that listener and leave as messages sent in the owner's name. Apart from
 * creation, the methods rely on the child node being there, so a node whose init failed must not
 * be used.
 */
#include "units/AnimatedSpineNode.h"

#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "data/ResourceManager.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"

namespace vorrak {

namespace {

// The one skeleton whose pictures face the other way.
constexpr char kMirroredSkeleton[] = "units/dark/devourer/devourer.json";
constexpr char kSpineSoundEvent[] = "playsound";
constexpr char kSoundPool[] = "objectfx";

}  // namespace

AnimatedSpineNode* AnimatedSpineNode::create(MapObject* owner, const std::string& skeletonFile,
                                             const std::string& skinName) {
  auto* node = new AnimatedSpineNode(owner);
  return gx::gxCreated(node, node->init(skeletonFile, skinName));
}

AnimatedSpineNode::~AnimatedSpineNode() { GX_SAFE_RELEASE(m_skeletonNode); }

bool AnimatedSpineNode::init(const std::string& skeletonFile, const std::string& skinName) {
  if (!gx::GxNodeRGBA::init()) return false;
  spine::GxSpineSkeletonData* data = ResourceManager::getInstance()->getSkeletonData(skeletonFile);
  if (!data) return false;
  const LevelRect bounds = LevelData::getSkeletonBounds(skeletonFile);
  m_bounds = gx::GxRect(bounds.x, bounds.y, bounds.width, bounds.height);
  spine::GxSpineSkeletonNode* skeletonNode = spine::GxSpineSkeletonNode::create(data);
  if (!skeletonNode) return false;
  // This reference is the node's own, besides the one held as a child, and the destructor gives it
  // back. m_skeletonNode therefore stays valid even if the child is removed.
  skeletonNode->retain();
  m_skeletonNode = skeletonNode;
  m_skeletonNode->setSkin(skinName);
  // A negative x scale flips the picture. Since the sign sits in the base scale, it survives each
  // later setSkeletonScale: a scale of 2 gives -1 across and 1 upwards.
  m_baseScaleX = skeletonFile == kMirroredSkeleton ? -0.5f : 0.5f;
  m_baseScaleY = 0.5f;
  // Needs both the child and the base scales, so it cannot move further up.
  setSkeletonScale(1.0f);
  addChild(m_skeletonNode, 0);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void AnimatedSpineNode::setSkeletonScale(float scale) {
  m_scale = scale;
  m_skeletonNode->setScaleX(m_baseScaleX * scale);
  m_skeletonNode->setScaleY(m_baseScaleY * scale);
}

// Bounds of 100 by 80 at (10, 20) with scale 1.5 become 150 by 120, still at (10, 20).
gx::GxRect AnimatedSpineNode::getBounds() const {
  return gx::GxRect(m_bounds.origin.x, m_bounds.origin.y, m_bounds.size.width * m_scale,
                    m_bounds.size.height * m_scale);
}

gx::GxRect AnimatedSpineNode::getSkeletonBoundingBox() { return m_skeletonNode->boundingBox(); }

bool AnimatedSpineNode::containsPoint(const gx::GxPoint& point) { return m_skeletonNode->containsPoint(point); }

const skeletal::Clip* AnimatedSpineNode::findAnimation(const std::string& name) const {
  return m_skeletonNode->getSkeletonData()->findAnimation(name);
}

const skeletal::Clip* AnimatedSpineNode::findAnimationVariant(const std::string& name, const int* variant) const {
  if (!variant) return findAnimation(name);
  if (*variant == -1) {
    const skeletal::Clip* plain = findAnimation(name);
    return plain ? plain : findAnimation(name + "_00");
  }
  // Variant 3 of "attack" looks for "attack_03" and falls back to "attack". The zero is a fixed
  // prefix, not padding, so 12 would look for "attack_012".
  const skeletal::Clip* numbered = findAnimation(name + "_0" + std::to_string(*variant));
  return numbered ? numbered : findAnimation(name);
}

int AnimatedSpineNode::playAnimation(const std::string& name, const int* variant, float* durationOut, bool loop) {
  const skeletal::Clip* clip = findAnimationVariant(name, variant);
  if (!clip) return 0;
  // Uses the name of the clip that was found, since the fallback may have picked another one than
  // the name asked for. The duration below belongs to that same clip.
  setAnimation(clip->name(), loop);
  if (durationOut) *durationOut = clip->duration();
  return loop ? 2 : 1;
}

int AnimatedSpineNode::queueAnimation(const std::string& name, const int* variant, bool loop, float delay) {
  const skeletal::Clip* clip = findAnimationVariant(name, variant);
  if (!clip) return 0;
  addAnimation(clip->name(), loop, delay);
  return loop ? 2 : 1;
}

float AnimatedSpineNode::getAnimationDuration(const std::string& name, const int* variant) {
  const skeletal::Clip* clip = findAnimationVariant(name, variant);
  return clip ? clip->duration() : 0.0f;
}

void AnimatedSpineNode::clearAnimations() { m_skeletonNode->clearTracks(); }

bool AnimatedSpineNode::setAnimation(const std::string& name, bool loop) {
  m_skeletonNode->setAnimation(name, loop);
  listenToEvents();
  return true;
}

bool AnimatedSpineNode::addAnimation(const std::string& name, bool loop, float delay) {
  m_skeletonNode->addAnimation(name, loop, delay);
  listenToEvents();
  return true;
}

void AnimatedSpineNode::listenToEvents() {
  if (m_skeletonNode->getSkeletonData()->getEventCount() <= 0) return;
  // The listener belongs to a track entry, not to the skeleton, which is why it is set again after
  // each set or add.
  skeletal::Animator::Entry* entry = m_skeletonNode->getCurrent(0);
  if (!entry) return;
  entry->setEventListener([this](int trackIndex, const skeletal::Event& event) { onAnimationEvent(trackIndex, event); });
}

void AnimatedSpineNode::onAnimationEvent(int trackIndex, const skeletal::Event& event) {
  const char* soundName = event.stringValue();
  // Events with other names, without a sound name, or on a node without owner are dropped
  // silently.
  if (event.name() != kSpineSoundEvent || !soundName || !m_owner) return;
  const MapObjectSoundMessage sound(kMsgMapObjectSound, m_owner, kSoundPool, soundName);
  GameEventDispatcher::getInstance()->dispatch(&sound);
}

}  // namespace vorrak

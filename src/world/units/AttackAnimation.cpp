/*
 * Shows a short effect as a map object of its own, with its skeleton in a child node. Create it,
 * add it to a parent and start an animation; the starting call returns the duration so that the
 * caller can time what follows. With startAnimationAndRemove the object also cleans itself up. A
 * missing skeleton does not make creation fail: the calls then report 0 seconds.
 */
#include "units/AttackAnimation.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxArray.h"
#include "core/ActorObject.h"
#include "framework/core/GxActionSuicide.h"
#include "nodes/GxProtocols.h"
#include "units/AnimatedSpineNode.h"

namespace vorrak {

namespace {

constexpr float kRemoveDelay = 1.0f;

/// Sets the opacity of every node below `node` that has one. A node that takes its opacity from
/// a cascading parent keeps its own, so that the whole tree is drawn at `opacity`.
void setTreeOpacity(gx::GxNode* node, unsigned char opacity, bool parentCascades) {
  auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(node);
  if (rgba && !parentCascades) rgba->setOpacity(opacity);
  // A plain node passes on what its parent does. Below a cascading node at 64, a child also set to
  // 64 would be drawn at 64 × 64 / 255 = 16, which is why such children are left alone.
  const bool cascades = rgba ? rgba->isCascadeOpacityEnabled() || parentCascades : parentCascades;
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(node->getChildren(), child) {
    if (auto* childNode = dynamic_cast<gx::GxNode*>(child)) setTreeOpacity(childNode, opacity, cascades);
  }
}

}  // namespace

AttackAnimation* AttackAnimation::create(ActorObject* actor, int layer, const std::string& name,
                                         const std::string& skeletonFile, const std::string& skinName,
                                         int translucent) {
  auto* animation = new AttackAnimation();
  if (!animation->init(actor, layer, name, skeletonFile, skinName)) {
    delete animation;
    return nullptr;
  }
  animation->m_translucent = translucent;
  return gx::gxAutorelease(animation);
}

AttackAnimation::~AttackAnimation() { GX_SAFE_RELEASE(m_node); }

bool AttackAnimation::init(ActorObject* actor, int layer, const std::string& name, const std::string& skeletonFile,
                           const std::string& skinName) {
  GameObject* object = actor ? actor->getGameObject() : nullptr;
  if (!MapObject::init(object ? object->getContext() : nullptr)) return false;
  setMapLayer(layer);
  // This object is the owner of the node, so sounds of the clip are reported as coming from it.
  m_node = AnimatedSpineNode::create(this, skeletonFile, skinName);
  if (m_node) {
    m_node->retain();
    addChild(m_node);
  }
  return true;
}

float AttackAnimation::startAnimation(const std::string& animationName, int direction) {
  float duration = 0.0f;
  // The direction is handed over as the variant: 2 prefers the clip ending in "_02", while -1
  // tries the plain name first. Its address is needed only during the call.
  if (!m_node || !m_node->playAnimationOnce(animationName, &direction, &duration)) return 0.0f;
  // Applied at each start rather than at creation, so setTranslucent takes effect with the next
  // animation.
  if (m_translucent == 1) setTreeOpacity(this, kPreviewOpacity, false);
  return duration;
}

float AttackAnimation::startAnimationAndRemove(const std::string& animationName, int direction) {
  const float duration = startAnimation(animationName, direction);
  // A clip of 0.8 seconds removes the object after 1.8. If nothing could be played the duration is
  // 0 and the object still goes after one second, so it does not linger unseen.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(duration + kRemoveDelay),
                                                 zqutil::GxActionSuicide::create()));
  return duration;
}

float AttackAnimation::getAnimationDuration(const std::string& animationName, int direction) {
  return m_node ? m_node->getAnimationDuration(animationName, &direction) : 0.0f;
}

}  // namespace vorrak

/*
 * Shows an animated icon for an interactable object and activates the object when it is tapped.
 * The icon sits in a container on the map: setIndicatorPresent builds or removes the two together,
 * while showIndicator and hideIndicator only switch the icon's visibility. It is built hidden, so
 * it must be present before enable or an availability change can show it. Enabling, disabling and
 * availability changes are announced through the event dispatcher.
 */
#include "map/ClickActivationComponent.h"

#include <chrono>

#include "battle/scripting/InteractableObject.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "gxextensions/NodeContainer.h"
#include "map/HexMap.h"
#include "units/AnimatedSpineNode.h"
#include "units/BaseVisualComponent.h"
#include "units/SpineNodeComponent.h"

namespace vorrak {

namespace {

constexpr long long kTapDebounceMilliseconds = 500;
constexpr int kContainerLayer = 12;
constexpr char kHudBone[] = "ATTACH_HUD";

void removeFromParent(gx::GxNode* node) {
  if (node && node->getParent()) node->removeFromParentAndCleanup(true);
}


}  // namespace

ClickActivationComponent* ClickActivationComponent::create(InteractableObject* object) {
  auto* component = new ClickActivationComponent(object);
  return gx::gxCreated(component, component->init());
}

ClickActivationComponent::~ClickActivationComponent() {
  GX_SAFE_RELEASE(m_container);
  GX_SAFE_RELEASE(m_indicator);
}

void ClickActivationComponent::enable() {
  if (isAvailable()) showIndicator();
  InteractableObjectActivationComponent::enable();
  announce(kMsgClickIndicatorShown);
}

void ClickActivationComponent::disable() {
  if (m_indicator && m_indicator->isVisible()) hideIndicator();
  removeFromParent(m_container);
  GX_SAFE_RELEASE_NULL(m_indicator);
  // With both nodes gone, showIndicator does nothing until setIndicatorPresent builds a new pair.
  GX_SAFE_RELEASE_NULL(m_container);
  announce(kMsgClickIndicatorHidden);
  InteractableObjectActivationComponent::disable();
}

void ClickActivationComponent::onAvailabilityChanged(bool available) {
  if (available) {
    showIndicator();
    announce(kMsgClickIndicatorShown);
  } else {
    hideIndicator();
    announce(kMsgClickIndicatorHidden);
  }
}

void ClickActivationComponent::onTap() {
  const UiTimePoint now = uiNow();
  // Before the first tap m_lastTap holds no real time, so there is nothing to measure against.
  if (m_tapped) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastTap).count();
    // A refused tap does not renew m_lastTap. After an accepted tap at 0 ms, taps at 300 and 500
    // are dropped and one at 501 passes.
    if (elapsed <= kTapDebounceMilliseconds) return;
  }
  m_tapped = true;
  m_lastTap = now;
  getObject()->activate(nullptr, kActivationClick);
}

void ClickActivationComponent::setIndicatorPresent(bool present) {
  // Returns when the container's place on the map already matches the request. Without a container
  // the code goes on, and the removal branch copes with null members.
  if (m_container && (m_container->getParent() != nullptr) == present) return;
  if (!present) {
    if (m_indicator) m_indicator->stopAllActions();
    if (m_container) m_container->stopAllActions();
    removeFromParent(m_container);
    GX_SAFE_RELEASE_NULL(m_indicator);
    GX_SAFE_RELEASE_NULL(m_container);
    return;
  }
  InteractableObject* object = getObject();
  HexMap* map = HexMap::getCurrent();
  if (!object || !map) return;
  AnimatedSpineNode* indicator = AnimatedSpineNode::create(nullptr, object->getIconAnimation(), "standard");
  NodeContainer* container = NodeContainer::create(object, kContainerLayer);
  // Checked before the old pair is released, so a failed create leaves the members as they were.
  if (!indicator || !container) return;
  GX_SAFE_RELEASE(m_indicator);
  GX_SAFE_RELEASE(m_container);
  m_indicator = indicator;
  m_indicator->retain();
  m_indicator->setVisible(false);
  m_container = container;
  m_container->retain();
  // A smaller y gives a higher order, so icons lower on the map come in front: y 120.7 gives -120
  // and y 40 gives -40.
  m_container->setZOrder(-static_cast<int>(object->getPositionY()));
  m_container->addChild(m_indicator);
  if (auto* skeleton = dynamic_cast<SpineNodeComponent*>(object->getVisualComponent())) {
    spine::GxSpineSkeletonNode* node = skeleton->getVisual() ? skeleton->getVisual()->getSkeletonNode() : nullptr;
    if (node) {
      const gx::GxAffineTransform bone = node->getBoneTransform(kHudBone);
      // The bone's offset is in the skeleton's own units and needs the node's scale: 30 at scale
      // 0.5 becomes 15. Without a skeleton the icon keeps its default position.
      m_indicator->setPosition(gx::GxPoint(bone.tx * node->getScaleX(), bone.ty * node->getScaleY()));
    }
  }
  map->addMapObjectAt(0, 0, m_container);
}

void ClickActivationComponent::showIndicator() {
  if (!m_indicator) return;
  m_indicator->setVisible(true);
  m_indicator->playAnimation("stand_idle", nullptr, nullptr, true);
}

void ClickActivationComponent::hideIndicator() {
  if (m_indicator) m_indicator->setVisible(false);
}

void ClickActivationComponent::announce(int type) {
  // The message is a local and ends with this call, so a handler must not keep its address.
  const CustomValueMessage<ClickActivationComponent*> message(type, this);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace vorrak

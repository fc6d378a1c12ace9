/*
 * Adds two bus messages to those the base class registers for. This handleEvent replaces the
 * base's, so 237 and 238 still arrive but do nothing here, and neither does the exiting message.
 */
#include "sound/UpgradeMusicComponent.h"

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "sound/BackgroundMusicManager.h"

namespace vorrak {

UpgradeMusicComponent* UpgradeMusicComponent::create(gx::GxNode* owner) {
  auto* component = new UpgradeMusicComponent();
  return gx::gxCreated(component, component->attach(owner));
}

bool UpgradeMusicComponent::attach(gx::GxNode* owner) {
  if (!MenuMusicComponent::attach(owner)) return false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgUpgradeLayerEntered, 0);
  bus->addReceiver(this, kMsgUpgradeLayerExiting, 0);
  return true;
}

void UpgradeMusicComponent::handleEvent(const Message& message) {
  if (message.getType() != kMsgUpgradeLayerEntered) return;
  BackgroundMusicManager* manager = BackgroundMusicManager::getInstance();
  // The provider is set first, so that the sync works with this component and not the previous
  // one.
  manager->setProvider(this);
  manager->syncWithProvider();
}

}  // namespace vorrak

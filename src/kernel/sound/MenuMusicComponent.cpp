/*
 * Links a screen's menu music to the shared BackgroundMusicManager. Once attached, it waits for
 * the message that menu music starts and then makes itself the manager's provider; from there on
 * the manager asks it for the allowed tracks and the next one. Playing and stopping here go
 * straight to the manager, not to the base class's own list of tracks.
 */
#include "sound/MenuMusicComponent.h"

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "sound/BackgroundMusicManager.h"

namespace vorrak {

MenuMusicComponent* MenuMusicComponent::create(gx::GxNode* owner) {
  auto* component = new MenuMusicComponent();
  return gx::gxCreated(component, component->attach(owner));
}

MenuMusicComponent::~MenuMusicComponent() { GameEventDispatcher::getInstance()->removeReceiver(this); }

bool MenuMusicComponent::attach(gx::GxNode* owner) {
  if (!BackgroundMusicComponent::attach(owner)) return false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgMenuMusicStarts, 0);
  bus->addReceiver(this, kMsgMenuMusicStops, 0);
  return true;
}

std::string MenuMusicComponent::getNextTrack() {
  const std::vector<std::string>& tracks = getTrackList();
  if (tracks.empty()) return "";
  // A single track is returned without a draw, so the global random sequence does not advance.
  if (tracks.size() == 1) return tracks.front();
  const int last = static_cast<int>(tracks.size()) - 1;
  return tracks[static_cast<size_t>(RandomGenerator::getGlobal().nextIntInRange(0, last))];
}

void MenuMusicComponent::handleEvent(const Message& message) {
  if (message.getType() != kMsgMenuMusicStarts) return;
  BackgroundMusicManager* manager = BackgroundMusicManager::getInstance();
  // The provider has to be set first, because syncWithProvider reads the allowed tracks and the
  // next track from it.
  manager->setProvider(this);
  manager->syncWithProvider();
}

const std::vector<std::string>& MenuMusicComponent::getTrackList() {
  static const std::vector<std::string> tracks = {"bgm/misc/bgm_menu_and_charakterselection"};
  return tracks;
}

void MenuMusicComponent::playTrack(const std::string& name, bool immediate) {
  BackgroundMusicManager::getInstance()->playTrack(name, immediate);
}

void MenuMusicComponent::stopTrack() { BackgroundMusicManager::getInstance()->fadeOutAll(); }

}  // namespace vorrak

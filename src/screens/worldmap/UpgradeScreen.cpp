/*
 * Puts the ability layer into a scene of its own, sized to the visible area without the banner,
 * hands both scene creators on to it and reports one of two screen names on entering, by the game
 * mode at that moment.
 */
#include "worldmap/UpgradeScreen.h"

#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "data/PlayerProfile.h"
#include "services/GameAnalytics.h"
#include "worldmap/UpgradeLayer.h"

namespace vorrak {

namespace {

constexpr int kUpgradeScreenArenaMode = 1;

}  // namespace

UpgradeScreen* UpgradeScreen::create(Character* character, const std::vector<Character*>& party, SceneCreator back,
                                     SceneCreator next) {
  auto* scene = new UpgradeScreen();
  return gx::gxCreated(scene, scene->init(character, party, std::move(back), std::move(next)));
}

// m_layer is still null when init failed before or while making the layer.
UpgradeScreen::~UpgradeScreen() { GX_SAFE_RELEASE(m_layer); }

bool UpgradeScreen::init(Character* character, const std::vector<Character*>& party, SceneCreator back,
                         SceneCreator next) {
  if (!GxScene::init()) return false;
  m_layer = UpgradeLayer::create(character, party, Utility::getVisibleRectWithoutBanner().size, std::move(back),
                                 std::move(next));
  if (!m_layer) return false;
  // The scene's own reference, given back in the destructor, keeps getLayer() usable even after
  // the layer has been taken out of the node tree.
  m_layer->retain();
  addChild(m_layer);
  return true;
}

void UpgradeScreen::onEnter() {
  GxScene::onEnter();
  const bool arena = PlayerProfile::getInstance()->getGameMode() == kUpgradeScreenArenaMode;
  GameAnalytics::enterRootScreen(arena ? "UpgradeScreenArena" : "UpgradeScreen");
}

void UpgradeScreen::onExit() {
  unregisterFromMessages();
  GxScene::onExit();
}

void UpgradeScreen::unregisterFromMessages() { GameEventDispatcher::getInstance()->removeReceiver(this); }

}  // namespace vorrak

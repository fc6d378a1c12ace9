/*
 * Leads into the arena and hosts its selection screen. openArena sets the game mode, then tries
 * the saved battle and falls back to a new ArenaSelectionScene both when there is no save and when
 * resuming fails. The scene leaves the screen's work to its one ArenaSelectionLayer.
 */
#include "shop/ArenaSelectionScene.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "core/GameEventDispatcher.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "scenes/LoadingSceneGame.h"
#include "services/GameAnalytics.h"
#include "shop/ArenaSelectionLayer.h"
#include "transitions/GxTransitionFade.h"

namespace vorrak {

namespace {

constexpr int kArenaGameMode = 1;

}  // namespace

void openArena() {
  PlayerProfile::getInstance()->setGameMode(kArenaGameMode);
  gx::GxScene* next = nullptr;
  if (SaveGames::slotExists(kArenaSlot)) {
    next = LoadingSceneGame::createResume(kArenaSlot, nullptr, 0);
    if (!next) GXLOG("openArena: the saved arena battle cannot be resumed; the arena selection opens");
  }
  if (!next) next = ArenaSelectionScene::create();
  if (!next) {
    GXLOG("openArena: the arena selection could not be made");
    return;
  }
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(1.0f, next));
}

ArenaSelectionScene* ArenaSelectionScene::create() {
  auto* scene = new ArenaSelectionScene();
  return gx::gxCreated(scene, scene->init());
}

ArenaSelectionScene::~ArenaSelectionScene() { GX_SAFE_RELEASE(m_layer); }

bool ArenaSelectionScene::init() {
  if (!GxScene::init()) return false;
  // Cleared before the layer is built, so a choice confirmed on an earlier visit does not linger;
  // ConfirmArenaSelectionLayer sets it again.
  PlayerProfile::getInstance()->setPendingArenaSelection(nullptr);
  m_layer = ArenaSelectionLayer::create();
  if (!m_layer) return false;
  // This reference is on top of the one addChild takes, and the destructor gives it back, so
  // getLayer stays valid for the scene's whole life.
  m_layer->retain();
  addChild(m_layer);
  return true;
}

void ArenaSelectionScene::onEnter() {
  GxScene::onEnter();
  GameAnalytics::enterRootScreen("ArenaSelection");
}

void ArenaSelectionScene::onExit() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GxScene::onExit();
}

}  // namespace vorrak

/*
 * Hosts the party layer as a scene and passes the two scene creators on to it. Healing is brought
 * up to date in init, before the layer is built, and again at each entry, since time may pass
 * between the two.
 */
#include "worldmap/GroupSelection.h"

#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "data/PlayerProfile.h"
#include "party/Group.h"
#include "services/GameAnalytics.h"
#include "worldmap/GroupLayer.h"

namespace vorrak {

namespace {

constexpr int kGroupSelectionArenaMode = 1;

}  // namespace

GroupSelection* GroupSelection::create(SceneCreator back, SceneCreator next) {
  auto* scene = new GroupSelection();
  return gx::gxCreated(scene, scene->init(std::move(back), std::move(next)));
}

GroupSelection::~GroupSelection() { GX_SAFE_RELEASE(m_layer); }

bool GroupSelection::init(SceneCreator back, SceneCreator next) {
  if (!GxScene::init()) return false;
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  Group::getInstance()->updateHealing();
  m_layer = GroupLayer::create(visible.size, std::move(back), std::move(next));
  // Without its layer the scene is useless, so init fails.
  if (!m_layer) return false;
  // This own reference keeps m_layer valid until the destructor, whatever happens to the child
  // list.
  m_layer->retain();
  addChild(m_layer);
  return true;
}

void GroupSelection::unregisterFromMessages() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void GroupSelection::onEnter() {
  Group::getInstance()->updateHealing();
  GxScene::onEnter();
  registerForMessages();
  const bool arena = PlayerProfile::getInstance()->getGameMode() == kGroupSelectionArenaMode;
  GameAnalytics::enterRootScreen(arena ? "GroupSelectionArena" : "GroupSelection");
}

void GroupSelection::onExit() {
  // Messages are dropped before the base class leaves the stage.
  unregisterFromMessages();
  GxScene::onExit();
}

}  // namespace vorrak

/*
 * Creates the big screens behind plain gx::GxScene pointers and swaps the running scene for
 * another with a fade. A caller can pass a creator's result directly to replaceSceneWithFade,
 * which handles null.
 */
#include "scenes/SceneFactories.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "battle/BookmarkSavegame.h"
#include "transitions/GxTransitionFade.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/UpgradeScreen.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak {

namespace {

constexpr float kSceneChangeFadeSeconds = 1.0f;

}  // namespace

gx::GxScene* createWorldMapScene(int mapMode, std::shared_ptr<BookmarkSavegame> bookmark) {
  // Without a bookmark the handle is null, and the map is created with no start parameters.
  GameStartParameters::Handle parameters = bookmark ? bookmark->getParameters() : nullptr;
  return WorldMapScene::create(WorldMapData::getInstance(), mapMode, std::move(parameters));
}

gx::GxScene* createGroupSelectionScene(SceneCreator back, SceneCreator next) {
  return GroupSelection::create(std::move(back), std::move(next));
}

gx::GxScene* createAbilitySelectionScene(Character* first, const std::vector<Character*>& party, SceneCreator next) {
  return UpgradeScreen::create(first, party, SceneCreator(), std::move(next));
}

bool replaceSceneWithFade(gx::GxScene* next, const char* who) {
  // Tested before the director or the fade is touched, so after a false result the running scene
  // is still in place and the caller can carry on with it.
  if (!next) {
    gx::engineLog("%s: the next scene could not be made; the scene stays", who);
    return false;
  }
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kSceneChangeFadeSeconds, next));
  return true;
}

}  // namespace vorrak

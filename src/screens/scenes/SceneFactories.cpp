#include "scenes/SceneFactories.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "transitions/GxTransitionFade.h"

namespace vorrak {

namespace {

constexpr float kSceneChangeFadeSeconds = 1.0f;

}  // namespace

gx::GxScene* createWorldMapScene(int mapMode, std::shared_ptr<BookmarkSavegame> bookmark) {
  gx::engineLog("No world map scene yet (mode %d)", mapMode);
  return nullptr;
}

gx::GxScene* createGroupSelectionScene(SceneCreator back, SceneCreator next) {
  gx::engineLog("No party selection scene yet");
  return nullptr;
}

gx::GxScene* createAbilitySelectionScene(Character* first, const std::vector<Character*>& party, SceneCreator next) {
  gx::engineLog("No ability selection scene yet");
  return nullptr;
}

bool replaceSceneWithFade(gx::GxScene* next, const char* who) {
  if (!next) {
    gx::engineLog("%s: the next scene could not be made; the scene stays", who);
    return false;
  }
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kSceneChangeFadeSeconds, next));
  return true;
}

}  // namespace vorrak

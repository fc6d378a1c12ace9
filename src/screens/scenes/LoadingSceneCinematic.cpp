/*
 * Runs a chain of steps, one per frame, that empties the caches, builds the following scene and
 * the cutscene, and fades over. Each case sets the number of its successor, and 17 falls to the
 * default and rests. The sheets listed in init serve the purges as the list of textures to keep.
 */
#include "scenes/LoadingSceneCinematic.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "scenes/IntroScene.h"
#include "services/GameAnalytics.h"
#include "transitions/GxTransitionFade.h"

namespace vorrak {

namespace {

// 247 is 255 - 8: it holds the flags 4 and 16 but not kPurgeTextures, which gets a step of its
// own.
constexpr int kCinematicFirstPurge = 247;
constexpr float kCinematicFadeSeconds = 1.0f;

}  // namespace

LoadingSceneCinematic* LoadingSceneCinematic::create(const std::string& scriptName, SceneCreator nextSceneCreator) {
  auto* scene = new LoadingSceneCinematic();
  scene->m_scriptName = scriptName;
  scene->m_nextSceneCreator = std::move(nextSceneCreator);
  return gx::gxCreated(scene, scene->init());
}

bool LoadingSceneCinematic::init() {
  if (!LoadingScene::init()) return false;
  m_texturePreloads = getBattleSheets();
  initLoadingUi();
  return true;
}

void LoadingSceneCinematic::initLoadingUi() { LoadingSceneVorrakFlavor::initLoadingUi(); }

void LoadingSceneCinematic::onEnter() {
  LoadingSceneVorrakFlavor::onEnter();
  GameAnalytics::enterRootScreen("LoadingSceneCinematic");
}

void LoadingSceneCinematic::update(float) {
  switch (m_step) {
    case 0:
      setStep(2);
      break;
    case 2:
      purgeCaches(kCinematicFirstPurge);
      setStep(3);
      break;
    case 3:
      purgeCaches(kPurgeTextures);
      setStep(9);
      break;
    case 9:
      buildScenes();
      setStep(16);
      break;
    case 16:
      handOver();
      setStep(17);
      break;
    default:
      break;
  }
}

void LoadingSceneCinematic::buildScenes() {
  // The scene after the cutscene is made first, so that it loads while the cutscene plays.
  gx::GxScene* next = m_nextSceneCreator ? m_nextSceneCreator() : nullptr;
  // The shared pointer keeps the autoreleased cutscene alive until the hand-over in a later frame.
  m_introScene = gx::gxShared(IntroScene::create("gfx/cinegraphs/" + m_scriptName + ".csv", next, false));
}

void LoadingSceneCinematic::handOver() {
  IntroScene* intro = m_introScene.get();
  // The step still moves on to 17, so this is logged once and not in every frame.
  if (!intro) {
    gx::engineLog("LoadingSceneCinematic: no cutscene for %s; the scene stays", m_scriptName.c_str());
    return;
  }
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kCinematicFadeSeconds, intro));
  // The transition holds the cutscene by now, so the own reference can go.
  m_introScene.reset();
}

}  // namespace vorrak

/*
 * Loads the menus' sheets and the roster's skeletons, then fades to the world map. create stores
 * the map mode and the bookmark, and update leaves the loading to runMenuLoadingStep until the
 * hand-over, where the map is built from both. After that m_step is finished and further updates
 * do nothing.
 */
#include "scenes/LoadingSceneWorldmap.h"

#include "battle/BookmarkSavegame.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "scenes/MenuLoadingSteps.h"
#include "scenes/SceneFactories.h"
#include "services/GameAnalytics.h"

namespace vorrak {

namespace {

constexpr const char* kWorldmapLoadingScreenName = "LoadingSceneWorldmap";

}  // namespace

LoadingSceneWorldmap* LoadingSceneWorldmap::create(int mapMode, std::shared_ptr<BookmarkSavegame> bookmark) {
  auto* scene = new LoadingSceneWorldmap();
  scene->m_mapMode = mapMode;
  scene->m_bookmark = std::move(bookmark);
  return gx::gxCreated(scene, scene->init());
}

bool LoadingSceneWorldmap::init() {
  if (!LoadingScene::init()) return false;
  m_texturePreloads = getMenuSheets();
  m_skeletonPreloads = getRosterSkeletons();
  initLoadingUi();
  return true;
}

void LoadingSceneWorldmap::initLoadingUi() {
  LoadingSceneVorrakFlavor::initLoadingUi();
  addLoadingMessage(getLocalizedText(PlayerProfile::getInstance()->getLoadingHintKey().c_str()));
}

void LoadingSceneWorldmap::onEnter() {
  LoadingSceneVorrakFlavor::onEnter();
  GameAnalytics::enterRootScreen(kWorldmapLoadingScreenName);
}

void LoadingSceneWorldmap::update(float dt) {
  if (m_step == kMenuLoadingFinished) return;
  if (m_step != kMenuLoadingHandOver) {
    runMenuLoadingStep(*this);
    return;
  }
  replaceSceneWithFade(createWorldMapScene(m_mapMode, std::move(m_bookmark)), kWorldmapLoadingScreenName);
  // std::move by itself moves nothing, so the reset makes sure that the member is empty even if
  // the factory left its argument untouched.
  m_bookmark.reset();
  setStep(kMenuLoadingFinished);
}

}  // namespace vorrak

/*
 * Loads what the menus need and then fades to a new main menu; a derived scene first writes a
 * downloaded save bundle back. The common steps are left to runMenuLoadingStep, and update takes
 * over itself at kMenuLoadingHandOver. The restoring scene spends its first update on the bundle
 * and passes later ones to the base class once m_bundle is null.
 */
#include "scenes/LoadingSceneMainMenu.h"

#include "base/GxLog.h"
#include "core/DataChunk.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/SaveGameBundle.h"
#include "scenes/MainMenuScene.h"
#include "scenes/MenuLoadingSteps.h"
#include "scenes/SceneFactories.h"
#include "services/GameAnalytics.h"

namespace vorrak {

namespace {

constexpr const char* kMenuLoadingScreenName = "LoadingSceneMainMenu";

}  // namespace

LoadingSceneMainMenu* LoadingSceneMainMenu::create() {
  auto* scene = new LoadingSceneMainMenu();
  return gx::gxCreated(scene, scene->init());
}

bool LoadingSceneMainMenu::init() {
  if (!LoadingScene::init()) return false;
  m_texturePreloads = getMenuSheets();
  m_skeletonPreloads = getRosterSkeletons();
  initLoadingUi();
  return true;
}

void LoadingSceneMainMenu::initLoadingUi() {
  LoadingSceneVorrakFlavor::initLoadingUi();
  addLoadingMessage(getLocalizedText(PlayerProfile::getInstance()->getLoadingHintKey().c_str()));
}

void LoadingSceneMainMenu::onEnter() {
  LoadingSceneVorrakFlavor::onEnter();
  GameAnalytics::enterRootScreen(kMenuLoadingScreenName);
}

void LoadingSceneMainMenu::update(float dt) {
  if (m_step == kMenuLoadingFinished) return;
  if (m_step != kMenuLoadingHandOver) {
    runMenuLoadingStep(*this);
    return;
  }
  MainMenuScene* menu = MainMenuScene::create();
  if (menu) menu->setOrigin(m_origin);
  // A menu that cannot be made leaves the loading screen up rather than fading to nothing.
  replaceSceneWithFade(MainMenuScene::sceneWithLayer(menu), kMenuLoadingScreenName);
  setStep(kMenuLoadingFinished);
}

LoadingSceneRestoreSavegameBundle* LoadingSceneRestoreSavegameBundle::create(DataChunk* bundle) {
  if (!bundle) return nullptr;
  auto* scene = new LoadingSceneRestoreSavegameBundle();
  // Passed on to the menu at the hand-over, where this origin makes the start-up popups include
  // the notice about updated saves.
  scene->setOrigin(MainMenuScene::kOriginRestoreSaveGame);
  scene->m_bundle = bundle;
  // Taken before init, so the destructor's release has its matching retain whatever init returns.
  bundle->retain();
  return gx::gxCreated(scene, scene->init());
}

LoadingSceneRestoreSavegameBundle::~LoadingSceneRestoreSavegameBundle() { GX_SAFE_RELEASE(m_bundle); }

void LoadingSceneRestoreSavegameBundle::update(float dt) {
  if (!m_bundle) {
    LoadingSceneMainMenu::update(dt);
    return;
  }
  if (!SaveGameBundle::apply(m_bundle)) gx::engineLog("LoadingSceneRestoreSavegameBundle: the bundle was not applied");
  // Done even when apply failed: the null pointer is what lets the next update go on to the
  // loading steps.
  GX_SAFE_RELEASE_NULL(m_bundle);
}

}  // namespace vorrak

/*
 * Runs a loading screen step by step and then fades to either the party selection or the ability
 * selection. The private create stores the wanted target as a closure in m_sceneCreator, so that
 * scene is built only at the build step, once its sheets and skeletons are loaded. init fills the
 * preload lists and update works through them, with m_step holding the position between calls.
 */
#include "scenes/LoadingSceneGroupSelection.h"

#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "party/Character.h"
#include "party/Group.h"
#include "scenes/MenuLoadingSteps.h"
#include "scenes/SceneFactories.h"
#include "services/GameAnalytics.h"

namespace vorrak {

namespace {

constexpr const char* kSelectionLoadingScreenName = "LoadingSceneGroupSelection";

}  // namespace

LoadingSceneGroupSelection* LoadingSceneGroupSelection::createGroupSelection(SceneCreator next) {
  return create(false, {}, std::move(next));
}

LoadingSceneGroupSelection* LoadingSceneGroupSelection::createAbilitySelection(
    const std::vector<Character*>& characters, SceneCreator next) {
  return create(true, characters, std::move(next));
}

LoadingSceneGroupSelection* LoadingSceneGroupSelection::create(bool abilitySelection,
                                                               const std::vector<Character*>& characters,
                                                               SceneCreator next) {
  auto* scene = new LoadingSceneGroupSelection();
  scene->m_abilitySelection = abilitySelection;
  scene->m_characters = characters;
  // Copied rather than moved, because the closures below capture next as well and would otherwise
  // continue with an empty creator.
  scene->m_next = next;
  if (abilitySelection) {
    scene->m_sceneCreator = [characters, next]() -> gx::GxScene* {
      // Runs at the hand-over, not here: the first character is looked up again in the group by
      // its id, so the captured pointers must still be valid then. An empty list gives null.
      Character* first = characters.empty() ? nullptr : Group::getInstance()->getCharacter(characters.front()->getId());
      return createAbilitySelectionScene(first, characters, next);
    };
  } else {
    scene->m_sceneCreator = [next]() -> gx::GxScene* { return createGroupSelectionScene(SceneCreator(), next); };
  }
  return gx::gxCreated(scene, scene->init());
}

bool LoadingSceneGroupSelection::init() {
  if (!LoadingScene::init()) return false;
  m_texturePreloads = getBattleSheets();
  addPreloadSheets(m_texturePreloads, getMenuSheets());
  m_skeletonPreloads = getRosterSkeletons();
  initLoadingUi();
  return true;
}

void LoadingSceneGroupSelection::initLoadingUi() {
  LoadingSceneVorrakFlavor::initLoadingUi();
  addLoadingMessage(getLocalizedText(PlayerProfile::getInstance()->getLoadingHintKey().c_str()));
}

void LoadingSceneGroupSelection::onEnter() {
  LoadingSceneVorrakFlavor::onEnter();
  GameAnalytics::enterRootScreen(kSelectionLoadingScreenName);
}

void LoadingSceneGroupSelection::update(float dt) {
  switch (m_step) {
    case kMenuLoadingFirstFrame:
      setStep(kMenuLoadingWarmUp);
      // Returns without updateProgress, so the bar stays hidden in this frame; setProgress is what
      // first makes it visible.
      return;
    case kMenuLoadingWarmUp:
      setStep(kMenuLoadingPurgeFrames);
      break;
    case kMenuLoadingPurgeFrames:
      purgeCaches(kMenuLoadingPurgeAllButTextures);
      setStep(kMenuLoadingPurgeTextures);
      break;
    case kMenuLoadingPurgeTextures:
      purgeCaches(kPurgeTextures);
      setStep(kMenuLoadingPrepare);
      break;
    case kMenuLoadingPrepare:
      setStep(kMenuLoadingSounds);
      break;
    case kMenuLoadingSounds:
      // The step is kept until the call returns true, so this case can run over many frames;
      // textures and skeletons work alike.
      if (loadNextSound()) setStep(kMenuLoadingTextures);
      break;
    case kMenuLoadingTextures:
      if (loadNextTexture()) setStep(kMenuLoadingSkeletons);
      break;
    case kMenuLoadingSkeletons:
      if (loadNextSkeleton()) setStep(kMenuLoadingBuild);
      break;
    case kMenuLoadingBuild:
      // The step becomes finished even if no scene could be made, so the hand-over is tried only
      // once.
      replaceSceneWithFade(m_sceneCreator ? m_sceneCreator() : nullptr, kSelectionLoadingScreenName);
      setStep(kMenuLoadingFinished);
      return;
    default:
      return;
  }
  updateProgress();
}

}  // namespace vorrak

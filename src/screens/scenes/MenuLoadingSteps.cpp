/*
 * Advances a loading scene one step per call, with the scene's own step number as the only state,
 * and collects the skeletons of the group's characters for preloading. The switch stores the next
 * step before progress is updated, and both purges come before the texture and skeleton loading.
 */
#include "scenes/MenuLoadingSteps.h"

#include "data/UnitData.h"
#include "party/Character.h"
#include "party/Group.h"
#include "scenes/BattlePreloads.h"
#include "scenes/LoadingSceneVorrakFlavor.h"

namespace vorrak {

void runMenuLoadingStep(LoadingSceneVorrakFlavor& scene) {
  switch (scene.getStep()) {
    case kMenuLoadingFirstFrame:
      scene.setStep(kMenuLoadingWarmUp);
      return;
    case kMenuLoadingWarmUp:
      scene.setStep(kMenuLoadingPurgeFrames);
      break;
    case kMenuLoadingPurgeFrames:
      scene.purgeCaches(kMenuLoadingPurgeAllButTextures);
      scene.setStep(kMenuLoadingPurgeTextures);
      break;
    case kMenuLoadingPurgeTextures:
      scene.purgeCaches(LoadingScene::kPurgeTextures);
      scene.setStep(kMenuLoadingPrepare);
      break;
    // The numbers do not follow the running order: 3 leads to 9, then back to 6, 7, 8 and on to
    // 10, so steps must not be compared by size.
    case kMenuLoadingPrepare:
      scene.setStep(kMenuLoadingSounds);
      break;
    case kMenuLoadingSounds:
      scene.setStep(kMenuLoadingTextures);
      break;
    case kMenuLoadingTextures:
      // The step stays at 7 until loadNextTexture returns true, which spreads the loading over
      // several calls.
      if (scene.loadNextTexture()) scene.setStep(kMenuLoadingSkeletons);
      break;
    case kMenuLoadingSkeletons:
      if (scene.loadNextSkeleton()) scene.setStep(kMenuLoadingLastFrame);
      break;
    case kMenuLoadingLastFrame:
      scene.setStep(kMenuLoadingHandOver);
      break;
    default:
      return;
  }
  scene.updateProgress();
}

SkeletonPreloadList getRosterSkeletons() {
  BattlePreloads lists;
  for (Character* character : Group::getInstance()->getCharacters()) {
    const UnitData* definition = character ? character->getDefinition() : nullptr;
    if (definition) lists.addSkeleton(definition->skeletonPath);
  }
  return std::move(lists.skeletons);
}

}  // namespace vorrak

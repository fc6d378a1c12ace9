#ifndef VORRAK_SCENES_MENULOADINGSTEPS_H
#define VORRAK_SCENES_MENULOADINGSTEPS_H

#include "data/SheetPreload.h"

namespace vorrak {

class LoadingSceneVorrakFlavor;

/// Step numbers of the loading scenes between the big screens.
enum MenuLoadingStep {
  kMenuLoadingFirstFrame = 0,
  kMenuLoadingWarmUp = 1,
  kMenuLoadingPurgeFrames = 2,
  kMenuLoadingPurgeTextures = 3,
  kMenuLoadingSounds = 6,
  kMenuLoadingTextures = 7,
  kMenuLoadingSkeletons = 8,
  kMenuLoadingPrepare = 9,
  kMenuLoadingLastFrame = 10,
  kMenuLoadingBuild = 11,
  kMenuLoadingHandOver = 16,
  kMenuLoadingFinished = 17,
};

/// Purge flags of the first of the two purges: everything but the textures.
constexpr int kMenuLoadingPurgeAllButTextures = 247;

/// One frame of the way to the main menu or the world map: warm-up, the two purges, the
/// textures and the skeletons, up to the hand-over (16), which the scene does itself.
void runMenuLoadingStep(LoadingSceneVorrakFlavor& scene);

/// The skeleton of every roster character's unit, each once.
SkeletonPreloadList getRosterSkeletons();

}  // namespace vorrak

#endif

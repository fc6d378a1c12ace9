#include "scenes/LoadingSceneVorrakFlavor.h"

namespace vorrak {

void LoadingSceneVorrakFlavor::buildInterface() {
  if (gx::GxNode* background = createBackgroundLayer()) addChild(background, -1);
}

}  // namespace vorrak

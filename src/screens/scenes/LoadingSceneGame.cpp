#include "scenes/LoadingSceneGame.h"

namespace vorrak {

LoadingSceneGame* LoadingSceneGame::createForLocation(SavegameSlot slot, GameStartParameters::Handle parameters) {
  auto* scene = new LoadingSceneGame();
  scene->m_slot = slot;
  scene->m_parameters = std::move(parameters);
  if (!scene->init()) {
    delete scene;
    return nullptr;
  }
  return gx::gxAutorelease(scene);
}

}  // namespace vorrak

#include "scenes/LoadingSceneGroupSelection.h"

namespace vorrak {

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
  scene->m_next = std::move(next);
  if (!scene->init()) {
    delete scene;
    return nullptr;
  }
  return gx::gxAutorelease(scene);
}

}  // namespace vorrak

#ifndef VORRAK_SCENES_LOADINGSCENEGROUPSELECTION_H
#define VORRAK_SCENES_LOADINGSCENEGROUPSELECTION_H

#include <vector>

#include "core/SceneCreator.h"
#include "scenes/LoadingSceneVorrakFlavor.h"

namespace vorrak {

class Character;

/// The loading scene in front of the party selection or of the ability selection, which then
/// continue with the next scene: purges the caches, loads the battle's and the menus' sheets
/// (each once) and the roster's skeletons behind a loading hint, then fades to the selection.
class LoadingSceneGroupSelection : public LoadingSceneVorrakFlavor {
 public:
  /// Autoreleased; null when init fails.
  static LoadingSceneGroupSelection* createGroupSelection(SceneCreator next);
  /// `characters` is the party, not empty; the screen opens on its first character.
  static LoadingSceneGroupSelection* createAbilitySelection(const std::vector<Character*>& characters,
                                                            SceneCreator next);

  bool init() override;
  void update(float dt) override;
  /// Also reports the screen.
  void onEnter() override;
  /// The themed screen with a loading hint.
  void initLoadingUi() override;
  void onPlayPressed() override {}

  bool isAbilitySelection() const { return m_abilitySelection; }
  /// The characters whose abilities are chosen; empty for the party selection.
  const std::vector<Character*>& getCharacters() const { return m_characters; }
  const SceneCreator& getNext() const { return m_next; }
  const SheetPreloadList& getTexturePreloads() const { return m_texturePreloads; }
  const SkeletonPreloadList& getSkeletonPreloads() const { return m_skeletonPreloads; }

 private:
  LoadingSceneGroupSelection() = default;
  static LoadingSceneGroupSelection* create(bool abilitySelection, const std::vector<Character*>& characters,
                                            SceneCreator next);

  bool m_abilitySelection = false;
  std::vector<Character*> m_characters;  ///< roster entries, not owned
  SceneCreator m_next;
  SceneCreator m_sceneCreator;  ///< makes the selection at the hand-over
};

}  // namespace vorrak

#endif

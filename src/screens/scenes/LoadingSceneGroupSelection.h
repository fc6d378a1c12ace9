#ifndef VORRAK_SCENES_LOADINGSCENEGROUPSELECTION_H
#define VORRAK_SCENES_LOADINGSCENEGROUPSELECTION_H

#include <vector>

#include "core/SceneCreator.h"
#include "scenes/LoadingScene.h"

namespace vorrak {

class Character;

/// The loading scene in front of the party selection or of the ability selection, which then
/// continue with the next scene. So far it keeps what it is given; the selection screens come
/// with the party screens.
class LoadingSceneGroupSelection : public LoadingScene {
 public:
  /// Autoreleased; null when init fails.
  static LoadingSceneGroupSelection* createGroupSelection(SceneCreator next);
  static LoadingSceneGroupSelection* createAbilitySelection(const std::vector<Character*>& characters,
                                                            SceneCreator next);

  bool isAbilitySelection() const { return m_abilitySelection; }
  /// The characters whose abilities are chosen; empty for the party selection.
  const std::vector<Character*>& getCharacters() const { return m_characters; }
  const SceneCreator& getNext() const { return m_next; }

 private:
  static LoadingSceneGroupSelection* create(bool abilitySelection, const std::vector<Character*>& characters,
                                            SceneCreator next);

  bool m_abilitySelection = false;
  std::vector<Character*> m_characters;  ///< roster entries, not owned
  SceneCreator m_next;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_SCENES_SCENEFACTORIES_H
#define VORRAK_SCENES_SCENEFACTORIES_H

#include <memory>
#include <vector>

#include "core/SceneCreator.h"

namespace gx {
class GxScene;
}

namespace vorrak {

class BookmarkSavegame;
class Character;

/// The world map in the mode, reopening the bookmark when there is one; null when it cannot be
/// made.
gx::GxScene* createWorldMapScene(int mapMode, std::shared_ptr<BookmarkSavegame> bookmark);
/// The party selection; null when it cannot be made.
gx::GxScene* createGroupSelectionScene(SceneCreator back, SceneCreator next);
/// The ability selection for the party, showing `first` first; null when it cannot be made.
gx::GxScene* createAbilitySelectionScene(Character* first, const std::vector<Character*>& party, SceneCreator next);

/// Replaces the running scene by a one-second fade to `next`. A null scene changes nothing:
/// false, with a log line naming `who`.
bool replaceSceneWithFade(gx::GxScene* next, const char* who);

}  // namespace vorrak

#endif

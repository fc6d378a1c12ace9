#ifndef VORRAK_BATTLE_GAMELOADINGHELPER_H
#define VORRAK_BATTLE_GAMELOADINGHELPER_H

#include "battle/GameStartParameters.h"
#include "core/SceneCreator.h"
#include "data/SaveGames.h"

namespace vorrak {

/// The way into a battle: the screens its rules ask for, then the battle's loading scene.
namespace GameLoadingHelper {

/// The party selection unless the rules skip it; else the ability selection for the preselected
/// group (or the current party) unless skipped too; else the preselected group, when it names a
/// roster character, becomes the party; then the battle's loading scene for the slot.
SceneCreator createLoaderFor(SavegameSlot slot, GameStartParameters::Handle parameters);

}  // namespace GameLoadingHelper
}  // namespace vorrak

#endif

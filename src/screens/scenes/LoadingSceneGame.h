#ifndef VORRAK_SCENES_LOADINGSCENEGAME_H
#define VORRAK_SCENES_LOADINGSCENEGAME_H

#include "battle/GameStartParameters.h"
#include "data/SaveGames.h"
#include "scenes/LoadingScene.h"

namespace vorrak {

/// The battle's loading scene: builds the battle scene from start parameters or a save slot.
/// So far it keeps what it is given; its loading steps come with the battle scene.
class LoadingSceneGame : public LoadingScene {
 public:
  /// Autoreleased; null when init fails.
  static LoadingSceneGame* createForLocation(SavegameSlot slot, GameStartParameters::Handle parameters);

  SavegameSlot getSlot() const { return m_slot; }
  const GameStartParameters::Handle& getParameters() const { return m_parameters; }

 private:
  SavegameSlot m_slot = kCampaignSlot;
  GameStartParameters::Handle m_parameters;
};

}  // namespace vorrak

#endif

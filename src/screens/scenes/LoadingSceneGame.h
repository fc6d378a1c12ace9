#ifndef VORRAK_SCENES_LOADINGSCENEGAME_H
#define VORRAK_SCENES_LOADINGSCENEGAME_H

#include <memory>
#include <vector>

#include "battle/GameScene.h"
#include "battle/GameStartParameters.h"
#include "core/IGameEventReceiver.h"
#include "data/SaveGames.h"
#include "scenes/LoadingSceneVorrakFlavor.h"

namespace vorrak {

class ILocationData;

/// The road into every battle: makes the battle scene at once, then, one step per frame behind
/// the themed loading screen, purges the caches, works out and loads what the battle needs, has
/// the battle scene set it up (new, or from the slot's save), starts it and shows the play
/// button, which fades into the battle. A first turn of the computer is played before the
/// button shows.
///
/// Steps: 0, 1, 2 and 3 (the two purges), 9 (lists), 5 (sounds not needed go), 6 sounds,
/// 7 textures, 8 skeletons, 11 set-up, 12 start, then 16 (button) and 17; or 13 (waiting for
/// the computer's turn to end) and 14.
class LoadingSceneGame : public LoadingSceneVorrakFlavor, public IGameEventReceiver {
 public:
  /// Autoreleased; null without parameters or a level in them.
  static LoadingSceneGame* create(SavegameSlot slot, std::shared_ptr<ILocationData> location,
                                  GameStartParameters::Handle parameters);
  static LoadingSceneGame* createForLocation(SavegameSlot slot, GameStartParameters::Handle parameters);
  /// The battle saved in the slot; the level may be null (the save names its own).
  static LoadingSceneGame* createResume(SavegameSlot slot, LevelData::Handle level, int variant);
  ~LoadingSceneGame() override;

  /// Saves the profile, lists the battle's fixed sheets, the reward screens' sounds and the
  /// party's skeletons, and builds the screen.
  bool init() override;
  /// One step.
  void update(float dt) override;
  /// Also reports the screen and hears turn ends and the level's end.
  void onEnter() override;
  void onExit() override;
  /// The themed screen with a loading hint.
  void initLoadingUi() override;
  /// The lists, and ten more for the preparation and the set-up.
  uint32_t getTotalLoadCount() override;
  uint32_t getLoadedCount() override;
  void onPlayPressed() override;
  /// 11 at step 13: the computer's first turn is over; the button shows once the next turn is
  /// held for it. 36 and 37: the button goes inert.
  void handleEvent(const Message& message) override;
  /// Makes the button inert, starts a turn that waits for it and fades into the battle.
  virtual void startBattle();

  SavegameSlot getSlot() const { return m_savegameSlot; }
  int getVariant() const { return m_savegameVariant; }
  bool isResume() const { return m_resume; }
  const GameStartParameters::Handle& getParameters() const { return m_startParameters; }
  const LevelData::Handle& getLevel() const { return m_level; }
  GameScene* getGameScene() const { return m_gameScene; }
  const BattleLoadInfo& getSetup() const { return m_setup; }
  const std::vector<SoundPreload>& getSoundPreloads() const { return m_soundPreloads; }
  const std::vector<SoundPreload>& getSoundKeepList() const { return m_soundKeepList; }
  const SheetPreloadList& getTexturePreloads() const { return m_texturePreloads; }
  const SkeletonPreloadList& getSkeletonPreloads() const { return m_skeletonPreloads; }

 private:
  LoadingSceneGame() = default;
  /// The battle scene, then init.
  bool start();
  /// Step 9: the set-up's preparation and the lists.
  void prepare();
  /// Step 11.
  void setUpBattle();
  /// Step 12: the next step.
  int beginBattle();
  /// The play button, inert once the battle was decided.
  void showButton();
  /// The turn handler has moved the order on after the computer's turn and waits for the button.
  bool isNextTurnHeld() const;

  SavegameSlot m_savegameSlot = kCampaignSlot;
  int m_savegameVariant = 0;
  bool m_resume = false;
  std::shared_ptr<ILocationData> m_location;
  LevelData::Handle m_level;
  GameStartParameters::Handle m_startParameters;
  GameScene* m_gameScene = nullptr;  ///< retained
  BattleLoadInfo m_setup;
  std::vector<SoundPreload> m_soundKeepList;
  bool m_battleDecided = false;  ///< the level was won or lost before the button was pressed
  bool m_buttonShown = false;
};

}  // namespace vorrak

#endif

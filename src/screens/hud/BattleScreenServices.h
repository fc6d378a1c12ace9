#ifndef VORRAK_HUD_BATTLESCREENSERVICES_H
#define VORRAK_HUD_BATTLESCREENSERVICES_H

#include "battle/GameSceneServices.h"

namespace vorrak {

/// The battle scene's services as the screens give them: the battle's HUD layer (selection,
/// state, sounds, text queue and conversations), the HUD's parts of the map and of every unit,
/// the HUD's answers about the replay, the turn overlay, the popups, the way into the next battle
/// and the ads. Installed by what
/// starts a battle; everything else answers as GameSceneServices does.
class BattleScreenServices : public GameSceneServices {
 public:
  gx::GxNode* createHud(GameScene* scene, Player* firstPlayer) override;
  Unit* getSelectedUnit(gx::GxNode* hud) override;
  void setSelectedUnit(gx::GxNode* hud, Unit* unit) override;
  int getHudState(gx::GxNode* hud) override;
  void runWhenHudReady(gx::GxNode* hud, std::function<void()> work) override;
  void playSound(gx::GxNode* hud, const Statement::SoundEntry& entry) override;
  void enqueueSound(gx::GxNode* hud, const Statement::SoundEntry& entry, int priority) override;
  void addQueuedText(gx::GxNode* hud, int kind, const std::string& text, int flags, int key, float time,
                     float delay) override;
  void setQuestPanelText(gx::GxNode* hud, const std::string& text) override;
  void openConversation(gx::GxNode* hud, Conversation* conversation, QuestResultTarget* target) override;
  /// The selection rings of the selection sheet the loading scene preloads; without the sheet
  /// the tiles keep plain markers rather than four failed sprites each.
  void installMapViews() override;
  Component* createUnitHud(Unit* unit) override;
  void installRecorderViews(BattleServices& services) override;
  /// The themed loading screen's overlay.
  ITurnOverlay* createTurnOverlay(std::function<void()> onContinue) override;
  void closeTopPopup() override;
  void showResultPopup(gx::GxObject* owner, const std::string& text, int fontSize) override;
  SceneCreator createBattleLoader(SavegameSlot slot, GameStartParameters::Handle parameters) override;
  /// The level-end screen, shown through its own transition over the battle.
  gx::GxScene* createLevelEndScene(GameScene* scene, Player* firstPlayer, int mode,
                                   GameStartParameters::Handle nextBattle, const std::string& cinematic) override;
  /// The main menu's loading scene, with the origin "Game".
  gx::GxScene* createMainMenuLoader() override;
  gx::GxScene* createWorldmapLoader(int mode, std::shared_ptr<BookmarkSavegame> bookmark) override;
  /// The story cutscene's loading scene, which builds the next scene before the cutscene.
  gx::GxScene* createCinematicLoader(const std::string& cinematic, SceneCreator next) override;
  /// Through the game's ad delegate; the profile keeps ads off in this game.
  bool hasAds() override;
  bool isDefaultInterstitialReady() override;
  bool displayDefaultInterstitial() override;
  bool requestInterstitialIfDue() override;
  void showAdBanner(bool request) override;
};

}  // namespace vorrak

#endif

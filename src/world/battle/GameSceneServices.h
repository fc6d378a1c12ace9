#ifndef VORRAK_BATTLE_GAMESCENESERVICES_H
#define VORRAK_BATTLE_GAMESCENESERVICES_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/GameStartParameters.h"
#include "battle/Statement.h"
#include "core/SceneCreator.h"
#include "core/ServiceSlot.h"
#include "data/SaveGames.h"

namespace gx {
class GxNode;
class GxNodeRGBA;
class GxObject;
class GxScene;
}  // namespace gx

namespace vorrak {

class BattleServices;
class BookmarkSavegame;
class Component;
class Conversation;
class DataChunk;
class GameScene;
class Player;
class QuestHandler;
class QuestResultTarget;
class Unit;

/// The states of the battle's HUD (GameSceneServices::getHudState).
enum HudState : int {
  kHudOthersTurn = 0,   ///< another player's turn
  kHudPlayersTurn = 1,  ///< the player's turn, controls live
  kHudReplay = 2,       ///< a recorded turn is being replayed
  kHudUnusedState = 3,  ///< never set; shown as another player's turn
  kHudLevelEnded = 4,   ///< the level-end screen
};

/// The full-screen overlay of a turn switch as the turn handler drives it: a node that fades
/// together with its contents, two banner lines, a play button, a progress bar and a loading
/// panel.
class ITurnOverlay {
 public:
  virtual ~ITurnOverlay() = default;
  /// The overlay's node, put on the notification layer while a switch shows; it has colour and
  /// opacity.
  virtual gx::GxNode* getNode() = 0;
  /// The two banner lines; an empty text hides its line.
  virtual void setHeadline(const std::string& text) = 0;
  virtual void setSubline(const std::string& text) = 0;
  virtual void setBannerOpacity(uint8_t opacity) = 0;
  /// The play button continues the switch when tapped; the overlay then takes touches.
  virtual void showPlayButton() = 0;
  virtual void hidePlayButton() = 0;
  virtual void disableTouch() = 0;
  /// The progress bar, 0 to 1; 0 while there is no bar.
  virtual void setProgress(float fraction) = 0;
  virtual float getProgress() = 0;
  virtual void setLoadingMessageOpacity(uint8_t opacity) = 0;
  virtual void setLoadingPanelVisible(bool visible) = 0;
};

/// What the battle scene, its turn handler and its game-end handler ask of parts built apart:
/// the HUD and its turn overlay, popups, quests and missions, the scenes that follow a battle,
/// advertising, the action recorder, the scripts of map objects and the battle save. The
/// defaults stand for a battle without most of them: no HUD, an overlay that shows nothing, no
/// ads and no scene to go to; the recorder and the script host are the battle's own and the
/// save writes the slot file. What starts a battle from above installs the screens' services
/// (BattleScreenServices: the HUD layer and its parts, the themed turn overlay and the popups);
/// tests install doubles.
class GameSceneServices : public ServiceSlot<GameSceneServices> {
 public:
  virtual ~GameSceneServices() = default;

  // The battle HUD.
  /// Autoreleased; the scene adds it as its child. None by default.
  virtual gx::GxNode* createHud(GameScene* scene, Player* firstPlayer) { return nullptr; }
  virtual Unit* getSelectedUnit(gx::GxNode* hud) { return nullptr; }
  /// A restored battle's selected unit becomes the HUD's.
  virtual void setSelectedUnit(gx::GxNode* hud, Unit* unit) {}
  /// HudState; the replay and the unused state keep the defeat screen away.
  virtual int getHudState(gx::GxNode* hud) { return 0; }
  virtual void pressPauseButton(gx::GxNode* hud) {}
  /// Runs the work at once, or once the HUD's widgets show again while they are away.
  virtual void runWhenHudReady(gx::GxNode* hud, std::function<void()> work) { work(); }
  virtual void playSound(gx::GxNode* hud, const Statement::SoundEntry& entry) {}
  virtual void enqueueSound(gx::GxNode* hud, const Statement::SoundEntry& entry, int priority) {}
  /// A line of the HUD's text queue: kind, text, flags, queue key and the two times.
  virtual void addQueuedText(gx::GxNode* hud, int kind, const std::string& text, int flags, int key, float time,
                             float delay) {}
  /// The line the HUD's quest panel shows while it lists no quest (the arena's wave text).
  virtual void setQuestPanelText(gx::GxNode* hud, const std::string& text) {}
  /// The conversation's popup on the HUD's stack, with the target for its sounds.
  virtual void openConversation(gx::GxNode* hud, Conversation* conversation, QuestResultTarget* target) {}
  /// What the HUD adds to the map: the selection rings and path steps of its tiles, put in place
  /// before the map is built (the scene's services take the old makers back at the battle's end).
  virtual void installMapViews() {}
  /// Autoreleased: a battle unit's bars, floating numbers and tile marks ("hud_component"); null
  /// for none.
  virtual Component* createUnitHud(Unit* unit) { return nullptr; }
  /// While the battle runs, the HUD's questions about the replay are answered by the battle's
  /// recorder; the services go with the battle's.
  virtual void installRecorderViews(BattleServices& services) {}
  /// Autoreleased; `onContinue` runs when the play button is tapped. One that shows nothing by
  /// default; the screens give the themed loading screen's.
  virtual ITurnOverlay* createTurnOverlay(std::function<void()> onContinue);

  // Popups.
  /// Autoreleased and fading in; null when there is none to show.
  virtual gx::GxNode* createContinueWithoutAdsPopup() { return nullptr; }
  virtual void closePopup(gx::GxNode* popup) {}
  /// Closes the top popup of the notification layer when one is open, as its back key does.
  virtual void closeTopPopup() {}
  /// Shows a frame popup with the text on the notification layer, owned by `owner`, whose
  /// buttons do nothing else; showing it announces it (110, then 14).
  virtual void showResultPopup(gx::GxObject* owner, const std::string& text, int fontSize) {}

  // The party.
  /// The party's characters take over the health, mana and state of their units.
  virtual void applyBattleResult(const std::vector<Unit*>& units);

  // Quests and missions.
  /// The battle's quest handler with the scene as its target.
  virtual std::unique_ptr<QuestHandler> createQuestHandler(QuestResultTarget* target);
  /// Every mission in state 1 goes to state 2.
  virtual void closeRunningMissions();
  /// The mission, trigger and action-recorder singletons go with the battle.
  virtual void purgeBattleSingletons();

  // The scenes after a battle; each autoreleased, null when there is none.
  /// Mode 0 won, 1 lost, 2 lost by elimination; the next battle's parameters may be empty.
  virtual gx::GxScene* createLevelEndScene(GameScene* scene, Player* firstPlayer, int mode,
                                           GameStartParameters::Handle nextBattle, const std::string& cinematic);
  virtual gx::GxScene* createMainMenuLoader();
  virtual gx::GxScene* createWorldmapLoader(int mode, std::shared_ptr<BookmarkSavegame> bookmark);
  virtual gx::GxScene* createCinematicLoader(const std::string& cinematic, SceneCreator next);
  /// The way into the next battle of a campaign for the slot: the screens its rules ask for,
  /// then its loading scene; empty when there is none.
  virtual SceneCreator createBattleLoader(SavegameSlot slot, GameStartParameters::Handle parameters) { return {}; }

  // Advertising, which the screens' ad delegate answers for (BattleScreenServices).
  /// Interstitials can run at all: the build's switch and an ad network.
  virtual bool hasAds() { return false; }
  virtual bool isDefaultInterstitialReady() { return false; }
  /// True when an interstitial is shown; it mutes the sound and sends 103.
  virtual bool displayDefaultInterstitial() { return false; }
  /// True when the wait between interstitials is over and one was requested.
  virtual bool requestInterstitialIfDue() { return false; }
  virtual void showAdBanner(bool request) {}

  // The action recorder; by default the battle's own.
  virtual bool isActionHidden();
  /// Some recorded action is to be replayed to the player.
  virtual bool hasRecordsFor(Player* player);
  virtual void resetRecorderTurnState();
  /// The node the scene adds as its child; null when there is none.
  virtual gx::GxNode* createRecorderNode();
  /// The recorder's chunk for the battle save; null when there is no recorder.
  virtual DataChunk* saveRecorder();
  /// Hands a restored battle's recorder chunk over; null when the save has none.
  virtual void restoreRecorder(DataChunk* chunk);

  // The arena.
  /// Makes the arena's waves again from a restored battle's chunk.
  virtual void restoreArena(GameScene* scene, DataChunk* chunk) {}

  // The scripts of map objects; by default the battle's script host.
  /// The scene's host; one still held by a battle that has not gone yet goes first.
  virtual void createScriptManager(GameScene* scene);
  virtual void updateScripts(float dt);
  /// Gives every scripted object a fresh actor id and registers it under it.
  virtual void renumberScriptedObjects();
  /// The scene's host goes; a later battle's stays.
  virtual void destroyScriptManager(GameScene* scene);

  // The battle save.
  /// Writes the battle to the slot's file.
  virtual void saveBattle(GameScene* scene, int slot, int variant);
};

}  // namespace vorrak

#endif

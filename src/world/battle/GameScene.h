#ifndef VORRAK_BATTLE_GAMESCENE_H
#define VORRAK_BATTLE_GAMESCENE_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/GxSharedPtr.h"
#include "battle/ArenaHandler.h"
#include "battle/DifficultyData.h"
#include "battle/GameRules.h"
#include "battle/GameStartParameters.h"
#include "core/Coordinate.h"
#include "core/FlagHandler.h"
#include "core/GlobalKeyManager.h"
#include "core/IGameEventReceiver.h"
#include "input/GxKeypadDelegate.h"
#include "nodes/GxScene.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"
#include "quests/MarkerManager.h"
#include "quests/QuestHandler.h"
#include "quests/QuestListener.h"
#include "quests/QuestResultTarget.h"

namespace gx {
class GxArray;
}

namespace vorrak {

class BattleServices;
struct BattleSaveFile;
class BookmarkSavegame;
class CameraMoveQueue;
class ICameraStage;
class DataChunk;
class DataChunkInputStream;
class GameEndHandler;
class GameSceneSaveHost;
class HexMap;
class HexTile;
class LevelFinishMessage;
class LevelLayer;
class MPDestroyAllHandler;
class NeutralHandler;
class Player;
class TurnHandler;
class Unit;
struct ThemeData;
struct UnitSpawnList;

/// The game-controller keys the battle answers (onControllerKey).
enum BattleControllerKey : int {
  kKeyPauseMenu = 1,
  kKeyConfirm = 7,
  kKeyConfirmSecond = 8,
  kKeyConfirmThird = 13,
  kKeyMenuState = 15,
  kKeyActInPlace = 16,
};

/// What the preparation of a battle decided, handed from the loading scene to the set-up.
struct BattleLoadInfo {
  /// A saved battle follows and its restore must run instead of a new game's set-up.
  bool resumeState = false;
  gx::gx_shared_ptr<DataChunk> rootChunk;                ///< resumed battles only
  gx::gx_shared_ptr<DataChunkInputStream> payloadStream;  ///< after the header, resumed battles only
  /// The checked file a resumed battle restores (or the bookmark a new one came from); null
  /// when no usable save was found.
  std::shared_ptr<const BattleSaveFile> saveFile;
  /// The characters, the theme's resource name, the chosen map layers and groups and, once the
  /// party is placed, its start position's name; what the level's requirements are tested on.
  std::set<std::string> contentTags;
  const ThemeData* theme = nullptr;
  std::vector<const LevelLayer*> mapVariants;
  int startIndex = 0;
};

/// The engine scene of one battle. It owns the map, the players, the turn handler, the rule
/// handlers, the HUD, the quests, the rule flags and global keys, the difficulty and the rules;
/// it answers the battle's messages, keys and queries. Built by the loading scene in three
/// calls: create, a preparation and a set-up. Main thread only.
class GameScene : public gx::GxScene,
                  public gx::GxKeypadDelegate,
                  public IGameEventReceiver,
                  public QuestResultTarget,
                  public QuestListener,
                  public IArenaBattle {
 public:
  /// Autoreleased and empty; nothing is initialised before the set-up.
  static GameScene* create();
  /// Leaves the bus, lets the battle's singletons, handlers, HUD and players go, then what it
  /// installed (the blackboard keys, services, makers and input state) and its map.
  ~GameScene() override;

  // Preparation and set-up (GameScene.cpp).
  /// The level, rules, difficulty and characters of the parameters; the theme and map layers
  /// chosen; the quest file loaded.
  BattleLoadInfo prepareFromStartParameters(const GameStartParameters::Handle& parameters);
  /// A new battle: blackboard, map, players, handlers, HUD, level units, the party at a start
  /// position and the start spawn pools. False when the scene's init fails.
  bool initNewGame(BattleLoadInfo& info, int startIndex);
  /// Who plays each seat of a new battle instead of the level's slot (SeatController); seats
  /// past the list keep the level's. Set before the set-up.
  void setSeatControllers(std::vector<int> controllers) { m_seatControllers = std::move(controllers); }
  /// The seed that re-seeds the process-wide generator at each turn start, kept in the save so
  /// that a resumed battle goes on as the uninterrupted one.
  void setTurnSeed(uint64_t seed) {
    m_turnSeed = seed;
    m_hasTurnSeed = true;
  }
  /// Makes the player, not yet initialised, of each computer seat; null: the passive stand-in.
  static void setComputerPlayerMaker(Player* (*maker)());
  void setSavegameSlot(int slot, int variant);
  int getSavegameSlot() const { return m_savegameSlot; }
  int getSavegameVariant() const { return m_savegameVariant; }

  void onEnter() override;
  void onEnterTransitionFinish() override;
  void onExit() override;
  /// The one-second quest tick and the map scripts; also while paused.
  void update(float dt) override;

  // Messages (GameSceneEvents.cpp).
  void handleEvent(const Message& message) override;

  // Keys and queries (GameSceneQueries.cpp).
  /// Message 236 unless the scene is not running, a popup takes the key or input is blocked.
  void keyBackClicked() override;
  /// The pause menu, a confirm on the last touched tile, the menu state or acting in place.
  void onControllerKey(int key) override;
  LevelData* getLevelData() const { return m_levelData.get(); }
  const LevelData::Handle& getLevel() const { return m_levelData; }
  /// The difficulty's level, at least 1.
  int getMapDifficultyLevel() const;
  DifficultyData* getDifficulty() { return &m_difficulty; }
  void setFixedDifficultyLevel(int level) override;
  TurnHandler* getTurnHandler() const { return m_turnHandler; }
  /// Null outside the arena.
  ArenaHandler* getArenaHandler() const { return m_arenaHandler.get(); }
  QuestHandler* getQuestHandler() const override { return m_questHandler.get(); }
  /// The quest file the battle runs; empty for none.
  const std::string& getQuestFile() const { return m_questFile; }
  /// In seating order.
  std::vector<Player*> getPlayers() const override;
  /// The first player that is not computer-controlled; null when none.
  Player* getFirstHumanPlayer() const;
  /// A key not held yet is entered as false.
  bool getGlobalFlag(const std::string& key);
  bool isFreeSurrender() const { return m_freeSurrender; }
  void setLevelEndShown(bool shown) { m_levelEndShown = shown; }
  bool isLevelEndShown() const { return m_levelEndShown; }
  bool isMultiplayer() const { return !m_versusAi; }
  bool isPaused() const { return m_paused; }
  /// A unit of the first player sees the tile; false off the map.
  bool isTileDiscovered(const Coordinate& position) const;
  /// The units of every player of "player.list", in player order, that the predicate accepts.
  std::vector<Unit*> findUnits(const std::function<bool(Unit*)>& predicate) const;
  bool hasFirstPlayerUnitOnTiles(const std::set<Coordinate>& tiles) const;
  /// Without a name: the units of every side hostile to the first player. With one: the units
  /// with that name or definition id, or the name + "_spawn" when spawned ones count.
  int countMatchingUnits(const std::string& name, bool includeSpawned) const;
  /// The same over the players' other map objects.
  int countMatchingObjects(const std::string& name, bool includeSpawned) const;
  /// As countMatchingUnits, over every unit the players had in the battle, alive or dead.
  int countUnits(const std::string& name, bool includeSpawned) const;
  /// The same over those of them that died.
  int countDeadUnits(const std::string& name, bool includeSpawned) const;
  /// Parameters that start this battle again, always against the computer.
  GameStartParameters::Handle createGameStartParameters() const;
  /// The same for another level, with that level's quest file.
  GameStartParameters::Handle createNextGameStartParameters(const LevelData::Handle& level) const;
  std::shared_ptr<BookmarkSavegame> createBookmarkSavegame() const;
  /// Spawns the list around the tile at the battle's difficulty, as units of scripts.
  void spawnList(const UnitSpawnList* list, HexTile* tile);
  /// A party member's health at the start: full under the rule, else never below a tenth of
  /// the maximum, and exactly that when knocked out.
  static int startingHealth(int maxHealth, float missingHealth, bool knockedOut, bool fullHealthRule);

  // The arena's waves (GameSceneArena.cpp).
  /// Starts the waves when the rules name an encounter table: afresh, or as the saved record
  /// left them when one is given (a damaged or foreign record leaves the battle without them).
  void startArena(DataChunk* saved);
  int getCurrentPlayerIndex() const override;
  int getFixedDifficultyLevel() const override;
  void startWaveQuests(const std::string& questFile) override;
  void clearQuests() override;
  /// There is no objective panel in the battle yet: the text goes to the log.
  void showObjective(const std::string& textKey, int wave) override;
  void removeMarkers() override;
  void finishArena() override;

  // Quest results (GameSceneQuestResults.cpp).
  void triggerSpawnPool(const std::string& name) override;
  void triggerSpawnList(const std::string& name, const Coordinate& position, const std::string& faction,
                        const std::string& groupName) override;
  void mapFinished(const std::string& questFile, const std::string& rulesFile, const std::string& mapId,
                   const DifficultyData* difficulty, int showRewardScreen, const std::string& cutscene) override;
  void mapFailed() override;
  void showMarker(const std::string& name, const Coordinate& tile, const std::string& targetName, int tileMarker,
                  int hoverMarker, int includeChildren) override;
  void hideMarker(const std::string& name) override;
  void startConversation(Conversation* conversation) override;
  void moveCamera(const Coordinate& target, int radius, bool back, const std::string& name,
                  const std::string& targetName, const std::string& sync, bool continuously, float movementTime,
                  float waitTime) override;
  void inflictStateOnHeroes(unsigned state) override;
  void cureStateOfHeroes(unsigned state) override;
  void setAiState(const std::string& unitName, int state) override;
  void setFaction(const std::string& unitName, const std::string& factionId, bool notify) override;
  void setGlobalKey(const std::string& key, bool value) override;
  void switchTheme(const std::string& themeName) override;
  void switchInvincibleState(const std::string& unitName, bool invincible, float percent) override;
  void tacticalRetreat(const std::string& unitName, const std::string& animation) override;
  void wantToTalk(const std::string& unitName) override;
  void setLockFlag(const std::string& flagName, int value) override;
  void markHudElement(const CustomHudElementInfo& info) override;
  void markAbility(const std::string& abilityId, bool mark) override;
  void showTooltip(const CustomTooltipInfo& info) override;
  void hideTooltip(HudElement element) override;
  void selectUnit(const std::string& unitName) override;
  void playSound(const Statement::SoundEntry& entry) override;
  void enqueueSound(const Statement::SoundEntry& entry, int priority) override;
  void showMessage(const std::string& text) override;
  /// A visible quest that starts asks for the quest panel.
  void questStarted(QuestTracker* quest) override;
  bool isQuestPanelShown() const { return m_questPanelShown; }
  void setQuestPanelShown(bool shown) { m_questPanelShown = shown; }
  MarkerManager& getMarkerManager() { return m_markers; }
  /// Null until the first scripted camera move.
  CameraMoveQueue* getCameraQueue() const { return m_cameraQueue.get(); }
  Unit* getPendingSelection() const { return m_pendingSelection; }
  const LevelFinishMessage* getPendingLevelFinish() const { return m_pendingLevelFinish.get(); }

  // The battle save writes these.
  void saveGame(int slot, int variant);
  void saveToCurrentSlot() { saveGame(m_savegameSlot, m_savegameVariant); }

  // Save and restore (GameSceneSave.cpp).
  /// Writes the battle to the slot's file (the previous one kept as ".bak"); false when nothing
  /// was written, as without a level.
  bool writeSave(int slot, int variant);
  /// The same to a file by path.
  bool writeSaveFile(const std::string& path);
  /// Reads the slot's file, or its ".bak" when the file is missing or refused, and prepares
  /// from it: a bookmark as a new battle, a battle save as a resumed one. Without a usable file
  /// the info has no save file and the scene stays without a level.
  BattleLoadInfo loadSavegame(int slot, const LevelData::Handle& level, int variant);
  /// The preparation for a file already read and checked.
  BattleLoadInfo prepareFromSaveFile(const BattleSaveFile& file);
  /// Rebuilds the saved battle of a resumed info. False when there is none or the scene's init
  /// fails.
  bool initFromSavegame(BattleLoadInfo& info);

  // What the quest results and the save reach.
  HexMap* getMap() const { return m_map; }
  gx::GxNode* getHud() const { return m_hud; }
  gx::GxArray* getPlayerArray() const { return m_players; }
  FlagHandler& getFlags() { return m_flags; }
  GlobalKeyManager& getGlobalKeys() { return m_globalKeys; }
  const GameRules& getRules() const override { return m_rules; }
  const std::set<std::string>& getCharacters() const { return m_characters; }
  const std::map<std::string, std::string>& getVariantChoices() const { return m_variantChoices; }
  const std::vector<CustomTooltipInfo>& getTooltipInfos() const { return m_tooltipInfos; }
  const std::vector<CustomHudElementInfo>& getHudMarks() const { return m_hudMarks; }
  /// The unit to select at the first player's next turn start; not retained.
  void setPendingSelection(Unit* unit) { m_pendingSelection = unit; }
  /// Sent as message 36 at the next turn start.
  void setPendingLevelFinish(std::unique_ptr<LevelFinishMessage> finish);
  /// Runs at the next turn start.
  void deferAction(std::function<void()> action) { m_deferredActions.push_back(std::move(action)); }
  int getControllerState() const { return m_controllerState; }

 private:
  GameScene();
  friend class GameSceneSaveHost;
  /// The player of a computer seat, not yet initialised.
  static Player* createComputerPlayer();
  /// Purges the blackboard and resets the battle's keys on the new one.
  void resetBlackboard();
  /// The theme the developer menu forces when the level lists it, else the last theme whose
  /// resource name is a character, else one drawn from the level's themes; the table's first
  /// without any.
  const ThemeData* chooseTheme() const;
  /// The map layers for the tags, reusing and recording the choices of layer groups.
  void chooseMapVariants(BattleLoadInfo& info);
  /// The battle's quest file, remembered also when it cannot be loaded.
  void loadQuestFile(const std::string& file);
  /// The map of the level, a child of the scene reading the global blackboard.
  void buildMap(const BattleLoadInfo& info, bool newGame);
  /// Creates one player per level slot, in order.
  void createPlayers();
  /// The level's own units, at the battle's difficulty.
  void spawnLevelUnits();
  /// Places the party at a start position whose requirements the tags meet.
  void placeParty(BattleLoadInfo& info);
  /// The tile itself, else the nearest one without a unit, until the map places units itself.
  Coordinate findFreeTileNear(const Coordinate& start) const;
  /// The spawn pools not kept for triggers whose requirements the tags meet.
  void spawnStartPools(const BattleLoadInfo& info);
  /// The last step of both set-ups: input reset, registrations, touch timer, recorder.
  void finishSetup();
  void registerForMessages();

  // Message handling (GameSceneEvents.cpp).
  void giveUp();
  void leaveToMainMenu(bool saveFirst);
  void finishLevel(const LevelFinishMessage& finish);
  void loseLevel(int mode);
  void setMapPaused(bool paused);
  void onTurnStartComplete(const Message& message);
  /// Spawns the script's spawn list at the tile; a missing list is logged.
  void spawnScriptList(const std::string& name, HexTile* tile);
  /// Message 208: a closable tooltip is kept, once per element and text.
  void recordTooltip(const Message& message);
  void recordHudMark(const Message& message);
  Unit* getSelectedUnit() const;
  Player* getFirstPlayer() const;

  LevelData::Handle m_levelData;
  std::set<std::string> m_characters;
  bool m_versusAi = true;
  gx::GxNode* m_hud = nullptr;  ///< retained
  std::map<std::string, std::string> m_variantChoices;
  HexMap* m_map = nullptr;                            ///< retained
  gx::GxArray* m_players = nullptr;                   ///< retained
  MPDestroyAllHandler* m_destroyAllHandler = nullptr;  ///< retained
  GameEndHandler* m_gameEndHandler = nullptr;          ///< retained
  TurnHandler* m_turnHandler = nullptr;                ///< retained
  NeutralHandler* m_neutralHandler = nullptr;          ///< retained
  std::unique_ptr<ArenaHandler> m_arenaHandler;  ///< only in an arena
  bool m_tutorial = false;
  bool m_paused = false;
  int m_savegameSlot = 0;
  int m_savegameVariant = 0;
  std::unique_ptr<QuestHandler> m_questHandler;
  /// Kept with the save and a restart, also when the file could not be loaded.
  std::string m_questFile;
  DifficultyData m_difficulty;
  GlobalKeyManager m_globalKeys;
  int m_controllerState = 0;
  int m_controllerMenuCount = 0;
  bool m_instantQuestsStarted = false;
  float m_secondsAccumulator = 0.0f;
  FlagHandler m_flags;
  std::vector<CustomTooltipInfo> m_tooltipInfos;
  std::vector<CustomHudElementInfo> m_hudMarks;
  Unit* m_pendingSelection = nullptr;
  bool m_freeSurrender = false;
  bool m_levelEndShown = false;
  std::unique_ptr<LevelFinishMessage> m_pendingLevelFinish;
  std::vector<std::function<void()>> m_deferredActions;
  GameRules m_rules;
  std::vector<int> m_seatControllers;
  bool m_registered = false;
  /// What the battle posts on the bus carries this scope, so that its end drops what is left.
  int m_postScope = 0;
  /// While onEnter sends the recorded marks again, they are not recorded a second time.
  bool m_resendingMarks = false;
  MarkerManager m_markers;
  bool m_questPanelShown = false;
  bool m_hasTurnSeed = false;
  uint64_t m_turnSeed = 0;
  std::unique_ptr<ICameraStage> m_cameraStage;
  std::unique_ptr<CameraMoveQueue> m_cameraQueue;
  /// What the battle installs; gone in the destructor before the map.
  std::unique_ptr<BattleServices> m_services;
};

}  // namespace vorrak

#endif

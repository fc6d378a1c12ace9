#ifndef VORRAK_WORLDMAP_WORLDMAPLAYER_H
#define VORRAK_WORLDMAP_WORLDMAPLAYER_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "base/GxSharedPtr.h"
#include "battle/GameStartParameters.h"
#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"
#include "map/Chaser.h"
#include "quests/QuestHandler.h"
#include "quests/QuestListener.h"
#include "quests/QuestResultTarget.h"
#include "quests/WorldMapQuestView.h"
#include "ui/PauseMenuListener.h"
#include "ui/UiStack.h"
#include "worldmap/LocationRecords.h"
#include "worldmap/WorldEventHandler.h"
#include "worldmap/WorldmapPath.h"

namespace gx {
class GxNode;
class GxSprite;
}  // namespace gx

namespace vorrak {

class ILocationData;
class Location;
class MenuButton;
class MoneyExpBox;
class MovementPathNode;
class QuestObjectiveFrame;
class Signpost;
class WorldMapData;
struct WorldMapLocationData;
class WorldmapPosition;
class WorldTileMap;

/// The world-map screen between battles: the map picture with its locations, world events,
/// random encounters, party marker and drawn path, the HUD buttons, the world-map quests and
/// "worldmap.sav". One lives in each world-map scene; a new one is built on every entry.
class WorldMapLayer : public util::UiStack,
                      public IGameEventReceiver,
                      public QuestResultTarget,
                      public QuestListener,
                      public WorldMapQuestView,
                      public PauseMenuListener,
                      public WorldEventListener,
                      public Chaser {
 public:
  /// Bit numbers of the lock mask; any of them locks the input.
  enum LockReason : int {
    kLockFadeIn = 0,     ///< a location fade-in runs
    kLockDimPopup = 1,   ///< a popup that dims the screen is open
    kLockEncounter = 2,  ///< a random encounter is being announced
  };

  static constexpr const char* kSaveFileName = "worldmap.sav";
  static constexpr const char* kQuestFile = "data/quests/worldmap/main.xml";
  /// A location icon cell in map-file pixels.
  static constexpr int kLocationCellSize = 122;

  /// A new autoreleased layer after init; null when init fails. Only the world-map scene
  /// builds one.
  static WorldMapLayer* create(WorldMapData* mapData, int mapMode, GameStartParameters::Handle pendingStartParameters);

  /// The data is not owned; a layer without data only keeps its locations (tests).
  explicit WorldMapLayer(WorldMapData* mapData = nullptr);
  ~WorldMapLayer() override;

  using util::UiStack::init;
  /// Builds the map, its HUD, locations, party marker and quests and reads the save. Modes:
  /// 0 and 1 plain entry, 2 back from a lost battle, 3 back from a won one.
  virtual bool init(int mapMode, GameStartParameters::Handle pendingStartParameters);

  /// Levels waiting to be offered, process-wide: the next layer to enter pushes a level-start
  /// popup for them and empties the list.
  static std::vector<std::shared_ptr<ILocationData>>& getPendingLevelStarts();

  // Input lock.
  virtual void lock(LockReason reason);
  virtual void unlock(LockReason reason);
  /// True until the enter transition has finished; then while a fade-in runs.
  bool isInputLocked() const override;
  /// Opens the objective panel that waited for the lock to end.
  virtual void onInputUnlocked();

  // Messages.
  void handleEvent(const Message& message) override;
  virtual void registerEvents();
  virtual void unregisterEvents();
  /// The world-map message types, in the order the layer registers for them.
  static const std::vector<int>& getMessageTypes();

  // Flows started from the screen.
  virtual void showRandomEncounterPopup();
  virtual void showPauseMenu();
  virtual void checkForContinueTravel();
  virtual void showSubtitle(const std::string& text, bool fadeOut);
  virtual void startLocationFadeIn(Location* location);
  virtual void presentOffers();
  virtual void onPauseButtonClicked(MenuButton* button);
  virtual void onShopButtonClicked(MenuButton* button);
  virtual void onGroupButtonClicked(MenuButton* button);
  virtual void onArenaButtonClicked(MenuButton* button);
  void onUiStackChanged() override;
  void onBackKeyWithoutState() override;

  // Pause menu.
  void onQuitToMainMenu() override;
  void onRestartLevel() override {}
  void onSurrender() override {}

  // Quests.
  /// Advances the world-map quests by that many seconds.
  virtual void updateQuests(float seconds);
  /// Shows the quest marker and signpost of every location with an override, hides the others.
  virtual void updateLocationMarkers();
  /// True when that map of that location has been won.
  bool hasQuestStamp(const std::string& locationName, const std::string& mapName) const override;
  std::string getQuestLocationName(const Location* location) const override;
  const std::vector<LocationMapQuestStamp>& getQuestStamps() const { return m_questStamps; }
  void questStarted(QuestTracker* quest) override;
  void questFinished(QuestTracker* quest) override;

  // Quest results.
  void startConversation(Conversation* conversation) override;
  void playSound(const Statement::SoundEntry& entry) override;
  void showLocation(const std::string& location, bool animated) override;
  void lockLocation(const std::string& location, const std::string& lockConversation) override;
  void overrideLocation(const std::string& location, const std::string& map, const std::string& overrideId, int mode,
                        int difficulty) override;
  void generateWorldEvent(const Coordinate& position, const std::string& mapId, const std::string& questFile,
                          const std::string& background, const std::string& foreground, const std::string& title,
                          const std::string& description, const std::string& icon,
                          const std::set<std::string>& keys) override;
  void startGeneratingWorldEvents(const std::string& subtitle) override;
  void showPopup(const std::string& textKey) override;
  void showMessage(const std::string& text) override;
  QuestHandler* getQuestHandler() const override;

  // Locations.
  /// Retains the location and appends it to the list (without placing it).
  void addLocation(Location* location);
  /// Positions the location on the map, adds it to the map root and the list, finds its tile
  /// and gives an unresolved world event its marker and pinned signpost.
  virtual void placeLocation(Location* location);
  /// Takes the location off the list and its signpost off the screen, sends 174 and fades it out.
  virtual void removeLocation(Location* location);
  /// The first location of that name, or null.
  Location* findLocationByName(const std::string& name) const override;
  Location* createEventLocation(const Coordinate& tile, const GeneratedMapData::Handle& data, const std::string& name,
                                const std::string& icon, int difficultyIndex) override;
  void removeEventLocation(Location* location) override;
  /// A random encounter ahead on the path (message 151); null when none could be made.
  virtual Location* createEncounterLocation(const Coordinate& tile, const worldmap::PathNode::EncounterEntry& entry,
                                            const gx::GxPoint& screenPoint);
  /// The escaped encounter on that tile fades out (message 152).
  virtual void removeEncounterLocation(float delay, float duration, const Coordinate& tile);
  const std::vector<Location*>& getLocations() const { return m_locations; }
  const std::vector<Location*>& getRandomEncounters() const { return m_randomEncounters; }
  /// The signpost of the location, or null.
  Signpost* getSignpost(Location* location) const;
  /// The handler of the map's world events.
  virtual WorldEventHandler* getWorldEventHandler() const { return &m_worldEvents; }

  // Save file and battle return.
  /// Writes "worldmap.sav"; nothing before load ran.
  virtual void save();
  /// Reads "worldmap.sav" and settles the return from the last battle; false without a file.
  virtual bool load(int mapMode);
  virtual void onWorldEventWon();
  virtual void onEncounterWon();
  int32_t getEventsWon() const override { return m_eventsWon; }
  int32_t getEncountersWon() const override { return m_encountersWon; }

  // Camera and map.
  gx::GxNode* getMapRoot() const { return m_mapRoot; }
  virtual gx::GxPoint getMapPosition() const;
  virtual void setMapPosition(const gx::GxPoint& position);
  virtual float getMapScale() const;
  /// The position kept inside the screen at that scale: the map's left and bottom edges never
  /// move inside the screen and its right and top edges never inside either, the lower bound
  /// winning when the map is smaller than the screen.
  gx::GxPoint clampMapPosition(const gx::GxPoint& position, float scale) const;
  /// The displayed size of one grid cell.
  gx::GxSize getCellSize() const;
  /// Scales the map between window width / map width and 1.5, keeping the screen point where
  /// it is; stops following the party.
  virtual void zoomMap(float scale, float screenX, float screenY);
  void setFollowParty(bool follow) { m_followParty = follow; }
  bool isFollowingParty() const { return m_followParty; }

  // Lifecycle.
  void update(float dt) override;
  void onEnter() override;
  void onEnterTransitionFinish() override;
  void onExit() override;
  void onExitTransitionStart() override;

  // State, mostly for the scene and tests.
  WorldMapData* getMapData() const { return m_mapData; }
  gx::GxSprite* getMapSprite() const { return m_mapSprite; }
  gx::GxNode* getHudNode() const { return m_hudNode; }
  const gx::GxSize& getMapSize() const { return m_mapSize; }
  const gx::GxSize& getTmxSize() const { return m_tmxSize; }
  const gx::GxSize& getVisibleSize() const { return m_visibleSize; }
  WorldmapPosition* getPartyMarker() const { return m_partyMarker; }
  WorldTileMap* getTileMap() const { return m_tileMap; }
  MovementPathNode* getPathNode() const { return m_pathNode; }
  Location* getPendingEncounter() const { return m_pendingEncounter; }
  QuestObjectiveFrame* getObjectiveFrame() const { return m_objectiveFrame; }
  gx::GxNode* getSubtitle() const { return m_subtitle; }
  const std::string& getLastLocationName() const { return m_lastLocationName; }
  int getLastLocationKind() const { return m_lastLocationKind; }
  int getLastMapId() const { return m_lastMapId; }
  const std::string& getLastGroupName() const { return m_lastGroupName; }
  bool isWinterMap() const { return m_winterMap; }
  int getMapMode() const { return m_mapMode; }
  int getPendingEncounterId() const { return m_pendingEncounterId; }
  int getEncounterDifficultyIndex() const { return m_encounterDifficultyIndex; }
  const gx::GxRect& getMarkerArea() const { return m_markerArea; }
  uint64_t getLockMask() const { return m_lockMask; }
  bool isLoaded() const { return m_loaded; }
  float getQuestClock() const { return m_questClock; }
  bool hasEntered() const { return m_entered; }
  bool isTransitionFinished() const { return m_transitionFinished; }
  bool areInstantQuestsStarted() const { return m_instantQuestsStarted; }
  Location* getFadingLocation() const { return m_fadingLocation; }
  const std::vector<Location*>& getFadeQueue() const { return m_fadeQueue; }
  bool areEventsAwaitingFadeIn() const { return m_eventsAwaitingFadeIn; }
  bool isObjectiveFrameUpdatePending() const { return m_objectiveFrameUpdatePending; }
  bool holdsInputBlock() const { return m_inputBlockHeld; }
  bool isExiting() const { return m_exiting; }
  bool isOfferShown() const { return m_offerShown; }
  const GameStartParameters::Handle& getPendingStartParameters() const { return m_pendingStartParameters; }
  /// The tile the party starts on without a saved party tile.
  const Coordinate& getStartTile() const { return m_startTile; }

  /// The map-root point of a map-file point (origin top left, in map-file pixels).
  gx::GxPoint mapPointOfFilePoint(const gx::GxPoint& filePoint) const;
  /// The visible screen rectangle inset for quest markers and signposts.
  static gx::GxRect computeMarkerArea();

 private:
  class RouteSource;

  /// Builds one fixed location of the map data with its name scroll, marker and signpost.
  void addFixedLocation(const WorldMapLocationData& data);
  /// The location's name banner on the map, kept clear of the top bar.
  void addNameScroll(Location* location);
  /// The window height down to which the top row (corner buttons, gold box) covers the map.
  float topBarBottom() const;
  /// The window area the objective panel's tab covers (empty before the panel exists).
  gx::GxRect objectiveTabArea() const;
  /// Message 154: the party reached a stop.
  void onArrival(Location* location, bool fast);
  /// Message 155: an encounter starts at the marker.
  void onEncounterStarted(Location* location);
  /// Message 162 with state 3 or 4.
  void onTravelChosen(Location* location, int state, bool fast);
  /// Collapses the open objective panel when it or its tab covers the location's name banner.
  void uncoverName(Location* location);
  /// Message 163 on a locked location.
  void onLockedLocationTouched(Location* location, int state);
  /// Message 171: the battle about to start, for the return.
  void recordBattle(Location* location);
  /// True while the profile names a travel destination that is on the map.
  bool hasOpenJourney() const;
  /// Settles the return from the recorded battle (load).
  void settleBattleReturn(int mapMode);
  /// A restored location made anew by the save: placed, with its name scroll and event.
  void adoptRestoredLocation(Location* location);
  /// Takes the location's signpost off the layer and out of the list.
  void dropSignpost(Location* location);
  void endLocationFadeIn(Location* location);
  /// Daily reward when due, else offers when allowed (one second after init, idle stack).
  void runIdleCheck();
  bool offerDailyReward();
  void setPendingEncounter(Location* location);
  bool anyLockBit() const { return (m_lockMask & 0x7u) != 0; }

  WorldMapData* m_mapData;  ///< not owned
  mutable QuestHandler m_questHandler;
  gx::GxSprite* m_mapSprite = nullptr;
  gx::GxNode* m_mapRoot = nullptr;
  gx::GxNode* m_hudNode = nullptr;  ///< not retained
  gx::GxSize m_mapSize;
  gx::GxSize m_tmxSize;
  std::vector<Location*> m_locations;
  std::vector<Location*> m_randomEncounters;  ///< not retained beyond m_locations
  std::map<Location*, Signpost*> m_signposts;
  WorldmapPosition* m_partyMarker = nullptr;
  WorldTileMap* m_tileMap = nullptr;
  MovementPathNode* m_pathNode = nullptr;
  Location* m_pendingEncounter = nullptr;  ///< retained while set
  std::string m_lastLocationName;
  int m_lastLocationKind = 0;
  int m_lastMapId = 0;
  std::string m_lastGroupName;
  bool m_winterMap = false;
  int32_t m_eventsWon = 0;
  int32_t m_encountersWon = 0;
  gx::gx_shared_ptr<MoneyExpBox> m_moneyBox;
  gx::GxSize m_visibleSize;
  bool m_instantQuestsStarted = false;
  float m_questClock = 0;
  bool m_loaded = false;
  std::vector<LocationMapQuestStamp> m_questStamps;
  mutable WorldEventHandler m_worldEvents;
  bool m_entered = false;
  bool m_followParty = false;
  gx::GxNode* m_subtitle = nullptr;  ///< not retained
  int m_mapMode = 0;
  int m_pendingEncounterId = -1;
  int m_encounterDifficultyIndex = 1;
  QuestObjectiveFrame* m_objectiveFrame = nullptr;  ///< not retained
  Location* m_fadingLocation = nullptr;             ///< not retained
  std::vector<Location*> m_fadeQueue;
  bool m_eventsAwaitingFadeIn = false;
  bool m_objectiveFrameUpdatePending = false;
  bool m_transitionFinished = false;
  gx::GxRect m_markerArea;
  bool m_inputBlockHeld = false;
  bool m_exiting = false;
  GameStartParameters::Handle m_pendingStartParameters;
  bool m_offerShown = false;
  uint64_t m_lockMask = 0;
  Coordinate m_startTile{0, 0};
  std::unique_ptr<RouteSource> m_routeSource;
};

}  // namespace vorrak

#endif

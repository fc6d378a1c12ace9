#ifndef VORRAK_WORLDMAP_LOCATION_H
#define VORRAK_WORLDMAP_LOCATION_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/DifficultyData.h"
#include "battle/GameStartParameters.h"
#include "core/Coordinate.h"
#include "core/CustomValueMessage.h"
#include "core/IGameEventReceiver.h"
#include "core/SceneCreator.h"
#include "nodes/GxNodeRGBA.h"
#include "worldmap/GeneratedMapData.h"
#include "worldmap/LocationRecords.h"
#include "worldmap/WorldMapLocationData.h"

namespace vorrak {

class AnimatedSpineNode;
class DataChunk;
class DataChunkInputStream;
class ILocationData;
class Location;
class WorldMapLayer;

/// Where a location stands in the tap, travel offer, journey and arrival protocol.
enum SelectionState : int {
  kLocationNotSelected = 1,
  kLocationSelected = 2,
  kLocationTravelOffered = 3,  ///< the travel popup is open
  kLocationTravelTarget = 4,   ///< the party is on its way
};

/// Messages 162 and 163: location, state, whether its last travel was fast.
using LocationSelectionMessage = Custom3ValuesMessage<Location*, SelectionState, bool>;

/// A place on the world map: a tappable icon with a selection ring, a marker while the party
/// stands here and an overlay while locked. Kinds: 1 fixed location, 2 random encounter, 3 world
/// event, 4 waypoint. Saved as a record of type 19.
class Location : public gx::GxNodeRGBA, public IGameEventReceiver {
 public:
  enum Kind : int { kKindFixed = 1, kKindEncounter = 2, kKindEvent = 3, kKindWaypoint = 4 };
  enum Visibility : int { kVisibilityNormal = 1, kVisibilityLocked = 2, kVisibilityInvisible = 3 };
  /// Bits of the disable flags; the icon takes taps only while none is set.
  enum DisableFlag : int { kDisabledInvisible = 1, kDisabledInputOff = 2, kDisabledJourney = 4 };

  /// The scenes a battle start leads to; unset ones make no scene.
  struct StartCreators {
    std::function<gx::GxScene*(std::shared_ptr<ILocationData>, GameStartParameters::Handle)> battle;
    std::function<gx::GxScene*(SceneCreator back, SceneCreator next)> groupSelection;
    SceneCreator worldMap;  ///< where the party selection's back button leads
  };

  explicit Location(int kind) : m_kind(kind) {}
  ~Location() override;

  /// A new autoreleased location of the layer for the data; null when its init fails.
  static Location* create(WorldMapLayer* layer, const WorldMapLocationData& data, int kind);
  /// Starts the battle of the data at the location: 171, the start parameters, then the
  /// battle's loading (one unlocked character) or the party selection, faded in over 1 s, and
  /// 158 (true). Nothing but a log line without data.
  static void startMap(const std::shared_ptr<ILocationData>& data, Location* location);
  /// The battle loader defaults to the campaign slot's loading scene, the party selection to
  /// GroupSelection and its way back to the world map in mode 1.
  static void setStartCreators(StartCreators creators);
  static const StartCreators& getStartCreators();

  /// Icon, ring, player marker and lock overlay; visibility from the data.
  bool init() override;
  void onEnter() override;
  void onExit() override;

  /// What a location hears, in the order it registers: 157, 153, 165, 162, 168, 154, 166, 155.
  static const std::vector<int>& getMessageTypes();
  /// For each of its types, at priority 0.
  virtual void registerForMessages();
  virtual void unregisterFromMessages();
  void handleEvent(const Message& message) override;
  virtual void showPlayerMarker();
  /// The type-19 record (version 1), overrides and start parameters as children.
  virtual DataChunk* save();
  /// Restores the rest of the location from its record, the stream standing after the fields
  /// read before it (the name, and for a made location its kind block), and the layer.
  virtual void load(DataChunk* record, DataChunkInputStream& stream, WorldMapLayer* layer);
  virtual void addDisableFlags(int flags);
  virtual void removeDisableFlags(int flags);
  /// The icon button takes taps exactly while no disable flag is set.
  virtual void refreshEnabled();

  void setVisibility(int visibility);
  int getVisibility() const { return m_visibility; }
  /// Dispatches 162 unless this is an encounter.
  void setSelectionState(SelectionState state);
  SelectionState getSelectionState() const { return m_selectionState; }
  /// Normal and not selected.
  void resetSelection();
  /// World events only: done (1) or failed (2), shown on the icon.
  void setQuestStamp(bool done);
  int getQuestStamp() const { return m_questStamp; }
  bool isResolvedOrWaypoint() const { return m_questStamp != 0 || m_kind == kKindWaypoint; }
  /// Waits, fades out, then leaves its parent.
  void fadeOutAndDestroy(float delay, float duration);

  /// The generated record when set; else the fixed row of the first override's map (or
  /// "MAP_NORMAL"). Null when the location table has no row for that map.
  std::shared_ptr<ILocationData> getLocationData() const;
  /// The localised name.
  std::string getDisplayName() const;
  /// The difficulty the location's battle shows and starts with: the first override's level
  /// (0 without one) and the difficulty index.
  DifficultyData getDifficulty() const;

  int getKind() const { return m_kind; }
  /// The location's name.
  const std::string& getId() const { return m_data.name; }
  const WorldMapLocationData& getData() const { return m_data; }
  /// The layer the location belongs to; not retained.
  WorldMapLayer* getLayer() const { return m_layer; }
  int32_t getDifficultyIndex() const { return m_difficultyIndex; }
  void setDifficultyIndex(int32_t index) { m_difficultyIndex = index; }
  bool isQuestGenerated() const { return m_questGenerated; }
  void setQuestGenerated(bool generated) { m_questGenerated = generated; }
  /// The difficulty of a world-map encounter here: three quarters of the level its first level
  /// entry and difficulty index give, with the offset index given.
  DifficultyData computeEncounterDifficulty(int offsetIndex = 1) const;
  /// The world-map tile the location stands on.
  const Coordinate& getTile() const { return m_tile; }
  void setTile(const Coordinate& tile) { m_tile = tile; }
  /// The encounter or event record of kinds 2 and 3; null otherwise.
  const GeneratedMapData::Handle& getGeneratedData() const { return m_generatedData; }
  void setGeneratedData(const GeneratedMapData::Handle& data) { m_generatedData = data; }
  const std::string& getQuestFileName() const { return m_questFileName; }
  void setQuestFileName(const std::string& name) { m_questFileName = name; }
  const std::string& getLockConversation() const { return m_lockConversation; }
  void setLockConversation(const std::string& conversation) { m_lockConversation = conversation; }
  const GameStartParameters::Handle& getStartParameters() const { return m_startParameters; }
  void setStartParameters(const GameStartParameters::Handle& parameters) { m_startParameters = parameters; }
  int getDisableFlags() const { return m_disableFlags; }
  bool isFastTravel() const { return m_fastTravel; }

  /// Appends a quest override; only the first one is in force.
  void addOverride(const std::string& overrideId, const std::string& map, int mode, int difficulty);
  /// After a won map: the first override goes when it is used up by winning (mode 0).
  void popOverride();
  /// Oldest first.
  const std::vector<LocationOverride>& getOverrides() const { return m_overrides; }

  gx::GxNode* getIcon() const { return m_icon; }
  AnimatedSpineNode* getPlayerMarker() const { return m_playerMarker; }
  AnimatedSpineNode* getSelectionRing() const { return m_selectionRing; }
  gx::GxNode* getLockedOverlay() const { return m_lockedOverlay; }

 private:
  void onTapped();
  void onArrival(Location* location, bool fast);

  int m_kind;
  WorldMapLocationData m_data;
  WorldMapLayer* m_layer = nullptr;  ///< not retained
  gx::GxNode* m_icon = nullptr;      ///< retained
  gx::GxNode* m_lockedOverlay = nullptr;  ///< a child of the icon
  AnimatedSpineNode* m_playerMarker = nullptr;   ///< retained; null without its skeleton
  AnimatedSpineNode* m_selectionRing = nullptr;  ///< retained; null without its skeleton
  std::vector<LocationOverride> m_overrides;
  std::string m_questFileName;
  GeneratedMapData::Handle m_generatedData;
  Coordinate m_tile;
  int m_visibility = kVisibilityNormal;
  SelectionState m_selectionState = kLocationNotSelected;
  GameStartParameters::Handle m_startParameters;
  int m_disableFlags = 0;
  bool m_fastTravel = false;
  int32_t m_difficultyIndex = 1;
  int m_questStamp = 0;  ///< world events: 0 none, 1 done, 2 failed
  std::string m_lockConversation;
  bool m_questGenerated = false;
};

}  // namespace vorrak

#endif

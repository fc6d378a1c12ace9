#ifndef VORRAK_CORE_PLAYER_H
#define VORRAK_CORE_PLAYER_H

#include <memory>
#include <string>
#include <vector>

#include "core/Coordinate.h"
#include "core/GameObject.h"
#include "core/InstanceCount.h"

namespace gx {
class GxArray;
}

namespace vorrak {

class DataChunk;
class DataChunkOutputStream;
class HexMap;
class HexTile;
class InventoryManager;
class PlayerInfluenceComponent;
class Unit;
struct FactionData;

/// One side of a battle: the human on the device, the computer or the neutral side. It keeps
/// the units it owns, the tiles they see, the enemy units it knows, its last view of the map,
/// its inventory and its threat map, and drives the start of its own turn: one pass over its
/// units' turn-start effects, then its queued units, then the message that lets a computer
/// player act. Main thread only; messages retain players.
class Player : public GameObject {
 public:
  /// The inventory is shared; without one the player makes its own.
  explicit Player(std::shared_ptr<InventoryManager> inventory = nullptr);
  /// Tears down its active and inactive units, releases every owned unit and the map.
  ~Player() override;

  using GameObject::init;
  /// The game object's init, then keeps (and retains) the current map.
  bool init(Context* parentContext) override;
  void handleEvent(const Message& message) override;

  /// A new battle's player. The two middle arguments are not used by the base.
  virtual bool initWithNames(const std::string& factionId, const std::string& name, const std::string& unusedA,
                             const std::string& unusedB, int cameraX, int cameraY);
  /// A loaded battle's player: the saved state; the person's side takes the profile's player
  /// name. False, with one log line, when the chunk was refused; the player is initialised all
  /// the same.
  virtual bool initFromChunk(DataChunk* chunk);
  /// Adds the "player_influence" component.
  virtual void createComponents();
  virtual void registerForMessages();
  /// The player's chunk: its class's type, version 0, the base payload and the children.
  virtual DataChunk* save() = 0;
  /// The inventory's chunk, then the influence component's.
  virtual std::vector<DataChunk*> createChildChunks();
  virtual void writeBase(DataChunkOutputStream* out);
  /// Reads the base payload and hands the children on. False, with one log line and nothing
  /// changed, when the payload is damaged; a damaged child is refused on its own.
  virtual bool readBase(DataChunk* chunk);
  /// Whether the filtered unit lists show the unit.
  virtual bool includesUnit(Unit* unit) { return true; }
  virtual bool isAi() const = 0;
  virtual bool isHuman() const = 0;
  virtual bool isNeutral() const = 0;
  /// Notes every active unit that holds a queued cast.
  virtual void queuePendingAbilities();
  virtual bool hasPendingAbilities() { return !m_pendingAbilityUnits.empty(); }
  /// Lets the first noted unit cast its queued ability (task 108); false when none is left.
  virtual bool performNextAction();

  // Queries.
  bool isActivePlayer() const;
  const FactionData* getFactionData() const;
  const std::string& getFactionId() const { return m_factionId; }
  const std::string& getName() const { return m_name; }
  /// The player at index 1 of "player.list", or null.
  static Player* getSecondPlayer();
  /// The other side of a two-player battle: the first other entry of "player.list" (read
  /// through the player's context) that is not neutral; null for no player or no list.
  static Player* getOpponent(Player* player);
  /// "player.list" as the context's chain has it, else as the global blackboard has it.
  static gx::GxArray* getPlayerList(Context* context = nullptr);
  /// Copies of the unit lists filtered by includesUnit.
  std::vector<Unit*> getUnitsCopy();
  std::vector<Unit*> getOwnedUnitsCopy();
  const std::vector<Unit*>& getUnitList() const { return m_units; }
  const std::vector<Unit*>& getInactiveUnits() const { return m_inactiveUnits; }
  const std::vector<Unit*>& getOwnedUnits() const { return m_ownedUnits; }
  const std::vector<Unit*>& getQueuedUnits() const { return m_queuedUnits; }
  const std::vector<Unit*>& getKnownEnemyUnits() const { return m_knownEnemyUnits; }
  const std::vector<Unit*>& getPendingAbilityUnits() const { return m_pendingAbilityUnits; }
  const std::vector<HexTile*>& getVisibleTiles() const { return m_visibleTiles; }
  bool hasNoUnits() const { return m_units.empty(); }
  bool isTileVisible(const Coordinate& position) const;
  bool isKnownUnit(Unit* unit) const;
  /// Some active unit is alive.
  bool hasActiveUnits() const;
  /// Some owned unit is alive, has action points and may both cast and move.
  bool hasUnitThatCanAct() const;
  /// The relation of a's faction towards b's is 1, the hostile relation.
  static bool hasFactionRelation1(const Player* a, const Player* b);
  PlayerInfluenceComponent* getInfluenceComponent() const;
  const std::shared_ptr<InventoryManager>& getInventory() const { return m_inventory; }

  // Unit lists.
  /// Into the active units (out of the inactive ones) and, retained once, the owned units.
  void addUnit(Unit* unit);
  /// Into the inactive units (out of the active ones) and, retained once, the owned units.
  void addInactiveUnit(Unit* unit);
  /// Out of the active or inactive units, and with `release` out of the owned units.
  void removeUnit(Unit* unit, bool release);
  void addKnownUnit(Unit* unit);
  /// Queues the unit for the handling after the turn-start pass.
  void queueUnit(Unit* unit);

  // Sight.
  /// Adds the tiles the unit sees to the visible tiles; the number added.
  int addSightOf(Unit* unit);
  /// Rebuilds the visible tiles and the known enemies from the active units' sight.
  void refreshVisibility();
  /// Knows another player's unit that is not hidden by the fog; true only when newly known.
  bool learnEnemy(Unit* unit);
  void forgetEnemy(Unit* unit);
  /// Learns the enemies the unit sees; with `announce` the unit reports each one learnt (task
  /// 62 and message 29).
  std::vector<Unit*> spotEnemiesOf(Unit* unit, bool announce);
  /// The first own unit that sees the enemy's tile reports it; false when none does.
  bool announceSighting(Unit* enemy);
  void updateOpponentVisibility();
  bool isOpponentVisible() const { return m_opponentVisible; }
  /// Posts 225 when no active unit is alive.
  void checkDefeat();

  // Turn start.
  /// Runs the turn-start effects of the owned unit after `after` (the first one for null),
  /// skipping units with nothing to run; ends the pass when none is left.
  void startTurnPass(Unit* after);
  /// Posts 136, 139, 140 and 141.
  void endTurnPass();
  /// Lets every unit of the battle count down the buffs this player's units put on it.
  void tickBuffsOfPlayer();
  bool haveBuffsTicked() const { return m_buffsTicked; }
  /// Hands the first queued unit its turn-start handling, or ends the handling when none is
  /// queued.
  void processQueuedUnits();

  // The stored view of the map.
  float getCameraX() const { return m_cameraX; }
  float getCameraY() const { return m_cameraY; }
  float getCameraZoom() const { return m_cameraZoom; }
  bool isCameraStored() const { return m_cameraStored; }
  bool getAutoBeginTurn() const { return m_autoBeginTurn; }
  void setAutoBeginTurn(bool autoBegin) { m_autoBeginTurn = autoBegin; }
  int getForeignUnitsRemoved() const { return m_foreignUnitsRemoved; }
  std::vector<std::string>& getSavedStringsA() { return m_savedStringsA; }
  std::vector<std::string>& getSavedStringsB() { return m_savedStringsB; }
  HexMap* getMap() const { return m_map; }

 protected:
  /// A chunk of the type built the way every player chunk is.
  DataChunk* saveAs(uint16_t type);

 private:
  /// Starts the unit's turn-start effects; false when it has none to run.
  bool processUnitTurnStart(Unit* unit);
  void continueTurnPassAt(size_t index);
  void handleUnitMessage(const Message& message, Unit* unit);
  void handleOwnUnitRemoved(Unit* unit);
  void storeCamera();
  void restoreCamera();
  void scheduleMayAct();
  void dispatchMayAct(float elapsed);
  void report(Unit* seer, Unit* seen);

  int m_foreignUnitsRemoved = 0;
  std::string m_name;
  float m_cameraX = 0.0f;
  float m_cameraY = 0.0f;
  float m_cameraZoom = 1.0f;
  std::string m_factionId;
  std::vector<Unit*> m_units;
  std::vector<Unit*> m_queuedUnits;
  std::vector<Unit*> m_inactiveUnits;
  std::vector<Unit*> m_ownedUnits;  ///< each retained once
  std::vector<HexTile*> m_visibleTiles;
  std::vector<Unit*> m_knownEnemyUnits;
  std::vector<Unit*> m_pendingAbilityUnits;
  bool m_cameraStored = false;
  bool m_autoBeginTurn = true;
  HexMap* m_map = nullptr;  ///< retained
  bool m_buffsTicked = false;
  bool m_opponentVisible = false;
  std::shared_ptr<InventoryManager> m_inventory;
  std::vector<std::string> m_savedStringsA;
  std::vector<std::string> m_savedStringsB;
  bool m_turnPassRunning = false;
  Unit* m_turnPassUnit = nullptr;  ///< the unit whose turn-start effects run, or null
  InstanceCount<Player> m_instanceCount;
};

}  // namespace vorrak

#endif

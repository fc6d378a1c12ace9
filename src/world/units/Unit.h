#ifndef VORRAK_UNITS_UNIT_H
#define VORRAK_UNITS_UNIT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ActorObject.h"
#include "core/Coordinate.h"
#include "core/GameObject.h"
#include "core/InstanceCount.h"
#include "data/AbilityProgress.h"
#include "data/LevelEnums.h"
#include "units/BaseVisualComponent.h"
#include "units/DamageRecord.h"
#include "units/UnitEffects.h"

namespace vorrak {

class AbilityComponent;
class AbilityData;
class AirplaneComponent;
class BuffData;
class Character;
class HexMap;
class HexTile;
class Player;
class RandomGenerator;
class SupplyComponent;
class TransportComponent;
class UnitCooldowns;
class UnitData;
class UnitMapRepresentation;
class UnitSaveState;
struct AbilityCastingInfo;
struct AbilityTarget;
struct AbilityTargetInfo;
struct FactionData;

/// A fighting piece on the battle map: a game object whose components act for it, and an actor
/// that abilities, effects and scripts address by id. It owns the numbers of the rules (its
/// definition, resources, stats, state bits, abilities, owner); its representation is what
/// stands on the tiles and is drawn.
///
/// Resource kinds: 0 health, 1 action points, 2 mana, 3 and 4 further resources, 5 movement
/// points left in the turn. Stats: 0 to 4 the maxima of resources 0 to 4, 5 movement points per
/// action point, 6 sight range, 7 outgoing and 8 incoming damage factor, 9 critical chance.
/// State bits: 0 shackled, 1 silenced, 2 stunned, 3 frozen.
class Unit : public GameObject, public ActorObject {
 public:
  enum StateBit { kShackled = 0, kSilenced = 1, kStunned = 2, kFrozen = 3 };
  /// Codes of checkAbilityUsable.
  enum AbilityUsability {
    kUsable = 0,
    kSlotDisabled = 2,
    kNotLearned = 3,
    kDead = 4,
    kCastingBlocked = 5,
    kOnCooldown = 6,
    kConditionsRefuse = 7,
    kNotEnoughMana = 8,
    kNotEnoughActionPoints = 9,
  };

  Unit() = default;
  /// Its visual, always of the kind units have.
  BaseVisualComponent* getVisualComponent() override {
    return static_cast<BaseVisualComponent*>(GameObject::getVisualComponent());
  }
  /// Leaves both registries and releases the map, the cooldown handler and the representation.
  ~Unit() override;

  /// Autoreleased; null when init fails. Battles make units through the unit factory.
  static Unit* create(bool displayOnly);
  using GameObject::init;
  /// A map unit takes the current map (retained), a cooldown handler and its representation;
  /// a display-only unit (portraits, upgrade screens) only the cooldown handler.
  virtual bool init(bool displayOnly);

  // The process-wide registry of units by actor id, kept beside the actor registry.
  /// Files the unit under `id` in both registries.
  static void registerUnit(Unit* unit, int id);
  /// Stores null under `id` in both; the entry stays.
  static void unregisterUnit(int id);
  /// Forgets every unit (the actor registry keeps its own entries).
  static void clearRegistry();
  /// Null when absent or unregistered.
  static Unit* findById(int id);
  static const std::map<int, Unit*>& getRegistry();
  /// Every registered unit whose name equals `name`, in id order.
  static std::vector<Unit*> findByName(const std::string& name);
  /// ActorObject::nextId.
  static int nextUnitId();
  /// True when the object is the blackboard's "active.selection".
  static bool isActiveSelection(GameObject* object);
  /// True for a placed unit that is alive, or whose definition keeps its body on the map until
  /// it has died for good.
  static bool isPresentOnMap(Unit* unit);

  // The unit's own virtual operations.
  virtual std::string getName() const { return m_name; }
  /// The definition's display name, then "[name]" for a named unit.
  virtual std::string getDescription() const;
  virtual bool isAlive() const { return m_lifeState == 1; }
  /// The owner's faction record; null without owner.
  virtual const FactionData* getFaction() const;
  /// False while revealed; else true when invisible or hidden by the fog.
  virtual bool isHidden() const;
  virtual UnitMapRepresentation* getMapRepresentation() const { return m_representation; }
  // The tile operations forward to the representation (0 or empty without one).
  virtual Coordinate getTilePosition() const;
  virtual int getTileX() const;
  virtual int getTileY() const;
  virtual void setTilePosition(int x, int y);
  virtual void setTileX(int x);
  virtual void setTileY(int y);
  virtual std::vector<Coordinate> getOccupiedTiles() const;
  /// The tiles the footprint covers with its anchor at (x, y).
  virtual std::vector<Coordinate> getFootprintAt(int x, int y) const;
  /// The same with the anchor moved by (offsetX, offsetY) first.
  virtual std::vector<Coordinate> getFootprintAtOffset(int x, int y, int offsetX, int offsetY) const;
  virtual bool occupiesTile(int x, int y) const;
  virtual std::vector<Coordinate> getFootprint() const;
  virtual int getLayer() const;
  virtual int getSortPriority() const;
  virtual void setLayer(int layer);
  virtual void setLayerAndPriority(int layer, int priority);
  virtual void setSortPriority(int priority);
  virtual bool isHealthFull() const { return getHealth() == getMaxHealth(); }
  virtual bool isManaFull() const { return getMana() == getMaxMana(); }
  /// Leaves the battle without dying.
  virtual void retreat();
  /// While invincible, the truncated fraction of the maximum health; else 0.
  virtual int getHealthFloor() const;

  // As an actor.
  std::string getActorName() override { return getName(); }
  std::string getActorText() override { return getDescription(); }
  bool isActorActive() override { return isAlive(); }
  bool isHiddenInFog() override { return isHidden(); }
  const FactionData* getFactionData() override { return getFaction(); }
  GameObject* getGameObject() override { return this; }
  MapObject* getMapObject() override;

  /// The representation stands on the map, not the unit node: these do nothing.
  void setPosition(const gx::GxPoint& position) override {}
  void setPosition(float x, float y) override {}
  void setPositionX(float x) override {}
  void setPositionY(float y) override {}
  /// The game object's teardown, then the representation's; lets go of the reference an
  /// ownerless unit holds on itself.
  void teardown() override;
  /// The turn cycle, other units' moves and removal, casts and requests that name the unit.
  void handleEvent(const Message& message) override;
  /// Registers for the messages handleEvent handles; once, when the factory spawns a map unit.
  void registerForMessages();

  // Set-up.
  void setDataIndex(int index);
  int getDataIndex() const { return m_dataIndex; }
  /// The definition at the data index, or null.
  const UnitData* getUnitData() const { return m_unitData; }
  void setName(const std::string& name) { m_name = name; }
  void setSkin(const std::string& skin) { m_skin = skin; }
  const std::string& getSkin() const { return m_skin; }
  /// The skin's portrait frame when the unit has a skin, else the definition's default one.
  std::string getPortraitName() const;
  /// Copies the definition's gold drop chance, minimum and maximum.
  void loadDropValues();
  /// The life state field alone.
  void setState(int state) { m_lifeState = state; }
  /// Flags: bit 0 the unit dies with its summoner; bit 1 its death costs the summoner its
  /// maximum health.
  void setSummoner(Unit* summoner, int flags);
  /// Null when none or no longer registered.
  Unit* getSummoner() const;
  int getSummonerId() const { return m_summonerId; }
  /// The registered units summoned by this one, in id order.
  std::vector<Unit*> getSummonedUnits() const;
  int getSummonFlags() const { return m_summonFlags; }

  // Resources and stats.
  /// 0 when absent.
  int getResource(int kind) const;
  const std::map<int, int>& getResourceMap() const { return m_resources; }
  /// Clamps to [floor, maximum] (the maximum wins), stores a changed value and runs the death
  /// check; at or below the health floor an invincible unit dispatches 248 on every set.
  void setResource(int kind, int value, GameObject* source);
  /// Stores, executes task 21 and dispatches ResourceMessage 72; no clamping, no death check.
  void storeResource(int kind, int value);
  /// Kinds 0 to 4 the truncated stat of that id, kind 5 the constant 20, any other 0.
  int getMaxResource(int kind) const;
  /// Current over maximum; 0 when negative or without maximum, 1 above it.
  float getResourceRate(int kind) const;
  /// Kind 5 to 0, any other to its maximum.
  void resetResource(int kind, GameObject* source);
  /// Kinds 0 to 5 in ascending order.
  void resetResources(GameObject* source);
  /// False, changing nothing, when the current value is below the amount.
  bool spendResource(int kind, int amount, GameObject* source);
  /// Resource kind -> amount; an absent resource counts as 0.
  bool canAfford(const std::map<int, int>& cost) const;
  /// Spends every entry in key order; false, changing nothing, when not affordable.
  bool payCost(const std::map<int, int>& cost, GameObject* source);
  /// Truncated; 0 when absent.
  int getStat(int id) const;
  float getStatFloat(int id) const;
  const std::map<int, float>& getStats() const { return m_stats; }
  /// Stats are set by their recalculation.
  void setStat(int id, float value) { m_stats[id] = value; }
  int getHealth() const { return getResource(kResourceHealth); }
  int getMaxHealth() const { return getMaxResource(kResourceHealth); }
  /// With the unit as source.
  void setHealth(int value);
  void resetHealth();
  int getAP() const { return getResource(kResourceActionPoints); }
  int getMaxAP() const { return getMaxResource(kResourceActionPoints); }
  /// The maximum, or 0 for a landed airplane without fuel.
  void resetAP();
  bool spendAP(int amount);
  int getMana() const { return getResource(kResourceMana); }
  int getMaxMana() const { return getMaxResource(kResourceMana); }
  void resetMana();
  bool spendMana(int amount);
  float getHealthRate() const { return getResourceRate(kResourceHealth); }
  /// Health or (for a mana user) mana below maximum, supply below capacity when asked, or an
  /// airplane's fuel below its action points.
  bool needsRefill(bool withSupply) const;
  /// The definition's mana flag.
  bool usesMana() const;
  /// Stats from the definition's formulas and the state flags from the base flags (task 123 when
  /// they change); resources are cut to the new maxima and task 21 follows.
  void recalculateStats();
  /// Gathers the auras reaching the unit anew, then rebuildEffects.
  void refreshEffects();
  /// Rebuilds what acts on the unit from its passives, buffs and the auras it gathered last,
  /// and recalculates; task 119 follows.
  void rebuildEffects();

  // State.
  bool isInState(int bit) const { return (m_stateFlags >> bit) & 1u; }
  uint32_t getStateFlags() const { return m_stateFlags; }
  /// Bits imposed by quest results; ORed into the state flags on recalculation.
  uint32_t getBaseStateFlags() const { return m_baseStateFlags; }
  void setBaseStateFlags(uint32_t flags) { m_baseStateFlags = flags; }
  /// Stunned or frozen, else silenced.
  bool isCastingBlocked() const;
  /// Stunned or frozen, else shackled.
  bool isMovementBlocked() const;
  /// Alive and neither silenced, stunned nor frozen.
  bool canAct() const;
  /// No state bit and action points left.
  bool hasActionsLeft() const;
  bool canMove() const;
  /// Stores the life state; 0 stores health 0, 1 at least health 1, neither runs the death.
  void changeState(int newState);
  int getState() const { return m_lifeState; }
  /// 1 alive, 0 dead.
  int32_t getLifeState() const { return m_lifeState; }
  /// Set when the unit has died for good.
  bool hasDied() const { return m_died; }
  void setPresent(bool present) { m_present = present; }
  bool isPresent() const { return m_present; }
  /// The second saved state flag; a unit restored with it set resumes what the flag marks.
  bool getSecondStateFlag() const { return m_savedFlagB; }
  int getDeathCount() const { return m_deathCount; }
  int getKillCount() const { return m_killCount; }
  void setKillCount(int count) { m_killCount = count; }
  /// Nothing for an unlimited lifetime (-1); below 0 the unit expires (health 0).
  void changeLifetime(int delta);
  int getLifetime() const { return m_lifetime; }
  void setLifetime(int turns) { m_lifetime = turns; }
  bool isInvincible() const { return m_invincible; }
  void setInvincible(bool invincible) { m_invincible = invincible; }
  float getInvincibleFraction() const { return m_invincibleFraction; }
  void setInvincibleFraction(float fraction) { m_invincibleFraction = fraction; }
  /// Health at the floor kills a unit that is not invincible, unless a proc saves it (health 1)
  /// or postpones the death to the end of the cast (message 128).
  void checkDeath(int kind, int value, GameObject* source);
  /// The unit dies: not present, one more death, tasks 18 and 27, no buffs, the owner's object
  /// list, the representation's death, messages 65 (on a human turn) and 66, then the summoner
  /// and the bound summons.
  void die(GameObject* killer);
  /// Back to play with full resources.
  void revive();

  // Damage and healing. The calculations change nothing; the amount is an int.
  DamageRecord calculateDamage(int kind, int damageType, int amount, Unit* source, const AbilityTargetInfo& target,
                               RandomGenerator* random, int flags) const;
  DamageRecord calculateHealing(int kind, int amount, Unit* source, const AbilityTargetInfo& target,
                                RandomGenerator* random, int flags) const;
  /// Applies the damage (a negative amount raises the resource), lets procs react unless the cast
  /// is a turn effect, dispatches 130 and executes task 124.
  DamageRecord takeDamage(int kind, int damageType, int amount, Unit* source, const AbilityTargetInfo& target,
                          RandomGenerator* random, int flags);
  /// Dispatches 131 and executes task 125.
  DamageRecord heal(int kind, int amount, Unit* source, const AbilityTargetInfo& target, RandomGenerator* random,
                    int flags);
  /// The killer kept while a proc postponed the death; retained.
  GameObject* getPendingKiller() const { return m_pendingKiller; }

  // Buffs, auras and active effects.
  const std::vector<BuffEntry>& getBuffs() const { return m_buffs; }
  const std::vector<EffectOnUnit>& getAuras() const { return m_auras; }
  const std::vector<EffectOnUnit>& getActiveEffects() const { return m_activeEffects; }
  /// Resisted: message 133. A buff of the same source is renewed silently; a new one is applied
  /// and announced with 132.
  void addBuff(ActorObject* source, const AbilityCastingInfo& cast, const BuffData* buff);
  /// Marks buffs of the type from the newest, at most `count` when above 0; the number marked.
  int removeBuffsOfType(int type, int count);
  void removeBuffsById(const std::string& id);
  void removeAllBuffs();
  /// Erases the marked entries; refreshes the effects when any went.
  void purgeRemovedBuffs();
  /// Null when the unit has no such entry.
  BuffEntry* findBuff(ActorObject* source, const BuffData* buff);
  /// The buffs that the player's units cast count down one turn; true when one ran out.
  bool countDownBuffsOf(Player* player);
  /// Puts on the buffs that the learned passive abilities grant their owner.
  void applyAbilityBuffs();
  /// Runs every active effect's turn action once; the first death ends the pass.
  void applyTurnEffects();
  /// True while some unit runs applyTurnEffects: removals only mark and deaths skip the procs.
  static bool isApplyingTurnEffects() { return s_applyingTurnEffects; }
  /// Asks every proc of the active effects; the union of their result bits (1 postpone or cancel,
  /// 2 buffs consumed, 4 survive). `targets` may be null.
  int triggerProcs(int trigger, Unit* other, const std::vector<AbilityTarget>* targets, const std::string& abilityId);
  /// Clears and fills `into` with the auras of the units around that reach this one.
  void collectAuras(std::vector<EffectOnUnit>& into);
  /// Refreshes the effects when the auras reaching the unit changed.
  void refreshAuras();
  bool hasDirectEffectBuff() const;
  bool hasHiddenDirectEffect() const;
  /// The definition's formula, else 1 for stats 7 and 8, 0.1 for stat 9 and 0.
  float computeBaseStat(int id);
  std::map<int, float> computeBaseStats();
  /// The definitions carry no base reductions; 0.
  int getBaseDamageReduction(int type) const { return 0; }
  float getBaseDamageDivisor(int type) const { return 1.0f; }
  /// Absent: none.
  const std::map<int, int>& getDamageReductions() const { return m_damageReduction; }
  const std::map<int, float>& getDamageDivisors() const { return m_damageDivisor; }

  // Saving.
  UnitSaveState getSaveState();
  /// Restores a unit the factory made for the saved definition.
  void applySaveState(const UnitSaveState& state);

  // Owner and sides.
  Player* getPlayer() const { return m_player; }
  Player* getPreviousPlayer() const { return m_previousPlayer; }
  /// Moves the unit to another owner's lists and highlight, then dispatches 224 with value1
  /// `value`; nothing when the owner is the same.
  void setPlayer(Player* player, int value);
  /// The owner is the blackboard's "active.player".
  bool isActivePlayersUnit() const;
  bool hasChangedFaction() const { return m_changedFaction; }
  void setChangedFaction(bool changed) { m_changedFaction = changed; }
  /// The owner's faction id; without owner the definition's.
  std::string getFactionId() const;
  /// The definition's family name; empty without one.
  std::string getUnitFamily() const;

  // Visibility.
  /// Hides or shows the unit when the fog request changes.
  void setHiddenByFog(bool hidden, float duration);
  bool isHiddenByFog() const { return m_hiddenByFog; }
  /// A living unit without carrier is hidden by the fog when every tile it occupies is hidden;
  /// the turn start runs it for every unit before anything reads the flags.
  void settleFog();
  bool isInvisible() const { return m_invisible; }
  /// While revealed, hide requests are ignored.
  void setRevealed(bool revealed, float duration);
  bool isRevealed() const { return m_revealed; }
  /// The drawing side of becoming hidden; nothing unless hidden.
  void hideVisual(float duration);
  /// The drawing side of becoming visible; nothing while hidden.
  void showVisual(float duration);
  /// Kind 0 shows the unit without fade and spawn effect.
  void showOnMap(int kind);

  // Map.
  HexMap* getHexMap() const { return m_hexMap; }
  /// The object carrying the unit; null while it stands on the map by itself.
  GameObject* getCarrier() const { return m_carrier; }
  void setCarrier(GameObject* carrier) { m_carrier = carrier; }
  /// Executes task 127 (new, old) when it changes.
  void setVariant(int variant);
  int getVariant() const { return m_variant; }
  /// Tiles; 0 or 1 for a dead unit.
  int getSightRange() const;
  /// The definition's movement speed while alive, else 0.
  float getMoveSpeed() const;
  /// The occupants of the tiles in "unit.sightrange" that belong to another owner.
  std::vector<Unit*> getUnitsInSight() const;
  /// The tile type's movement cost; -1 outside the table.
  int getWayCost(int tileTypeIndex) const;
  /// A position near (x, y) where the whole footprint lies in "movement.range"; (x, y) when none.
  Coordinate findReachablePosition(int x, int y);
  /// Of the occupied tiles, the one with the greatest row, then the greatest column.
  Coordinate getAnchorTile() const;
  HexTile* getAnchorHexTile() const;
  void refreshSummonerLink();

  // Components, set by the factory; not retained.
  AirplaneComponent* getAirplaneComponent() const { return m_airplane; }
  void setAirplaneComponent(AirplaneComponent* component) { m_airplane = component; }
  SupplyComponent* getSupplyComponent() const { return m_supply; }
  void setSupplyComponent(SupplyComponent* component) { m_supply = component; }
  TransportComponent* getTransportComponent() const { return m_transport; }
  void setTransportComponent(TransportComponent* component) { m_transport = component; }
  AbilityComponent* getAbilityComponent() const { return m_abilityComponent; }
  void setAbilityComponent(AbilityComponent* component) { m_abilityComponent = component; }
  UnitCooldowns* getCooldownHandler() const { return m_cooldowns; }
  /// The definition's class: 0 building, 1 airplane, 2 anti-airplane, 3 artillery, 4 truck,
  /// 5 tank, 6 infantry; 0 without definition.
  int getUnitClass() const;
  /// A building with a supply component.
  bool usesSupply() const;

  // Abilities and levels.
  const std::vector<AbilityProgress>& getAbilityProgressList() const { return m_abilities; }
  /// The entry of the ability; the shared empty entry when the unit lacks it.
  const AbilityProgress& getAbilityProgress(const AbilityData* ability) const;
  /// -1 when absent.
  int getAbilityIndex(const AbilityData* ability) const;
  /// The definition's ability named by the entry at `index` (not negative); null past the end.
  const AbilityData* getAbilityAt(int index) const;
  void setAbilityProgressList(const std::vector<AbilityProgress>& list);
  /// Sets the entry's level or appends an entry.
  void setAbilityLevel(const AbilityData* ability, int level);
  /// The sum of the levels.
  void updateCharacterLevel();
  /// Generates the ability list for a character level: mode 1 raises the lowest first, mode 0
  /// draws from the global generator.
  void autoLevel(int level, int flag, int mode);
  /// Appends the character's abilities up to its learned count, at most three.
  void addCharacterAbilities(const Character& character);
  /// Remaining cooldown turns, 0 when none.
  int isAbilityOnCooldown(const AbilityData* ability) const;
  /// The ability stands in one of the first three entries and the battle's rules leave its slot
  /// open: the ability bar's and the computer player's slots.
  bool isAbilitySlotOpen(const AbilityData* ability) const;
  /// An AbilityUsability code.
  int checkAbilityUsable(const AbilityData* ability) const;
  int getCharacterLevel() const { return m_characterLevel; }
  void setCharacterLevel(int level) { m_characterLevel = level; }
  int getLevelFlag() const { return m_levelFlag; }

  // Other.
  bool wantsToTalk() const { return m_wantsToTalk; }
  /// Dispatches 250 when the flag becomes set.
  void setWantsToTalk(bool wants);
  /// The gold this unit drops now; draws from getGoldDropRandom.
  int rollGoldDrop();
  int getGoldLoot() const;
  /// Only for the active player's unit: low supply, mana at most a fifth, or a landed airplane
  /// without fuel.
  bool isLowOnSupplies() const;
  /// The owner's turn starts: action points, supply clamped, turn counter 0, task 21.
  void refreshForTurn();
  int getTurnCounter() const { return m_turnCounter; }
  /// Gold drops draw from their own seeded generator, apart from the global one, so that a
  /// replay or a resumed battle drops the same gold; the battle seeds and saves it.
  static RandomGenerator& getGoldDropRandom();

 protected:
  /// The unit's reference to itself while it has no owner.
  void holdSelf();
  void releaseSelf();
  /// The owner's side highlight under the figure (and under the remains of a kept body).
  void updateHighlight();
  /// The anchor positions from which the footprint covers (x, y), the tile itself first.
  std::vector<Coordinate> listStandPositions(int x, int y) const;

  // The fields the registry, sight and saving read.
  int32_t m_lifeState = 1;
  bool m_died = false;
  const UnitData* m_unitData = nullptr;  ///< the definition at m_dataIndex

  std::string m_skin;
  int m_summonerId = -1;
  int m_dataIndex = 0;
  int m_characterLevel = 0;
  uint8_t m_levelFlag = 0;
  bool m_invincible = false;
  int m_summonFlags = 0;
  std::string m_name;
  int m_reserved = -1;
  Player* m_player = nullptr;
  Player* m_previousPlayer = nullptr;
  int m_variant = -1;
  std::map<int, float> m_stats;
  std::map<int, int> m_resources;
  std::map<int, int> m_damageReduction;
  std::map<int, float> m_damageDivisor;
  uint32_t m_stateFlags = 0;
  uint32_t m_baseStateFlags = 0;
  float m_invincibleFraction = 0.0f;
  int m_turnCounter = 0;
  int m_dropChance = 0;
  int m_dropMin = 0;
  int m_dropMax = 0;
  int m_killCount = 0;
  GameObject* m_carrier = nullptr;  ///< not retained
  bool m_savedFlagA = false;
  bool m_savedFlagB = false;
  bool m_invisible = false;
  bool m_hiddenByFog = false;
  bool m_revealed = false;
  bool m_present = true;
  bool m_wantsToTalk = false;
  bool m_changedFaction = false;
  bool m_holdsSelf = false;
  SupplyComponent* m_supply = nullptr;
  TransportComponent* m_transport = nullptr;
  AirplaneComponent* m_airplane = nullptr;
  AbilityComponent* m_abilityComponent = nullptr;
  HexMap* m_hexMap = nullptr;  ///< retained
  std::vector<int> m_savedInts;
  UnitCooldowns* m_cooldowns = nullptr;  ///< retained
  std::vector<AbilityProgress> m_abilities;
  UnitMapRepresentation* m_representation = nullptr;  ///< retained
  int m_deathCount = 0;
  int m_lifetime = -1;
  GameObject* m_pendingKiller = nullptr;  ///< retained
  std::vector<BuffEntry> m_buffs;
  std::vector<EffectOnUnit> m_auras;
  std::vector<EffectOnUnit> m_activeEffects;

 private:
  /// Calls `visit` with each aura reaching this unit, in order, until it returns false.
  template <typename Visit>
  void visitAuras(Visit&& visit);
  void setPendingKiller(GameObject* killer);
  void handleTurnStart(const Message& message);
  void handleAbilityEnded(const Message& message);
  void handleTooltipRequest(const Message& message);

  static bool s_applyingTurnEffects;
  InstanceCount<Unit> m_instanceCount;
};

}  // namespace vorrak

#endif

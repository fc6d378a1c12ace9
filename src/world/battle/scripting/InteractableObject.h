#ifndef VORRAK_BATTLE_SCRIPTING_INTERACTABLEOBJECT_H
#define VORRAK_BATTLE_SCRIPTING_INTERACTABLEOBJECT_H

#include <array>
#include <string>

#include "core/ActorObject.h"
#include "core/MapObject.h"
#include "core/UiClock.h"
#include "units/BaseVisualComponent.h"

namespace vorrak {

class DataChunk;
class DataChunkInputStream;
class InteractableObjectData;
class PointingTooltip;
class Unit;
struct CustomTooltipInfo;

/// How an object was activated, as message 216 tells its script.
enum ActivationType : int { kActivationScript = 0, kActivationMove = 1, kActivationClick = 3, kActivationTrap = 4 };

/// A scripted object on the battle map (chest, crate, trap, switch, reward, loot drop): its
/// record, the activation component of its activation kind, a normal or triggered state whose
/// first triggering gives the reward once, four free values for its script, and its saved
/// forms. Its script runs through the battle's script host, which hears its messages.
class InteractableObject : public MapObject, public ActorObject {
 public:
  /// Activation kinds: 1 move, 2 and 3 click (2 shows its tap icon at once), 4 trap.
  enum ActivationKind { kMoveActivated = 1, kClickShown = 2, kClickActivated = 3, kTrap = 4 };
  /// Loot kinds of drops: 1 gold, 3 health potion, 4 mana potion, 5 a summoned object.
  enum LootKind { kNoLoot = -1, kGoldLoot = 1, kHealthPotionLoot = 3, kManaPotionLoot = 4, kSummonedObject = 5 };
  /// 1 plays the entry animation and becomes 2; 4 becomes 2 or 3 at random.
  enum State { kEntering = 1, kNormal = 2, kTriggered = 3, kRandomStart = 4 };
  /// Version of the state record (chunk 24) written.
  static constexpr int kStateVersion = 3;

  /// Autoreleased; null when init fails. `createdAtRunTime` for drops made after the map.
  static InteractableObject* create(const InteractableObjectData& data, bool createdAtRunTime);
  /// Forgets its tooltip.
  ~InteractableObject() override;
  /// Its visual, always of the kind units have.
  BaseVisualComponent* getVisualComponent() override {
    return static_cast<BaseVisualComponent*>(GameObject::getVisualComponent());
  }

  using MapObject::init;
  /// Copies the record, shows its skeleton (no visual when it cannot be loaded), turns the node
  /// by -8 degrees, adds the activation component of the record's kind and takes the initial
  /// state silently.
  virtual bool init(const InteractableObjectData& data);
  /// Dispatches message 216 with the object, the unit (may be null) and the way.
  virtual void activate(Unit* unit, ActivationType type);
  /// Normal becomes triggered and triggered normal; other states stay.
  virtual void trigger();
  /// Announces its removal (214) and leaves the map once its "disappear" state and a running
  /// loot animation have played.
  virtual void disappear();
  /// Announces its removal (214) and leaves the map at once.
  virtual void remove();
  /// The loot animation of kind 1 gold, 2 health, 3 mana or 6 key over the object; others
  /// nothing.
  virtual void showAnimation(int kind);
  /// Shows the state; entering normal or triggered outside initialisation posts 220, and
  /// triggered gives the reward.
  virtual void applyState();
  /// Once: dispatches 219 and, in reward mode 1, removes the move and click components.
  virtual void giveReward();
  virtual void removeActivationComponents();
  /// Messages 216, 208 and 202; the object acts on 202 only.
  virtual void registerEvents();
  virtual void unregisterEvents();
  /// Asks the map to block its tile entirely (true) or for movement only (230).
  virtual void setTileBlocked(bool blockAll);
  /// Asks the map to unblock its tile (231).
  virtual void unblockTile();
  /// Forgets its tooltip when it closes (202).
  void handleEvent(const Message& message) override;

  int getState() const { return m_state; }
  /// Applies the state when it differs.
  void setState(int state);
  const std::string& getName() const { return m_name; }
  void setName(const std::string& name) { m_name = name; }
  const std::string& getScriptName() const { return m_scriptFile; }
  /// The script name without its extension: the prefix of its Lua callbacks.
  std::string getScriptPrefix() const;
  const std::string& getFactionId() const { return m_factionId; }
  void setFactionId(const std::string& factionId) { m_factionId = factionId; }
  /// Empty outside 0 to 3.
  std::string getCustomValue(int index) const;
  /// Ignored outside 0 to 3.
  void setCustomValue(int index, const std::string& value);
  int getActivationKind() const { return m_activationKind; }
  int getRewardMode() const { return m_rewardMode; }
  bool isRewarded() const { return m_rewarded; }
  bool isInitialising() const { return m_initialising; }
  /// 0 or less: no area; 1: the object's tile; more: the tiles within radius - 1 steps.
  int getActivationRadius() const { return m_activationRadius; }
  /// The skeleton file of the tap icon.
  const std::string& getIconAnimation() const { return m_iconAnimation; }
  int getClickOrder() const { return m_clickOrder; }
  void setClickOrder(int order) { m_clickOrder = order; }
  int getLootKind() const { return m_lootKind; }
  void setLootKind(int kind) { m_lootKind = kind; }
  bool isCreatedAtRunTime() const { return m_createdAtRunTime; }
  /// The id of a level object across saves; empty for drops.
  const std::string& getUniqueId() const { return m_uniqueId; }
  const std::string& getSpineFile() const { return m_spineFile; }
  const std::string& getSkin() const { return m_skin; }
  const std::string& getAnimation() const { return m_animation; }
  const std::string& getAbilityId() const { return m_abilityId; }
  void setAbilityId(const std::string& abilityId) { m_abilityId = abilityId; }
  int getAbilityLevel() const { return m_abilityLevel; }
  void setAbilityLevel(int level) { m_abilityLevel = level; }
  /// When the last loot animation ends, on the UI clock.
  UiTimePoint getLootAnimationEnd() const { return m_lootAnimationEnd; }
  PointingTooltip* getTooltip() const { return m_tooltip; }

  /// Replaces the shown tooltip by one the scripts' services make from the info, aimed at the
  /// object (205); none without a HUD.
  void showTooltip(const CustomTooltipInfo& info);

  /// The map's loot drop types 1, 3 and 4 are the loot kinds 1, 3 and 4; others none.
  static int lootKindForDropType(int type);
  /// Loot kinds 1 to 4 are the drop types 1, 5, 3 and 4; others 5, the generic object.
  static int dropTypeForLootKind(int kind);

  /// The state record (chunk 24); null for an object made at run time.
  DataChunk* toDataChunk();
  /// Reads the rest of a state record of that version (the unique id has been read): state,
  /// reward, the fields of its version and the custom values, silently. False, with one log
  /// line and nothing changed, when the record is cut short.
  bool loadState(DataChunkInputStream& stream, int version);

  // As an actor.
  std::string getActorName() override { return m_name; }
  std::string getActorText() override { return "InteractableObject[" + m_name + "]"; }
  bool isActorActive() override { return true; }
  bool isHiddenInFog() override { return false; }
  const FactionData* getFactionData() override;
  GameObject* getGameObject() override { return this; }
  MapObject* getMapObject() override { return this; }

 private:
  void addActivationComponent();
  void removeComponentNamed(const char* name);
  /// Takes every activation away, a trap's too: a going object answers no unit.
  void stopInteracting();
  void setVisualState(const std::string& state, bool once);
  void forgetTooltip();

  int m_activationKind = 0;
  int m_rewardMode = 0;
  int m_state = 0;
  std::string m_iconAnimation;
  std::string m_name;
  std::string m_scriptFile;
  std::string m_factionId;
  std::array<std::string, 4> m_customValues;
  bool m_rewarded = false;
  bool m_initialising = true;
  bool m_createdAtRunTime = false;
  int m_activationRadius = 0;
  int m_clickOrder = 0;
  std::string m_uniqueId;
  UiTimePoint m_lootAnimationEnd;
  int m_lootKind = kNoLoot;
  std::string m_spineFile;
  std::string m_skin;
  std::string m_animation;
  std::string m_abilityId;
  int m_abilityLevel = 0;
  PointingTooltip* m_tooltip = nullptr;  ///< retained
};

/// A gold drop of the amount (click activation, "GoldDrop.lua", reward mode 1, entering state,
/// loot kind 1, the amount as custom value 0), its skin by amount; autoreleased, or null.
InteractableObject* createGoldDropData(float amount);

}  // namespace vorrak

#endif

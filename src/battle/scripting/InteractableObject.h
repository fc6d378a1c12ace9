#ifndef VORRAK_BATTLE_SCRIPTING_INTERACTABLEOBJECT_H
#define VORRAK_BATTLE_SCRIPTING_INTERACTABLEOBJECT_H

#include <array>
#include <string>

#include "core/ActorObject.h"
#include "core/MapObject.h"

namespace vorrak {

class InteractableObjectData;
class Unit;

/// How an object was activated, as message 216 tells its script.
enum ActivationType : int { kActivationScript = 0, kActivationMove = 1, kActivationClick = 3, kActivationTrap = 4 };

/// A scripted object on the battle map (chest, trap, switch, loot drop): its record, the
/// activation component of its activation kind, and its activation, which message 216 hands to
/// the object's script. States, rewards, saving and the script host come with the battle's
/// scripting.
class InteractableObject : public MapObject, public ActorObject {
 public:
  /// Activation kinds: 1 move, 2 and 3 click (2 shows its tap icon at once), 4 trap.
  enum ActivationKind { kMoveActivated = 1, kClickShown = 2, kClickActivated = 3, kTrap = 4 };
  /// Loot kinds of drops: 1 gold, 3 health potion, 4 mana potion, 5 a summoned object.
  enum LootKind { kNoLoot = -1, kGoldLoot = 1, kHealthPotionLoot = 3, kManaPotionLoot = 4, kSummonedObject = 5 };

  /// Autoreleased; null when init fails. `createdAtRunTime` for drops made after the map.
  static InteractableObject* create(const InteractableObjectData& data, bool createdAtRunTime);

  using MapObject::init;
  /// Copies the record, shows its skeleton (no visual when it cannot be loaded), turns the node
  /// by -8 degrees and adds the activation component of the record's kind.
  virtual bool init(const InteractableObjectData& data);
  /// Dispatches message 216 with the object, the unit (may be null) and the way.
  virtual void activate(Unit* unit, ActivationType type);

  const std::string& getName() const { return m_name; }
  void setName(const std::string& name) { m_name = name; }
  const std::string& getScriptName() const { return m_scriptFile; }
  const std::string& getFactionId() const { return m_factionId; }
  void setFactionId(const std::string& factionId) { m_factionId = factionId; }
  /// Empty outside 0 to 3.
  std::string getCustomValue(int index) const;
  /// Ignored outside 0 to 3.
  void setCustomValue(int index, const std::string& value);
  int getActivationKind() const { return m_activationKind; }
  int getRewardMode() const { return m_rewardMode; }
  int getState() const { return m_state; }
  /// 0 or less: no area; 1: the object's tile; more: the tiles within radius - 1 steps.
  int getActivationRadius() const { return m_activationRadius; }
  /// The skeleton file of the tap icon.
  const std::string& getIconAnimation() const { return m_iconAnimation; }
  int getClickOrder() const { return m_clickOrder; }
  void setClickOrder(int order) { m_clickOrder = order; }
  int getLootKind() const { return m_lootKind; }
  void setLootKind(int kind) { m_lootKind = kind; }
  bool isCreatedAtRunTime() const { return m_createdAtRunTime; }
  /// The record's id of a level object; empty for drops.
  const std::string& getUniqueId() const { return m_uniqueId; }
  const std::string& getSpineFile() const { return m_spineFile; }
  const std::string& getSkin() const { return m_skin; }
  const std::string& getAnimation() const { return m_animation; }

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

  int m_activationKind = 0;
  int m_rewardMode = 0;
  int m_state = 0;
  std::string m_iconAnimation;
  std::string m_name;
  std::string m_scriptFile;
  std::string m_factionId;
  std::array<std::string, 4> m_customValues;
  bool m_createdAtRunTime = false;
  int m_activationRadius = 0;
  int m_clickOrder = 0;
  std::string m_uniqueId;
  int m_lootKind = kNoLoot;
  std::string m_spineFile;
  std::string m_skin;
  std::string m_animation;
};

}  // namespace vorrak

#endif

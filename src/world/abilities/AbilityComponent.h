#ifndef VORRAK_ABILITIES_ABILITYCOMPONENT_H
#define VORRAK_ABILITIES_ABILITYCOMPONENT_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "abilities/AbilityCastingInfo.h"
#include "core/Component.h"

namespace gx {
class GxAction;
class GxNode;
}  // namespace gx

namespace vorrak {

struct AbilityAnimationSpec;
class AbilityCastingComponent;
class ActorObject;
class DataChunk;
class HexMap;
class HexTile;
class MapObject;
class Unit;
class UnitSaveState;

/// The seconds a unit's forced visibility fades over: 0.3 × "animation.speed" as its blackboard
/// chain holds it (0 without).
float getForcedVisibilityFade(GameObject* object);

/// Carries out the casts of one actor (a unit, or an interactable object a script makes cast):
/// a request (task 108) is resolved on the map and announced (125), its costs are paid and it
/// is shown; when the show is over its effects apply and its end is announced (126). The
/// component keeps a channelled cast between turns and in the save (chunk 45), shows the impact
/// preview on request, and breaks the channelling when its unit can no longer act. One cast is
/// shown at a time: a new request first finishes the one showing.
class AbilityComponent : public Component {
 public:
  /// The hit notices of a cast run on the owner's map object under this tag.
  static constexpr int kHitNoticeTag = 100;

  /// Autoreleased; null when init fails.
  static AbilityComponent* create(ActorObject* owner, int id, const char* name);
  ~AbilityComponent() override;

  using Component::init;
  /// Takes the current battle map and registers on the owner's game object for the tasks 78, 4,
  /// 5, 108, 116, 117, 123 and 18. False without an owner or its game object.
  virtual bool init(ActorObject* owner, int id, const char* name);
  /// Drops a cast still showing without applying it, so that no finish runs after the owner
  /// went.
  void dispose() override;
  void handleTask(const TaskData& task) override;
  /// Called when a showing cast is finished early; calls onCastFinishedEarly.
  virtual void onFinishCastEarly() { onCastFinishedEarly(); }
  virtual void onCastFinishedEarly() {}

  /// The channelled cast that goes on next turn, or null.
  const std::shared_ptr<AbilityChannelingInfo>& getChannelingInfo() const { return m_channel; }
  /// The cast being shown, or null.
  const std::shared_ptr<AbilityTargetInfo>& getCurrentCast() const { return m_currentCast; }
  ActorObject* getOwner() const { return m_owner; }
  /// Null when the owner is no unit.
  Unit* getOwnerUnit() const { return m_ownerUnit; }

  // The cast's show (AbilityVisuals.cpp).
  /// The caster's state and animation, the sounds and the staged impacts with their hit notices
  /// (task 110); how long it all lasts, at least one second.
  float performAbilityVisuals(const std::shared_ptr<AbilityTargetInfo>& cast, bool preview);
  /// Hidden until the delay has passed, then plays the animation and removes it a second after.
  void performSingleImpactAnimation(MapObject* animation, const std::string& name, int direction, float delay);
  /// Posts message 182 after the delay; nothing for an empty name or a hidden tile.
  void performSingleSoundOnTile(const std::string& sound, HexTile* tile, float delay);
  /// Posts message 184 after the delay; nothing for an empty name.
  void performSingleSoundOnMapObject(const std::string& sound, MapObject* object, float delay);

 private:
  void executeCast(const std::shared_ptr<AbilityCastingInfo>& request);
  /// The resolved record for the request by its kind, or null when the kind is not executed.
  std::shared_ptr<AbilityTargetInfo> resolveKind(const AbilityCastingInfo& request, bool& preview);
  void runFinishAfter(float seconds);
  void finishCast();
  /// Finishes a showing cast at once (the early hook first).
  void finishShownCast();
  void finishChannelTurn(const AbilityTargetInfo& cast);
  void applyMainEffects(const AbilityTargetInfo& cast);
  void applyChannelEffects(const AbilityTargetInfo& cast);
  void breakChanneling();
  void showImpactPreview(const AbilityCastingInfo& request);
  /// The map's casting input, which draws the impact preview; null without one.
  AbilityCastingComponent* castingInput() const;
  void saveChannel(UnitSaveState* state);
  void loadChannel(UnitSaveState* state);
  /// The owner's object, on which a cast's timing runs; the map without one.
  gx::GxNode* getTimingNode() const;

  // Staging of the show (AbilityVisuals.cpp).
  /// Where one impact lands: a tile, or a unit with the tile it stands on (null off the map).
  struct ImpactSpot {
    HexTile* tile;
    Unit* unit;
  };
  void playRandomSoundOnTile(const std::vector<std::string>& sounds, HexTile* tile, float delay);
  /// Nothing for a hidden actor.
  void playRandomSoundOnActor(const std::vector<std::string>& sounds, ActorObject* actor, float delay);
  /// Task 110 to the units on the tile, or to the unit, after the delay (tag kHitNoticeTag).
  void notifyTile(HexTile* tile, float delay, const std::shared_ptr<AbilityTargetInfo>& cast);
  void notifyUnit(Unit* unit, float delay, const std::shared_ptr<AbilityTargetInfo>& cast);
  void notifySpot(const ImpactSpot& spot, float delay, const std::shared_ptr<AbilityTargetInfo>& cast);
  void runHitNotice(float delay, std::function<void()> notice);
  /// The direction the animation faces: towards the caster.
  int placeOnTile(MapObject* animation, HexTile* tile);
  int attachToUnit(MapObject* animation, Unit* unit, int layer);
  void attachToMapObject(MapObject* animation, ActorObject* actor, int layer);
  /// The impacts of the ability's placement mode; the seconds until the last has played.
  float stageImpacts(const std::shared_ptr<AbilityTargetInfo>& cast, HexTile* ref, bool casterVisible);
  float stageRipple(const std::shared_ptr<AbilityTargetInfo>& cast, HexTile* ref);
  float stageScatter(const std::shared_ptr<AbilityTargetInfo>& cast, HexTile* ref);
  std::vector<ImpactSpot> collectImpactSpots(const AbilityTargetInfo& cast, int placement) const;
  /// Hidden spots, and the caster's own tile in a hostile ripple over tiles.
  bool isImpactSkipped(const ImpactSpot& spot, const AbilityTargetInfo& cast, int placement) const;
  /// The spot's animation, placed or attached, with its direction and length; null (length 0)
  /// when none can be made.
  MapObject* makeImpact(const AbilityAnimationSpec& spec, const ImpactSpot& spot, int& direction, float& length);

  HexMap* m_hexMap = nullptr;      ///< the map current at init; not retained
  ActorObject* m_owner = nullptr;  ///< the caster
  Unit* m_ownerUnit = nullptr;     ///< the caster as a unit, or null
  std::shared_ptr<AbilityTargetInfo> m_currentCast;
  std::shared_ptr<AbilityChannelingInfo> m_channel;
  gx::GxAction* m_pendingFinish = nullptr;  ///< retained; runs on the timing node
};

}  // namespace vorrak

#endif

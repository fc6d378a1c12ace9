#ifndef VORRAK_ABILITIES_ABILITYSERVICES_H
#define VORRAK_ABILITIES_ABILITYSERVICES_H

#include <string>
#include <vector>

#include "abilities/CastArea.h"
#include "core/ServiceSlot.h"

namespace vorrak {

class ActorObject;
class InteractableObject;
class MapObject;
class Unit;
struct AbilityTarget;
struct AbilityTargetInfo;

/// What casts, procs and their visuals ask of battle parts that are built apart: the action
/// recorder, the achievements, the interactable objects and the attack animations. The defaults
/// answer as a battle without those parts would, and make real attack animations; a battle
/// installs the full one, tests install doubles.
class AbilityServices : public ServiceSlot<AbilityServices> {
 public:
  virtual ~AbilityServices() = default;

  // The action recorder.
  /// A replay being skipped, a computer turn not shown or a loading scene: casts show nothing.
  /// The default asks the unit visuals' services.
  virtual bool isActionHidden();
  /// A running replay is being skipped: no hit notices.
  virtual bool isSkippingReplay() { return false; }

  // Achievements.
  /// A cast has applied its effects; the caster is null when it is no unit.
  virtual void onCastFinished(Unit* caster, const std::vector<AbilityTarget>& targets) {}
  virtual void onTrapCast(ActorObject* caster, const AbilityTargetInfo& cast) {}

  // Interactable objects waiting for the procs to end before they disappear. The defaults
  // retain, release and make the object disappear.
  virtual void retainInteractable(InteractableObject* object);
  virtual void releaseInteractable(InteractableObject* object);
  virtual void makeDisappear(InteractableObject* object);

  // Attack animations: map objects that play one skeletal animation in a map direction. The
  // defaults are AttackAnimation's.
  /// Autoreleased, or null when none can be made.
  virtual MapObject* createAttackAnimation(ActorObject* owner, int layer, const std::string& name,
                                           const std::string& skeletonFile, const std::string& skin, bool translucent);
  /// Seconds, without playing it.
  virtual float getAnimationDuration(MapObject* animation, const std::string& name, int direction);
  /// Plays it and removes the object one second after its end; its seconds.
  virtual float startAnimationAndRemove(MapObject* animation, const std::string& name, int direction);
};

}  // namespace vorrak

#endif

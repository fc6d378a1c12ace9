/*
 * Supplies the default answers to what casts ask of the rest of the battle. Whether actions are
 * hidden is asked of the unit visuals' services, calls on interactable objects are passed on
 * unless the object is null, and animations come from AttackAnimation. The animation methods take
 * a plain MapObject, so they cast it back and answer 0 seconds for an object of another kind.
 */
#include "abilities/AbilityServices.h"

#include "battle/scripting/InteractableObject.h"
#include "units/AttackAnimation.h"
#include "units/UnitViewServices.h"

namespace vorrak {

bool AbilityServices::isActionHidden() { return UnitViewServices::get().isActionHidden(); }

void AbilityServices::retainInteractable(InteractableObject* object) {
  if (object) object->retain();
}

void AbilityServices::releaseInteractable(InteractableObject* object) {
  if (object) object->release();
}

void AbilityServices::makeDisappear(InteractableObject* object) {
  if (object) object->disappear();
}

MapObject* AbilityServices::createAttackAnimation(ActorObject* owner, int layer, const std::string& name,
                                                  const std::string& skeletonFile, const std::string& skin,
                                                  bool translucent) {
  return AttackAnimation::create(owner, layer, name, skeletonFile, skin, translucent ? 1 : 0);
}

float AbilityServices::getAnimationDuration(MapObject* animation, const std::string& name, int direction) {
  auto* attack = dynamic_cast<AttackAnimation*>(animation);
  return attack ? attack->getAnimationDuration(name, direction) : 0.0f;
}

// After a failed cast the 0 also means that nothing was started and this call will not remove the
// object.
float AbilityServices::startAnimationAndRemove(MapObject* animation, const std::string& name, int direction) {
  auto* attack = dynamic_cast<AttackAnimation*>(animation);
  return attack ? attack->startAnimationAndRemove(name, direction) : 0.0f;
}

}  // namespace vorrak

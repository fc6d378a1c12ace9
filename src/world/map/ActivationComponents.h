#ifndef VORRAK_MAP_ACTIVATIONCOMPONENTS_H
#define VORRAK_MAP_ACTIVATIONCOMPONENTS_H

#include "battle/scripting/InteractableObjectActivationComponent.h"

namespace vorrak {

/// Activation way 1: a unit of a human player that ends its move on the object's area activates
/// it; walking through activates nothing.
class MoveActivationComponent : public InteractableObjectActivationComponent {
 public:
  /// Autoreleased and enabled; null without an object. The object adds it.
  static MoveActivationComponent* create(InteractableObject* object);
  using InteractableObjectActivationComponent::InteractableObjectActivationComponent;

  const char* getComponentName() const override { return "move_activation_component"; }
  void onUnitEntered(Unit* unit) override {}
  /// The object activates with way 1, unless the unit's player is a computer.
  void onUnitMayUseChanged(Unit* unit) override;
};

/// Activation way 4: a unit of any side that steps onto the area is stopped there (task 61), and
/// the object activates when that unit's move ends.
class TrapActivationComponent : public InteractableObjectActivationComponent {
 public:
  static TrapActivationComponent* create(InteractableObject* object);
  using InteractableObjectActivationComponent::InteractableObjectActivationComponent;

  const char* getComponentName() const override { return "trap_activation_component"; }
  void onUnitEntered(Unit* unit) override;
  void onUnitMayUseChanged(Unit* unit) override;
};

}  // namespace vorrak

#endif

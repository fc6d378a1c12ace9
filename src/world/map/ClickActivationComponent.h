#ifndef VORRAK_CORE_CLICKACTIVATIONCOMPONENT_H
#define VORRAK_CORE_CLICKACTIVATIONCOMPONENT_H

#include "battle/scripting/InteractableObjectActivationComponent.h"
#include "core/UiClock.h"

namespace vorrak {

class AnimatedSpineNode;
class NodeContainer;

/// Activation ways 2 and 3: the player taps the object. While the object can be activated it
/// shows a tap icon over it and announces itself to the map's input (217; 218 when it stops).
/// A tap more than 500 ms after the last accepted one activates the object with way 3.
class ClickActivationComponent : public InteractableObjectActivationComponent {
 public:
  /// Autoreleased and enabled; null without an object. The object adds it.
  static ClickActivationComponent* create(InteractableObject* object);
  using InteractableObjectActivationComponent::InteractableObjectActivationComponent;
  /// Releases the container and the icon.
  ~ClickActivationComponent() override;

  /// Shows the icon when the object is available, then registers and dispatches 217.
  void enable() override;
  /// Takes the icon away for good, dispatches 218 and unregisters.
  void disable() override;
  const char* getComponentName() const override { return "click_activation_component"; }
  void onUnitEntered(Unit* unit) override {}
  void onUnitMayUseChanged(Unit* unit) override {}
  /// Shows the icon and dispatches 217, or hides it and dispatches 218.
  void onAvailabilityChanged(bool available) override;

  /// The map's input calls it for a tap on the object; the clock is the UI's.
  virtual void onTap();
  /// Builds the icon (hidden) in a container on the map, once, or takes both away.
  virtual void setIndicatorPresent(bool present);
  /// Visible and looping "stand_idle"; nothing without an icon.
  virtual void showIndicator();
  virtual void hideIndicator();

  AnimatedSpineNode* getIndicator() const { return m_indicator; }
  NodeContainer* getContainer() const { return m_container; }

 private:
  void announce(int type);

  bool m_tapped = false;
  UiTimePoint m_lastTap;
  AnimatedSpineNode* m_indicator = nullptr;  ///< retained
  NodeContainer* m_container = nullptr;      ///< retained
};

}  // namespace vorrak

#endif

#ifndef VORRAK_BATTLE_SCRIPTING_INTERACTABLEOBJECTACTIVATIONCOMPONENT_H
#define VORRAK_BATTLE_SCRIPTING_INTERACTABLEOBJECTACTIVATIONCOMPONENT_H

#include "core/Component.h"
#include "core/IGameEventReceiver.h"

namespace vorrak {

class InteractableObject;
class Player;
class Unit;

/// The watching part of an interactable object's activation: it follows unit moves (messages 43
/// and 44), turn starts (141), global flags (229) and the object's state (220), works out
/// whether the human player may use the object, and tells its variant through three hooks.
class InteractableObjectActivationComponent : public Component, public IGameEventReceiver {
 public:
  /// The object is not retained.
  explicit InteractableObjectActivationComponent(InteractableObject* object) : m_object(object) {}
  ~InteractableObjectActivationComponent() override;

  using Component::init;
  /// Joins the object under getComponentName, id 0, and enables; false without an object.
  virtual bool init();
  /// Registers for the messages once; disable unregisters.
  void enable() override;
  void disable() override;
  virtual void registerEvents();
  virtual void unregisterEvents();
  void handleEvent(const Message& message) override;

  /// The name the object files the component under.
  virtual const char* getComponentName() const = 0;
  /// A unit stepped into the area and may use the object.
  virtual void onUnitEntered(Unit* unit) = 0;
  /// The result of the move-end test changed; the unit is the one whose move ended.
  virtual void onUnitMayUseChanged(Unit* unit) = 0;
  virtual void onAvailabilityChanged(bool available) {}

  InteractableObject* getObject() const { return m_object; }
  /// The last availability worked out.
  bool isAvailable() const { return m_available; }
  bool isUnitMayUse() const { return m_unitMayUse; }
  /// Whether one of the unit's tiles lies in the activation area (always without an area).
  bool isInArea(Unit* unit) const;

 private:
  void handleWatched(const Message& message);
  void refreshAvailability();
  bool computeAvailability();
  void runStepTest(Unit* unit);
  void runMoveEndTest(Unit* unit);

  InteractableObject* m_object;       ///< not retained
  Player* m_humanPlayer = nullptr;    ///< not retained; remembered once known
  bool m_unitMayUse = false;
  bool m_available = false;
};

}  // namespace vorrak

#endif

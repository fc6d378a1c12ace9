#ifndef VORRAK_SOUND_UNITSOUNDCOMPONENT_H
#define VORRAK_SOUND_UNITSOUNDCOMPONENT_H

#include <string>

#include "core/Component.h"
#include "core/IGameEventReceiver.h"

namespace vorrak {

class Unit;

/// The unit's voice ("sounds-and-vocals"): turns what happens to the unit into a trigger, looks
/// the trigger up in the definition's voice entries and asks the map to play the line at the
/// unit, in the sound pool "vocals" (message 183).
///
/// Triggers: 0 selected, 1 ordered to move, 2 move ended, 3 move ended after an interaction with
/// an enemy, 4 ability of kind 1 cast (keyed by its id), 5 hit, 6 fatal hit, 7 revived, 8 a kill
/// during its ability, 9 low mana after a mana ability or a refusal for mana, 10 low health after
/// someone else's ability that hit it, 11 other refusals.
class UnitSoundComponent : public Component, public IGameEventReceiver {
 public:
  /// Autoreleased; null when init fails.
  static UnitSoundComponent* create(GameObject* owner, int id, const char* name);
  ~UnitSoundComponent() override;

  /// Takes the owner as its unit when it is one, registers its tasks and enables itself.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Also listens to the messages 115, 125, 126, 66 and 67.
  void enable() override;
  void disable() override;
  void handleTask(const TaskData& task) override;
  void handleEvent(const Message& message) override;
  virtual void registerTaskHandlers();

  /// False, playing nothing, while the sound option is off, actions are hidden or notifications
  /// show; otherwise plays now, or after the delay on the unit's representation, and is true.
  bool tryToPlaySoundByTriggerDelayed(int trigger, const std::string& key, float delay);
  /// The entry of the trigger and key, else of the trigger without key (one drawn from the
  /// global generator when several match); false when none has a sound or sound is off.
  bool tryToPlaySoundByTrigger(int trigger, const std::string& key);
  /// Counts the seconds down unless a cooldown runs already.
  void startCooldown(float seconds);
  /// Counts the cooldown down.
  void update(float dt) override;

  Unit* getUnit() const { return m_unit; }
  bool hasInteraction() const { return m_interaction; }
  bool hasHit() const { return m_hit; }
  bool hasKill() const { return m_kill; }
  float getCooldown() const { return m_cooldown; }

 private:
  void onAbilityEnded(const Message& message);
  void onAbilityRefused(const Message& message);

  Unit* m_unit = nullptr;  ///< not retained
  bool m_interaction = false;
  bool m_hit = false;
  bool m_kill = false;
  float m_cooldown = 0.0f;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_UNITS_UNITEFFECTCOMPONENT_H
#define VORRAK_UNITS_UNITEFFECTCOMPONENT_H

#include <string>

#include "core/Component.h"

namespace gx {
class GxNode;
}

namespace vorrak {

class Unit;

/// Plays short effects on its unit when asked: the particle effects of abilities (task 126,
/// with the effect kind as the first value) and a potion's restore flash (task 128). Each effect
/// stands at the unit's tile in a container of its own and removes itself when it is over; the
/// component keeps nothing but its unit.
///
/// Kinds: 1 and 12 divine, 2 shadow, 3 fire, 4 frost, 5 storm, 6 electric, 7 arcane, 8 poison,
/// 9 blood, 10 corrosive, 11 ice thawing, 13 demonic; any other plays nothing.
class UnitEffectComponent : public Component {
 public:
  /// Autoreleased; null unless the owner is a unit.
  static UnitEffectComponent* create(GameObject* owner, int id, const char* name);

  /// Fails for an owner that is no unit; registers for the tasks 126 and 128.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Task 126 is dropped during a replay; task 128 always plays.
  void handleTask(const TaskData& task) override;

  /// Nothing while actions are hidden or the unit is hidden, or without the unit's visual, map
  /// or the kind's frames.
  void playVisualEffect(int kind);
  /// The priest's "impact_heal" in the skin on the unit's body, with its sound; a visual that is
  /// no skeleton only gets the sound.
  void playRestoreEffect(const std::string& skinName);
  /// "health" for resource 0, "mana" for resource 2, else empty.
  static std::string restoreSkinFor(int resourceKind);

  Unit* getUnit() const { return m_unit; }

 private:
  /// Puts the node into a new container at the unit's tile, scaled against the visual's scale,
  /// and lets the container go after `lifetime` seconds.
  void showOnMap(gx::GxNode* node, float lifetime);
  void dispatchSound(const char* soundName);

  Unit* m_unit = nullptr;  ///< not retained
};

}  // namespace vorrak

#endif

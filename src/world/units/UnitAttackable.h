#ifndef VORRAK_UNITS_UNITATTACKABLE_H
#define VORRAK_UNITS_UNITATTACKABLE_H

#include <vector>

#include "abilities/AbstractAttackable.h"

namespace gx {
class GxAnimation;
class GxCallFunc;
}  // namespace gx

namespace zqutil {
class HapticsPlayer;
}

namespace vorrak {

class HexMap;

/// A battle unit's attackable part: its hit takes no time and shows nothing; it keeps the four
/// explosion and gunshot frame animations and the current map.
class UnitAttackable : public AbstractAttackable {
 public:
  /// Autoreleased; null unless the owner is a unit.
  static UnitAttackable* create(GameObject* owner, int id, const char* name);
  ~UnitAttackable() override;

  /// Releases the animations, the pending callback and the map.
  void dispose() override;
  /// Retains the current map and builds the animations.
  void onInit() override;
  float playAttack(Unit* attacker, Unit* defender, bool visible, int unused, bool defenderAlive) override {
    return 0.0f;
  }
  void onHitShown(Unit* attacker, Unit* defender, bool defenderAlive) override {}
  /// Stops and drops the haptic effect.
  void onAttackEnded() override;
  /// Runs and drops the pending callback, then stops the haptic effect.
  void onFinishRequested(const TaskData& task) override;

  /// "Explosion3", "Explosion5", "Explosion6", "Gunshot", each of the frames the cache has.
  const std::vector<gx::GxAnimation*>& getAnimations() const { return m_animations; }
  HexMap* getMap() const { return m_map; }

 private:
  std::vector<gx::GxAnimation*> m_animations;   ///< retained
  HexMap* m_map = nullptr;                       ///< retained
  gx::GxCallFunc* m_pendingCallback = nullptr;   ///< retained
  zqutil::HapticsPlayer* m_haptics = nullptr;    ///< retained
};

}  // namespace vorrak

#endif

#ifndef VORRAK_CORE_DEATHSOUND_H
#define VORRAK_CORE_DEATHSOUND_H

#include "core/Component.h"

namespace vorrak {

/// Plays the sound named by the owner's "death.sound" when it is killed or dies (tasks 55 and
/// 18), unless "animation.speed" is 0.
class DeathSound : public Component {
 public:
  /// Autoreleased; null without an owner.
  static DeathSound* create(GameObject* owner, int id, const char* name);
  bool init(GameObject* owner, int id, const char* name) override;
  void handleTask(const TaskData& task) override;

 private:
  GameObject* m_owner = nullptr;  ///< not retained
};

}  // namespace vorrak

#endif

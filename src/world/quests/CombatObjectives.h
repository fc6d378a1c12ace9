#ifndef VORRAK_QUESTS_COMBATOBJECTIVES_H
#define VORRAK_QUESTS_COMBATOBJECTIVES_H

#include <cstdint>
#include <memory>
#include <string>

#include "quests/Objective.h"
#include "quests/ObjectiveTrackerPlayerTurn.h"

namespace vorrak {

/// An ability dealt damage or healing ("hit"); selectors, ability id and kind sets.
class ObjectiveHitTarget : public Objective {
 public:
  static constexpr const char* kTag = "hit";
  /// Bits of the effect set ("type").
  enum : int32_t { kEffectDamage = 1, kEffectRegeneration = 2 };
  /// Bits of the hit set ("hitttype").
  enum : int32_t { kHitPlain = 1, kHitCritical = 2, kHitProc = 4 };

  /// False when the "hitttype" word is not one of the table; an unknown "type" is kept and the
  /// objective then never completes.
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 1.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;

  const std::string& getAbility() const { return m_ability; }
  const std::string& getCaster() const { return m_caster; }
  const std::string& getTargetSelector() const { return m_target; }
  int32_t getEffectKinds() const { return m_effectKinds; }
  int32_t getHitKinds() const { return m_hitKinds; }

 private:
  std::string m_ability;
  std::string m_caster;
  std::string m_target;
  int32_t m_effectKinds = -1;  ///< -1: every kind
  int32_t m_hitKinds = -1;
};

/// Hears 130 and 131 from its construction on; latches complete on the first matching message.
class ObjectiveHitTargetTracker : public ObjectiveTrackerPlayerTurn {
 public:
  ObjectiveHitTargetTracker(ObjectiveHitTarget* objective, QuestTracker* questTracker);
  void checkCondition() override {}
  void handleEvent(const Message& message) override;

 private:
  ObjectiveHitTarget* m_hit;
};

}  // namespace vorrak

#endif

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

/// An ability was cast ("casting"); selectors, ability id and one cast kind.
class ObjectiveCastingAbility : public Objective {
 public:
  static constexpr const char* kTag = "casting";
  /// Bits of the cast set ("type"): one shifted by the cast kind, or channelling.
  enum : int32_t { kCastPlain = 2, kCastProc = 8, kCastChanneling = 16 };

  /// False unless "type" is one of the three words: "all" and no word are refused too.
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 1.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;

  const std::string& getAbility() const { return m_ability; }
  const std::string& getCaster() const { return m_caster; }
  const std::string& getTargetSelector() const { return m_target; }
  int32_t getCastKinds() const { return m_castKinds; }

 private:
  std::string m_ability;
  std::string m_caster;
  std::string m_target;
  int32_t m_castKinds = 0;
};

/// Hears 125 from its construction on; latches complete on the first matching cast.
class ObjectiveCastingAbilityTracker : public ObjectiveTrackerPlayerTurn {
 public:
  ObjectiveCastingAbilityTracker(ObjectiveCastingAbility* objective, QuestTracker* questTracker);
  void checkCondition() override {}
  void handleEvent(const Message& message) override;

 private:
  ObjectiveCastingAbility* m_casting;
};

/// A buff was put on a unit ("buffed"); selectors, buff id and polarity set.
class ObjectiveBuffedTarget : public Objective {
 public:
  static constexpr const char* kTag = "buffed";
  /// Bits of the polarity set ("type"): one shifted by the buff's polarity.
  enum : int32_t { kBuffNeutral = 1, kBuffPositive = 2, kBuffNegative = 4 };

  /// False when the "type" word is not one of the table.
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 1.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;

  const std::string& getBuff() const { return m_buff; }
  const std::string& getCaster() const { return m_caster; }
  const std::string& getTargetSelector() const { return m_target; }
  int32_t getPolarities() const { return m_polarities; }

 private:
  std::string m_buff;
  std::string m_caster;
  std::string m_target;
  int32_t m_polarities = -1;  ///< -1: every polarity
};

/// Hears 132 from its construction on; latches complete on the first matching buff.
class ObjectiveBuffedTargetTracker : public ObjectiveTrackerPlayerTurn {
 public:
  ObjectiveBuffedTargetTracker(ObjectiveBuffedTarget* objective, QuestTracker* questTracker);
  void checkCondition() override {}
  void handleEvent(const Message& message) override;

 private:
  ObjectiveBuffedTarget* m_buffed;
};

}  // namespace vorrak

#endif

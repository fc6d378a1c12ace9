#ifndef VORRAK_QUESTS_COMBATOBJECTIVES_H
#define VORRAK_QUESTS_COMBATOBJECTIVES_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "quests/Objective.h"
#include "quests/ObjectiveTrackerPlayerTurn.h"

namespace vorrak {

class GameScene;

/// Units killed ("kill"): a number of kills, at most some left, or at most a fraction left.
class ObjectiveKillEnemies : public Objective {
 public:
  static constexpr const char* kTag = "kill";
  enum CountMode : int32_t { kCountKills = 1, kCountFraction = 2, kCountLeft = 3 };

  /// The last counting attribute read sets the mode: "percent" over "left" over "amount".
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return static_cast<float>(m_amount); }
  std::string getIconName() const override { return "res_building.png"; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;

  /// "name" with its spawned units when given, else "unique-id" alone.
  const std::string& getSelector() const { return m_name.empty() ? m_uniqueId : m_name; }
  bool includesChildren() const { return !m_name.empty() && m_includeChildren; }
  int32_t getAmountToKill() const { return m_amount; }
  int32_t getLeft() const { return m_left; }
  float getPercent() const { return m_percent; }
  bool isReverse() const { return m_reverse; }
  int32_t getCountMode() const { return m_countMode; }

 private:
  std::string m_uniqueId;
  int32_t m_amount = -1;  ///< -1: every matching unit
  int32_t m_left = -1;
  float m_percent = -1.0f;
  bool m_includeChildren = false;
  bool m_reverse = false;
  std::string m_name;
  int32_t m_countMode = kCountKills;
};

/// Counts the battle scene's dead against its total at every death and human turn start; its
/// state follows the counts, so it can fall back to incomplete.
class ObjectiveKillEnemiesTracker : public ObjectiveTracker, public IGameEventReceiver {
 public:
  ObjectiveKillEnemiesTracker(ObjectiveKillEnemies* objective, QuestTracker* questTracker)
      : ObjectiveTracker(objective, questTracker), m_kill(objective) {}
  ~ObjectiveKillEnemiesTracker() override;

  /// Under the battle scene: notes the dead so far and registers for 65 and 141.
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;
  /// (kills, total), or (left, total) when reversed; (0, 0) without the battle scene.
  std::pair<int32_t, int32_t> getProgress() const override;
  void save(DataChunkOutputStream& out) const override;
  bool load(DataChunkInputStream& in) override;

 private:
  GameScene* getScene() const;
  /// (kills, total) by the objective's counting.
  std::pair<int32_t, int32_t> count(GameScene* scene) const;

  ObjectiveKillEnemies* m_kill;
  int32_t m_killsAtStart = 0;
};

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

#ifndef VORRAK_QUESTS_UNITRESULTS_H
#define VORRAK_QUESTS_UNITRESULTS_H

#include <string>

#include "quests/Result.h"

namespace vorrak {

// Results that change the units of a running battle. They name units by the name the level gave
// them when they were spawned; the world map ignores them.

/// Spawns one of the level's spawn pools.
class ResultSpawnPool : public Result {
 public:
  static constexpr const char* kTag = "spawn-pool";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_poolId + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_poolId;
};

/// Spawns a spawn list at x and y, or else at a named position of the level (its first word).
class ResultSpawnList : public Result {
 public:
  static constexpr const char* kTag = "spawn-list";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  /// A named position the running map lacks leaves the stored coordinates.
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_listId;
  int m_x = 0;
  int m_y = 0;
  std::string m_positionName;
  std::string m_faction;
  std::string m_groupName;
};

/// The AI behaviour of the units of a name: "idle", "normal" or "aggressive", exactly.
class ResultSetAiState : public Result {
 public:
  static constexpr const char* kTag = "set-aistate";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_unitName;
  int m_state = 0;
};

/// Moves the units of a name to another side; the player is told unless "notifyPlayer" says no.
class ResultSetFaction : public Result {
 public:
  static constexpr const char* kTag = "set-faction";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_unitName;
  std::string m_factionId;
  bool m_notifyPlayer = true;
};

/// Sets health, action points or mana of the living units of a name, to an amount or to a
/// percentage of their maximum. It changes the units itself, without the target.
class ResultSetUnitValue : public Result {
 public:
  static constexpr const char* kTag = "set-unit-value";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

  /// The value a percentage of the maximum gives: rounded half up; a positive percentage never
  /// leaves health at 0.
  static int percentOf(int resourceKind, int maximum, int percent);

 private:
  std::string m_unitName;
  int m_resourceKind = 0;
  int m_amount = 0;
  bool m_percentMode = false;
};

/// Switches invincibility of the units of a name; health stays above the percentage while on.
class ResultSwitchInvincibleState : public Result {
 public:
  static constexpr const char* kTag = "make-invincible";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_unitName;
  bool m_invincible = false;
  float m_percent = 0;
};

/// Withdraws the units of a name from the battle.
class ResultTacticalRetreat : public Result {
 public:
  static constexpr const char* kTag = "despawn";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_unitName;
  std::string m_animation;
};

/// A unit-state bit ("shackled", "silenced", "stunned", "frozen", any letter case) on or off
/// the party's units.
class ResultHeroState : public Result {
 public:
  bool initWithAttributes(const QuestAttributes& attributes) override;

 protected:
  unsigned m_stateBit = 0;
};

class ResultInflictStateOnHeroes : public ResultHeroState {
 public:
  static constexpr const char* kTag = "inflict-state-on-heroes";
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;
};

class ResultCureStateOfHeroes : public ResultHeroState {
 public:
  static constexpr const char* kTag = "cure-state-of-heroes";
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;
};

/// The units of a name show that they want to talk.
class ResultWantToTalk : public Result {
 public:
  static constexpr const char* kTag = "set-speech-bubble";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_unitName + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_unitName;
};

/// Selects the unit named by "id"; an empty name is kept as it is.
class ResultSelectUnit : public Result {
 public:
  static constexpr const char* kTag = "select-unit";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_unitName + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_unitName;
};

}  // namespace vorrak

#endif

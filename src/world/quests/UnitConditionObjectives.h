#ifndef VORRAK_QUESTS_UNITCONDITIONOBJECTIVES_H
#define VORRAK_QUESTS_UNITCONDITIONOBJECTIVES_H

#include <cstdint>
#include <memory>
#include <string>

#include "core/IGameEventReceiver.h"
#include "quests/Objective.h"
#include "quests/ObjectiveTrackerPlayerTurn.h"

namespace vorrak {

class GameScene;
class Player;

/// The battle scene's first seat (the side the objectives speak for); null without one.
Player* questFirstPlayer(GameScene* scene);

/// A named unit reached its health floor ("unit-would-die").
class ObjectiveUnitWouldDie : public Objective {
 public:
  static constexpr const char* kTag = "unit-would-die";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getName() const { return m_name; }

 private:
  std::string m_name;
};

/// Latches once a matching unit hit its floor; reports it now only when a computer unit fell in
/// a human turn that is not a replay, else at the next human turn start.
class ObjectiveUnitWouldDieTracker : public ObjectiveTrackerPlayerTurn {
 public:
  ObjectiveUnitWouldDieTracker(ObjectiveUnitWouldDie* objective, QuestTracker* questTracker)
      : ObjectiveTrackerPlayerTurn(objective, questTracker), m_wouldDie(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveUnitWouldDie* m_wouldDie;
  bool m_triggered = false;
};

/// The first player's units spent their action points ("no-ap").
class ObjectiveNoMoreAp : public Objective {
 public:
  static constexpr const char* kTag = "no-ap";
  enum Scope : int32_t { kAnyUnit = 0, kOneType = 1, kWholeGroup = 2 };
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getUnitId() const { return m_unitId; }
  int32_t getScope() const { return m_scope; }

 private:
  std::string m_unitId;
  int32_t m_scope = kAnyUnit;
};

/// Re-checks after every settled move and cast, in the first player's turn only.
class ObjectiveNoMoreApTracker : public ObjectiveTracker, public IGameEventReceiver {
 public:
  ObjectiveNoMoreApTracker(ObjectiveNoMoreAp* objective, QuestTracker* questTracker)
      : ObjectiveTracker(objective, questTracker), m_noAp(objective) {}
  ~ObjectiveNoMoreApTracker() override;
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveNoMoreAp* m_noAp;
};

/// A unit of the first player has less mana than a fraction of its maximum ("low-mana").
class ObjectiveLowMana : public Objective {
 public:
  static constexpr const char* kTag = "low-mana";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  float getPercent() const { return m_percent; }
  const std::string& getId() const { return m_id; }

 private:
  float m_percent = 0.0f;
  std::string m_id;
};

/// Re-checks at every resource change; incomplete outside the first player's turn.
class ObjectiveLowManaTracker : public ObjectiveTrackerPlayerTurn {
 public:
  ObjectiveLowManaTracker(ObjectiveLowMana* objective, QuestTracker* questTracker)
      : ObjectiveTrackerPlayerTurn(objective, questTracker), m_lowMana(objective) {}
  /// Hears 72 only: a held report waits for the next resource change.
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveLowMana* m_lowMana;
};

/// A named unit of any side has more health than a fraction of its maximum ("more-hp").
class ObjectiveMoreHealth : public Objective {
 public:
  static constexpr const char* kTag = "more-hp";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getName() const { return m_name; }
  float getPercent() const { return m_percent; }

 private:
  std::string m_name;
  float m_percent = 0.0f;
};

/// Re-checks at every resource change, over every unit each player had in the battle.
class ObjectiveMoreHealthTracker : public ObjectiveTrackerPlayerTurn {
 public:
  ObjectiveMoreHealthTracker(ObjectiveMoreHealth* objective, QuestTracker* questTracker)
      : ObjectiveTrackerPlayerTurn(objective, questTracker), m_moreHealth(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveMoreHealth* m_moreHealth;
};

}  // namespace vorrak

#endif

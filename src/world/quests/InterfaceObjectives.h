#ifndef VORRAK_QUESTS_INTERFACEOBJECTIVES_H
#define VORRAK_QUESTS_INTERFACEOBJECTIVES_H

#include <cstdint>
#include <memory>
#include <string>

#include "core/IGameEventReceiver.h"
#include "quests/HudElement.h"
#include "quests/Objective.h"
#include "quests/ObjectiveTrackerPlayerTurn.h"

namespace vorrak {

/// A tracker that hears the messages its kind names, from start on and with the battle scene only.
class BattleEventTracker : public ObjectiveTracker, public IGameEventReceiver {
 public:
  using ObjectiveTracker::ObjectiveTracker;
  ~BattleEventTracker() override;

 protected:
  /// Registers for each type when the target is the battle scene; false without it.
  bool listenInBattle(std::initializer_list<int> types, int priority = 0);
};

/// A named camera move ended ("camera-finish").
class ObjectiveCameraMoveFinished : public Objective {
 public:
  static constexpr const char* kTag = "camera-finish";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getName() const { return m_name; }

 private:
  std::string m_name;
};

/// Latches at the move's end; a move begun before a save counts as ended after loading.
class ObjectiveCameraMoveFinishedTracker : public BattleEventTracker {
 public:
  ObjectiveCameraMoveFinishedTracker(ObjectiveCameraMoveFinished* objective, QuestTracker* questTracker)
      : BattleEventTracker(objective, questTracker), m_camera(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;
  void save(DataChunkOutputStream& out) const override;
  bool load(DataChunkInputStream& in) override;

 private:
  ObjectiveCameraMoveFinished* m_camera;
  bool m_started = false;
  bool m_finished = false;
};

/// A number of rounds passed since the quest began ("wait").
class ObjectiveWaitRounds : public Objective {
 public:
  static constexpr const char* kTag = "wait";
  /// False without "rounds".
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return static_cast<float>(m_rounds); }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;

 private:
  int32_t m_rounds = 0;
};

/// Counts from the round it started in, checked at human turn starts after every other receiver.
class ObjectiveWaitRoundsTracker : public BattleEventTracker {
 public:
  using BattleEventTracker::BattleEventTracker;
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;
  void save(DataChunkOutputStream& out) const override;
  bool load(DataChunkInputStream& in) override;

 private:
  int32_t m_startRound = 0;
};

/// A global flag has a value ("check-globalkey").
class ObjectiveGlobalKey : public Objective {
 public:
  static constexpr const char* kTag = "check-globalkey";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return m_expected ? 0.0f : 1.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getKey() const { return m_key; }
  bool getExpected() const { return m_expected; }

 private:
  std::string m_key;
  bool m_expected = true;
};

class ObjectiveGlobalKeyTracker : public BattleEventTracker {
 public:
  ObjectiveGlobalKeyTracker(ObjectiveGlobalKey* objective, QuestTracker* questTracker)
      : BattleEventTracker(objective, questTracker), m_globalKey(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;
  /// (1, 1) or (0, 1) under the battle scene, else (0, 0).
  std::pair<int32_t, int32_t> getProgress() const override;

 private:
  ObjectiveGlobalKey* m_globalKey;
};

/// The player tapped a talking unit of a name ("unit-want-to-talk").
class ObjectiveUnitWantToTalk : public Objective {
 public:
  static constexpr const char* kTag = "unit-want-to-talk";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getName() const { return m_name; }

 private:
  std::string m_name;
};

class ObjectiveUnitWantToTalkTracker : public BattleEventTracker {
 public:
  ObjectiveUnitWantToTalkTracker(ObjectiveUnitWantToTalk* objective, QuestTracker* questTracker)
      : BattleEventTracker(objective, questTracker), m_talk(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveUnitWantToTalk* m_talk;
  std::string m_lastTalker;
};

/// The player used a HUD element ("hud-interaction").
class ObjectiveHudElementInteraction : public Objective {
 public:
  static constexpr const char* kTag = "hud-interaction";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getElementName() const { return m_element; }

 private:
  std::string m_element;
};

/// Follows the last element used; a name outside the HUD table never matches.
class ObjectiveHudElementInteractionTracker : public BattleEventTracker {
 public:
  ObjectiveHudElementInteractionTracker(ObjectiveHudElementInteraction* objective, QuestTracker* questTracker)
      : BattleEventTracker(objective, questTracker), m_hud(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveHudElementInteraction* m_hud;
  int32_t m_lastElement = kHudElementNone;
};

/// Loot of a kind appeared on the map ("item-drop").
class ObjectiveItemDrop : public Objective {
 public:
  static constexpr const char* kTag = "item-drop";
  /// False for an "element" outside the HUD table.
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  HudElement getElement() const { return m_element; }

 private:
  HudElement m_element = kHudElementNone;
};

/// Latches through the deferred report when matching loot is created.
class ObjectiveItemDropTracker : public ObjectiveTrackerPlayerTurn {
 public:
  ObjectiveItemDropTracker(ObjectiveItemDrop* objective, QuestTracker* questTracker)
      : ObjectiveTrackerPlayerTurn(objective, questTracker), m_itemDrop(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveItemDrop* m_itemDrop;
  int32_t m_lastDrop = kHudElementNone;
};

/// A unit of a definition id or name was selected ("unit-selected").
class ObjectiveUnitSelected : public Objective {
 public:
  static constexpr const char* kTag = "unit-selected";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getUnitId() const { return m_unitId; }

 private:
  std::string m_unitId;
};

/// Latches at the first matching selection.
class ObjectiveUnitSelectedTracker : public BattleEventTracker {
 public:
  ObjectiveUnitSelectedTracker(ObjectiveUnitSelected* objective, QuestTracker* questTracker)
      : BattleEventTracker(objective, questTracker), m_selected(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveUnitSelected* m_selected;
  std::string m_lastDefinitionId;
  std::string m_lastName;
};

}  // namespace vorrak

#endif

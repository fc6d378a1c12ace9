#ifndef VORRAK_QUESTS_WORLDMAPOBJECTIVES_H
#define VORRAK_QUESTS_WORLDMAPOBJECTIVES_H

#include <cstdint>
#include <memory>
#include <string>

#include "core/IGameEventReceiver.h"
#include "quests/Objective.h"

namespace vorrak {

class WorldMapQuestView;

/// A world-map tracker: it hears one message type from its start until it stops, and reads
/// the world map through its target.
class WorldMapEventTracker : public ObjectiveTracker, public IGameEventReceiver {
 public:
  using ObjectiveTracker::ObjectiveTracker;
  ~WorldMapEventTracker() override;

 protected:
  /// Keeps the target and registers for the type.
  void startListening(QuestResultTarget* target, int type);
  void onStop() override;
  /// The world map behind the target; null on any other screen.
  WorldMapQuestView* getWorldMap() const;
};

/// A map of a location has been won ("complete"). The world map shows the location's quest
/// marker while the quest runs unless "marker" is "false".
class ObjectiveCompleteMap : public Objective {
 public:
  static constexpr const char* kTag = "complete";
  /// False unless both "location" and "map" are given.
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override { return std::string(); }
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getLocationName() const { return m_location; }
  const std::string& getMapName() const { return m_map; }
  bool hasMarker() const { return m_marker; }

 private:
  std::string m_location;
  std::string m_map;
  bool m_marker = true;
};

/// Asks for the location's stamp at activate and at every recorded win (172).
class ObjectiveCompleteMapTracker : public WorldMapEventTracker {
 public:
  ObjectiveCompleteMapTracker(ObjectiveCompleteMap* objective, QuestTracker* questTracker)
      : WorldMapEventTracker(objective, questTracker), m_completeMap(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveCompleteMap* m_completeMap;
};

/// A number of world events or random encounters won from the quest's start on ("do-event").
class ObjectiveDoEvents : public Objective {
 public:
  static constexpr const char* kTag = "do-event";
  enum Kind : int { kEncounters = 1, kWorldEvents = 2 };
  /// False, with an assertion logged, for a "count" under 1.
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override { return std::string(); }
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  Kind getKind() const { return m_kind; }
  int32_t getCount() const { return m_count; }

 private:
  Kind m_kind = kWorldEvents;
  int32_t m_count = 0;
};

/// Counts from the world map's counter at its start; the saved baseline replaces that one.
class ObjectiveDoEventsTracker : public WorldMapEventTracker {
 public:
  ObjectiveDoEventsTracker(ObjectiveDoEvents* objective, QuestTracker* questTracker)
      : WorldMapEventTracker(objective, questTracker), m_doEvents(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;
  void save(DataChunkOutputStream& out) const override;
  bool load(DataChunkInputStream& in) override;
  int32_t getBaseline() const { return m_baseline; }

 private:
  /// The world map's counter of the objective's kind.
  bool readCounter(int32_t& counter) const;

  ObjectiveDoEvents* m_doEvents;
  int32_t m_baseline = 0;
};

/// The player touched a location that does not open ("location-clicked"); "event" stands for
/// any world event's location.
class ObjectiveLocationInteraction : public Objective {
 public:
  static constexpr const char* kTag = "location-clicked";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override { return std::string(); }
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getLocationName() const { return m_location; }
  /// True for the location's name.
  bool matches(const std::string& locationName) const;

 private:
  std::string m_location;
};

/// Latches at the first matching touch of a selected location.
class ObjectiveLockedLocationInteractionTracker : public WorldMapEventTracker {
 public:
  ObjectiveLockedLocationInteractionTracker(ObjectiveLocationInteraction* objective, QuestTracker* questTracker)
      : WorldMapEventTracker(objective, questTracker), m_interaction(objective) {}
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;
  /// One short: 1 once touched, else 0.
  void save(DataChunkOutputStream& out) const override;
  bool load(DataChunkInputStream& in) override;

 private:
  ObjectiveLocationInteraction* m_interaction;
  bool m_clicked = false;
};

/// The world map's input is free again after a camera move or a fade-in
/// ("worldmap-camera-finished").
class ObjectiveCameraFinished : public Objective {
 public:
  static constexpr const char* kTag = "worldmap-camera-finished";
  bool initWithAttributes(const QuestAttributes& attributes) override { return true; }
  float getAmount() const override { return 0.0f; }
  std::string describe() const override { return std::string(); }
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
};

/// Asks the world map whether it is still busy when its input is freed (157 with true).
class ObjectiveCameraFinishedTracker : public WorldMapEventTracker {
 public:
  using WorldMapEventTracker::WorldMapEventTracker;
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;
};

/// The player is at the highest level ("max-level-reached").
class ObjectiveMaxLevelReached : public Objective {
 public:
  static constexpr const char* kTag = "max-level-reached";
  bool initWithAttributes(const QuestAttributes& attributes) override { return true; }
  float getAmount() const override { return 0.0f; }
  std::string describe() const override { return std::string(); }
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
};

/// Latches at 181; nothing is saved, so after loading it waits for the next 181.
class ObjectiveMaxLevelReachedTracker : public WorldMapEventTracker {
 public:
  using WorldMapEventTracker::WorldMapEventTracker;
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  bool m_reached = false;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_QUESTS_POSITIONOBJECTIVES_H
#define VORRAK_QUESTS_POSITIONOBJECTIVES_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"
#include "quests/Objective.h"
#include "quests/ObjectiveTrackerPlayerTurn.h"

namespace vorrak {

/// A unit of the first player reaches an area around a tile ("move-to").
class ObjectiveMoveToPosition : public Objective {
 public:
  static constexpr const char* kTag = "move-to";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 1.0f; }
  std::string getIconName() const override { return "res_building.png"; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  Coordinate getPosition() const { return {m_x, m_y}; }
  /// "radius" plus one: the area reaches one tile further than the attribute says.
  int32_t getRange() const { return m_range; }
  bool needsHit() const { return m_hit; }

 private:
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_range = 1;
  bool m_hit = false;
};

/// Checks at every tile step; with "hit" only the end of a move counts, else passing through.
class ObjectiveMoveToPositionTracker : public ObjectiveTrackerPlayerTurn {
 public:
  ObjectiveMoveToPositionTracker(ObjectiveMoveToPosition* objective, QuestTracker* questTracker)
      : ObjectiveTrackerPlayerTurn(objective, questTracker), m_moveTo(objective) {}
  /// Builds the area and hears 43 only: a held report waits for the next check.
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;
  /// The area as int16 count and int32 pairs; loaded tiles join the area built at start.
  void save(DataChunkOutputStream& out) const override;
  bool load(DataChunkInputStream& in) override;
  const std::set<Coordinate>& getArea() const { return m_area; }

 private:
  ObjectiveMoveToPosition* m_moveTo;
  std::set<Coordinate> m_area;
  bool m_moving = false;
  bool m_reached = false;  ///< inside at some check since the last report
};

/// A tile, or a unit by name, comes into the first player's sight ("see").
class ObjectiveDiscoverEntity : public Objective {
 public:
  static constexpr const char* kTag = "see";
  /// False without both "x" and "y" and without "name".
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  /// Both -1 in name mode.
  Coordinate getPosition() const { return {m_x, m_y}; }
  const std::string& getName() const { return m_name; }
  bool needsHit() const { return m_hit; }

 private:
  int32_t m_x = -1;
  int32_t m_y = -1;
  std::string m_name;
  bool m_hit = false;
};

class ObjectiveDiscoverEntityTracker : public ObjectiveTrackerPlayerTurn {
 public:
  ObjectiveDiscoverEntityTracker(ObjectiveDiscoverEntity* objective, QuestTracker* questTracker)
      : ObjectiveTrackerPlayerTurn(objective, questTracker), m_see(objective) {}
  /// Hears 43, 45 and 29 only.
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveDiscoverEntity* m_see;
  bool m_moving = false;
  bool m_seen = false;
};

/// No unit stands on a tile ("tile-free").
class ObjectiveUnitOnTile : public Objective {
 public:
  static constexpr const char* kTag = "tile-free";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  Coordinate getPosition() const { return {m_x, m_y}; }

 private:
  int32_t m_x = 0;
  int32_t m_y = 0;
};

/// Looks at the running battle map at every tile step.
class ObjectiveUnitOnTileTracker : public ObjectiveTracker, public IGameEventReceiver {
 public:
  ObjectiveUnitOnTileTracker(ObjectiveUnitOnTile* objective, QuestTracker* questTracker)
      : ObjectiveTracker(objective, questTracker), m_tileFree(objective) {}
  ~ObjectiveUnitOnTileTracker() override;
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveUnitOnTile* m_tileFree;
};

/// A character unit stands within one tile of a target unit ("is-near").
class ObjectiveIsNear : public Objective {
 public:
  static constexpr const char* kTag = "is-near";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 0.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getTargetSelector() const { return m_target; }
  const std::string& getCharacter() const { return m_character; }
  bool needsAp() const { return m_needAp; }
  bool isReverse() const { return m_reverse; }

 private:
  std::string m_target;
  std::string m_character;
  bool m_needAp = false;
  bool m_reverse = false;
};

/// Checks at human turn starts and after moves of units not on a computer side.
class ObjectiveIsNearTracker : public ObjectiveTracker, public IGameEventReceiver {
 public:
  ObjectiveIsNearTracker(ObjectiveIsNear* objective, QuestTracker* questTracker)
      : ObjectiveTracker(objective, questTracker), m_isNear(objective) {}
  ~ObjectiveIsNearTracker() override;
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;

 private:
  ObjectiveIsNear* m_isNear;
};

}  // namespace vorrak

#endif

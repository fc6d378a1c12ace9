#ifndef VORRAK_QUESTS_WORLDMAPRESULTS_H
#define VORRAK_QUESTS_WORLDMAPRESULTS_H

#include <set>
#include <string>

#include "quests/Result.h"

namespace vorrak {

// Results of the world map's quests: they reveal, lock and override locations, place world
// events and switch their generation on. The battle ignores them.

/// Reveals a location, animated unless "anim" is exactly "false".
class ResultShowLocation : public Result {
 public:
  static constexpr const char* kTag = "show-location";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_locationName + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_locationName;
  bool m_animated = true;
};

class ResultLockLocation : public Result {
 public:
  static constexpr const char* kTag = "lock-location";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_locationName + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_locationName;
  std::string m_lockConversation;
};

/// What a location starts instead of its own map: once (mode 0) or until changed ("custom", 1).
class ResultOverrideLocation : public Result {
 public:
  static constexpr const char* kTag = "override-location";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return "NOT DEFINED"; }
  bool execute(QuestResultTarget* target) override;
  const std::string& getLocation() const { return m_location; }
  /// The location variant's map type; empty means "MAP_NORMAL".
  const std::string& getMap() const { return m_map; }
  /// 1 when the file gives none.
  int getDifficulty() const { return m_difficulty; }

 private:
  std::string m_location;
  std::string m_map;
  std::string m_overrideId;
  int m_mode = 0;
  int m_difficulty = 1;
};

/// A world event at a tile. "keys" is split at ";", so a single key needs one after it.
class ResultGenerateWorldEvent : public Result {
 public:
  static constexpr const char* kTag = "generate-event";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  int m_x = 0;
  int m_y = 0;
  std::string m_mapId;
  std::string m_questFile;
  std::string m_background;
  std::string m_foreground;
  std::string m_title;
  std::string m_description;
  std::string m_icon;
  std::set<std::string> m_keys;
};

class ResultStartGeneratingWorldevents : public Result {
 public:
  static constexpr const char* kTag = "enable-worldevent-spawning";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_subtitle + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_subtitle;
};

}  // namespace vorrak

#endif

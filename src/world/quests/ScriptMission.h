#ifndef VORRAK_QUESTS_SCRIPTMISSION_H
#define VORRAK_QUESTS_SCRIPTMISSION_H

#include <cstdint>
#include <map>
#include <string>

#include "base/GxObject.h"

namespace vorrak {

class DataChunk;
class DataChunkInputStream;
class DataChunkOutputStream;

/// The states of a mission; 0 is kept but never listed.
enum MissionState : int32_t { kMissionInactive = 0, kMissionRunning = 1, kMissionFailed = 2, kMissionDone = 3 };

/// A named goal of the battle, outside the quests.
class ScriptMission : public gx::GxObject {
 public:
  static ScriptMission* create();

  int32_t getId() const { return m_id; }
  void setId(int32_t id) { m_id = id; }
  int32_t getState() const { return m_state; }
  /// Stores it; any state but 0 is announced with message 31.
  void setState(int32_t state);
  bool isMandatory() const { return m_mandatory; }
  void setMandatory(bool mandatory) { m_mandatory = mandatory; }
  virtual std::string getName() const { return m_name; }
  void setName(const std::string& name) { m_name = name; }
  int32_t getValueA() const { return m_valueA; }
  int32_t getValueB() const { return m_valueB; }
  void setValues(int32_t valueA, int32_t valueB);

  /// id, state, the two values, mandatory (0 or 1) and the name.
  virtual void write(DataChunkOutputStream& out) const;
  virtual void read(DataChunkInputStream& in);

 private:
  int32_t m_id = -1;
  int32_t m_state = kMissionInactive;
  int32_t m_valueA = 0;
  int32_t m_valueB = 0;
  bool m_mandatory = false;
  std::string m_name;
};

/// The running battle's missions by id; saved with the battle as chunk 7.
class MissionManager : public gx::GxObject {
 public:
  /// Made on first use.
  static MissionManager* getInstance();
  /// Null when none was made.
  static MissionManager* existingInstance();
  static void purge();

  /// False, keeping the one present, when the id is taken; else retains and keeps it.
  bool addMission(ScriptMission* mission);
  /// A copy of the map, ascending ids.
  std::map<int32_t, ScriptMission*> getMissions() const { return m_missions; }
  /// Every mission in progress fails (the battle ended).
  void failRunningMissions();

  /// A new autoreleased chunk of type 7.
  DataChunk* save() const;
  /// Adds the chunk's missions to those present. A damaged chunk adds none, with one log line,
  /// and answers false.
  bool load(DataChunk* chunk);

  ~MissionManager() override;

 private:
  MissionManager() = default;

  std::map<int32_t, ScriptMission*> m_missions;  ///< retained
  int32_t m_reserved = -1;
};

}  // namespace vorrak

#endif

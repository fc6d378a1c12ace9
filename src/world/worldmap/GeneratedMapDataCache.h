#ifndef VORRAK_WORLDMAP_GENERATEDMAPDATACACHE_H
#define VORRAK_WORLDMAP_GENERATEDMAPDATACACHE_H

#include <functional>
#include <string>
#include <vector>

#include "worldmap/GeneratedMapData.h"

namespace vorrak {

struct GeneratedMapEntry;

/// The process-wide lists of generated map data: every row of the encounter and event tables
/// (encounter table first) and every group, with the lookups the world map makes in them.
class GeneratedMapDataCache {
 public:
  using Condition = std::function<bool(const GeneratedMapData::Handle&)>;

  /// Every row, in list order, that is offered (alone, or its group's current row) and meets
  /// the condition (all offered rows for an empty one).
  static std::vector<GeneratedMapData::Handle> findAll(const Condition& condition);
  /// The offered encounter with the id; null for 0 and when there is none.
  static GeneratedMapData::Handle getEncounterForID(int id);
  /// The offered event with the id; null for 0. When none has the id, "missing worldevent for
  /// given id!" is logged and the first offered event answers (null when there is none).
  static GeneratedMapData::Handle getEventForID(int id);
  /// One offered event drawn with the global generator; null, with "missing all worldevents!"
  /// logged, when there is none.
  static GeneratedMapData::Handle getRandomEvent();
  /// The group of that kind and name, or null.
  static GeneratedMapDataGroup::Handle findGroup(int kind, const std::string& name);
  /// Moves the group's index on, never past its last row, and hands the progress of every
  /// group to the profile for its next save. Nothing for an unknown group or one without rows.
  static void advanceGroup(const std::string& name, int kind);

  /// Reads one table's text: kind 1 (encounters) or 2 (events), rows numbered from 1. The
  /// table name goes into log lines.
  static void readTable(const std::string& text, int kind, const std::string& tableName);
  /// Reads both table files when the row list is empty; see GeneratedMapData::loadTables.
  static bool loadTables();

  /// Takes over saved progress: a group of the same kind and name gets the stored index (and
  /// keeps its rows), a group the entries lack goes back to its first row, and an entry
  /// without a group becomes a group without rows, which the tables may fill later.
  static void restoreGroups(const std::vector<GeneratedMapEntry>& entries);
  /// The progress of every group, in list order, as the user save keeps it.
  static std::vector<GeneratedMapEntry> storeGroups();

  static const std::vector<GeneratedMapData::Handle>& getAll();
  static const std::vector<GeneratedMapDataGroup::Handle>& getGroups();
  /// Empties both lists (a new resource folder, tests).
  static void clear();

 private:
  static bool isOffered(const GeneratedMapData& data);
};

}  // namespace vorrak

#endif

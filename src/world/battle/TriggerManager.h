#ifndef VORRAK_BATTLE_TRIGGERMANAGER_H
#define VORRAK_BATTLE_TRIGGERMANAGER_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/GxObject.h"

namespace vorrak {

class DataChunk;

/// One record of the trigger list as a battle save carries it.
struct TriggerRecord {
  int32_t firstValue = 0;
  int32_t secondValue = 0;
  int32_t parameters[5] = {0, 0, 0, 0, 0};
  std::string firstName;
  std::string secondName;
  bool firstFlag = false;
  bool secondFlag = false;
};

/// The process-wide trigger list a battle save carries as chunk 8. The running game adds no
/// record, so the battle's own saves hold an empty list; a restored save keeps what it held.
class TriggerManager : public gx::GxObject {
 public:
  /// Made on first use.
  static TriggerManager* getInstance();
  static void purge();

  void clear() { m_records.clear(); }
  const std::vector<TriggerRecord>& getRecords() const { return m_records; }

  /// A new autoreleased chunk of type 8.
  DataChunk* toDataChunk() const;
  /// Replaces the records with the chunk's; a count below 1 gives none. False, with one log
  /// line and the list empty, when the chunk is damaged.
  bool fromDataChunk(DataChunk* chunk);
  /// The records of a chunk; false with `problem` set when it is cut short or its count does
  /// not fit in what remains.
  static bool readRecords(DataChunk* chunk, std::vector<TriggerRecord>& records, std::string* problem);

 private:
  std::vector<TriggerRecord> m_records;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_DATA_SAVESET_H
#define VORRAK_DATA_SAVESET_H

#include <string>
#include <vector>

#include "core/DataChunk.h"

namespace vorrak {

/// Save files that belong together, written as one: either every file gets its new record,
/// or the files written before a failure are put back as they were, backups included.
class SaveSet {
 public:
  /// The files are written through the writer; an empty one is the container's durable write.
  explicit SaveSet(DataChunk::FileWriter writer = {}) : m_writer(std::move(writer)) {}

  /// The record is not retained: write the set before the pool drains. Null is skipped.
  void add(const std::string& path, DataChunk* record);
  /// Writes the records in the order added; false, with one log line, when one failed.
  bool write();

 private:
  struct Entry {
    std::string path;
    DataChunk* record;
  };
  /// A file as it was before the set was written.
  struct Previous {
    bool exists = false;
    std::string bytes;
  };

  static Previous readPrevious(const std::string& path);
  bool save(const Entry& entry) const;
  /// Puts the file back: its old bytes, or no file.
  bool restore(const std::string& path, const Previous& previous) const;

  DataChunk::FileWriter m_writer;
  std::vector<Entry> m_entries;
};

}  // namespace vorrak

#endif

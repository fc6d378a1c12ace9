#ifndef VORRAK_CORE_DATACHUNKSET_H
#define VORRAK_CORE_DATACHUNKSET_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/DataChunk.h"

namespace vorrak {

/// Save files written together as one set (the profile and the roster, say). Every root written
/// through the set carries a small record with the set's generation and the names of its
/// members; each file holds the generation the whole set last reached until its new one is in
/// place, the other copy being its ".bak". DataChunk::loadFromFile answers, for any member, the
/// newest generation that every member still holds, so a save cut short anywhere (a kill, a
/// full disk) loads as the last complete one, and the files of one save always go together.
class DataChunkSet {
 public:
  /// `members` are file names inside `folder` (which ends without "/"); `writer` as for
  /// DataChunk::saveToFile.
  DataChunkSet(std::string folder, std::vector<std::string> members, DataChunk::FileWriter writer = {});

  /// Writes the records (member name, root) in the order given; the roots are not changed.
  /// Given every member, the set moves to a new generation; given some, they replace their
  /// files within the current one (the others did not change). False, with one log line, when
  /// a file could not be written: the set then still loads as its last complete save.
  bool write(const std::vector<std::pair<std::string, DataChunk*>>& records);

  /// For DataChunk::loadFromFile: given the valid roots of a file and of its ".bak" (either
  /// may be null), the one to load, retained by neither. Files that belong to no set keep the
  /// file first and the ".bak" second.
  static DataChunk* choose(const std::string& path, DataChunk* file, DataChunk* backup);

  /// The generation a root carries; 0 for a root written outside any set.
  static int64_t generationOf(const DataChunk* root);

  /// Reads a file of a set, or its ".bak", whole; false when it cannot be read. Loading one
  /// member reads the others for their generations: a copy unchanged on disk since this
  /// process last read it here is not read again.
  static bool readMember(const std::string& path, std::string& bytes);
  /// Drops what readMember kept of a file that turned out to belong to no set.
  static void forgetMember(const std::string& path);

 private:
  std::string pathOf(const std::string& name) const { return m_folder + "/" + name; }
  bool writeMember(const std::string& name, DataChunk* root, int64_t generation, int64_t complete) const;

  std::string m_folder;
  std::vector<std::string> m_members;
  DataChunk::FileWriter m_writer;
};

}  // namespace vorrak

#endif

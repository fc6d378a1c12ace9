#ifndef VORRAK_CORE_DATACHUNK_H
#define VORRAK_CORE_DATACHUNK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/GxObject.h"
#include "core/ChunkTypes.h"
#include "core/DataChunkStreams.h"

namespace vorrak {

/// One node of a saved tree: a type id (ChunkTypes.h), a version of its payload layout, a
/// payload of big-endian typed values and an ordered list of child chunks. A saved object
/// writes one chunk of its own and appends the chunks of the objects it owns as children:
///
///     DataChunk* chunk = DataChunk::create(kGlobalKeysChunk, 0);
///     chunk->getOutputStream()->writeInt(count);
///     chunk->addChild(child->save());
///     DataChunk::saveToFile(chunk, path);
///
/// Conventions of the record writers: a boolean is a writeShort of 0 or 1, read back as
/// non-zero; a list is its count and then its items; readers gate later-added fields on
/// getVersion().
///
/// A record is stored as: flags, type, version (2 bytes each), body length L (4 bytes), the
/// body, then the CRC of the stored body (4 bytes), all header integers little-endian. The
/// body is "CONT", the payload length (4), the payload, "CHLD", the child count (2) and the
/// child records; with flags bit 0 it is stored zlib-compressed. A save file is "ZQSV" and one
/// root record, with nothing after it.
class DataChunk : public gx::GxObject {
 public:
  using Children = std::vector<DataChunk*>;

  /// A new autoreleased chunk with no flags, an empty payload and no children.
  static DataChunk* create(uint16_t type, uint16_t version);
  ~DataChunk() override;

  uint16_t getType() const { return m_type; }
  uint16_t getVersion() const { return m_version; }
  uint16_t getFlags() const { return m_flags; }
  /// Sets or clears flags bit 0: the body is stored compressed.
  void setCompressed(bool compressed);
  bool isCompressed() const { return (m_flags & kCompressedFlag) != 0; }

  /// A new autoreleased stream appending to the payload.
  DataChunkOutputStream* getOutputStream();
  /// A new autoreleased stream reading the payload from its first byte.
  DataChunkInputStream* getInputStream();
  /// A copy of every payload byte.
  std::string getPayload() const;
  /// Replaces the payload with the text's bytes; later writes append after them.
  void setPayload(const std::string& text);

  /// Appends and retains the chunk; null is ignored.
  void addChild(DataChunk* child);
  template <typename Iterator>
  void addChildren(Iterator first, Iterator last) {
    for (; first != last; ++first) addChild(*first);
  }
  /// The first child of that type, or null.
  DataChunk* getChild(uint16_t type) const;
  /// Every child of that type, in list order.
  Children getChildren(uint16_t type) const;
  Children::const_iterator childrenBegin() const { return m_children.begin(); }
  Children::const_iterator childrenEnd() const { return m_children.end(); }
  size_t getChildCount() const { return m_children.size(); }

  /// Appends the record of the chunk and its descendants to the sink and flushes it. False,
  /// with one log line, when the tree cannot be stored (a chunk with more than 65,535
  /// children, a tree deeper than kMaxDepth, a body past 4 GiB) or the sink fails; nothing
  /// is written then. A body that fails to compress is stored plain and loses flags bit 0.
  static bool write(DataChunk* chunk, std::ostream& sink);
  /// A new autoreleased tree read from the source's position, or null, with one log line,
  /// when the record is cut short, fails its CRC or lacks "CONT" or "CHLD". A damaged child
  /// whose record is still framed is skipped. Reading stops right after the record.
  static DataChunk* read(std::istream& source);
  /// The root of a whole save file held in memory, or null unless it is the magic followed by
  /// exactly one well-formed record; `reason` receives why not.
  static DataChunk* parseFile(const void* data, size_t size, std::string* reason = nullptr);

  /// Writes a whole file in place of another; either the new bytes end up at the path or the
  /// old file stays untouched.
  using FileWriter = std::function<bool(const std::string& path, const void* data, size_t size)>;

  /// Saves the tree to a file: creates the folders of the path, writes a temporary file and
  /// syncs it, keeps the previous file as path + ".bak" when it is valid, and renames the new
  /// file into place. False, with the file as it was, when the save failed; the ".bak" is as it
  /// was too unless only the final rename failed.
  static bool saveToFile(DataChunk* chunk, const std::string& path);
  /// The same through another writer (tests interrupt saves with it): the new file, then the
  /// previous valid one as the ".bak", each written whole; false, with both as they were, when
  /// the new file could not be written. An empty writer is the default save.
  static bool saveToFile(DataChunk* chunk, const std::string& path, const FileWriter& writer);
  /// The root of the file, or of its ".bak" copy (logged) when the file is missing, cut short
  /// or damaged; null when neither is valid. For a member of a DataChunkSet, the copy of the
  /// set's last complete save. A copy that is there but does not read is kept aside
  /// (keepDamagedAside), with one log line for the whole load.
  static DataChunk* loadFromFile(const std::string& path);
  /// Moves a damaged file to path + ".damaged", replacing an older one, so that no later save
  /// writes over it and nobody takes it for a save again. The place it went, or "" when it could
  /// not be moved (errno tells why).
  static std::string keepDamagedAside(const std::string& path);
  /// The root of exactly this file, or null unless it is valid.
  static DataChunk* readFile(const std::string& path);
  /// True when the file opens and starts with the magic (a quick probe; readFile checks more).
  static bool isChunkFile(const std::string& path);
  /// True when the file or its ".bak" copy passes isChunkFile.
  static bool fileExists(const std::string& path);
  /// Removes the file and its ".bak" copy; missing files are no error.
  static void deleteFile(const std::string& path);
  /// Moves a valid file to path + ".bak", replacing the older copy; an invalid or missing
  /// file stays where it is and the old ".bak" is kept. True when the file was moved.
  static bool backupFile(const std::string& path);

  static constexpr uint16_t kCompressedFlag = 1;
  /// Deepest nesting written or read; real trees stay below ten levels.
  static constexpr int kMaxDepth = 64;
  static constexpr size_t kMaxChildren = 65535;
  /// Most bytes the compressed bodies of one tree may inflate to, all together.
  static constexpr uint64_t kMaxInflatedTotal = 64u << 20;

 private:
  DataChunk(uint16_t type, uint16_t version);

  friend class DataChunkCodec;

  uint16_t m_flags = 0;
  uint16_t m_type;
  uint16_t m_version;
  std::stringbuf m_payload;
  Children m_children;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_CORE_DATACHUNKCODEC_H
#define VORRAK_CORE_DATACHUNKCODEC_H

// Inside the save container: record encoding and decoding shared by the chunk and file code.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/DataChunk.h"

namespace vorrak {

// Record encoding and decoding; a friend, so the chunk's header needs no public setters.
class DataChunkCodec {
 public:
  /// Appends the record to `out`; false (with `reason`) when the tree cannot be stored.
  static bool append(DataChunk* chunk, std::string& out, int depth, std::string& reason);

  enum class Result { Ok, Damaged, Unframed };
  struct ReadState {
    uint64_t inflateBudget = DataChunk::kMaxInflatedTotal;
    int skippedChildren = 0;
    std::string reason;
  };
  /// Reads one record at `data`. Unframed: the record runs past `size`, so nothing after it can
  /// be read either. Damaged: framed, `used` says where it ends, but its content is refused.
  /// Ok: `chunk` holds a new tree the caller owns.
  static Result parse(const unsigned char* data, size_t size, int depth, ReadState& state, size_t& used,
                      DataChunk*& chunk);
  /// A whole save file: the magic and exactly one record. A new tree the caller owns, or null
  /// with `reason` set.
  static DataChunk* parseFile(const void* data, size_t size, std::string& reason);

 private:
  static Result parseBody(const unsigned char* body, size_t size, uint16_t flags, uint16_t type, uint16_t version,
                          int depth, ReadState& state, DataChunk*& chunk);
  static Result fail(ReadState& state, Result result, const char* reason) {
    if (state.reason.empty()) state.reason = reason;
    return result;
  }
};

}  // namespace vorrak

#endif

// The action recorder's part of a battle save (chunk 6) read through the recorder's own restore.
// The input: two bytes (little-endian) giving the payload's length, the payload, then any number
// of unit snapshots, each two length bytes and a payload. A chunk the recorder accepts must save
// and read back to the same chunk.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "battle/ActionRecorder.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"

namespace {

/// The next length-prefixed piece of the input; cut short at its end.
std::string takePiece(const uint8_t* data, size_t size, size_t& at) {
  if (at + 2 > size) {
    at = size;
    return std::string();
  }
  const size_t length = static_cast<size_t>(data[at]) | (static_cast<size_t>(data[at + 1]) << 8);
  at += 2;
  const size_t taken = length < size - at ? length : size - at;
  std::string piece(reinterpret_cast<const char*>(data + at), taken);
  at += taken;
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  gx::GxDirector::sharedDirector();
  vorrak::ActionRecorder::getInstance();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorrak::ActionRecorder* recorder = vorrak::ActionRecorder::getInstance();
  size_t at = 0;
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(vorrak::kActionRecorderChunk, 0);
  chunk->setPayload(takePiece(data, size, at));
  while (at < size) {
    vorrak::DataChunk* unit = vorrak::DataChunk::create(vorrak::kUnitChunk, 2);
    unit->setPayload(takePiece(data, size, at));
    chunk->addChild(unit);
  }
  if (recorder->fromDataChunk(chunk)) {
    vorrak::DataChunk* saved = recorder->toDataChunk();
    if (!recorder->fromDataChunk(saved)) __builtin_trap();
    vorrak::DataChunk* again = recorder->toDataChunk();
    if (again->getPayload() != saved->getPayload() || again->getChildCount() != saved->getChildCount())
      __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

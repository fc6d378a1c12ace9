// The turn order's saved record read by a turn handler, as a restored battle reads it: the first
// byte chooses the record's version (odd: 1, even: 0), the rest is the payload. A record long
// enough for its version must give back the same ints when saved; a shorter one changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/TurnHandler.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"

namespace {

vorrak::TurnHandler* s_turns = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  s_turns = vorrak::TurnHandler::create(nullptr, gx::GxArray::create(), 0);
  s_turns->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint16_t version = data[0] & 1;
  const std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string before = s_turns->toDataChunk()->getPayload();
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(vorrak::kTurnHandlerChunk, version);
  chunk->setPayload(payload);
  s_turns->fromDataChunk(chunk);
  const std::string after = s_turns->toDataChunk()->getPayload();
  const size_t needed = version == 1 ? 16 : 12;
  if (payload.size() < needed) {
    if (after != before) __builtin_trap();
  } else {
    const std::string expected = version == 1 ? payload.substr(0, 16) : std::string(4, '\0') + payload.substr(0, 12);
    if (after != expected) __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

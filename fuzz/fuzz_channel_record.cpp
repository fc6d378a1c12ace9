// A channelled cast's save record (the payload of chunk 45); a record that reads must write out
// the same bytes it reads back from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "abilities/AbilityCastingInfo.h"
#include "base/GxAutoreleasePool.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"

namespace {

// Serialises the record into a fresh chunk and returns the payload, so two records can be compared
// byte for byte.
std::string written(const vorrak::AbilityChannelingInfo& record) {
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(45, 0);
  record.write(*chunk->getOutputStream());
  return chunk->getPayload();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(45, 0);
  chunk->setPayload(std::string(reinterpret_cast<const char*>(data), size));
  if (const auto record = vorrak::AbilityChannelingInfo::read(*chunk->getInputStream())) {
    const std::string bytes = written(*record);
    vorrak::DataChunk* again = vorrak::DataChunk::create(45, 0);
    again->setPayload(bytes);
    const auto reread = vorrak::AbilityChannelingInfo::read(*again->getInputStream());
    // The reference is the first write, not the input, so input bytes that differ from it are no
    // failure. Fields are compared as well because equal bytes miss a value the writer drops: 3
    // turns read, not written and reread as 0 would give the same bytes twice.
    if (!reread || written(*reread) != bytes || reread->targetTiles != record->targetTiles ||
        reread->turnsLeft != record->turnsLeft || reread->castKind != record->castKind) {
      __builtin_trap();
    }
  }
  // Reached for refused records too, so pooled objects do not pile up between inputs.
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

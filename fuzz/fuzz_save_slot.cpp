// A battle slot file read as the slot operations and the bookmark reader read it; a bookmark
// that reads must write out and read back the same.
#include <cstddef>
#include <cstdint>

#include "ProfileFuzzSupport.h"
#include "battle/BookmarkSavegame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  profilefuzz::writeInput(vorrak::SaveGames::getSlotFileName(vorrak::kCampaignRestartSlot), data, size);
  vorrak::SaveGames::slotExists(vorrak::kCampaignRestartSlot);
  vorrak::SaveGames::hasOldRestartSave();
  const auto bookmark = vorrak::BookmarkSavegame::fromDataChunk(
      vorrak::DataChunk::loadFromFile(vorrak::SaveGames::getSlotFileName(vorrak::kCampaignRestartSlot)));
  if (const auto& parameters = bookmark.getParameters()) {
    const auto again = vorrak::BookmarkSavegame::fromDataChunk(bookmark.toDataChunk()).getParameters();
    if (!again || again->questFile != parameters->questFile || again->characters != parameters->characters ||
        !(again->difficulty == parameters->difficulty)) {
      __builtin_trap();
    }
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

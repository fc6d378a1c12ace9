// The ended-quests list of a world-map save as the cutscene panel reads it: the input is the
// payload of the quest handler's lists. A refused list adds nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "ui/CutsceneReplayPanel.h"

// Refusals are logged to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorrak::DataChunk* lists = vorrak::DataChunk::create(vorrak::kQuestListsChunk, 1);
  lists->setPayload(std::string(reinterpret_cast<const char*>(data), size));
  vorrak::DataChunk* handler = vorrak::DataChunk::create(vorrak::kQuestHandlerChunk, 1);
  handler->addChild(lists);
  vorrak::DataChunk* root = vorrak::DataChunk::create(vorrak::kWorldMapChunk, 1);
  root->addChild(handler);
  std::set<std::string> quests;
  if (!vorrak::CutsceneReplayPanel::readEndedQuests(root, quests) && !quests.empty()) __builtin_trap();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

// A quest handler's record (chunk 16) loaded against a fixed quest file, as a restored battle
// loads it: its lists (chunk 17) and running quests (chunk 15). The first byte chooses the lists'
// version; the rest is split at "--\n" into the lists' payload and one payload per running
// quest. The loaded quests then run a while; what the handler holds must save and load again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "GxFuzzFiles.h"
#include "ProfileFuzzSupport.h"
#include "base/GxAutoreleasePool.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "quests/QuestResultTarget.h"

namespace {

/// Every objective kind built so far, start delays, countdowns, repeats and a quest that
/// would restart inside its own ending without end.
const char kQuestFile[] =
    "<questdb>"
    "<quest id='intro' start='instant'/>"
    "<quest id='talk' start='instant'><objectives><finish-conversation id='elder'/></objectives></quest>"
    "<quest id='after' start='instant'><start_condition><quest-done id='talk'/></start_condition>"
    "  <objectives><false/></objectives></quest>"
    "<quest id='timed' start='instant'><objectives timeout='30'/>"
    "  <fail_condition operator='and_not' timeout='20'><false/></fail_condition></quest>"
    "<quest id='loop' repeatable='instant'><objectives><quest-done id='talk'/></objectives></quest>"
    "<quest id='again' repeatable='custom'><start_condition timeout='3'><finish-conversation id='gate'/>"
    "  </start_condition></quest>"
    "<conversation id='elder'><statement text='line'/></conversation>"
    "</questdb>";

class Target : public vorrak::QuestResultTarget {
 public:
  vorrak::QuestHandler* getQuestHandler() const override { return handler; }
  vorrak::QuestHandler* handler = nullptr;
};

gxfuzz::MemoryFile* s_file = nullptr;

vorrak::DataChunk* chunkOf(uint16_t type, uint16_t version, const std::string& payload) {
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(type, version);
  chunk->setPayload(payload);
  return chunk;
}

vorrak::DataChunk* treeOf(const uint8_t* data, size_t size) {
  vorrak::DataChunk* root = vorrak::DataChunk::create(vorrak::kQuestHandlerChunk, 0);
  if (size < 1) return root;
  const std::vector<std::string> parts =
      profilefuzz::splitParts(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  root->addChild(chunkOf(vorrak::kQuestListsChunk, data[0] % 2, parts[0]));
  for (size_t i = 1; i < parts.size(); ++i) root->addChild(chunkOf(vorrak::kQuestTrackerChunk, 0, parts[i]));
  return root;
}

bool hasRepeats(const std::vector<std::string>& ids) {
  for (size_t i = 0; i < ids.size(); ++i) {
    for (size_t j = i + 1; j < ids.size(); ++j) {
      if (ids[i] == ids[j]) return true;
    }
  }
  return false;
}

/// Loads the tree into a fresh handler, runs it and checks what it holds; its save.
vorrak::DataChunk* loadAndRun(vorrak::DataChunk* tree) {
  Target target;
  vorrak::QuestHandler handler(&target);
  target.handler = &handler;
  if (!handler.loadQuestFile(s_file->path()) || !handler.load(tree)) __builtin_trap();
  const vorrak::CustomValueMessage<std::string> ended(vorrak::kMsgConversationEnded, "gate");
  vorrak::GameEventDispatcher::getInstance()->dispatch(&ended);
  for (int second = 0; second < 4; ++second) handler.update(1);
  handler.startInstantQuests();
  for (const auto& tracker : handler.getTrackers()) {
    if (handler.getQuestDB()->getQuest(tracker->getQuest()->id) != tracker->getQuest()) __builtin_trap();
  }
  if (hasRepeats(handler.getFinishedQuests()) || hasRepeats(handler.getSucceededQuests())) __builtin_trap();
  return handler.save();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  gx::GxDirector::sharedDirector();
  s_file = new gxfuzz::MemoryFile("quests.xml");
  s_file->write(kQuestFile, sizeof(kQuestFile) - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  loadAndRun(loadAndRun(treeOf(data, size)));
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

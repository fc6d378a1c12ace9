// A quest file read the way a battle or the world map reads one: from its file through the
// engine's SAX reader, includes and all. Whatever loads must hold only whole quests, and every
// conversation must be found again by its id.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "GxDirector.h"
#include "GxFuzzFiles.h"
#include "base/GxAutoreleasePool.h"
#include "quests/Objective.h"
#include "quests/QuestDB.h"
#include "quests/Result.h"

namespace {

gxfuzz::MemoryFile* s_file = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader logs every refusal to standard output; libFuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  gx::GxDirector::sharedDirector();
  s_file = new gxfuzz::MemoryFile("quests.xml");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_file->write(data, size);
  std::unique_ptr<vorrak::QuestDB> database = vorrak::QuestDB::create(s_file->path());
  if (database) {
    for (const auto& quest : database->getQuests()) {
      for (const auto* list : {&quest->startConditions, &quest->objectives, &quest->failConditions}) {
        for (const auto& objective : *list) {
          if (!objective || objective->describe().empty()) __builtin_trap();
        }
      }
      for (const auto* list :
           {&quest->onStartedResults, &quest->onSuccessResults, &quest->onFailedResults, &quest->results}) {
        for (const auto& result : *list) {
          if (!result) __builtin_trap();
        }
      }
    }
    for (const vorrak::Conversation& conversation : database->getConversations()) {
      const vorrak::Conversation* found = database->getConversation(conversation.getId());
      if (!found || found->getId() != conversation.getId()) __builtin_trap();
    }
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

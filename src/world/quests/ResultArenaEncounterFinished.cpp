/*
 * Executing this result dispatches one message that carries only its type, ignores the target and
 * always reports success.
 */
#include "quests/ResultArenaEncounterFinished.h"

#include "core/GameEventDispatcher.h"
#include "core/Message.h"
#include "core/MessageTypes.h"

namespace vorrak {

bool ResultArenaEncounterFinished::execute(QuestResultTarget*) {
  const Message finished(kMsgArenaEncounterFinished.value);
  GameEventDispatcher::getInstance()->dispatch(&finished);
  return true;
}

}  // namespace vorrak

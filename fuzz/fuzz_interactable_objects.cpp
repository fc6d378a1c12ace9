// The script host's record (chunk 26) with a level object's state (chunk 24) and a run-time
// object (chunk 27) as children, restored over the level objects "a", "b" and "c" as a loaded
// battle restores them. The first three bytes choose the three records' versions; the rest is
// split at "--\n" into their payloads. What a restore leaves must save the same after a second
// restore of its own save.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "ProfileFuzzSupport.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "battle/scripting/InteractalbeObjectSerializable.h"
#include "core/ActorObject.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelLayer.h"

namespace {

vorrak::DataChunk* chunkOf(uint16_t type, uint8_t version, const std::string& payload) {
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(type, version);
  chunk->setPayload(payload);
  return chunk;
}

vorrak::DataChunk* treeOf(const uint8_t* data, size_t size) {
  if (size < 3) return chunkOf(vorrak::kInteractableScriptsChunk, 2, std::string());
  const std::vector<std::string> parts =
      profilefuzz::splitParts(std::string(reinterpret_cast<const char*>(data) + 3, size - 3));
  vorrak::DataChunk* root = chunkOf(vorrak::kInteractableScriptsChunk, data[0] % 3, parts[0]);
  if (parts.size() > 1) root->addChild(chunkOf(vorrak::kInteractableObjectChunk, data[1] % 4, parts[1]));
  if (parts.size() > 2) root->addChild(chunkOf(vorrak::kInteractableStateChunk, data[2] % 3, parts[2]));
  return root;
}

/// A new host over three fresh level objects; the objects are retained for the caller.
std::vector<vorrak::InteractableObject*> freshBattle() {
  vorrak::InteractableObjectScriptManager::destroy();
  vorrak::InteractableObjectScriptManager::create(nullptr);
  std::vector<vorrak::InteractableObject*> objects;
  for (const char* id : {"a", "b", "c"}) {
    vorrak::InteractableObjectData data;
    data.uniqueId = id;
    data.activationKind = 1;
    data.rewardMode = 1;
    data.initialState = 2;
    vorrak::InteractableObject* object = vorrak::InteractableObject::create(data, false);
    object->retain();
    objects.push_back(object);
    const vorrak::CustomValuesMessage<vorrak::InteractableObject*, bool> created(vorrak::kMsgInteractableCreated,
                                                                                 object, false);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&created);
  }
  return objects;
}

std::string bytesOf(vorrak::DataChunk* chunk) {
  std::ostringstream out;
  vorrak::DataChunk::write(chunk, out);
  return out.str();
}

std::string restoreAndSave(vorrak::DataChunk* tree, bool* restored) {
  std::vector<vorrak::InteractableObject*> objects = freshBattle();
  *restored = vorrak::InteractableObjectScriptManager::getInstance()->loadFromDataChunk(*tree);
  const std::string saved = bytesOf(vorrak::InteractableObjectScriptManager::getInstance()->toDataChunk());
  vorrak::InteractableObjectScriptManager::destroy();
  for (vorrak::InteractableObject* object : objects) object->release();
  vorrak::ActorObject::resetRegistry();
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  gx::GxDirector::sharedDirector();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool restored = false;
  const std::string first = restoreAndSave(treeOf(data, size), &restored);
  if (restored) {
    std::istringstream in(first);
    vorrak::DataChunk* again = vorrak::DataChunk::read(in);
    bool restoredAgain = false;
    if (!again || restoreAndSave(again, &restoredAgain) != first || !restoredAgain) __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

// Script chunks as the module loader reads them (plain or carrying the encryption sign), loaded
// through the engine's loader and run as an interactable object's callback would run: with the
// object current and the game's Lua API registered, in a Lua state of this harness's own that
// has the base, table, string and math libraries but nothing that reaches files, processes,
// other libraries, the debug interface or bytecode, a budget of VM instructions and a budget of
// memory. The system's Lua library is not built for the fuzzer, so coverage stops at its API.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GxDirector.h"
#include "ProfileFuzzSupport.h"
#include "base/GxAutoreleasePool.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/ActorObject.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelLayer.h"
#include "lua/GxLuaEngine.h"
#include "lua/GxLuaReferences.h"
#include "lua/GxLuaStack.h"
#include "lua/GxLuaXxtea.h"

namespace {

const char* const kKey = "fuzz-key";
const char* const kSign = "GXSIGN";
constexpr size_t kMemoryBudget = size_t(32) << 20;
constexpr long kInstructionBudget = 2000000;
constexpr int kHookStep = 1000;
/// string.rep's largest result.
constexpr double kLargestRepeat = 1 << 20;

struct Budget {
  size_t used = 0;
  long instructions = 0;
};

struct Run {
  gx::GxLuaStack* loader = nullptr;  ///< the engine's loader, with the key and sign
  lua_State* state = nullptr;        ///< the harness's state of the running input
  const uint8_t* chunk = nullptr;
  size_t size = 0;
  bool running = false;
};

Budget s_budget;
Run s_run;

void* budgeted(void*, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) {
    std::free(block);
    s_budget.used -= oldSize;
    return nullptr;
  }
  // Shrinking must not fail; growing past the budget fails as an allocation would.
  if (newSize > oldSize && s_budget.used - oldSize + newSize > kMemoryBudget) return nullptr;
  void* moved = std::realloc(block, newSize);
  if (moved) s_budget.used = s_budget.used - oldSize + newSize;
  return moved;
}

void countInstructions(lua_State* L, lua_Debug*) {
  s_budget.instructions += kHookStep;
  if (s_budget.instructions < kInstructionBudget) return;
  // From here every instruction of the thread fails, so no pcall in a loop outlives the budget.
  lua_sethook(L, countInstructions, LUA_MASKCOUNT, 1);
  luaL_error(L, "the chunk has spent its instruction budget");
}

bool isBinary(const std::string& text) { return !text.empty() && text[0] == LUA_SIGNATURE[0]; }

/// loadstring and load without bytecode; load's reader function runs under the budgets.
int loadText(lua_State* L) {
  std::string text;
  if (lua_type(L, 1) == LUA_TFUNCTION) {
    for (;;) {
      lua_pushvalue(L, 1);
      lua_call(L, 0, 1);
      if (lua_isnil(L, -1)) break;
      size_t length = 0;
      const char* piece = lua_tolstring(L, -1, &length);
      if (!piece) return luaL_error(L, "reader function must return a string");
      if (length == 0) break;
      if (text.size() + length > kMemoryBudget) return luaL_error(L, "chunk too long");
      text.append(piece, length);
      lua_pop(L, 1);
    }
  } else {
    size_t length = 0;
    const char* chunk = luaL_checklstring(L, 1, &length);
    text.assign(chunk, length);
  }
  if (isBinary(text)) {
    lua_pushnil(L);
    lua_pushliteral(L, "bytecode is not loaded");
    return 2;
  }
  const char* name = luaL_optstring(L, 2, "=(load)");
  if (luaL_loadbuffer(L, text.data(), text.size(), name) != 0) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  return 1;
}

/// string.rep without results past a bound: an empty string repeated for ever spends no
/// instruction of the budget.
int boundedRepeat(lua_State* L) {
  size_t length = 0;
  luaL_checklstring(L, 1, &length);
  const double count = luaL_checknumber(L, 2);
  if (count * static_cast<double>(length > 0 ? length : 1) > kLargestRepeat) {
    return luaL_error(L, "string.rep beyond the harness's bound");
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

int ignore(lua_State*) { return 0; }

void openLibrary(lua_State* L, const char* name, lua_CFunction open) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

/// The libraries and the game's API, inside a protected call: the budget may already refuse.
int prepare(lua_State* L) {
  openLibrary(L, "", luaopen_base);
  openLibrary(L, LUA_TABLIBNAME, luaopen_table);
  openLibrary(L, LUA_STRLIBNAME, luaopen_string);
  openLibrary(L, LUA_MATHLIBNAME, luaopen_math);
  for (const char* name : {"dofile", "loadfile", "require", "module"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_register(L, "load", loadText);
  lua_register(L, "loadstring", loadText);
  lua_register(L, "print", ignore);
  lua_getglobal(L, LUA_STRLIBNAME);
  lua_getfield(L, -1, "rep");
  lua_pushcclosure(L, boundedRepeat, 1);
  lua_setfield(L, -2, "rep");
  // Pattern matching backtracks in C, where the instruction budget does not reach.
  for (const char* name : {"find", "match", "gmatch", "gsub"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, name);
  }
  lua_pop(L, 1);
  // The API pushes engine objects through the engine's reference tables, as in the game's state.
  gx::gxLuaOpenReferenceTables(L);
  vorrak::InteractableObjectScriptManager::registerLuaApi(L);
  return 0;
}

/// The object's callback in the engine's state: runs the input's chunk in the harness's state,
/// once (an activation from the chunk calls the callback again).
int runChunk(lua_State*) {
  if (s_run.running) return 0;
  s_run.running = true;
  lua_State* L = s_run.state;
  const char* chunk = reinterpret_cast<const char*>(s_run.chunk);
  if (s_run.loader->loadBuffer(L, chunk, s_run.size, "fuzz") == 0) lua_pcall(L, 0, 0, 0);
  lua_settop(L, 0);
  s_run.running = false;
  return 0;
}

/// Whether the chunk, decrypted when it carries the sign, is bytecode.
bool isBytecode(const uint8_t* data, size_t size) {
  const std::string chunk(reinterpret_cast<const char*>(data), size);
  const size_t signLength = std::string(kSign).size();
  if (chunk.compare(0, signLength, kSign) != 0) return isBinary(chunk);
  std::string plain;
  gx::gxXxteaDecrypt(data + signLength, size - signLength, kKey, plain);
  return isBinary(plain);
}

/// A fresh battle host with two named objects whose script prefix is "Fuzz"; the first is
/// returned, both are retained by the host.
vorrak::InteractableObject* freshObjects() {
  vorrak::InteractableObjectScriptManager::destroy();
  vorrak::InteractableObjectScriptManager::create(nullptr);
  vorrak::InteractableObject* first = nullptr;
  for (const char* name : {"a", "b"}) {
    vorrak::InteractableObjectData data;
    data.uniqueId = name;
    data.objectName = name;
    data.scriptFile = "Fuzz.lua";
    data.activationKind = 1;
    data.rewardMode = 1;
    data.initialState = 2;
    vorrak::InteractableObject* object = vorrak::InteractableObject::create(data, false);
    const vorrak::CustomValuesMessage<vorrak::InteractableObject*, bool> created(vorrak::kMsgInteractableCreated,
                                                                                 object, false);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&created);
    if (!first) first = object;
  }
  return first;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  gx::GxDirector::sharedDirector();
  s_run.loader = gx::GxLuaStack::create();
  s_run.loader->retain();
  s_run.loader->setXXTEAKeyAndSign(kKey, kSign);
  // The engine's state lives as long as the process (the hosts of the inputs come and go), with
  // the callback the objects' script would define.
  gx::GxLuaEngine* engine = gx::GxLuaEngine::sharedEngine();
  engine->retain();
  lua_register(engine->getLuaState(), "Fuzz_onInteraction", runChunk);
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (isBytecode(data, size)) return -1;
  s_budget = Budget();
  lua_State* L = lua_newstate(budgeted, nullptr);
  if (!L) return 0;
  lua_sethook(L, countInstructions, LUA_MASKCOUNT, kHookStep);
  if (lua_cpcall(L, prepare, nullptr) == 0) {
    s_run.state = L;
    s_run.chunk = data;
    s_run.size = size;
    vorrak::InteractableObject* object = freshObjects();
    // The host calls the callback the objects' script prefix names; if it did not, no chunk ran.
    vorrak::InteractableObjectScriptManager* host = vorrak::InteractableObjectScriptManager::getInstance();
    if (!host->executeInteractableLuaFunction(object, "onInteraction")) std::abort();
    lua_settop(host->getEngine()->getLuaState(), 0);
    vorrak::InteractableObjectScriptManager::destroy();
    vorrak::ActorObject::resetRegistry();
  }
  // Finalizers run here, still under the instruction budget.
  lua_close(L);
  s_run.state = nullptr;
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

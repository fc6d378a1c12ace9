/*
 * Builds a separate Lua stack that finds its modules as the shared engine does, and keeps a
 * thread-local pointer to the state in use. Use objects save that pointer and put it back, so they
 * nest.
 */
#include "abilities/FormulaLuaState.h"

#include <mutex>
#include <string>

#include "base/GxLog.h"
#include "lua/GxLuaEngine.h"
#include "lua/GxLuaStack.h"

namespace vorrak {

namespace {

thread_local FormulaLuaState* t_current = nullptr;

// The libraries every formula chunk requires.
constexpr char kFormulaLibrary[] =
    "require \"lua/AbilityFormulas\"\n"
    "require \"lua/Text\"\n"
    "require \"math\"\n";

// The engine's mutex is held while its Lua stack is in use. The path is copied out before the two
// pushed values are popped, which leaves the shared stack as it was.
std::string sharedSearchPath() {
  gx::GxLuaEngine* engine = gx::GxLuaEngine::sharedEngine();
  std::lock_guard<std::recursive_mutex> lock(engine->getMutex());
  lua_State* L = engine->getLuaState();
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "path");
  const std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 2);
  return path;
}

}  // namespace

// Path and loaders must be in place before the library runs, since its require calls search
// through them. A failed load is logged and the object remains.
FormulaLuaState::FormulaLuaState(const std::vector<lua_CFunction>& loaders) : m_stack(gx::GxLuaStack::create()) {
  m_stack->retain();
  lua_State* L = m_stack->getLuaState();
  const std::string path = sharedSearchPath();
  lua_getglobal(L, "package");
  lua_pushstring(L, path.c_str());
  lua_setfield(L, -2, "path");
  lua_pop(L, 1);
  for (lua_CFunction loader : loaders) m_stack->addLuaLoader(loader);
  if (m_stack->executeString(kFormulaLibrary) != 0) gx::engineLog("FormulaLuaState: the formula library did not load");
  m_stack->clean();
}

FormulaLuaState::~FormulaLuaState() { m_stack->release(); }

FormulaLuaState* FormulaLuaState::current() { return t_current; }

FormulaLuaState::Use::Use(FormulaLuaState* state) : m_previous(t_current) { t_current = state; }

FormulaLuaState::Use::~Use() { t_current = m_previous; }

}  // namespace vorrak

// The Lua side of AbilityFormula: building, running and reading the formula function.
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>

#include <tolua++.h>

#include "abilities/FormulaLuaState.h"
#include "base/GxLog.h"
#include "data/AbilityFormula.h"
#include "data/AbilityProgress.h"
#include "lua/GxLuaEngine.h"
#include "lua/GxLuaStack.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr char kFunctionName[] = "Ability_temp_function";
constexpr char kErrorHandlerName[] = "__ERROR_HANDLER__";
// Registry key of the table of compiled formula functions (only with the cache on).
const char kCacheKey = 0;

std::atomic<bool> s_cacheEnabled{false};

// Truncates toward zero; values beyond the int range stop at its ends, NaN gives 0.
int truncateFormulaToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// The Lua state of this thread's formulas: the one of its FormulaLuaState::Use, else the engine's
// shared state under the engine's lock.
class FormulaState {
 public:
  FormulaState()
      : m_own(FormulaLuaState::current()),
        m_engine(m_own ? nullptr : gx::GxLuaEngine::sharedEngine()),
        m_stack(m_own ? m_own->getStack() : m_engine->getLuaStack()) {
    if (m_engine) m_engine->getMutex().lock();
  }
  ~FormulaState() {
    if (m_engine) m_engine->getMutex().unlock();
  }
  FormulaState(const FormulaState&) = delete;
  FormulaState& operator=(const FormulaState&) = delete;

  lua_State* state() const { return m_stack->getLuaState(); }
  gx::GxLuaStack* stack() const { return m_stack; }
  /// Runs a chunk and empties the stack; 0 on success.
  int executeString(const std::string& chunk) const {
    if (m_engine) return m_engine->executeString(chunk.c_str());
    const int result = m_stack->executeString(chunk.c_str());
    m_stack->clean();
    return result;
  }
  /// Units reach Lua as "Unit" objects; any other actor, and none, as nil. A state of its own
  /// leaves the unit's script id alone: that id and its record belong to the shared state.
  void pushActor(ActorObject* actor) const {
    Unit* unit = dynamic_cast<Unit*>(actor);
    if (!unit || !m_own) {
      if (unit) {
        m_stack->pushGxObject(unit, "Unit");
      } else {
        m_stack->pushNil();
      }
      return;
    }
    lua_State* L = state();
    luaL_getmetatable(L, "Unit");
    const bool bound = lua_istable(L, -1);
    lua_pop(L, 1);
    tolua_pushusertype(L, unit, bound ? "Unit" : "GxObject");
  }

 private:
  FormulaLuaState* m_own;
  gx::GxLuaEngine* m_engine;
  gx::GxLuaStack* m_stack;
};

// Pushes the cache table, made on first use; it lives and dies with the Lua state.
void pushCacheTable(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kCacheKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushlightuserdata(L, const_cast<char*>(&kCacheKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Runs the formula's chunk, which leaves its function in the global. The global is cleared
// first: a chunk that fails to compile reports success, and the function of the formula run
// before would otherwise answer in its place.
bool compileFunction(const FormulaState& formulas, const std::string& chunk) {
  lua_State* L = formulas.state();
  lua_pushnil(L);
  lua_setglobal(L, kFunctionName);
  const bool ran = formulas.executeString(chunk) == 0;
  lua_getglobal(L, kFunctionName);
  const bool defined = lua_isfunction(L, -1);
  lua_pop(L, 1);
  if (!ran || !defined) gx::engineLog("Failed to execute script:\n%s", chunk.c_str());
  return ran && defined;
}

// With the cache: the cached function of the key made the global, compiling it on a miss.
bool fetchCachedFunction(const FormulaState& formulas, const std::string& key, const std::string& chunk) {
  lua_State* L = formulas.state();
  pushCacheTable(L);
  lua_getfield(L, -1, key.c_str());
  if (lua_isfunction(L, -1)) {
    lua_setglobal(L, kFunctionName);
    lua_pop(L, 1);
    return true;
  }
  lua_pop(L, 2);
  if (!compileFunction(formulas, chunk)) return false;
  pushCacheTable(L);
  lua_getglobal(L, kFunctionName);
  lua_setfield(L, -2, key.c_str());
  lua_pop(L, 1);
  return true;
}

// The Lua state and its lock for one evaluation; the stack is empty again afterwards.
class Evaluation {
 public:
  ~Evaluation() { m_formulas.stack()->clean(); }
  lua_State* state() const { return m_formulas.state(); }

 private:
  FormulaState m_formulas;
};

}  // namespace

std::string AbilityFormula::buildChunk() const {
  const std::string parameter = m_parameterName.empty() ? "ability_level" : m_parameterName;
  return "require \"lua/AbilityFormulas\"\n"
         "require \"lua/Text\"\n"
         "require \"math\"\n"
         "\n"
         "function " +
         std::string(kFunctionName) + "(" + parameter + ", caster, target)\n" + "    return " + m_expression +
         ";\n"
         "end\n";
}

bool AbilityFormula::callLuaFunction(ActorObject* caster, ActorObject* target, int level) const {
  const FormulaState formulas;
  lua_State* L = formulas.state();
  const std::string chunk = buildChunk();
  const bool compiled = s_cacheEnabled ? fetchCachedFunction(formulas, m_parameterName + '\n' + m_expression, chunk)
                                       : compileFunction(formulas, chunk);
  if (!compiled) return false;

  lua_getglobal(L, kFunctionName);
  formulas.stack()->pushInt(level);
  formulas.pushActor(caster);
  formulas.pushActor(target);

  int errorHandler = 0;
  lua_getglobal(L, kErrorHandlerName);
  if (lua_isfunction(L, -1)) {
    lua_insert(L, -5);
    errorHandler = lua_gettop(L) - 4;
  } else {
    lua_pop(L, 1);
  }
  if (lua_pcall(L, 3, 1, errorHandler) == 0) return true;
  if (errorHandler == 0) {
    const char* message = lua_tostring(L, -1);
    gx::engineLog("LUA ERROR in '%s': %s", m_expression.c_str(), message ? message : luaL_typename(L, -1));
    lua_pop(L, 1);
  } else {
    lua_pop(L, 2);
  }
  return false;
}

void AbilityFormula::setCompiledCacheEnabled(bool enabled) { s_cacheEnabled = enabled; }

float AbilityFormula::getFloat(ActorObject* caster, ActorObject* target, int level) const {
  if (m_constant) return m_value;
  if (m_expression.empty()) return 0.0f;
  Evaluation evaluation;
  if (!callLuaFunction(caster, target, level)) return 0.0f;
  return static_cast<float>(lua_tonumber(evaluation.state(), -1));
}

int AbilityFormula::getInt(ActorObject* caster, ActorObject* target, int level) const {
  if (m_constant) return truncateFormulaToInt(m_value);
  if (m_expression.empty()) return 0;
  Evaluation evaluation;
  if (!callLuaFunction(caster, target, level)) return 0;
  return truncateFormulaToInt(lua_tonumber(evaluation.state(), -1));
}

bool AbilityFormula::getBool(ActorObject* caster, ActorObject* target, int level) const {
  if (m_expression.empty()) return true;
  Evaluation evaluation;
  if (!callLuaFunction(caster, target, level)) return true;
  return lua_toboolean(evaluation.state(), -1) != 0;
}

float AbilityFormula::getFloat(ActorObject* caster, ActorObject* target, const AbilityProgress& progress) const {
  return getFloat(caster, target, progress.getLevel());
}

int AbilityFormula::getInt(ActorObject* caster, ActorObject* target, const AbilityProgress& progress) const {
  return getInt(caster, target, progress.getLevel());
}

bool AbilityFormula::getBool(ActorObject* caster, ActorObject* target, const AbilityProgress& progress) const {
  return getBool(caster, target, progress.getLevel());
}

}  // namespace vorrak

#ifndef VORRAK_ABILITIES_FORMULALUASTATE_H
#define VORRAK_ABILITIES_FORMULALUASTATE_H

#include <lua.hpp>

#include <vector>

namespace gx {
class GxLuaStack;
}

namespace vorrak {

/// A Lua state of its own for ability formulas, for code that evaluates them away from the main
/// thread (the computer player's planning). It is made on the main thread from the same
/// scripts as the engine's shared state: the engine's module search path, the loaders given
/// (the game's Lua API) and the formula library already required, so evaluating on it never
/// opens a file. A thread evaluates on it while a Use of it is alive on that thread; one thread
/// at a time, and units reach it without being recorded in the shared state (their script ids
/// are the shared state's).
class FormulaLuaState {
 public:
  /// On the main thread.
  explicit FormulaLuaState(const std::vector<lua_CFunction>& loaders);
  ~FormulaLuaState();
  FormulaLuaState(const FormulaLuaState&) = delete;
  FormulaLuaState& operator=(const FormulaLuaState&) = delete;

  gx::GxLuaStack* getStack() const { return m_stack; }
  /// The state the formulas of this thread use now, null for the engine's shared one.
  static FormulaLuaState* current();

  /// Formulas evaluated on this thread while it lives use the state (null: the shared one).
  class Use {
   public:
    explicit Use(FormulaLuaState* state);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    FormulaLuaState* m_previous;
  };

 private:
  gx::GxLuaStack* m_stack = nullptr;  ///< retained
};

}  // namespace vorrak

#endif

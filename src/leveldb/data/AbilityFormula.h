#ifndef VORRAK_DATA_ABILITYFORMULA_H
#define VORRAK_DATA_ABILITYFORMULA_H

#include <string>

namespace vorrak {

class AbilityProgress;
class ActorObject;

/// A number or a Lua expression of an ability, buff, unit or level definition, evaluated each
/// time its value is needed for a level, a caster and a target (either may be null). Constants
/// never reach Lua; an expression becomes the body of a small Lua function with the game's
/// formula library, run on the engine's shared Lua state under its lock, or on a thread's own
/// state while a FormulaLuaState::Use is alive there (the computer player's planner).
///
/// The level database only stores formulas: the evaluating operations are defined with the
/// game's abilities (abilities/AbilityFormulaEvaluation.cpp).
class AbilityFormula {
 public:
  /// An empty expression that is not a constant.
  AbilityFormula() = default;
  explicit AbilityFormula(const std::string& text) { setExpression(text); }

  /// "0" for an empty text; a text of digits with fewer than two "." is a constant, anything
  /// else (a sign, a blank, a name) an expression.
  void setExpression(const std::string& text);
  const std::string& getExpression() const { return m_expression; }
  bool isConstant() const { return m_constant; }
  /// The value of a constant formula (its text read as a double, narrowed to float); 0 for an
  /// expression.
  float getConstant() const { return m_value; }
  /// The name of the level parameter in Lua; empty means "ability_level".
  void setParameterName(const std::string& name) { m_parameterName = name; }
  const std::string& getParameterName() const { return m_parameterName; }

  /// The value, 0 when the expression fails or is empty.
  float getFloat(ActorObject* caster, ActorObject* target, int level) const;
  float getFloat(ActorObject* caster, ActorObject* target, const AbilityProgress& progress) const;
  /// The value truncated toward zero (clamped to the int range), 0 when the expression fails.
  int getInt(ActorObject* caster, ActorObject* target, int level) const;
  int getInt(ActorObject* caster, ActorObject* target, const AbilityProgress& progress) const;
  /// The Lua truth of the value (0 is true), also for constants; true when the expression
  /// fails or is empty.
  bool getBool(ActorObject* caster, ActorObject* target, int level) const;
  bool getBool(ActorObject* caster, ActorObject* target, const AbilityProgress& progress) const;

  /// The seven lines the evaluation compiles: three requires, an empty line and the global
  /// function "Ability_temp_function" returning the expression.
  std::string buildChunk() const;
  /// Compiles and calls the function; on success its one result is left on top of the Lua
  /// stack of this thread's state for the caller, who holds that state (and the engine's lock
  /// for the shared one), reads it and cleans the stack.
  bool callLuaFunction(ActorObject* caster, ActorObject* target, int level) const;

  /// Off by default: every evaluation compiles its chunk anew. On, a function compiled once per
  /// parameter name and expression is kept in the Lua state and called again (it is still made
  /// the global "Ability_temp_function", so what scripts see does not change).
  static void setCompiledCacheEnabled(bool enabled);

  bool operator==(const AbilityFormula& other) const {
    return m_expression == other.m_expression && m_parameterName == other.m_parameterName;
  }

 private:
  std::string m_expression;
  bool m_constant = false;
  float m_value = 0.0f;
  std::string m_parameterName;
};

}  // namespace vorrak

#endif

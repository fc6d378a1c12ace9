#ifndef VORRAK_DATA_ABILITYFORMULA_H
#define VORRAK_DATA_ABILITYFORMULA_H

#include <string>

namespace vorrak {

/// A number or a Lua expression of an ability, buff or unit definition, kept as its text. The
/// level database only stores it; evaluating expressions belongs to the ability formulas.
class AbilityFormula {
 public:
  AbilityFormula() = default;
  explicit AbilityFormula(const std::string& text) { setExpression(text); }

  /// "0" for an empty text; a text of digits with at most one "." is a constant, anything else
  /// an expression evaluated per use.
  void setExpression(const std::string& text);
  const std::string& getExpression() const { return m_expression; }
  bool isConstant() const { return m_constant; }
  /// The value of a constant formula; 0 for an expression.
  float getConstant() const { return m_value; }

  bool operator==(const AbilityFormula& other) const { return m_expression == other.m_expression; }

 private:
  std::string m_expression = "0";
  bool m_constant = true;
  float m_value = 0.0f;
};

}  // namespace vorrak

#endif

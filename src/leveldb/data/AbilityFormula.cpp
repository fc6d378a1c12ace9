/*
 * Stores a formula's text and settles up front whether it is a plain number.
 */
#include "data/AbilityFormula.h"

#include <cstdlib>

namespace vorrak {

void AbilityFormula::setExpression(const std::string& text) {
  m_expression = text.empty() ? "0" : text;
  int dots = 0;
  m_constant = true;
  for (char c : m_expression) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      m_constant = false;
      break;
    }
  }
  // "1.5" gives 1.5, while "1.2.3" and "-1" become expressions with value 0.
  if (dots > 1) m_constant = false;
  m_value = m_constant ? static_cast<float>(std::strtod(m_expression.c_str(), nullptr)) : 0.0f;
}

}  // namespace vorrak

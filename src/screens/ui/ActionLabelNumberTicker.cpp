/*
 * Rewrites a label's text on each action update, interpolating between two whole numbers that may
 * also count downwards.
 */
#include "ui/ActionLabelNumberTicker.h"

#include "labels/GxLabelProtocol.h"
#include "nodes/GxNode.h"
#include "battle/Utility.h"

namespace util {

ActionLabelNumberTicker* ActionLabelNumberTicker::create(int64_t from, int64_t to, const std::string& separator,
                                                         float duration) {
  auto* action = new ActionLabelNumberTicker();
  action->initWithDuration(duration);
  action->m_from = from;
  action->m_to = to;
  action->m_separator = separator;
  return gx::gxAutorelease(action);
}

void ActionLabelNumberTicker::update(float t) {
  auto* label = dynamic_cast<gx::GxLabelProtocol*>(getTarget());
  if (!label) return;
  // The cast drops the fraction towards zero: 100 to 201 at t 0.5 shows 150, and 100 to 50 shows
  // 75.
  const auto step = static_cast<int64_t>(static_cast<double>(m_to - m_from) * t);
  label->setString(vorrak::Utility::formatNumber(m_from + step, m_separator).c_str());
}

}  // namespace util

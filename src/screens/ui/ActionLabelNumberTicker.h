#ifndef VORRAK_UI_ACTIONLABELNUMBERTICKER_H
#define VORRAK_UI_ACTIONLABELNUMBERTICKER_H

#include <cstdint>
#include <string>

#include "actions/GxActionInterval.h"

namespace util {

/// Counts a label's number from one value to another, with thousands separators; a target
/// that is not a label is left alone.
class ActionLabelNumberTicker : public gx::GxActionInterval {
 public:
  /// Autoreleased.
  static ActionLabelNumberTicker* create(int64_t from, int64_t to, const std::string& separator, float duration);

  /// Shows from + truncate((to − from) × t).
  void update(float t) override;

 private:
  int64_t m_from = 0;
  int64_t m_to = 0;
  std::string m_separator;
};

}  // namespace util

#endif

#ifndef VORRAK_TESTS_SCOPEDTEXTS_H
#define VORRAK_TESTS_SCOPEDTEXTS_H

#include <initializer_list>
#include <utility>

#include "data/Localization.h"

namespace vorrak {

// Texts of the process-wide table for one test.
class ScopedTexts {
 public:
  // Only these texts, whatever an earlier test of the program loaded; the table comes back after.
  explicit ScopedTexts(std::initializer_list<std::pair<const char*, const char*>> texts) : m_saved(getTextTable()) {
    getTextTable().clear();
    for (const auto& [key, text] : texts) getTextTable()[key] = text;
  }
  ~ScopedTexts() { getTextTable() = m_saved; }

 private:
  TextTable m_saved;
};

}  // namespace vorrak

#endif

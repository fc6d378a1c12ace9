/*
 * Forwards text lookups to one installable function, answering an empty string for a null key.
 */
#include "framework/core/LocalizedTextSource.h"

namespace zqutil {

namespace {
LocalizedTextSource g_source = nullptr;
}

void setLocalizedTextSource(LocalizedTextSource source) { g_source = source; }

std::string localizedText(const char* key) {
  if (!key) return "";
  return g_source ? g_source(key) : key;
}

}  // namespace zqutil

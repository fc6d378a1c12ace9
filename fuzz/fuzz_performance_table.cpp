// "performance_table.csv" as the splash scene reads it: every kept record has a known kind, a
// trimmed name and a bounded level, and no line makes more than one record.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ui/PerformanceTable.h"

namespace {

bool isTrimmed(const std::string& field) {
  return field.empty() || (!std::isspace(static_cast<unsigned char>(field.front())) &&
                           !std::isspace(static_cast<unsigned char>(field.back())));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Refused lines are logged to standard output; libFuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vorrak::clearPerformanceTable();
  const int added = vorrak::parsePerformanceTable(text);
  const auto& table = vorrak::getPerformanceTable();
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (added < 0 || static_cast<size_t>(added) != table.size() || table.size() > lines) __builtin_trap();
  for (const vorrak::PerformanceTableEntry& entry : table) {
    if (entry.kind < vorrak::PerformanceTableEntry::Other || entry.kind > vorrak::PerformanceTableEntry::Anim)
      __builtin_trap();
    if (!isTrimmed(entry.name) || entry.minimumLevel > 1000 || entry.minimumLevel < -1000) __builtin_trap();
  }
  return 0;
}

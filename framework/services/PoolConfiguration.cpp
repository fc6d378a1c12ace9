#include "framework/services/PoolConfiguration.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <random>

namespace zqinternal {

int stringToInt(const std::string& key, const std::map<std::string, std::string>& items, int defaultValue) {
  auto found = items.find(key);
  if (found == items.end() || found->second.empty()) return defaultValue;
  const char* text = found->second.c_str();
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text) return defaultValue;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void shuffleStrings(std::vector<std::string>& strings) {
  static std::mt19937 generator;
  if (strings.size() < 2) return;
  for (size_t i = 0; i + 1 < strings.size(); ++i) {
    std::uniform_int_distribution<size_t> draw(0, strings.size() - 1 - i);
    const size_t j = draw(generator);
    if (j != 0) std::swap(strings[i], strings[i + j]);
  }
}

}  // namespace zqinternal

/*
 * Turns a module's flat key/value items into a shuffled bag for weighted draws. readPool walks the
 * numbered keys, reads weights through stringToInt and mixes the bag with shuffleStrings. The
 * generator is shared without a lock, so shuffles must not overlap.
 */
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
  // Out-of-range text saturates here, so it also ends in the clamps below: "99999999999" gives
  // INT_MAX.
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
    // Draws from the places not yet settled: with three strings, 0 to 2 and then 0 to 1.
    std::uniform_int_distribution<size_t> draw(0, strings.size() - 1 - i);
    const size_t j = draw(generator);
    if (j != 0) std::swap(strings[i], strings[i + j]);
  }
}

PoolDraw readPool(const std::map<std::string, std::string>& items,
                  const std::function<bool(const std::string& subModule)>& usable) {
  PoolDraw pool;
  for (int number = 0;; ++number) {
    auto found = items.find("backend." + std::to_string(number));
    if (found == items.end() || found->second.empty()) break;
    const std::string& subModule = found->second;
    if (!usable(subModule)) continue;
    pool.subModules.push_back(subModule);
    const int weight = stringToInt(subModule + ".weight", items, 0);
    // A zero or negative weight adds no copies, yet the sub-module stays in subModules.
    for (int copy = 0; copy < weight; ++copy) pool.bag.push_back(subModule);
  }
  shuffleStrings(pool.bag);
  return pool;
}

}  // namespace zqinternal

/*
 * Picks a currency by walking one random number through the weights in key order.
 */
#include "map/LootKindChooser.h"

#include <utility>

#include "core/RandomGenerator.h"

namespace vorrak {

LootKindChooser::LootKindChooser()
    : LootKindChooser({{kCurrencyGold, 75.0f}, {kCurrencyHealthPotion, 15.0f}, {kCurrencyManaPotion, 10.0f}}) {}

LootKindChooser::LootKindChooser(std::map<Currency, float> weights) : m_weights(std::move(weights)) {
  for (const auto& entry : m_weights) m_sum += entry.second;
}

LootKindChooser LootKindChooser::onlyGold() { return LootKindChooser({{kCurrencyGold, 1.0f}}); }

Currency LootKindChooser::operator()() const {
  if (m_weights.empty()) return kCurrencyGold;
  // With the default weights the sum is 100: a draw of 80 passes gold's 75, and the remaining 5 is
  // below 15, giving a health potion.
  float r = RandomGenerator::getGlobal().nextFloat() * m_sum;
  for (const auto& entry : m_weights) {
    if (r < entry.second) return entry.first;
    r -= entry.second;
  }
  // Reached when rounding leaves r at or above the last weight.
  return m_weights.rbegin()->first;
}

}  // namespace vorrak

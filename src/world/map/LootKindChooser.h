#ifndef VORRAK_MAP_LOOTKINDCHOOSER_H
#define VORRAK_MAP_LOOTKINDCHOOSER_H

#include <map>

namespace vorrak {

/// What a loot drop gives: gold, a potion of kind 1 or 2, or whatever the loot-kind chooser
/// decides.
enum Currency : int {
  kCurrencyNone = 0,
  kCurrencyGold = 1,
  kCurrencyHealthPotion = 3,
  kCurrencyManaPotion = 4,
  kCurrencyAny = 5,
};

/// Draws the currency of a drop from the global generator, each with its weight over the sum.
class LootKindChooser {
 public:
  /// The battle's loot weights: gold 75, health potions 15, mana potions 10.
  LootKindChooser();
  explicit LootKindChooser(std::map<Currency, float> weights);
  /// Always gold, while the rule flag "NO_LOOT" holds.
  static LootKindChooser onlyGold();

  Currency operator()() const;
  const std::map<Currency, float>& getWeights() const { return m_weights; }

 private:
  std::map<Currency, float> m_weights;
  float m_sum = 0;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_DATA_CURRENCYSPENTREASON_H
#define VORRAK_DATA_CURRENCYSPENTREASON_H

namespace vorrak {

/// Why gold is spent; also what message 242 carries when gold is short, so the shop popup can
/// say what it was for.
enum CurrencySpentReason : int {
  kSpentAbilityUpgrade = 1,
  kSpentPotionOffer = 2,
  kSpentRevive = 3,
  kSpentMoneyBoxPlus = 14,
  kSpentArenaVisit = 17,
};

}  // namespace vorrak

#endif

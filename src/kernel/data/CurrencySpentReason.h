#ifndef VORRAK_DATA_CURRENCYSPENTREASON_H
#define VORRAK_DATA_CURRENCYSPENTREASON_H

namespace vorrak {

/// Why gold is spent; also what message 242 carries when gold is short, so the shop popup can
/// say what it was for.
enum CurrencySpentReason : int {
  kSpentAbilityUpgrade = 1,
  kSpentPotionOffer = 2,
  kSpentRevive = 3,
  kSpentFastTravel = 4,
  kSpentSkipRandomEncounter = 5,
  kSpentSurrender = 6,
  kSpentHealAll = 7,
  kSpentCheatMenu = 8,
  kSpentHealthPotionUpgrade = 9,
  kSpentManaPotionUpgrade = 10,
  kSpentAdditionalSlot = 11,
  kSpentDoubleRegeneration = 12,
  kSpentReviveAll = 13,
  kSpentMoneyBoxPlus = 14,
  kSpentAdditionalCharacter = 15,
  kSpentArenaRewardReroll = 16,
  kSpentArenaVisit = 17,
};

}  // namespace vorrak

#endif

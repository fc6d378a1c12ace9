/*
 * Turns game happenings into named analytics events with text parameters. The log functions
 * translate codes through fixed tables, read names and levels from the objects they are given, and
 * pass the result to the shared analytics manager. setProfile should come before configure, which
 * picks the backend from the profile's consent; the same profile later supplies the player level
 * and game mode. Screens are kept on a stack, so that leaving one reports the screen below it
 * again.
 */
#include "services/GameAnalytics.h"

#include <deque>
#include <map>

#include "data/AbilityData.h"
#include "data/AbilityProgress.h"
#include "data/InventoryManager.h"
#include "data/LevelData.h"
#include "data/UnitData.h"
#include "framework/services/analytics/AnalyticsManager.h"

#ifndef VORRAK_ANALYTICS_TRACKING_ID
// A build can define its own id. It has to be a string literal, because analyticsTrackingId
// returns it as a const char*.
#define VORRAK_ANALYTICS_TRACKING_ID "UA-00000000-0"
#endif

namespace vorrak {
namespace GameAnalytics {

namespace {

using Parameters = zqutil::AnalyticsManager::Parameters;

constexpr int kArenaGameMode = 1;

// The position in a table is the code that callers pass, so entries here and in the tables below
// must not be reordered, and new ones belong at the end.
constexpr const char* kShopActions[] = {
    "Opened", "Closed", "SwitchToShop", "ItemSelected", "ItemPurchaseSuccessful", "ItemPurchaseCancelled"};
// Index 0 is "no reason", which is never reported.
constexpr const char* kSpendingReasons[] = {nullptr,
                                            "UpgradeAbility",
                                            "BuyPotion",
                                            "Revive",
                                            "FastTravel",
                                            "SkipRandomEncounter",
                                            "Surrender",
                                            "HealAll",
                                            "CheatMenu",
                                            "BuyHealthPotionUpgrade",
                                            "BuyManaPotionUpgrade",
                                            "AdditionalSlot",
                                            "DoubleRegeneration",
                                            "ReviveAll",
                                            "MoneyBoxClicked",
                                            "AdditionalCharacter",
                                            "ArenaRewardReroll",
                                            "ArenaParticipationFee"};
// Index 0 is a real reason here, unlike in the spending table.
constexpr const char* kEarningReasons[] = {"MapLoot",   "MapQuestRewards", "InAppPurchase", "RewardedInterstitial",
                                           "Offerwall", "DailyReward",     "Cheat"};
// 0 is a success, 1 a failure and 2 a wipe.
constexpr const char* kOutcomes[] = {"Success", "Failed", "Wipe"};

// Not owned: the profile must stay alive until setProfile replaces it or sets null.
const IAnalyticsProfile* g_profile = nullptr;

// Built on first use, so a screen can be entered even while other static objects are still being
// constructed.
std::deque<std::string>& screenStack() {
  static std::deque<std::string> stack;
  return stack;
}

// The table's text for the code; null outside the table (or for its empty entries).
template <size_t N>
const char* lookUp(const char* const (&table)[N], int code) {
  // The sign is checked before the cast, which would turn -1 into a huge index. With the three
  // outcomes, code 2 gives "Wipe" and code 3 gives null.
  return code >= 0 && static_cast<size_t>(code) < N ? table[code] : nullptr;
}

std::string signedText(int value) { return std::to_string(value); }

// Without a profile the level is reported as 0.
int playerLevel() { return g_profile ? g_profile->getPlayerLevel() : 0; }

// A missing level gives empty text, so the event is still sent. The character and ability names
// below follow the same rule.
std::string levelName(const LevelData* level) { return level ? level->getNameKey() : std::string(); }

// Both a null character and one without a unit definition end in empty text.
std::string characterName(const IAnalyticsCharacter* character) {
  const UnitData* definition = character ? character->getDefinition() : nullptr;
  return definition ? definition->nameKey : std::string();
}

std::string abilityName(const AbilityData* ability) { return ability ? ability->nameKey : std::string(); }

// An ability without progress counts as level 0.
std::string abilityLevel(const AbilityProgress* progress) { return signedText(progress ? progress->getLevel() : 0); }

// Consent is not looked at here; it takes effect through the backend chosen in configure.
void send(const std::string& eventName, const Parameters& parameters) {
  zqutil::AnalyticsManager::getInstance()->logEventWithParameters(eventName, parameters);
}

void reportView(const std::string& screenName) { zqutil::AnalyticsManager::getInstance()->enterView(screenName); }

}  // namespace

void setProfile(const IAnalyticsProfile* profile) { g_profile = profile; }

const char* analyticsTrackingId() { return VORRAK_ANALYTICS_TRACKING_ID; }

// Has to be called again after the consent or the profile changes, as neither is watched. Without
// a profile there is no consent.
void configure() {
  const bool consented = g_profile && g_profile->isAnalyticsEnabled();
  // The earlier configuration and its backend go first.
  zqutil::AnalyticsManager::purgeInstance();
  zqutil::AnalyticsManager* manager = zqutil::AnalyticsManager::getInstance();
  // The items are set on the new manager before initialize, since purging discarded the old one
  // with its settings.
  manager->setItemData("module.Analytics", consented ? "google" : "none");
  manager->setItemData("Analytics.google.application.identifier", analyticsTrackingId());
  manager->initialize();
}

// Drops the screens below without reporting them, so a later leaveScreen cannot return to them.
void enterRootScreen(const std::string& screenName) {
  screenStack().clear();
  enterScreen(screenName);
}

void enterScreen(const std::string& screenName) {
  reportView(screenName);
  screenStack().push_back(screenName);
}

void leaveScreen(const std::string& screenName) {
  std::deque<std::string>& stack = screenStack();
  // Only the top screen can be left. With "Menu" and "Shop" on the stack, leaving "Menu" does
  // nothing, while leaving "Shop" reports "Menu" again. A late or repeated leave is therefore
  // ignored.
  if (stack.empty() || stack.back() != screenName) return;
  stack.pop_back();
  // When the last screen is left, an empty name is reported.
  reportView(stack.empty() ? std::string() : stack.back());
}

// A copy, so callers can keep or change it without touching the stack.
std::vector<std::string> getScreenStack() { return {screenStack().begin(), screenStack().end()}; }

void logMapStarted(const LevelData* level) { send("MapStarted", {{"Map", levelName(level)}}); }

void logMapFinished(const LevelData* level, int outcome) {
  const char* result = lookUp(kOutcomes, outcome);
  // An outcome outside the table drops the whole event instead of sending it without a result.
  if (!result) return;
  send("MapFinished", {{"Map", levelName(level)}, {"Result", result}});
}

void logMultiplayerFinished(bool winner, const LevelData* level) {}

void logPlayerLevelUp(int level) { send("PlayerLevelUp", {{"Level", intToString(level)}}); }

void logCharacterUnlocked(const IAnalyticsCharacter* character) {
  send("CharacterUnlocked", {{"Character", characterName(character)}});
}

void logAbilityUpgraded(const IAnalyticsCharacter* character, const AbilityData* ability,
                        const AbilityProgress* progress) {
  send("AbilityUpgraded",
       {{"Character", characterName(character)}, {"Ability", abilityName(ability)}, {"Level", abilityLevel(progress)}});
}

void logAbilityCasted(const IAnalyticsUnit* unit, const AbilityData* ability, const AbilityProgress* progress) {
  const IAnalyticsPlayer* player = unit ? unit->getPlayer() : nullptr;
  // Casts by computer-controlled and neutral players are left out. A unit without a player, or no
  // unit at all, is still reported.
  if (player && player->isAi()) return;
  const UnitData* definition = unit ? unit->getUnitData() : nullptr;
  // The unit is named by its definition's id, not by the name key that the character events use.
  send("AbilityCasted", {{"Unit", definition ? definition->id : std::string()},
                         {"Ability", abilityName(ability)},
                         {"Level", abilityLevel(progress)}});
}

void logCharacterInParty(const LevelData* level, const std::vector<const IAnalyticsCharacter*>& party) {
  Parameters parameters = {{"Map", levelName(level)}};
  for (const IAnalyticsCharacter* member : party) {
    // Overwrites the previous member's name in the same set, so three members give three events
    // that differ only in "Character". An empty party sends none.
    parameters["Character"] = characterName(member);
    send("CharacterInParty", parameters);
  }
}

void logWorldmapTravel(bool normalJourney) {
  send("WorldmapTravel",
       {{"PlayerLevel", signedText(playerLevel())}, {"Accepted", normalJourney ? "Normal" : "FastTravel"}});
}

void logRandomEncounter(bool enter) {
  send("RandomEncounter", {{"PlayerLevel", signedText(playerLevel())}, {"Decision", enter ? "Enter" : "Skip"}});
}

void logArenaLevelEnd(const IAnalyticsBattle* battle) {
  // Without a profile the game mode is unknown, and nothing is sent.
  if (!g_profile || g_profile->getGameMode() != kArenaGameMode) return;
  const std::string level = levelName(battle ? battle->getLocationData() : nullptr);
  const IAnalyticsArena* arena = battle ? battle->getArenaHandler() : nullptr;
  // The level's name is the parameter's key, not its value: wave 7 on a level "arena_1" is sent as
  // "arena_1" = "7". Without an arena handler the wave is 0.
  send("ArenaLevelEndWavesDefeated", {{level, signedText(arena ? arena->getWaveNumber() : 0)}});
  send("ArenaLevelEndPlayerLevel", {{level, signedText(playerLevel())}});
}

void logArenaRewardScreenEnd(int rerollsUsed) {
  send("ArenaRewardScreenEnd", {{"RerollUsedCount", signedText(rerollsUsed)}});
}

void logShopPopup(int action, int spendingReason, const std::optional<std::string>& itemId) {
  const char* actionText = lookUp(kShopActions, action);
  const char* reasonText = lookUp(kSpendingReasons, spendingReason);
  // Both codes must be known. Spending reason 0 has no text, so a popup without a reason is not
  // reported.
  if (!actionText || !reasonText) return;
  Parameters parameters = {{"Action", actionText}, {"Reason", reasonText}};
  // The parameter is left out when there is no item id; an id that is present but empty is still
  // sent.
  if (itemId) parameters["ItemId"] = *itemId;
  send("ShopPopup", parameters);
}

void logItemSpent(int itemId, int spendingReason, int64_t amount) {
  // Spending any other item is not reported.
  if (itemId == kItemGold) logGoldSpent(spendingReason, amount);
}

void logGoldSpent(int spendingReason, int64_t amount) {
  const char* reasonText = lookUp(kSpendingReasons, spendingReason);
  if (!reasonText) return;
  send("GoldSpent",
       {{"Reason", reasonText}, {"Amount", unsignedToString(amount)}, {"PlayerLevel", signedText(playerLevel())}});
}

// Differs from logGoldSpent in its own table of reasons and an optional map.
void logGoldEarned(int earningReason, const LevelData* level, int64_t amount) {
  const char* reasonText = lookUp(kEarningReasons, earningReason);
  if (!reasonText) return;
  Parameters parameters = {
      {"Reason", reasonText}, {"Amount", unsignedToString(amount)}, {"PlayerLevel", signedText(playerLevel())}};
  // Without a level the "Map" parameter is missing, not empty as in the map events.
  if (level) parameters["Map"] = level->getNameKey();
  send("GoldEarned", parameters);
}

// Written as unsigned 32-bit: 12 gives "12", -1 gives "4294967295". signedText keeps the sign.
std::string intToString(int32_t value) { return std::to_string(static_cast<uint32_t>(value)); }

// The 64-bit counterpart, used for gold amounts: 250 gives "250", -1 gives "18446744073709551615".
std::string unsignedToString(int64_t value) { return std::to_string(static_cast<uint64_t>(value)); }

}  // namespace GameAnalytics
}  // namespace vorrak

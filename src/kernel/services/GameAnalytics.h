#ifndef VORRAK_SERVICES_GAMEANALYTICS_H
#define VORRAK_SERVICES_GAMEANALYTICS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/AnalyticsSubjects.h"

namespace vorrak {

class AbilityData;
class AbilityProgress;

/// The game's reports to the analytics service: screen views from a stack of screens, and
/// game moments as events whose parameters are texts. Reports go to the default module of
/// the analytics service; nothing is recorded unless the player consented. A code outside an
/// event's table drops the whole event, without a log line. Main thread only.
namespace GameAnalytics {

/// Where the player's consent, level and game mode are read; not owned. Without one the
/// player has not consented, is level 0 and not in the arena.
void setProfile(const IAnalyticsProfile* profile);

/// Rebuilds the analytics service from the player's consent: module "Analytics" on the
/// backend "google" with consent, else on "none" (which records nothing). The screen stack
/// stays as it is.
void configure();
/// The build's analytics property id.
const char* analyticsTrackingId();

/// Empties the screen stack, then enterScreen.
void enterRootScreen(const std::string& screenName);
/// Reports a screen view and pushes the screen.
void enterScreen(const std::string& screenName);
/// Only when the screen is on top: pops it and reports the screen below again (a view with
/// an empty name when none is left).
void leaveScreen(const std::string& screenName);
/// Bottom first.
std::vector<std::string> getScreenStack();

// Battle outcomes: 0 success, 1 failed, 2 wipe. A missing record sends an empty name.
void logMapStarted(const LevelData* level);
void logMapFinished(const LevelData* level, int outcome);
/// Sends nothing.
void logMultiplayerFinished(bool winner, const LevelData* level);
void logPlayerLevelUp(int level);
void logCharacterUnlocked(const IAnalyticsCharacter* character);
void logAbilityUpgraded(const IAnalyticsCharacter* character, const AbilityData* ability,
                        const AbilityProgress* progress);
/// Nothing for a unit of a computer-controlled player.
void logAbilityCasted(const IAnalyticsUnit* unit, const AbilityData* ability, const AbilityProgress* progress);
/// One event per party member.
void logCharacterInParty(const LevelData* level, const std::vector<const IAnalyticsCharacter*>& party);
void logWorldmapTravel(bool normalJourney);
void logRandomEncounter(bool enter);
/// Nothing outside the arena mode.
void logArenaLevelEnd(const IAnalyticsBattle* battle);
void logArenaRewardScreenEnd(int rerollsUsed);
// Shop popup actions: 0 opened, 1 closed, 2 switch to the shop, 3 item selected, 4 purchase
// successful, 5 purchase cancelled. Spending reasons 1 to 17; earning reasons 0 to 6.
void logShopPopup(int action, int spendingReason, const std::optional<std::string>& itemId = std::nullopt);
/// Reports gold (item id 1) only.
void logItemSpent(int itemId, int spendingReason, int64_t amount);
void logGoldSpent(int spendingReason, int64_t amount);
/// Without a level the event has no "Map".
void logGoldEarned(int earningReason, const LevelData* level, int64_t amount);

/// The decimal text of the value read as unsigned 32-bit ("4294967295" for -1).
std::string intToString(int32_t value);
/// The decimal text of the value read as unsigned 64-bit.
std::string unsignedToString(int64_t value);

}  // namespace GameAnalytics
}  // namespace vorrak

#endif

/*
 * Turns game events into achievement progress. Events that add up go through addPartySteps, totals
 * counted afresh go to raiseAchievementProgress, and single feats call completeAchievement once
 * their condition holds. A new hook has to pick by whether its number is an increment or a total.
 * Ids are a shared prefix plus a short name, and the one value changed outside the achievements is
 * the profile's count of arena reward cards.
 */
#include "party/AchievementTriggers.h"

#include <algorithm>

#include "data/AchievementProgress.h"
#include "data/PlayerProfile.h"
#include "party/Group.h"

namespace vorrak {

namespace {

constexpr int kWorldEventBattle = 3;
constexpr int kRandomEncounterBattle = 2;
constexpr int kStayDownDeaths = 5;
constexpr int kDominatingKills = 10;
constexpr int32_t kWellProvidedLevel = 30;
constexpr const char* kBurnWitchBuff = "42c803d4-a0aa-43b6-b2d2-5c46ed77996e";
constexpr const char* kHiddenObjectScripts[] = {"TrapOrReward.lua", "TrapOrRewardAuto.lua", "TrapOrRewardAutoXY.lua",
                                                "Crate.lua"};

std::string partyAchievementId(const char* name) { return std::string(kAchievementPrefix) + name; }

// A negative count would wrap around to a completed achievement.
void addPartySteps(const char* name, int steps) {
  // As an unsigned number, -1 would be 4294967295; zero is skipped as well.
  if (steps > 0) addAchievementProgress(partyAchievementId(name), static_cast<uint32_t>(steps));
}

}  // namespace

void onCharacterUnlocked() { addPartySteps("friends", 1); }

void onAbilityUpgraded() {
  uint32_t count = 0;
  // Counts the whole roster again at each upgrade: unlocked characters at levels 29, 30 and 45
  // give 2. The result is a total, so it must not be added as steps.
  for (const Character* character : Group::getInstance()->getCharacters()) {
    if (character->isUnlocked() && character->getTotalAbilityLevel() >= kWellProvidedLevel) ++count;
  }
  raiseAchievementProgress(partyAchievementId("wellprovided"), count);
  raiseAchievementProgress(partyAchievementId("divinipotent"), count);
}

void onPotionDrunk() { addPartySteps("drinkingproblem", 1); }

void onScriptGoldGained(int gold) { addPartySteps("comfortablyoff", gold); }

void onWorldMapBattleWon(int kind) {
  if (kind == kWorldEventBattle) {
    addPartySteps("conflictsolver", 1);
  } else if (kind == kRandomEncounterBattle) {
    addPartySteps("travelingarmy", 1);
    addPartySteps("roadkiller", 1);
  }
}

void onUnitRevived(int deaths) {
  if (deaths >= kStayDownDeaths) completeAchievement(partyAchievementId("staydown"));
}

void onLevelEndSurvivors(int count) { addPartySteps("timeofneed", count); }

void updateFavoriteCharacter() {
  for (const Character* character : Group::getInstance()->getCharacters()) {
    // Offers each character's count in turn and leaves it to the raise to keep the highest.
    raiseAchievementProgress(partyAchievementId("favoritecharacter"), static_cast<uint32_t>(character->getLevelEndCount()));
  }
}

void onWinterBattleWon() { addPartySteps("playwintermaps", 1); }

void onArenaWaveWon() {
  addPartySteps("agoodrun", 1);
  addPartySteps("waveafterwave", 1);
  addPartySteps("kingofthetournament", 1);
}

void onArenaCharacterWon() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  // The profile is updated first so that the total passed on includes the new card: 4 becomes 5,
  // and 5 is reported.
  profile->setArenaRewardCards(profile->getArenaRewardCards() + 1);
  raiseAchievementProgress(partyAchievementId("catchthemall"), static_cast<uint32_t>(profile->getArenaRewardCards()));
}

void onArenaWon(bool endless, bool tutorial, bool heroLost) {
  if (!endless && !tutorial && !heroLost) completeAchievement(partyAchievementId("immortals"));
}

void onArenaKillsInTurn(int kills) {
  // A count that jumps past the threshold, say from 9 to 11, still qualifies.
  if (kills >= kDominatingKills) completeAchievement(partyAchievementId("dominating"));
}

void onUnitDiedOfBuff(const std::string& buffId) {
  if (buffId == kBurnWitchBuff) completeAchievement(partyAchievementId("burnwitch"));
}

void onObjectInteraction(const std::string& scriptName) {
  // Compares whole names by content, so a path in front or a difference in case is no match.
  const bool hidden = std::any_of(std::begin(kHiddenObjectScripts), std::end(kHiddenObjectScripts),
                                  [&scriptName](const char* name) { return scriptName == name; });
  if (hidden) addPartySteps("findhiddenobjects", 1);
}

}  // namespace vorrak

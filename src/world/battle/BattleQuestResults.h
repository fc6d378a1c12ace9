#ifndef VORRAK_BATTLE_BATTLEQUESTRESULTS_H
#define VORRAK_BATTLE_BATTLEQUESTRESULTS_H

#include <string>
#include <vector>

#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"

namespace vorrak {

class Player;
class Unit;

/// The battle's side of the quest results that act on units, players and the HUD's messages;
/// the battle scene hands these operations on. The first player is the first of "player.list".
namespace BattleQuestResults {

/// Sets (or clears) state bit (state mod 32) on every unit of the first player, then
/// recalculates it.
void inflictStateOnHeroes(unsigned state);
void cureStateOfHeroes(unsigned state);
/// The AI state held by the empathy of every unit of that name.
void setAiState(const std::string& unitName, int state);
/// Hands every living (or knocked-out, not invincible) unit of that name to the first player
/// of the faction, or to none when no player has it.
void setFaction(const std::string& unitName, const std::string& factionId, bool notify);
void switchInvincibleState(const std::string& unitName, bool invincible, float percent);
/// Message 249 with the name.
void wantToTalk(const std::string& unitName);
/// Message 259 with the info.
void markHudElement(const CustomHudElementInfo& info);
/// Marking appends the id and sends 260; unmarking removes the first equal id and sends 261,
/// or nothing when the list lacks it.
void markAbility(std::vector<std::string>& marked, const std::string& abilityId, bool mark);
/// Message 208 posted with the info (the end-turn button's delay is the scene's).
void showTooltip(const CustomTooltipInfo& info);
/// Message 209 with the element.
void hideTooltip(HudElement element);
/// The first unit of the first player whose name or definition id is the name; null for none.
Unit* findHeroToSelect(const std::string& name);

}  // namespace BattleQuestResults

}  // namespace vorrak

#endif

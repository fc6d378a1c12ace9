/*
 * Carries out quest results on the running battle: players come from the blackboard's list, units
 * are looked up by name, and the HUD is told through messages. No state is kept here between
 * calls; the list of marked abilities belongs to the caller. An operation that needs the first
 * player does nothing, or returns null, when there is none.
 */
#include "battle/BattleQuestResults.h"

#include <algorithm>

#include "base/GxArray.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/UnitData.h"
#include "units/EmpathyComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"

namespace vorrak::BattleQuestResults {

namespace {

// Entries that are not players are skipped, so the first player is the first real Player in the
// list, not necessarily its first entry. A missing list gives an empty vector.
std::vector<Player*> listedPlayers() {
  std::vector<Player*> players;
  auto* list = dynamic_cast<gx::GxArray*>(Utility::getBlackboard()->getObject(kKeyPlayerList));
  if (!list) return players;
  for (gx::GxObject* object : *list) {
    if (auto* player = dynamic_cast<Player*>(object)) players.push_back(player);
  }
  return players;
}

Player* firstPlayer() {
  const std::vector<Player*> players = listedPlayers();
  return players.empty() ? nullptr : players.front();
}

void changeHeroState(unsigned state, bool set) {
  Player* player = firstPlayer();
  if (!player) return;
  // The modulo keeps the shift below the 32 bits of the type, beyond which it would be undefined.
  // State 35 gives bit 3, so the mask is 8.
  const uint32_t bit = 1u << (state % 32);
  // Walks a copy, so a change to the player's own unit list during recalculateStats cannot upset
  // the loop.
  for (Unit* unit : player->getUnitsCopy()) {
    const uint32_t flags = unit->getBaseStateFlags();
    unit->setBaseStateFlags(set ? flags | bit : flags & ~bit);
    unit->recalculateStats();
  }
}

template <typename T>
void dispatchValue(int type, T value) {
  // The message lives on this stack frame and is gone once dispatch has returned.
  const CustomValueMessage<T> message(type, std::move(value));
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace

void inflictStateOnHeroes(unsigned state) { changeHeroState(state, true); }

void cureStateOfHeroes(unsigned state) { changeHeroState(state, false); }

void setAiState(const std::string& unitName, int state) {
  for (Unit* unit : Unit::findByName(unitName)) {
    if (auto* empathy = dynamic_cast<EmpathyComponent*>(unit->getComponent("empathy"))) empathy->setState(state);
  }
}

void setFaction(const std::string& unitName, const std::string& factionId, bool notify) {
  Player* owner = nullptr;
  for (Player* player : listedPlayers()) {
    if (player->getFactionId() == factionId) {
      owner = player;
      break;
    }
  }
  for (Unit* unit : Unit::findByName(unitName)) {
    const UnitData* definition = unit->getUnitData();
    // A unit whose life state is not 1 still changes sides if its definition keeps the body and it
    // is not invincible; others are skipped before anything is changed.
    const bool knockedOut = definition && definition->keepsBody && !unit->isInvincible();
    if (unit->getLifeState() != 1 && !knockedOut) continue;
    unit->setChangedFaction(true);
    unit->setPlayer(owner, notify ? 1 : 0);
    // Comes after setPlayer, so that sight is worked out with the new owner in place.
    unit->executeTask(TaskData(OBJECT_TASK_RECALCULATE_SIGHT));
  }
}

void switchInvincibleState(const std::string& unitName, bool invincible, float percent) {
  for (Unit* unit : Unit::findByName(unitName)) {
    unit->setInvincible(invincible);
    unit->setInvincibleFraction(percent);
  }
}

void wantToTalk(const std::string& unitName) { dispatchValue(kMsgUnitTalkRequest.value, unitName); }

void markHudElement(const CustomHudElementInfo& info) { dispatchValue(kMsgHighlightHudElement, info); }

void markAbility(std::vector<std::string>& marked, const std::string& abilityId, bool mark) {
  if (mark) {
    // Duplicates are not filtered: an id marked twice needs two unmarks to leave the list.
    marked.push_back(abilityId);
    dispatchValue(kMsgMarkAbilityButton.value, abilityId);
    return;
  }
  const auto found = std::find(marked.begin(), marked.end(), abilityId);
  if (found == marked.end()) return;
  marked.erase(found);
  dispatchValue(kMsgUnmarkAbilityButton.value, abilityId);
}

void showTooltip(const CustomTooltipInfo& info) {
  GameEventDispatcher::getInstance()->post(new CustomValueMessage<CustomTooltipInfo>(kMsgShowCustomTooltip, info));
}

void hideTooltip(HudElement element) { dispatchValue(kMsgHideCustomTooltip, element); }

Unit* findHeroToSelect(const std::string& name) {
  Player* player = firstPlayer();
  if (!player) return nullptr;
  for (Unit* unit : player->getUnitList()) {
    const UnitData* definition = unit->getUnitData();
    // List order decides, not the kind of match: an earlier unit with a matching definition id is
    // returned before a later one with a matching name.
    if (unit->getName() == name || (definition && definition->id == name)) return unit;
  }
  return nullptr;
}

}  // namespace vorrak::BattleQuestResults

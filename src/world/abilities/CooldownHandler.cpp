/*
 * Keeps the turns in a map whose operator[] creates a missing entry at 0, so even reading a
 * cooldown can add one.
 */
#include "abilities/CooldownHandler.h"

namespace vorrak {

CooldownHandler* CooldownHandler::create() { return gx::gxAutorelease(new CooldownHandler()); }

void CooldownHandler::setCooldown(const AbilityData* ability, int turns) { m_turns[ability] = turns; }

int CooldownHandler::getCooldown(const AbilityData* ability) { return m_turns[ability]; }

void CooldownHandler::decrementAll() {
  for (auto& entry : m_turns) {
    if (entry.second > 0) --entry.second;
  }
}

}  // namespace vorrak

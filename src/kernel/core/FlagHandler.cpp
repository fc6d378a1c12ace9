/*
 * Keeps the switches as bits of one 64-bit mask and reports changes over the event bus. A name is
 * first turned into its number, then setFlag updates the mask before it dispatches, so a receiver
 * that asks isFlagSet already sees the new state. Loading replaces the mask silently; applyFlags
 * has to follow for receivers to hear of the restored flags.
 */
#include "core/FlagHandler.h"

#include <iterator>

#include "core/DataChunk.h"
#include "core/FlagMessage.h"
#include "core/GameEventDispatcher.h"

namespace vorrak {

namespace {

// Indexed by flag number; the first name is spelt as stored rule data spell it.
const char* const kFlagNames[] = {
    "UNDEFINDED",        "FORCE_SPEND_ACTIONPOINTS", "NO_SURRENDER", "ABILITY_SLOT_1", "ABILITY_SLOT_2",
    "ABILITY_SLOT_3",    "NO_SKIP_REPLAY",           "NO_LOOT",      "NO_XP",          "GOLD",
    "UNLIMITED_POTIONS",
};
// Taken from the table, so the name search and applyFlags both follow when a name is added.
constexpr int kFlagCount = static_cast<int>(std::size(kFlagNames));
constexpr uint16_t kVersion = 0;

// Flag 65 shares bit 1 with flag 1, and -1 wraps to bit 63.
uint64_t bitOf(int flag) { return uint64_t{1} << (static_cast<unsigned int>(flag) % 64); }

}  // namespace

int FlagHandler::flagFromName(const std::string& name) {
  for (int flag = 0; flag < kFlagCount; ++flag) {
    if (name == kFlagNames[flag]) return flag;
  }
  return kUndefined;
}

void FlagHandler::setFlagByName(const std::string& name, bool value) { setFlag(flagFromName(name), value); }

void FlagHandler::setFlag(int flag, bool value) {
  m_mask = value ? (m_mask | bitOf(flag)) : (m_mask & ~bitOf(flag));
  const FlagMessage message(flag, value, false);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

bool FlagHandler::isFlagSet(int flag) const { return (m_mask & bitOf(flag)) != 0; }

void FlagHandler::applyFlags() {
  for (int flag = 0; flag < kFlagCount; ++flag) {
    // Tested afresh on each pass, so a flag that a receiver clears during the walk is not
    // announced later.
    if (!isFlagSet(flag)) continue;
    const FlagMessage message(flag, true, true);
    GameEventDispatcher::getInstance()->dispatch(&message);
  }
}

DataChunk* FlagHandler::save() const {
  DataChunk* chunk = DataChunk::create(kRuleFlagsChunk, kVersion);
  chunk->getOutputStream()->writeLong(static_cast<int64_t>(m_mask));
  return chunk;
}

void FlagHandler::load(DataChunk* chunk) {
  if (chunk) m_mask = static_cast<uint64_t>(chunk->getInputStream()->readLong());
}

}  // namespace vorrak

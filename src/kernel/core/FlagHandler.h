#ifndef VORRAK_CORE_FLAGHANDLER_H
#define VORRAK_CORE_FLAGHANDLER_H

#include <cstdint>
#include <string>

#include "core/IGameEventReceiver.h"

namespace vorrak {

class DataChunk;

/// A battle's rule flags: named switches that quest results turn on and off and that the map,
/// the HUD and the units consult. Every change is dispatched at once as a FlagMessage (257).
class FlagHandler : public IGameEventReceiver {
 public:
  enum Flag {
    kUndefined = 0,
    kForceSpendActionPoints = 1,
    kNoSurrender = 2,
    kAbilitySlot1 = 3,
    kAbilitySlot2 = 4,
    kAbilitySlot3 = 5,
    kNoSkipReplay = 6,
    kNoLoot = 7,
    kNoXp = 8,
    kGold = 9,
    kUnlimitedPotions = 10,
  };

  /// The flag of a name such as "NO_LOOT" (exact case); 0 ("UNDEFINDED") for any other name.
  static int flagFromName(const std::string& name);

  /// Listens to no message.
  void handleEvent(const Message& message) override {}

  void setFlagByName(const std::string& name, bool value);
  /// Sets or clears the flag (numbers wrap modulo 64) and dispatches the change, also when
  /// the flag already had that state.
  void setFlag(int flag, bool value);
  bool isFlagSet(int flag) const;
  /// Announces every set flag from 0 to 10 again, marked restored; the battle calls it as it
  /// enters the screen.
  void applyFlags();

  /// A new autoreleased chunk (type 33, version 0) holding the flags.
  DataChunk* save() const;
  /// Takes the flags of a saved chunk without announcing them; null is ignored.
  void load(DataChunk* chunk);

 private:
  uint64_t m_mask = 0;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_BATTLE_HUMANPLAYER_H
#define VORRAK_BATTLE_HUMANPLAYER_H

#include "battle/Player.h"

namespace vorrak {

/// The side a person plays on this device: its battle gains go to an inventory over the
/// profile's, its turns set the animation speed from the profile, and it saves as chunk 2.
class HumanPlayer : public Player {
 public:
  /// Autoreleased, initialised with the names and the first view of the map.
  static HumanPlayer* create(const std::string& factionId, const std::string& name, int cameraX, int cameraY);
  /// Autoreleased, with the state of a saved chunk; a refused chunk leaves the defaults.
  static HumanPlayer* createFromChunk(DataChunk* chunk);
  /// The battle inventory over the profile's.
  HumanPlayer();

  /// The base registrations, then 235 and 221.
  void registerForMessages() override;
  /// The base handling first, then 7 (the animation speed), 221 (items gained) and 235 (the
  /// battle goes on after its end screen: the fallen units come back).
  void handleEvent(const Message& message) override;
  DataChunk* save() override;
  /// A living unit, or a fallen one whose body stays on the map.
  bool includesUnit(Unit* unit) override;
  bool isAi() const override { return false; }
  bool isHuman() const override { return true; }
  bool isNeutral() const override { return false; }
};

}  // namespace vorrak

#endif

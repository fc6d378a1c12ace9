#ifndef VORRAK_CORE_NEUTRALPLAYER_H
#define VORRAK_CORE_NEUTRALPLAYER_H

#include "battle/Player.h"

namespace vorrak {

/// The side of the units that belong to nobody in the fight; it acts like a computer player
/// and saves as chunk 23.
class NeutralPlayer : public Player {
 public:
  /// Autoreleased; null when init fails.
  static NeutralPlayer* create(const std::string& factionId, const std::string& name);
  /// Autoreleased, with the state of a saved chunk; a refused chunk leaves the defaults.
  static NeutralPlayer* createFromChunk(DataChunk* chunk);

  DataChunk* save() override;
  bool isAi() const override { return true; }
  bool isHuman() const override { return false; }
  bool isNeutral() const override { return true; }
};

}  // namespace vorrak

#endif

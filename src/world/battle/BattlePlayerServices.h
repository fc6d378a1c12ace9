#ifndef VORRAK_BATTLE_BATTLEPLAYERSERVICES_H
#define VORRAK_BATTLE_BATTLEPLAYERSERVICES_H

#include "battle/PlayerServices.h"

namespace vorrak {

/// The players' camera questions answered by the battle map's own camera, which keeps the view
/// on the map and leans with its tilt, and the replay question by the battle's recorder. The
/// effect and queued-cast answers stay the defaults until their parts answer them.
class BattlePlayerServices : public PlayerServices {
 public:
  gx::GxPoint getPositionCentring(HexMap* map, const Coordinate& tile, float scale) override;
  /// The map's camera move to the tile at the current scale; null without map or tile.
  gx::GxAction* createMoveAction(HexMap* map, HexTile* tile, float duration) override;
  /// True while the battle's recorder replays a turn.
  bool hasReplay() override;
};

}  // namespace vorrak

#endif

// What a player sees: the tiles its active units see, the enemy units it knows and whether an
// opponent is in view.
#include <algorithm>

#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Reads the tiles from the unit's context. A null unit, a missing context or a missing entry gives
// null, which forEachSeenTile treats as seeing nothing.
gx::GxArray* sightOf(Unit* unit) {
  Context* context = unit ? unit->getContext() : nullptr;
  return context ? dynamic_cast<gx::GxArray*>(context->getObject(kKeyUnitSightRange)) : nullptr;
}

template <typename Visit>
void forEachSeenTile(Unit* unit, Visit visit) {
  gx::GxArray* tiles = sightOf(unit);
  if (!tiles) return;
  for (unsigned int i = 0; i < tiles->count(); ++i) {
    if (auto* tile = dynamic_cast<HexTile*>(tiles->objectAtIndex(i))) visit(tile);
  }
}

// Keeps the list free of duplicates and in the order of discovery; true means the tile was new.
bool appendTile(std::vector<HexTile*>& tiles, HexTile* tile) {
  if (std::find(tiles.begin(), tiles.end(), tile) != tiles.end()) return false;
  tiles.push_back(tile);
  return true;
}

}  // namespace

// Only adds to the visible tiles and returns how many were new. Tiles gone out of sight stay until
// refreshVisibility rebuilds the list.
int Player::addSightOf(Unit* unit) {
  int added = 0;
  forEachSeenTile(unit, [&](HexTile* tile) { added += appendTile(m_visibleTiles, tile) ? 1 : 0; });
  return added;
}

// Rebuilds both lists from nothing, so an enemy no longer on a seen tile is forgotten. Enemies
// found here are learnt without a report; a caller that wants them announced must call
// spotEnemiesOf first.
void Player::refreshVisibility() {
  m_visibleTiles.clear();
  m_knownEnemyUnits.clear();
  for (Unit* unit : std::vector<Unit*>(m_units)) {
    forEachSeenTile(unit, [this](HexTile* tile) {
      // A tile seen by several units is searched for enemies only once.
      if (!appendTile(m_visibleTiles, tile)) return;
      for (Unit* standing : std::vector<Unit*>(tile->getUnits())) learnEnemy(standing);
    });
  }
}

// True only when the unit is newly learnt. It checks for a different owner, not for the faction
// relation, and turns down units without a player or hidden in fog.
bool Player::learnEnemy(Unit* unit) {
  if (!unit || !unit->getPlayer() || unit->getPlayer() == this || unit->isHiddenInFog()) return false;
  if (isKnownUnit(unit)) return false;
  m_knownEnemyUnits.push_back(unit);
  return true;
}

void Player::forgetEnemy(Unit* unit) {
  const auto found = std::find(m_knownEnemyUnits.begin(), m_knownEnemyUnits.end(), unit);
  if (found != m_knownEnemyUnits.end()) m_knownEnemyUnits.erase(found);
}

void Player::report(Unit* seer, Unit* seen) {
  seer->executeTask(UnitInteractionTaskData(OBJECT_TASK_UNIT_SPOTTED, seer, seen));
  // The message is a local object, so receivers must not keep its address.
  const UnitInteractionMessage spotted(kMsgEnemySpotted, seer, seen, 0);
  GameEventDispatcher::getInstance()->dispatch(&spotted);
}

std::vector<Unit*> Player::spotEnemiesOf(Unit* unit, bool announce) {
  // The units a unit sees are those standing on the tiles of its sight.
  std::vector<Unit*> seen;
  // Collects the units before reporting any, because the handlers that a report sets off may
  // change the tiles being walked. A unit standing on several seen tiles is listed once.
  forEachSeenTile(unit, [&seen](HexTile* tile) {
    for (Unit* standing : tile->getUnits()) {
      if (std::find(seen.begin(), seen.end(), standing) == seen.end()) seen.push_back(standing);
    }
  });
  std::vector<Unit*> learnt;
  for (Unit* other : seen) {
    if (!learnEnemy(other)) continue;
    learnt.push_back(other);
    if (announce) report(unit, other);
  }
  return learnt;
}

// The first of this player's units among the tile's spotters makes the report, so one sighting is
// announced once. False means that none of them sees the tile.
bool Player::announceSighting(Unit* enemy) {
  HexTile* tile = enemy && m_map ? m_map->getTile(enemy->getTilePosition()) : nullptr;
  if (!tile) return false;
  for (Unit* seer : std::vector<Unit*>(tile->getSpotters())) {
    if (seer->getPlayer() != this) continue;
    report(seer, enemy);
    return true;
  }
  return false;
}

// Looks for one unit out of the fog among the players in relation, and stops at the first.
void Player::updateOpponentVisibility() {
  bool visible = false;
  gx::GxArray* players = getPlayerList(getContext());
  for (unsigned int i = 0; players && i < players->count() && !visible; ++i) {
    auto* other = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!other || !hasFactionRelation1(other, this)) continue;
    for (Unit* unit : other->getUnitsCopy()) {
      if (!unit->isHiddenInFog()) {
        visible = true;
        break;
      }
    }
  }
  // The message goes out only when the answer changes, so this can be called after every event
  // that might matter.
  if (visible == m_opponentVisible) return;
  m_opponentVisible = visible;
  const PlayerMessage changed(kMsgOpponentVisibilityChanged, 0, 0, this);
  GameEventDispatcher::getInstance()->dispatch(&changed);
}

void Player::checkDefeat() {
  // Nothing here remembers an earlier post, so each check made without active units posts the
  // message again.
  if (!hasActiveUnits()) GameEventDispatcher::getInstance()->post(new PlayerMessage(kMsgNoActiveUnitLeft, 0, 0, this));
}

}  // namespace vorrak

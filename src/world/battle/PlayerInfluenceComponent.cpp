/*
 * Turns dispatcher events into updates of one stored influence grid. The end of the owner's turn,
 * or the end of another player's replay, leads through recompute to buildInfluence. That method
 * copies the grid, collects a separate factor per tile from the units in reach and spreads these
 * factors into the copy, which then replaces the grid. The start of the owner's turn only decays
 * it. Saving wraps the grid in a component chunk, and loading accepts the wrapped or the bare
 * form.
 */
#include "battle/PlayerInfluenceComponent.h"

#include <algorithm>
#include <vector>

#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/LineOfSight.h"
#include "battle/Player.h"
#include "battle/PlayerServices.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/Unit.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

// Serves both as the name given to init and as the key getFrom looks up, so the two stay in step.
constexpr char kComponentName[] = "player_influence";

}  // namespace

// Enables the component only after init succeeded, so a failed one is never registered for events.
// The result is autoreleased: a caller that wants to keep it must see that it is retained.
PlayerInfluenceComponent* PlayerInfluenceComponent::create(Player* owner, HexMap* map) {
  auto* component = new PlayerInfluenceComponent(map);
  if (!component->init(owner)) {
    component->disable();
    delete component;
    return nullptr;
  }
  component->enable();
  return gx::gxAutorelease(component);
}

PlayerInfluenceComponent* PlayerInfluenceComponent::getFrom(GameObject* object) {
  return object ? dynamic_cast<PlayerInfluenceComponent*>(object->getComponent(kComponentName)) : nullptr;
}

// Unregisters here as well as in disable, so the dispatcher keeps no pointer to a destroyed
// receiver.
PlayerInfluenceComponent::~PlayerInfluenceComponent() { GameEventDispatcher::getInstance()->removeReceiver(this); }

bool PlayerInfluenceComponent::init(Player* owner) {
  if (!Component::init(owner, 0, kComponentName)) return false;
  // Set only once the base init succeeded; after a failure it stays null, which disable checks
  // for.
  m_owner = owner;
  return true;
}

void PlayerInfluenceComponent::enable() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {int(kMsgTurnStarted), int(kMsgTurnEnded), int(kMsgReplayFinished)}) bus->addReceiver(this, type, 0);
  Component::enable();
}

void PlayerInfluenceComponent::disable() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  if (m_owner) m_owner->unregisterTaskHandler(this);
  Component::disable();
}

void PlayerInfluenceComponent::handleEvent(const Message& message) {
  auto* playerMessage = dynamic_cast<const PlayerMessage*>(&message);
  if (!playerMessage) return;
  const bool ownerNamed = playerMessage->getPlayer() == m_owner;
  switch (message.getType()) {
    case kMsgReplayFinished:
      if (!ownerNamed) recompute();
      break;
    case kMsgTurnEnded:
      if (ownerNamed && !PlayerServices::get().hasReplay()) recompute();
      // While a replay waits, the owner's turn messages neither rebuild nor fade the grid.
      break;
    case kMsgTurnStarted:
      if (ownerNamed && !PlayerServices::get().hasReplay()) m_influenceMap.decay();
      break;
    default:
      break;
  }
}

DataChunk* PlayerInfluenceComponent::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kComponentStatesChunk, 0);
  chunk->addChild(m_influenceMap.toDataChunk(kPlayerInfluenceMapChunk));
  return chunk;
}

void PlayerInfluenceComponent::fromDataChunk(DataChunk* chunk) {
  if (!chunk) return;
  // Takes the grid chunk itself or the wrapper that toDataChunk writes; another type leaves the
  // grid unchanged.
  if (chunk->getType() == kPlayerInfluenceMapChunk) {
    m_influenceMap.fromDataChunk(chunk);
  } else if (chunk->getType() == kComponentStatesChunk) {
    for (auto child = chunk->childrenBegin(); child != chunk->childrenEnd(); ++child) {
      if ((*child)->getType() == kPlayerInfluenceMapChunk) m_influenceMap.fromDataChunk(*child);
    }
  }
}

void PlayerInfluenceComponent::recompute() { m_influenceMap.assign(buildInfluence()); }

int PlayerInfluenceComponent::getReach(Unit* unit) {
  const UnitData* definition = unit->getUnitData();
  if (!definition) return 0;
  int reach = 0;
  for (const AbilityData* ability : definition->abilities) {
    if (!ability || ability->targetRelation == kTargetFriendly) continue;
    const float range = UnitServices::get().getFloat(ability->range, unit, nullptr, unit->getAbilityProgress(ability));
    // The cast drops the fraction, so a range of 2.9 counts as 2. Starting from 0 keeps a negative
    // range from lowering the result.
    reach = std::max(reach, static_cast<int>(range));
  }
  return reach;
}

// Works on a copy and leaves the stored grid alone. Without an owner, a map or a positive size it
// returns that copy with only the counter raised.
InfluenceMap PlayerInfluenceComponent::buildInfluence() const {
  InfluenceMap result(m_influenceMap.getMap());
  result.assign(m_influenceMap);
  result.incrementCounter();
  const int width = result.getWidth();
  const int height = result.getHeight();
  HexMap* map = result.getMap();
  if (!m_owner || !map || width <= 0 || height <= 0) return result;

  // One factor per tile, stored row by row at x + y * width: with a width of 10, tile (3, 2) is
  // entry 23. The start value is 1, the neutral one for multiplying.
  std::vector<float> threat(static_cast<size_t>(width) * static_cast<size_t>(height), 1.0f);
  gx::GxArray* players = Player::getPlayerList(m_owner->getContext());
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player || !Player::hasFactionRelation1(player, m_owner)) continue;
    for (Unit* unit : player->getUnitsCopy()) {
      // Another player's unit hidden in fog adds nothing, so the grid does not give away its
      // position.
      if (unit->getPlayer() != m_owner && unit->isHiddenInFog()) continue;
      const int reach = getReach(unit);
      if (reach <= 0) continue;
      // The result is a set, so a unit raises a tile once even when it occupies several tiles
      // itself. Two units in reach give about 1.088 * 1.088 = 1.184.
      const std::set<Coordinate> inReach = Utility::filterTilesInLineOfSightOfUnit(
          kTileModeAbilityLine, unit, reach, collectTilesInRange(unit->getOccupiedTiles(), reach), true);
      for (const Coordinate& position : inReach) {
        HexTile* tile = map->getTile(position);
        if (!tile || tile->blocksSightInMode0()) continue;
        threat[static_cast<size_t>(position.x) + static_cast<size_t>(position.y) * static_cast<size_t>(width)] *=
            kGrowthFactor;
      }
    }
  }
  // Spreading starts only when the factors are complete, and it covers tiles without threat too,
  // with factor 1.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      result.spread({x, y}, threat[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)]);
    }
  }
  return result;
}

}  // namespace vorrak

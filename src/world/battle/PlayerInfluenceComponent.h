#ifndef VORRAK_CORE_PLAYERINFLUENCECOMPONENT_H
#define VORRAK_CORE_PLAYERINFLUENCECOMPONENT_H

#include "core/Component.h"
#include "core/IGameEventReceiver.h"
#include "map/InfluenceMap.h"

namespace vorrak {

class DataChunk;
class GameObject;
class HexMap;
class Player;
class Unit;

/// A player's threat map ("player_influence"): per tile, how many visible hostile units can
/// strike it, grown by a factor per unit and spread over the neighbours. Rebuilt when the
/// player's turn ends and when another player's replay has finished, faded when the player's
/// turn begins, saved with the player. The computer player's planner reads it.
class PlayerInfluenceComponent : public Component, public IGameEventReceiver {
 public:
  /// Each hostile unit in reach multiplies a tile's value by this: (1 + 1 / 0.85) / 2.
  static constexpr float kGrowthFactor = (1.0f + 1.0f / InfluenceMap::kSpreadFactor) * 0.5f;

  /// Autoreleased and enabled; null when the player is null.
  static PlayerInfluenceComponent* create(Player* owner, HexMap* map);
  /// The object's component of that name, or null.
  static PlayerInfluenceComponent* getFrom(GameObject* object);
  explicit PlayerInfluenceComponent(HexMap* map) : m_influenceMap(map) {}
  ~PlayerInfluenceComponent() override;

  using Component::init;
  bool init(Player* owner);
  void enable() override;
  void disable() override;
  void handleTask(const TaskData& task) override {}
  void handleEvent(const Message& message) override;

  /// Chunk 1 with the grid as its one child (chunk 13).
  DataChunk* toDataChunk() const;
  /// Reads a chunk 13 into the grid, and walks a chunk 1's children the same way.
  void fromDataChunk(DataChunk* chunk);

  /// Replaces the grid with buildInfluence.
  void recompute();
  /// The grid's copy with its counter one up and the present threat spread into it.
  InfluenceMap buildInfluence() const;
  const InfluenceMap& getInfluenceMap() const { return m_influenceMap; }
  Player* getOwner() const { return m_owner; }

 private:
  /// The largest range of the unit's abilities that reach other units; 0 without any.
  static int getReach(Unit* unit);

  Player* m_owner = nullptr;  ///< not retained
  InfluenceMap m_influenceMap;
};

}  // namespace vorrak

#endif

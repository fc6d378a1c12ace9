#ifndef VORRAK_UNITS_SUPPLYCOMPONENT_H
#define VORRAK_UNITS_SUPPLYCOMPONENT_H

#include <vector>

#include "core/Component.h"

namespace vorrak {

class HexTile;
class Unit;

/// A unit's supply level ("supply") and, for a unit that supplies others, the supply-source
/// tiles it serves.
class SupplyComponent : public Component {
 public:
  /// Autoreleased; null without a unit.
  static SupplyComponent* create(Unit* unit, int id, const char* name);
  bool init(GameObject* owner, int id, const char* name) override;

  /// The definition's supply capacity.
  int getCapacity() const;
  int getSupply() const { return m_supply; }
  /// Clamped to 0..capacity.
  void setSupply(int value);
  void refill() { setSupply(getCapacity()); }
  /// Not retained.
  const std::vector<HexTile*>& getTiles() const { return m_tiles; }
  void addTile(HexTile* tile) { m_tiles.push_back(tile); }

 private:
  Unit* m_unit = nullptr;  ///< not retained
  int m_supply = 0;
  std::vector<HexTile*> m_tiles;
};

/// The units a unit carries ("transport"); not retained.
class TransportComponent : public Component {
 public:
  static TransportComponent* create(Unit* unit, int id, const char* name);
  bool init(GameObject* owner, int id, const char* name) override;
  /// Readers may also empty it.
  std::vector<Unit*>& getCarried() { return m_carried; }

 private:
  Unit* m_unit = nullptr;
  std::vector<Unit*> m_carried;
};

}  // namespace vorrak

#endif

#ifndef VORRAK_MAP_HEXMAP_H
#define VORRAK_MAP_HEXMAP_H

#include "core/GameObject.h"
#include "solvane/gx/Properties.h"

namespace vorrak {

/// The battle map of the running battle. So far only what the inventories read: the level's
/// rules, and the process-wide pointer to the current map.
class HexMap : public GameObject {
 public:
  /// The running battle's map; null outside a battle.
  static HexMap* getCurrent() { return s_current; }
  /// Not retained; the map clears it when it goes.
  static void setCurrent(HexMap* map) { s_current = map; }

  solvane::Properties& getLevelRules() { return m_levelRules; }

 private:
  static inline HexMap* s_current = nullptr;
  solvane::Properties m_levelRules;
};

}  // namespace vorrak

#endif

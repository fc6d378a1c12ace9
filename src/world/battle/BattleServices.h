#ifndef VORRAK_BATTLE_BATTLESERVICES_H
#define VORRAK_BATTLE_BATTLESERVICES_H

#include <functional>
#include <memory>
#include <vector>

#include "core/ServiceSlot.h"

namespace vorrak {

/// Everything a battle installs process-wide for its own time, held by its scene: the services
/// that answer for its players, its recorder and its map, the makers of its units' components,
/// the map's overlay makers, the HUD's services, the blackboard keys and the input block. When
/// it goes, all of it goes back, the newest first, whether the battle ended, failed to set up
/// or was replaced; a newer battle's own installations stay.
class BattleServices {
 public:
  /// The input block and the touches come back to rest at the end.
  BattleServices();
  ~BattleServices();
  BattleServices(const BattleServices&) = delete;
  BattleServices& operator=(const BattleServices&) = delete;

  /// The services answer until this object goes; not owned.
  template <typename Services>
  void install(Services* services) {
    m_steps.push_back(std::make_unique<ServiceScope<Services>>(services));
  }
  /// Runs when this object goes, before what was added earlier.
  void atEnd(std::function<void()> undo);
  /// The map overlay makers of now come back at the end.
  void keepMapOverlays();

 private:
  std::vector<std::unique_ptr<InstalledScope>> m_steps;
};

}  // namespace vorrak

#endif

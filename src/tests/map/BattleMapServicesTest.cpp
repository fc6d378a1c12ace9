/*
 * Builds a map with the services a battle uses and checks that the real fog, weather, auras and
 * effect components end up on it. The theme has to be filled in before build(), which reads it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "MapBuildTestSupport.h"
#include "abilities/AbilityProcHandlerComponent.h"
#include "map/BattleMapServices.h"
#include "map/EffectOverlay.h"
#include "map/FogOfWarLayer.h"
#include "map/MapEffectComponent.h"
#include "map/RangeOverlayMakers.h"
#include "units/AuraDisplayComponent.h"

namespace vorrak::test {
namespace {

/// The map a battle builds: its makers are the real fog, weather, auras and components.
class BattleMapServicesTest : public MapBuildTest {
 protected:
  void SetUp() override {
    MapBuildTest::SetUp();
    // Put in place after the base set-up, so these services are the ones in force when build()
    // runs.
    battleScope.emplace(&BattleMapServices::shared());
    installRangeOverlayMakers();
  }
  template <typename T>
  T* componentOf() const {
    for (Component* component : map->getComponents()) {
      if (auto* found = dynamic_cast<T*>(component)) return found;
    }
    return nullptr;
  }

  // Optional so that the scope can begin in SetUp(); it ends with the fixture, after TearDown().
  std::optional<ServiceScope<MapServices>> battleScope;
};

TEST_F(BattleMapServicesTest, TheBattleMapHasItsFogWeatherAurasAndEffectComponents) {
  theme.colours[0] = {10, 20, 30, 255};
  theme.colours[1] = {40, 50, 60, 128};
  theme.ambientSetId = 2;  // rain
  ASSERT_NE(build(), nullptr);

  auto* fog = dynamic_cast<FogOfWarLayer*>(map->getFogLayer());
  ASSERT_NE(fog, nullptr);
  EXPECT_EQ(fog->getMapLayer(), 9);
  const std::vector<MapObject*> objects = objectsOnMap();
  EXPECT_NE(std::find(objects.begin(), objects.end(), fog), objects.end());
  EXPECT_TRUE(std::any_of(objects.begin(), objects.end(),
                          [](MapObject* object) { return dynamic_cast<AuraDisplayComponent*>(object); }));

  auto* rain = dynamic_cast<EffectOverlay*>(map->getWeatherOverlay());
  ASSERT_NE(rain, nullptr);
  // The overlay's kind is the theme's ambient set, 2.
  EXPECT_EQ(rain->getKind(), 2);
  EXPECT_EQ(rain->getParent(), map);

  EXPECT_NE(componentOf<AbilityProcHandlerComponent>(), nullptr);
  EXPECT_NE(dynamic_cast<MapEffectComponent*>(map->getMapEffectComponent()), nullptr);
}

}  // namespace
}  // namespace vorrak::test

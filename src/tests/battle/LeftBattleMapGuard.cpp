#include <gtest/gtest.h>

#include <vector>

#include "map/HexMap.h"

namespace vorrak::test {
namespace left_battle_map_guard {

/// A battle map a suite leaves alive would keep its components on the event bus, where later
/// suites' messages reach them long after their level and theme are gone: each suite's maps are
/// torn down when it ends.
class LeftBattleMapGuard : public ::testing::EmptyTestEventListener {
  void OnTestSuiteEnd(const ::testing::TestSuite&) override {
    const std::vector<HexMap*> left(HexMap::getLiveMaps().begin(), HexMap::getLiveMaps().end());
    for (HexMap* map : left) map->teardown();
    HexMap::setCurrent(nullptr);
  }
};

const bool kLeftBattleMapGuardInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LeftBattleMapGuard);
  return true;
}();

}  // namespace left_battle_map_guard
}  // namespace vorrak::test

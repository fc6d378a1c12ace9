#ifndef GX_TESTS_GXENGINETEST_H
#define GX_TESTS_GXENGINETEST_H

#include "GxDirector.h"
#include "GxTestSupport.h"

namespace gxtest {

/// A clock the test moves by hand.
struct FixedClock {
  gx::GxTimeValue now = {1000, 0};
  void advance(double seconds);
};

/// Director with a fixed clock and a 480 x 320 window; purged after each test.
class GxEngineTest : public GxPoolTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Advances the clock by `seconds` and runs one main-loop pass.
  void frame(double seconds = 1.0 / 60);

  gx::GxDirector* director = nullptr;
  FixedClock clock;
};

}  // namespace gxtest

#endif

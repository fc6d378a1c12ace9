#ifndef ZQINTERNAL_TESTS_SERVICETEST_H
#define ZQINTERNAL_TESTS_SERVICETEST_H

#include <string>

#include "GxEngineTest.h"

namespace zqtest {

/// A headless director on a fixed clock, the engine view at a design scale of 2 (as the game
/// runs), and the platform side's main queue drained after each frame as the frame driver does.
class ServiceTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// One frame: the director's main loop, then the main queue.
  void tick(double seconds = 1.0 / 60);
  /// Runs `body` and answers what it wrote to the engine log (standard output) and to the
  /// platform side's log (standard error), in that order.
  template <typename Body>
  std::string captureLogs(Body&& body) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    body();
    std::string errors = testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout() + errors;
  }
};

}  // namespace zqtest

#endif

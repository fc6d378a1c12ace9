/*
 * Runs the director on a hand-moved clock: SetUp hands it that clock, frame moves time on before
 * the loop pass, and TearDown purges the director before the pools are drained.
 */
#include "GxEngineTest.h"

namespace gxtest {

void FixedClock::advance(double seconds) {
  // Rounded to whole microseconds, so a step of 1.0 / 60 adds 16667.
  int64_t micros = now.seconds * 1000000 + now.microseconds + static_cast<int64_t>(seconds * 1000000.0 + 0.5);
  now.seconds = micros / 1000000;
  now.microseconds = static_cast<int32_t>(micros % 1000000);
}

void GxEngineTest::SetUp() {
  director = gx::GxDirector::sharedDirector();
  director->setClock([this] { return clock.now; });
  director->setWinSizeInPoints(gx::GxSize(480, 320));
  director->startAnimation();
}

void GxEngineTest::TearDown() {
  // Purging releases the director; the next test gets a fresh one.
  director->purgeDirector();
  director = nullptr;
  GxPoolTest::TearDown();
}

void GxEngineTest::frame(double seconds) {
  clock.advance(seconds);
  director->mainLoop();
}

}  // namespace gxtest

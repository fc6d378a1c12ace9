/*
 * Pins down the random generator's exact sequence, because its whole future follows from one
 * 64-bit state. Some tests compare draws and states with known values, others replay the state
 * steps with stateAfter to count how many a draw consumes. The last tests cover value ranges,
 * copying a generator and seeding the global one.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "core/RandomGenerator.h"

namespace {

using vorrak::RandomGenerator;

// The state after `steps` steps from `seed`, stepping by the generator's own rule.
uint64_t stateAfter(uint64_t seed, int steps) {
  // The product is 64 bits wide and wraps modulo 2^64. From seed 0 the first step gives 1 and the
  // second 0xB5262C86.
  for (int i = 0; i < steps; ++i) seed = seed * 0xB5262C85u + 1;
  return seed;
}

TEST(RandomGeneratorTest, SeededDrawsGiveKnownValuesAndStates) {
  RandomGenerator a(0);
  EXPECT_EQ(a.nextUInt16(), 53156);
  EXPECT_EQ(a.getState(), 4591513579614522232u);

  RandomGenerator b(0);
  // The float and both bounded integer draws end in the same state from seed 0, as each takes 16
  // steps.
  EXPECT_EQ(b.nextFloat(), 0.038152434f);
  EXPECT_EQ(b.getState(), 3822707709733099504u);

  RandomGenerator c(0);
  EXPECT_EQ(c.nextInt(10), 0);
  EXPECT_EQ(c.getState(), 3822707709733099504u);
  RandomGenerator d(0);
  EXPECT_EQ(d.nextIntInRange(6, 1), 1);
  EXPECT_EQ(d.getState(), 3822707709733099504u);
}

TEST(RandomGeneratorTest, EveryDrawTakesItsFixedNumberOfSteps) {
  for (uint64_t seed : {0ull, 1ull, 123456789ull, ~0ull}) {
    SCOPED_TRACE(seed);
    RandomGenerator generator(seed);
    generator.nextUInt16();
    EXPECT_EQ(generator.getState(), stateAfter(seed, 8));
    // A range of one value still consumes its 16 steps, so the sequence does not depend on the
    // bounds: 8 + 16 = 24, and the next two draws bring it to 56.
    generator.nextIntInRange(5, 5);
    EXPECT_EQ(generator.getState(), stateAfter(seed, 24));
    generator.nextInt(3);
    generator.nextFloat();
    EXPECT_EQ(generator.getState(), stateAfter(seed, 56));

    const uint64_t before = generator.getState();
    generator.nextGaussian();
    bool wholeAttempts = false;
    // A Gaussian draw may repeat its attempt, so its step count varies but must be a multiple of
    // 32. The limit of 64 attempts makes a state off that grid fail instead of looping forever.
    for (int attempts = 1; attempts <= 64 && !wholeAttempts; ++attempts) {
      wholeAttempts = generator.getState() == stateAfter(before, 32 * attempts);
    }
    EXPECT_TRUE(wholeAttempts);
  }
}

TEST(RandomGeneratorTest, DrawsStayInRangeAndRepeatFromAState) {
  RandomGenerator generator(42);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(generator.nextIntInRange(5, 5), 5);
    // The bounds may come in either order and both are included, whereas nextInt(7) excludes 7 and
    // nextFloat may reach 1.
    const int ranged = generator.nextIntInRange(3, -2);
    EXPECT_TRUE(ranged >= -2 && ranged <= 3) << ranged;
    const int below = generator.nextInt(7);
    EXPECT_TRUE(below >= 0 && below < 7) << below;
    const float unit = generator.nextFloat();
    EXPECT_TRUE(unit >= 0 && unit <= 1) << unit;
  }

  RandomGenerator first(generator.getState());
  RandomGenerator second = first;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(first.nextGaussian(), second.nextGaussian());
    EXPECT_EQ(first.nextIntInRange(0, 100), second.nextIntInRange(0, 100));
  }
}

TEST(RandomGeneratorTest, TheGlobalGeneratorIsSeededFromTheClock) {
  const uint64_t before = static_cast<uint64_t>(std::time(nullptr));
  RandomGenerator::seedGlobal();
  const uint64_t state = RandomGenerator::getGlobal().getState();
  EXPECT_GE(state, before);
  // The clock is read again, so a second that ticks over during seeding still falls between the
  // two readings.
  EXPECT_LE(state, static_cast<uint64_t>(std::time(nullptr)));
  RandomGenerator::getGlobal().nextFloat();
  EXPECT_NE(RandomGenerator::getGlobal().getState(), state);
}

}  // namespace

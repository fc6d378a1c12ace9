/*
 * Draws every kind of random number from one 64-bit state, which only step() advances. The wider
 * draws fold 16 steps into 64 bits, scale them by 2^-64 and stretch the result over the wanted
 * range. Changing the number or order of steps therefore changes every later value from the same
 * seed.
 */
#include "core/RandomGenerator.h"

#include <cmath>
#include <ctime>

namespace vorrak {

namespace {

constexpr uint64_t kMultiplier = 0xB5262C85u;
constexpr int kStepsPerDraw = 16;
constexpr double kTwoToMinus64 = 1.0 / 18446744073709551616.0;
constexpr float kTwoToMinus64Float = 1.0f / 18446744073709551616.0f;

uint64_t secondsSinceEpoch() { return static_cast<uint64_t>(std::time(nullptr)); }

// One step; the top 34 bits of the new state feed the draw.
uint64_t step(uint64_t& state) {
  state = state * kMultiplier + 1;
  return state >> 30;
}

}  // namespace

RandomGenerator::RandomGenerator() : m_state(secondsSinceEpoch()) {}

uint16_t RandomGenerator::nextUInt16() {
  uint16_t folded = 0;
  for (int i = 0; i < 8; ++i) folded = static_cast<uint16_t>(folded * 4u + static_cast<uint16_t>(step(m_state)));
  return folded;
}

uint64_t RandomGenerator::nextFolded() {
  uint64_t folded = 0;
  // The first output is 34 bits wide and moves up 2 bits on each of the 15 later turns, so it ends
  // in bits 30 to 63; sums beyond 64 bits wrap.
  for (int i = 0; i < kStepsPerDraw; ++i) folded = folded * 4 + step(m_state);
  return folded;
}

double RandomGenerator::nextUnit() { return static_cast<double>(nextFolded()) * kTwoToMinus64; }

float RandomGenerator::nextFloat() { return static_cast<float>(nextFolded()) * kTwoToMinus64Float; }

int RandomGenerator::nextInt(int n) { return static_cast<int>(n * nextUnit()); }

int RandomGenerator::nextIntInRange(int a, int b) {
  const double unit = nextUnit();
  const int low = a < b ? a : b;
  const int high = a < b ? b : a;
  // The width is computed in double because high - low can overflow an int. Bounds 7 and 3 with
  // unit 0.5 give 3 + (5 * 0.5 cut to 2) = 5.
  return static_cast<int>(low + static_cast<long long>((static_cast<double>(high) - low + 1) * unit));
}

float RandomGenerator::nextGaussian() {
  for (;;) {
    const double x = 2 * nextUnit() - 1;
    const double y = 2 * nextUnit() - 1;
    const double s = x * x + y * y;
    // Points outside the unit circle are drawn again, and so is the centre, where the logarithm
    // and the division below have no finite result.
    if (s >= 1 || s == 0) continue;
    const float factor = static_cast<float>(std::sqrt(-2 * std::log(s) / s));
    return static_cast<float>(x * factor);
  }
}

RandomGenerator& RandomGenerator::getGlobal() {
  static RandomGenerator global;
  return global;
}

void RandomGenerator::seedGlobal() { getGlobal() = RandomGenerator(secondsSinceEpoch()); }

}  // namespace vorrak

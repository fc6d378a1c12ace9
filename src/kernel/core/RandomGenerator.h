#ifndef VORRAK_CORE_RANDOMGENERATOR_H
#define VORRAK_CORE_RANDOMGENERATOR_H

#include <cstdint>

namespace vorrak {

/// The game's pseudo-random generator: a 64-bit linear congruential generator whose whole
/// state is one number, so a battle can store it and repeat a fight exactly. Every draw takes
/// a fixed number of steps (nextUInt16 8; nextFloat, nextInt and nextIntInRange 16;
/// nextGaussian 32 per attempt), which replays rely on.
class RandomGenerator {
 public:
  /// Seeded with the current time in whole seconds.
  RandomGenerator();
  explicit RandomGenerator(uint64_t seed) : m_state(seed) {}

  uint64_t getState() const { return m_state; }

  /// 0 to 65,535.
  uint16_t nextUInt16();
  /// Uniform in [0, 1]; 1 only when the draw rounds up in single precision.
  float nextFloat();
  /// 0 to n - 1 for a positive n (n itself only when the draw rounds to 1).
  int nextInt(int n);
  /// A whole number between the bounds, both included, given in either order.
  int nextIntInRange(int a, int b);
  /// A standard normal deviate (polar method).
  float nextGaussian();

  /// The process-wide generator for effects, sounds, decoration, menus and rewards.
  static RandomGenerator& getGlobal();
  /// Sets the global generator's state to the current time in whole seconds; run at start-up.
  static void seedGlobal();

 private:
  /// 16 steps folded into 64 bits.
  uint64_t nextFolded();
  /// nextFolded() scaled to [0, 1] in double precision.
  double nextUnit();

  uint64_t m_state;
};

}  // namespace vorrak

#endif

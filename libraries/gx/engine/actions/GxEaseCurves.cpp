/*
 * Stateless curve functions. The In forms shape the start and the Out forms the end, while the
 * InOut forms run one half-size curve up to t = 0.5 and its mirror image after it.
 */
#include "actions/GxEaseCurves.h"

#include <cmath>

namespace gx {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
}  // namespace

float gxEaseIn(float t, float rate) { return powf(t, rate); }

// Inverse of gxEaseIn for the same rate: with rate 2, 0.5 eases in to 0.25 and 0.25 eases out to
// 0.5. The rate must not be 0.
float gxEaseOut(float t, float rate) { return powf(t, 1 / rate); }

float gxEaseInOut(float t, float rate) {
  const float u = t * 2;
  if (u < 1) return 0.5f * powf(u, rate);
  return 1.0f - 0.5f * powf(2 - u, rate);
}

// Without the test, t = 0 would give 0.0009765625 - 0.001, slightly below 0.
float gxEaseExponentialIn(float t) { return t == 0 ? 0 : powf(2, 10 * (t - 1)) - 0.001f; }

float gxEaseExponentialOut(float t) { return t == 1 ? 1 : 1 - powf(2, -10 * t); }

float gxEaseExponentialInOut(float t) {
  const float u = t * 2;
  if (u < 1) return 0.5f * powf(2, 10 * (u - 1));
  return 0.5f * (2 - powf(2, -10 * (u - 1)));
}

float gxEaseSineIn(float t) { return 1 - cosf(t * kHalfPi); }

float gxEaseSineOut(float t) { return sinf(t * kHalfPi); }

float gxEaseSineInOut(float t) { return -0.5f * (cosf(kPi * t) - 1); }

float gxEaseElasticIn(float t, float period) {
  if (t == 0 || t == 1) return t;
  // A quarter period of shift puts the sine at -1 when u is 0, so the negated product reaches
  // exactly 1 at the end.
  const float s = period / 4;
  const float u = t - 1;
  return -powf(2, 10 * u) * sinf((u - s) * kTwoPi / period);
}

float gxEaseElasticOut(float t, float period) {
  if (t == 0 || t == 1) return t;
  const float s = period / 4;
  return powf(2, -10 * t) * sinf((t - s) * kTwoPi / period) + 1;
}

float gxEaseElasticInOut(float t, float period) {
  if (t == 0 || t == 1) return t;
  const float s = period / 4;
  const float u = t * 2 - 1;
  if (u < 0) return -0.5f * powf(2, 10 * u) * sinf((u - s) * kTwoPi / period);
  return powf(2, -10 * u) * sinf((u - s) * kTwoPi / period) * 0.5f + 1;
}

// Each later branch moves t to the middle of its arc, the low point. At t = 1.5 / 2.75 the result
// is 0.75, and the arc is back at 1 when it ends at 2 / 2.75.
float gxBounceTime(float t) {
  // The branch limits are compared in double precision against the exact fractions.
  if (t < 1 / 2.75) return 7.5625f * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float gxEaseBounceIn(float t) { return 1 - gxBounceTime(1 - t); }

float gxEaseBounceOut(float t) { return gxBounceTime(t); }

float gxEaseBounceInOut(float t) {
  if (t < 0.5f) return (1 - gxBounceTime(1 - t * 2)) * 0.5f;
  return gxBounceTime(t * 2 - 1) * 0.5f + 0.5f;
}

// Negative while t is below about 0.63; t = 0.5 gives about -0.088.
float gxEaseBackIn(float t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }

float gxEaseBackOut(float t) {
  const float u = t - 1;
  return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

float gxEaseBackInOut(float t) {
  const float u = t * 2;
  if (u < 1) return (u * u * ((kBackInOutOvershoot + 1) * u - kBackInOutOvershoot)) / 2;
  // Runs from -1 to 0, and at -1 this half gives 0.5, where the first half ends.
  const float v = u - 2;
  return (v * v * ((kBackInOutOvershoot + 1) * v + kBackInOutOvershoot)) / 2 + 1;
}

}  // namespace gx

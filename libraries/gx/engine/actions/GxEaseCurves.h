#ifndef GX_ACTIONS_GXEASECURVES_H
#define GX_ACTIONS_GXEASECURVES_H

namespace gx {

// Easing curves: map linear progress t in [0, 1] to reshaped progress, in single precision.

float gxEaseIn(float t, float rate);
float gxEaseOut(float t, float rate);
float gxEaseInOut(float t, float rate);
/// 0 at t = 0, 0.999 at t = 1.
float gxEaseExponentialIn(float t);
float gxEaseExponentialOut(float t);
/// No special case at the ends: f(0) = 0.00048828125, f(1) = 0.99951171875.
float gxEaseExponentialInOut(float t);
float gxEaseSineIn(float t);
float gxEaseSineOut(float t);
float gxEaseSineInOut(float t);
float gxEaseElasticIn(float t, float period);
float gxEaseElasticOut(float t, float period);
/// `period` must not be 0 (the easing action replaces 0 by 0.45).
float gxEaseElasticInOut(float t, float period);
/// The bounce shape itself: four parabolas rising to 1.
float gxBounceTime(float t);
float gxEaseBounceIn(float t);
float gxEaseBounceOut(float t);
float gxEaseBounceInOut(float t);
/// Overshoots below 0 before rising to 1.
float gxEaseBackIn(float t);
float gxEaseBackOut(float t);
float gxEaseBackInOut(float t);

}  // namespace gx

#endif

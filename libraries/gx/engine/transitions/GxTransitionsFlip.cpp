/*
 * Turns the out scene edge-on during the first half of a transition and the in scene from edge-on
 * to flat during the second, so only one of them is visible at a time. Each onEnter runs the
 * oriented base class first, then passes its scenes, duration, turn direction and tilt angles to
 * one of two shared helpers, one plain and one that also scales. The helpers queue sequences of
 * equal length on both scenes, and the in scene's sequence ends by calling finish on the
 * transition.
 */
#include "transitions/GxTransitionsFlip.h"

#include "actions/GxActionCamera.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionTransform.h"
#include "actions/GxCallFunc.h"

namespace gx {

namespace {

// Angles in degrees. inAngleZ plus deltaZ comes to a full turn or to zero (270 + 90 = 360, 90 - 90
// = 0), so the in scene ends facing the viewer either way.
struct FlipAngles {
  float inAngleZ;
  float deltaZ;
};

// The in scene turns from behind (270 or 90 degrees) to face the viewer; the out scene turns
// away from 0 by the same delta.
FlipAngles flipAngles(bool choice) { return choice ? FlipAngles{270, 90} : FlipAngles{90, -90}; }

// A quarter turn that takes half the transition. The radius starts at 1 and changes by 0, and the
// tilt angleX keeps its value because its own delta is 0.
GxActionInterval* orbit(float duration, float angleZ, float deltaZ, float angleX) {
  return GxOrbitCamera::create(duration / 2, 1, 0, angleZ, deltaZ, angleX, 0);
}

GxCallFunc* finishCall(GxTransitionScene* transition) {
  return GxCallFunc::create(transition, GX_CALLFUNC_SELECTOR(GxTransitionScene::finish));
}

void runFlip(GxTransitionScene* transition, GxScene* in, GxScene* out, float d, bool choice, float inAngleX,
             float outAngleX) {
  const FlipAngles a = flipAngles(choice);
  in->setVisible(false);
  // With d = 1 the in scene waits 0.5, is shown edge-on and turns until 1.0, when finish is
  // called. The out scene is hidden at 0.5, just as the in scene appears.
  in->runAction(GxSequence::create(GxDelayTime::create(d / 2), GxShow::create(),
                                   orbit(d, a.inAngleZ, a.deltaZ, inAngleX), finishCall(transition), nullptr));
  out->runAction(
      GxSequence::create(orbit(d, 0, a.deltaZ, outAngleX), GxHide::create(), GxDelayTime::create(d / 2), nullptr));
}

void runZoomFlip(GxTransitionScene* transition, GxScene* in, GxScene* out, float d, bool choice, float inAngleX,
                 float outAngleX, bool extraShow) {
  const FlipAngles a = flipAngles(choice);
  in->setVisible(false);
  in->setScale(0.5f);
  // The show sits inside the spawn, so the scene appears as its turn and its growth from 0.5 to 1
  // begin. Both last d / 2 and end together.
  GxActionInterval* grow =
      GxSpawn::create(orbit(d, a.inAngleZ, a.deltaZ, inAngleX), GxScaleTo::create(d / 2, 1), GxShow::create(), nullptr);
  GxActionInterval* inAction =
      extraShow
          ? GxSequence::create(GxDelayTime::create(d / 2), grow, GxShow::create(), finishCall(transition), nullptr)
          : GxSequence::create(GxDelayTime::create(d / 2), grow, finishCall(transition), nullptr);
  in->runAction(inAction);
  // Shrinks to 0.5 while turning away, the scale at which the in scene starts, so the sizes match
  // at the switch.
  out->runAction(
      GxSequence::create(GxSpawn::create(orbit(d, 0, a.deltaZ, outAngleX), GxScaleTo::create(d / 2, 0.5f), nullptr),
                         GxHide::create(), GxDelayTime::create(d / 2), nullptr));
}

}  // namespace

GxTransitionFlipX* GxTransitionFlipX::create(float duration, GxScene* scene, GxTransitionOrientation orientation) {
  return gxCreateTransition<GxTransitionFlipX>(duration, scene, orientation);
}

void GxTransitionFlipX::onEnter() {
  GxTransitionSceneOriented::onEnter();
  runFlip(this, m_inScene, m_outScene, m_duration, m_orientation == 1, 0, 0);
}

GxTransitionFlipY* GxTransitionFlipY::create(float duration, GxScene* scene, GxTransitionOrientation orientation) {
  return gxCreateTransition<GxTransitionFlipY>(duration, scene, orientation);
}

void GxTransitionFlipY::onEnter() {
  GxTransitionSceneOriented::onEnter();
  // The direction test is against 0 here and against 1 in the X and angular flips, so orientation
  // 0 starts the in scene at 270 here but at 90 there.
  runFlip(this, m_inScene, m_outScene, m_duration, m_orientation == 0, 90, 90);
}

GxTransitionFlipAngular* GxTransitionFlipAngular::create(float duration, GxScene* scene,
                                                         GxTransitionOrientation orientation) {
  return gxCreateTransition<GxTransitionFlipAngular>(duration, scene, orientation);
}

void GxTransitionFlipAngular::onEnter() {
  GxTransitionSceneOriented::onEnter();
  // The tilts are opposite, -45 for the in scene and 45 for the out scene, unlike the X and Y
  // flips, which tilt both alike.
  runFlip(this, m_inScene, m_outScene, m_duration, m_orientation == 1, -45, 45);
}

GxTransitionZoomFlipX* GxTransitionZoomFlipX::create(float duration, GxScene* scene,
                                                     GxTransitionOrientation orientation) {
  return gxCreateTransition<GxTransitionZoomFlipX>(duration, scene, orientation);
}

void GxTransitionZoomFlipX::onEnter() {
  GxTransitionSceneOriented::onEnter();
  runZoomFlip(this, m_inScene, m_outScene, m_duration, m_orientation == 1, 0, 0, false);
}

GxTransitionZoomFlipY* GxTransitionZoomFlipY::create(float duration, GxScene* scene,
                                                     GxTransitionOrientation orientation) {
  return gxCreateTransition<GxTransitionZoomFlipY>(duration, scene, orientation);
}

void GxTransitionZoomFlipY::onEnter() {
  GxTransitionSceneOriented::onEnter();
  runZoomFlip(this, m_inScene, m_outScene, m_duration, m_orientation == 0, 90, 90, false);
}

GxTransitionZoomFlipAngular* GxTransitionZoomFlipAngular::create(float duration, GxScene* scene,
                                                                 GxTransitionOrientation orientation) {
  return gxCreateTransition<GxTransitionZoomFlipAngular>(duration, scene, orientation);
}

void GxTransitionZoomFlipAngular::onEnter() {
  GxTransitionSceneOriented::onEnter();
  runZoomFlip(this, m_inScene, m_outScene, m_duration, m_orientation == 1, -45, 45, true);
}

}  // namespace gx

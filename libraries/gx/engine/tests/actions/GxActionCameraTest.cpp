/*
 * Checks the camera orbit action by reading back the eye position it leaves on a node's camera.
 * The orbit takes start and delta pairs for radius, zenith and azimuth, with angles in degrees,
 * and the expected eye follows from spherical coordinates. Eye positions are tiny multiples of
 * FLT_EPSILON, so they are scaled to plain units before comparison.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "GxActionTestSupport.h"
#include "GxEngineTest.h"
#include "actions/GxActionCamera.h"
#include "actions/GxActionComposition.h"
#include "math/GxCamera.h"
#include "nodes/GxNode.h"

using namespace gx;
using namespace gxtest;

namespace {

class GxOrbitCameraTest : public GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    node = GxNode::create();
  }
  // The eye in units of the camera's z eye.
  void eye(float* x, float* y, float* z) {
    // An eye stored at 2 * FLT_EPSILON reads as 2, which lets the tolerances below be ordinary
    // ones.
    node->getCamera()->getEyeXYZ(x, y, z);
    *x /= FLT_EPSILON;
    *y /= FLT_EPSILON;
    *z /= FLT_EPSILON;
  }

  GxNode* node = nullptr;
};

TEST_F(GxOrbitCameraTest, QuarterTurnFromTheZenithEndsOnTheXYPlane) {
  // Radius 1 with the zenith going from 0 to 90 at azimuth 0 ends at x = sin 90 = 1 and z = cos 90
  // = 0.
  GxOrbitCamera* orbit = GxOrbitCamera::create(1, 1, 0, 0, 90, 0, 0);
  EXPECT_EQ(2, runFrames(orbit, 1, 5, node));
  float x, y, z;
  eye(&x, &y, &z);
  EXPECT_NEAR(1, x, 1e-5f);
  EXPECT_NEAR(0, y, 1e-5f);
  EXPECT_NEAR(0, z, 1e-5f);
}

TEST_F(GxOrbitCameraTest, RadiusAndAzimuthMoveTheEyeOnTheSphere) {
  GxOrbitCamera* orbit = GxOrbitCamera::create(1, 2, 2, 90, 0, 0, 90);
  orbit->startWithTarget(node);
  orbit->update(0.5f);  // radius 3, zenith 90, azimuth 45
  float x, y, z;
  eye(&x, &y, &z);
  // At zenith 90 the eye lies in the XY plane, and azimuth 45 splits radius 3 evenly: 3 *
  // sqrt(0.5), about 2.12, on both axes.
  EXPECT_NEAR(3 * std::sqrt(0.5f), x, 1e-4f);
  EXPECT_NEAR(3 * std::sqrt(0.5f), y, 1e-4f);
  EXPECT_NEAR(0, z, 1e-4f);
}

TEST_F(GxOrbitCameraTest, SphericalRadiusReadsTheCamera) {
  node->getCamera()->setEyeXYZ(-FLT_EPSILON, FLT_EPSILON, 0);
  GxOrbitCamera* orbit = GxOrbitCamera::create(1, 1, 0, 0, 0, 0, 0);
  orbit->startWithTarget(node);
  float radius, zenith, azimuth;
  // The results come from the camera's eye of (-1, 1, 0) units, not from the radius 1 given to the
  // action, and the angles are in radians.
  orbit->sphericalRadius(&radius, &zenith, &azimuth);
  EXPECT_NEAR(std::sqrt(2.0f), radius, 1e-5f);
  EXPECT_NEAR(3.1415927f / 2, zenith, 1e-5f);
  EXPECT_NEAR(3.1415927f * 3 / 4, azimuth, 1e-5f);  // x < 0: pi - asin
}

TEST_F(GxOrbitCameraTest, NaNTakesTheCamerasPresentValuesAndCopiesKeepThem) {
  node->getCamera()->setEyeXYZ(2 * FLT_EPSILON, 0, 0);  // radius 2, zenith 90, azimuth 0
  // Radius, zenith and azimuth are left to the camera; the azimuth delta of 90 then carries the
  // eye from (2, 0, 0) to (0, 2, 0).
  GxOrbitCamera* orbit = GxOrbitCamera::create(1, NAN, 0, NAN, 0, NAN, 90);
  orbit->startWithTarget(node);
  orbit->update(1);
  float x, y, z;
  eye(&x, &y, &z);
  EXPECT_NEAR(0, x, 1e-4f);
  EXPECT_NEAR(2, y, 1e-4f);
  EXPECT_NEAR(0, z, 1e-4f);

  auto* copy = gxAutorelease(static_cast<GxOrbitCamera*>(orbit->copy()));
  GxNode* other = GxNode::create();
  // The other node's camera was never moved, so x = 2 at progress 0 can only come from the values
  // resolved on the first node.
  copy->startWithTarget(other);
  copy->update(0);
  other->getCamera()->getEyeXYZ(&x, &y, &z);
  EXPECT_NEAR(2, x / FLT_EPSILON, 1e-4f);
}

TEST_F(GxOrbitCameraTest, ReverseIsReverseTimeOnTheActionItself) {
  GxOrbitCamera* orbit = GxOrbitCamera::create(1, 1, 0, 0, 90, 0, 0);
  auto* reversed = dynamic_cast<GxReverseTime*>(orbit->reverse());
  ASSERT_NE(nullptr, reversed);
  // One reference is the orbit's own, the second belongs to the reversing action.
  EXPECT_EQ(2u, orbit->retainCount());  // held by the reverse, not copied
  runFrames(reversed, 0.5f, 1, node);   // t = 0 plays the orbit at 1
  float x, y, z;
  eye(&x, &y, &z);
  EXPECT_NEAR(1, x, 1e-5f);
  EXPECT_NEAR(0, z, 1e-5f);
}

}  // namespace

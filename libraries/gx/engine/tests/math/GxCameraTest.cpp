/*
 * Checks a camera that builds a view matrix from its eye, centre and up vectors when dirty and
 * multiplies it onto the current matrix stack in locate. The stacks are global, so they are freed
 * before and after each test to keep one test's view out of the next.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "math/GxCamera.h"
#include "math/mxMatrixStack.h"

namespace {

using namespace gx;

class GxCameraTest : public testing::Test {
 protected:
  void SetUp() override { mxGLFreeAll(); }
  void TearDown() override {
    mxGLFreeAll();
    camera->release();
  }
  GxCamera* camera = new GxCamera();
};

TEST_F(GxCameraTest, StartsAtTheDefaults) {
  float x, y, z;
  camera->getEyeXYZ(&x, &y, &z);
  // The default eye is FLT_EPSILON up the z axis, not 0, so it never coincides with the centre and
  // a viewing direction exists.
  EXPECT_EQ(z, 1.1920929e-7f);
  camera->getUpXYZ(&x, &y, &z);
  EXPECT_EQ(y, 1.f);
  EXPECT_FALSE(camera->isDirty());
  EXPECT_EQ(camera->description(), "<GxCamera | center = (0.00,0.00,0.00)>");
}

TEST_F(GxCameraTest, EyeOnTheZAxisTranslatesZ) {
  camera->setEyeXYZ(0, 0, 10);
  camera->setCenterXYZ(0, 0, 0);
  camera->setUpXYZ(0, 1, 0);
  EXPECT_TRUE(camera->isDirty());
  camera->locate();
  EXPECT_FALSE(camera->isDirty());

  mxMat4 view;
  mxGLGetMatrix(GX_MODELVIEW, &view);
  mxMat4 expected;
  mxMat4Translation(&expected, 0, 0, -10);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(view.mat[i], expected.mat[i], 1e-6f) << "element " << i;
  EXPECT_EQ(GxCamera::getZEye(), FLT_EPSILON);
}

TEST_F(GxCameraTest, LocateReusesTheCachedMatrixUntilDirty) {
  camera->setEyeXYZ(0, 0, 10);
  camera->locate();
  camera->locate();  // applied twice from the cache
  mxMat4 view;
  mxGLGetMatrix(GX_MODELVIEW, &view);
  // Each locate multiplies onto the stack's top, so two moves by -10 add up to -20.
  EXPECT_NEAR(view.mat[14], -20.f, 1e-5f);

  camera->restore();
  EXPECT_FALSE(camera->isDirty());
  // The stack still holds the -20 from above, which would hide the effect of restore.
  mxGLLoadIdentity();
  camera->locate();  // identity look-up matrix after restore
  mxGLGetMatrix(GX_MODELVIEW, &view);
  EXPECT_EQ(view.mat[14], 0.f);
}

}  // namespace

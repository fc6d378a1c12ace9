/*
 * Checks a growing matrix stack and the GL-style functions that keep one stack each for modelview,
 * projection and texture. Those stacks and the current mode are global, so each test frees them
 * first and last; after that every stack holds one identity and modelview is the current mode.
 * Operations change the top of the current stack, and the tests read it back by mode.
 */
#include <gtest/gtest.h>

#include "GxTestSupport.h"
#include "math/mxMatrixStack.h"

namespace {

using namespace gx;

// Compares exactly, so it suits matrices that were loaded or left alone, not ones that went
// through rounding.
bool isIdentity(const mxMat4& m) {
  mxMat4 identity;
  mxMat4Identity(&identity);
  for (int i = 0; i < 16; ++i)
    if (m.mat[i] != identity.mat[i]) return false;
  return true;
}

mxMat4 top(unsigned int mode) {
  mxMat4 m;
  // If mxGLGetMatrix writes nothing, as for an unknown mode, the -99 stays and can be checked.
  for (float& e : m.mat) e = -99.f;
  mxGLGetMatrix(mode, &m);
  return m;
}

class mxMatrixStackTest : public testing::Test {
 protected:
  void SetUp() override { mxGLFreeAll(); }
  void TearDown() override { mxGLFreeAll(); }
};

TEST_F(mxMatrixStackTest, StackGrowsBy50WhenFullAndNeverShrinks) {
  mxMat4Stack stack;
  mxMat4StackInitialize(&stack);
  EXPECT_EQ(stack.capacity, 30);
  EXPECT_EQ(stack.item_count, 0);
  EXPECT_EQ(stack.top, nullptr);

  mxMat4 m;
  mxMat4Identity(&m);
  mxMat4StackPush(&stack, &m);
  for (int i = 1; i < 30; ++i) {
    m.mat[12] = static_cast<float>(i);
    mxMat4StackPush(&stack, &m);
    // The stack grows on the push that fills the last place, not on the one after it: the 30th
    // push, at i = 29, takes the capacity from 30 to 80.
    EXPECT_EQ(stack.capacity, i == 29 ? 80 : 30);
  }
  EXPECT_EQ(stack.item_count, 30);
  EXPECT_EQ(stack.top->mat[12], 29.f);

  // 29 pops leave the matrix pushed first, the plain identity, hence the 0 in mat[12] below.
  for (int i = 0; i < 29; ++i) mxMat4StackPop(&stack);
  EXPECT_EQ(stack.capacity, 80);
  EXPECT_EQ(stack.top->mat[12], 0.f);
  mxMat4StackPop(&stack);
  mxMat4StackPop(&stack);  // already empty
  EXPECT_EQ(stack.item_count, 0);
  EXPECT_EQ(stack.top, nullptr);

  mxMat4StackRelease(&stack);
  EXPECT_EQ(stack.capacity, 0);
  EXPECT_EQ(stack.stack, nullptr);
}

TEST_F(mxMatrixStackTest, EachStackStartsWithTheIdentity) {
  EXPECT_TRUE(isIdentity(top(GX_MODELVIEW)));
  EXPECT_TRUE(isIdentity(top(GX_PROJECTION)));
  EXPECT_TRUE(isIdentity(top(GX_TEXTURE)));

  mxGLTranslatef(5, 0, 0);
  mxGLFreeAll();
  EXPECT_TRUE(isIdentity(top(GX_MODELVIEW)));
}

TEST_F(mxMatrixStackTest, PushAndPopRestoreTheTopAcrossGrowth) {
  mxGLTranslatef(1, 0, 0);
  // The first matrix and 100 pushes make 101 entries, which takes the stack past both 30 and 80
  // places. Each level adds 1 to the x translation, so the top reads 101, and the values must
  // survive both moves to larger storage.
  for (int i = 0; i < 100; ++i) {
    mxGLPushMatrix();
    mxGLTranslatef(1, 0, 0);
  }
  EXPECT_EQ(top(GX_MODELVIEW).mat[12], 101.f);
  for (int i = 0; i < 100; ++i) mxGLPopMatrix();
  EXPECT_EQ(top(GX_MODELVIEW).mat[12], 1.f);
}

TEST_F(mxMatrixStackTest, PoppingTheLastMatrixKeepsIt) {
  mxGLScalef(2, 2, 2);
  // The pop is refused with a message and the scaled matrix stays, so later operations still find
  // a top to work on.
  const std::string out = gxtest::captureStdout([] { mxGLPopMatrix(); });
  EXPECT_NE(out.find("Assert failed"), std::string::npos);
  EXPECT_EQ(top(GX_MODELVIEW).mat[0], 2.f);
  mxGLLoadIdentity();
  EXPECT_TRUE(isIdentity(top(GX_MODELVIEW)));
}

TEST_F(mxMatrixStackTest, ModeSelectsTheStackAndUnknownModesAreIgnored) {
  mxGLMatrixMode(GX_PROJECTION);
  mxGLTranslatef(0, 7, 0);
  mxGLMatrixMode(0x1703);
  mxGLTranslatef(0, 1, 0);  // still the projection stack
  // The unknown mode leaves projection selected, so the moves by 7 and 1 add up here.
  EXPECT_EQ(top(GX_PROJECTION).mat[13], 8.f);
  EXPECT_TRUE(isIdentity(top(GX_MODELVIEW)));

  mxMat4 untouched = top(0x1703);
  EXPECT_EQ(untouched.mat[0], -99.f);
}

TEST_F(mxMatrixStackTest, OperationsMultiplyOnTheRight) {
  mxGLTranslatef(10, 0, 0);
  mxGLScalef(2, 3, 1);
  mxGLRotatef(90, 0, 0, 1);
  const mxMat4 m = top(GX_MODELVIEW);
  // The point (1, 0) is rotated to (0, 1), scaled to (0, 3) and moved to (10, 3).
  const mxVec3 p{1, 0, 0};
  mxVec3 q;
  mxVec3TransformCoord(&q, &p, &m);
  EXPECT_NEAR(q.x, 10.f, 1e-3f);
  EXPECT_NEAR(q.y, 3.f, 1e-3f);

  mxMat4 loaded;
  mxMat4Translation(&loaded, 4, 5, 6);
  // Loading replaces the product above; multiplying by the same translation then doubles z from 6
  // to 12.
  mxGLLoadMatrix(&loaded);
  mxGLMultMatrix(&loaded);
  EXPECT_EQ(top(GX_MODELVIEW).mat[14], 12.f);
}

}  // namespace

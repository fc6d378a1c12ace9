#include <string>

#include "GxConfiguration.h"
#include "GxDirector.h"
#include "GxHeadlessTest.h"
#include "GxTestSupport.h"
#include "input/GxTouchDispatcher.h"
#include "math/mxMatrixStack.h"

namespace {

using GxDirectorGLTest = gxtest::GxHeadlessTest;

class CustomProjection : public gx::GxDirectorDelegate {
 public:
  void updateProjection() override { ++calls; }
  int calls = 0;
};

TEST_F(GxDirectorGLTest, ViewInstallsDefaultsAndTouchDelegate) {
  EXPECT_EQ(director->getOpenGLView(), view);
  EXPECT_EQ(director->getWinSize().width, 480);
  EXPECT_EQ(director->getWinSize().height, 320);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(gx::GxConfiguration::sharedConfiguration()->getBool("gl.supports_NPOT", false));
  EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
  EXPECT_NE(director->getKeypadDispatcher(), nullptr);
  EXPECT_NE(director->getAccelerometer(), nullptr);
  EXPECT_EQ(director->getVisibleSize().width, 480);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 960);
  EXPECT_EQ(viewport[3], 640);
}

TEST_F(GxDirectorGLTest, DepthTestAndBlendingSwitches) {
  director->setDepthTest(true);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint func = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LEQUAL);
  director->setDepthTest(false);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  director->setAlphaBlending(false);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  director->setAlphaBlending(true);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GxDirectorGLTest, ConversionsRoundTripInBothProjections) {
  // The perspective's depth range costs precision in single floats: under half a pixel.
  const struct {
    gx::GxDirectorProjection kind;
    float tolerance;
  } rows[] = {{gx::kGxDirectorProjection2D, 1e-3f}, {gx::kGxDirectorProjection3D, 0.25f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    director->setProjection(row.kind);
    EXPECT_EQ(director->getProjection(), row.kind);
    gx::GxPoint world = director->convertToGL(gx::GxPoint(120, 80));
    EXPECT_NEAR(world.x, 120, row.tolerance);
    EXPECT_NEAR(world.y, 240, row.tolerance);
    gx::GxPoint ui = director->convertToUI(world);
    EXPECT_NEAR(ui.x, 120, row.tolerance);
    EXPECT_NEAR(ui.y, 80, row.tolerance);
  }
  EXPECT_NEAR(director->getZEye(), 320 / 1.1566f, 1e-3);
}

TEST_F(GxDirectorGLTest, CustomAndUnknownProjections) {
  CustomProjection custom;
  director->setProjectionDelegate(&custom);
  director->setProjection(gx::kGxDirectorProjectionCustom);
  EXPECT_EQ(custom.calls, 1);
  std::string out = gxtest::captureStdout([&] { director->setProjection(static_cast<gx::GxDirectorProjection>(7)); });
  EXPECT_NE(out.find("gx: Director: unrecognized projection"), std::string::npos);
  EXPECT_EQ(director->getProjection(), 7);
  director->setProjectionDelegate(nullptr);
}

TEST_F(GxDirectorGLTest, NewDesignResolutionResizesTheWindow) {
  view->setDesignResolutionSize(480, 320, gx::kResolutionFixedWidth);
  EXPECT_EQ(director->getWinSize().height, 320);
  view->setFrameSize(1136, 640);
  view->setDesignResolutionSize(480, 320, gx::kResolutionFixedHeight);
  EXPECT_EQ(director->getWinSize().width, 568);
  EXPECT_EQ(director->getWinSize().height, 320);
}

}  // namespace

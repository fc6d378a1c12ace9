/*
 * Checks the director against a live headless view: GL state, projections, coordinate conversion,
 * and what its two purges drop. The plain tests use the base fixture, with a 480 by 320 design on
 * a 960 by 640 surface. The purge tests add temporary data folders and a retained font, then ask
 * the shared caches again afterwards. Those shared objects are made anew on demand, so a purge
 * shows as changed content or a new address, not as a null pointer.
 */
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "../labels/GxTestFont.h"
#include "GxConfiguration.h"
#include "GxDirector.h"
#include "GxHeadlessTest.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "files/GxFileUtils.h"
#include "files/GxUserDefault.h"
#include "images/GxImage.h"
#include "input/GxTouchDispatcher.h"
#include "labels/GxBMFontConfiguration.h"
#include "math/mxMatrixStack.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace {

using GxDirectorGLTest = gxtest::GxHeadlessTest;

/// Writable folders redirected to a temporary folder, and a cached bitmap-font configuration
/// the test keeps a reference to, so a reload after a purge shows up as a new object.
class GxDirectorPurgeTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp builds the engine, so that a folder looked up during start-up is
    // already the temporary one.
    setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir.path() + "cache").c_str(), 1);
    GxHeadlessTest::SetUp();
    fontFile = dir.write("fonts/test.fnt", gxtest::testFontText());
    font = gx::loadFontConfiguration(fontFile.c_str());
    ASSERT_NE(font, nullptr);
    // Keeps the object alive through a purge. Its address then cannot be reused by a reloaded
    // font, which makes the pointer comparison in fontStillCached() reliable.
    font->retain();
  }
  void TearDown() override {
    GX_SAFE_RELEASE(font);
    GxHeadlessTest::TearDown();
    // fontStillCached() loads the font again when it is gone, so the cache may be filled even
    // after a purge.
    gx::removeFontConfigurationCache();
    gx::GxUserDefault::purgeSharedUserDefault();
    gx::GxFileUtils::purgeFileUtils();
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
  }
  // Same pointer means a cache hit; after a purge the file is read again into a different object.
  bool fontStillCached() { return gx::loadFontConfiguration(fontFile.c_str()) == font; }

  gxtest::TempDir dir;
  std::string fontFile;
  gx::GxBMFontConfiguration* font = nullptr;
};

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
  // The viewport is in pixels, twice the 480 by 320 points of the window size.
  EXPECT_EQ(viewport[2], 960);
  EXPECT_EQ(viewport[3], 640);
}

TEST_F(GxDirectorGLTest, DepthTestAndBlendingSwitches) {
  director->setDepthTest(true);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint func = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  // With LEQUAL a fragment at the same depth as the one before it still draws, so later nodes can
  // cover earlier ones.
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
    // The y axis turns over: 80 from the top is 320 - 80 = 240 from the bottom, and convertToUI()
    // has to bring 80 back.
    gx::GxPoint world = director->convertToGL(gx::GxPoint(120, 80));
    EXPECT_NEAR(world.x, 120, row.tolerance);
    EXPECT_NEAR(world.y, 240, row.tolerance);
    gx::GxPoint ui = director->convertToUI(world);
    EXPECT_NEAR(ui.x, 120, row.tolerance);
    EXPECT_NEAR(ui.y, 80, row.tolerance);
  }
  // The eye distance follows from the window height in points: 320 / 1.1566 is about 276.7.
  EXPECT_NEAR(director->getZEye(), 320 / 1.1566f, 1e-3);
}

TEST_F(GxDirectorGLTest, CustomAndUnknownProjections) {
  CustomProjection custom;
  director->setProjectionDelegate(&custom);
  director->setProjection(gx::kGxDirectorProjectionCustom);
  // The custom kind leaves the matrices to the delegate, which is called once for the change.
  EXPECT_EQ(custom.calls, 1);
  std::string out = gxtest::captureStdout([&] { director->setProjection(static_cast<gx::GxDirectorProjection>(7)); });
  EXPECT_NE(out.find("gx: Director: unrecognized projection"), std::string::npos);
  // The unknown value is reported but still stored.
  EXPECT_EQ(director->getProjection(), 7);
  // custom is a local object, so the director must not keep pointing at it.
  director->setProjectionDelegate(nullptr);
}

TEST_F(GxDirectorGLTest, NewDesignResolutionResizesTheWindow) {
  view->setDesignResolutionSize(480, 320, gx::kResolutionFixedWidth);
  EXPECT_EQ(director->getWinSize().height, 320);
  view->setFrameSize(1136, 640);
  view->setDesignResolutionSize(480, 320, gx::kResolutionFixedHeight);
  // Fixed height gives a scale of 640 / 320 = 2, so the width becomes 1136 / 2 = 568 points. The
  // director follows the view without a further call.
  EXPECT_EQ(director->getWinSize().width, 568);
  EXPECT_EQ(director->getWinSize().height, 320);
}

TEST_F(GxDirectorPurgeTest, PurgeDirectorDropsFontsFileUtilitiesAndUserDefaults) {
  gx::GxFileUtils::sharedFileUtils()->addSearchPath(dir.path().c_str());
  gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
  defaults->setIntegerForKey("gold", 300);
  const std::string store = defaults->getStorePath();
  // Nothing is on disk yet, so a store found after the purge must have been written by it.
  ASSERT_NE(access(store.c_str(), F_OK), 0);

  director->purgeDirector();

  EXPECT_FALSE(fontStillCached());
  const auto& paths = gx::GxFileUtils::sharedFileUtils()->getSearchPaths();
  EXPECT_EQ(std::find(paths.begin(), paths.end(), dir.path()), paths.end());
  // The purge flushed the unsaved value before forgetting the instance.
  EXPECT_EQ(access(store.c_str(), F_OK), 0);
  // A new instance reads the value back from the file.
  EXPECT_EQ(gx::GxUserDefault::sharedUserDefault()->getIntegerForKey("gold"), 300);
}

TEST_F(GxDirectorPurgeTest, PurgeCachedDataFreesWhatCanBeRebuilt) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  files->addSearchPath(dir.path().c_str());
  const std::string cachedPath = dir.write("gone.png", "x");
  ASSERT_EQ(files->fullPathForFilename("gone.png"), cachedPath);
  // With the file gone, a full path for this name can come from the lookup cache alone, which is
  // what the last check relies on.
  ASSERT_EQ(unlink(cachedPath.c_str()), 0);

  auto* image = new gx::GxImage();
  const unsigned char pixels[16] = {};
  // Two by two pixels at four bytes each make the 16 bytes.
  ASSERT_TRUE(image->initWithImageData(pixels, 16, gx::GxImage::kFmtRawData, 2, 2, 8));
  gx::GxTextureCache* textures = gx::GxTextureCache::sharedTextureCache();
  gx::GxTexture2D* unused = textures->addUIImage(image, "unused");
  gx::GxTexture2D* held = textures->addUIImage(image, "held");
  // An outside reference is what separates the two textures: the purge may drop "unused" but has
  // to keep "held".
  held->retain();
  image->release();
  gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
      gx::GxSpriteFrame::createWithTexture(unused, gx::GxRect(0, 0, 2, 2)), "frame");
  gx::GxAutoreleasePoolStack::sharedStack()->pop();  // as a frame would: only the cache holds the frame

  const std::string log = gxtest::captureStdout([&] { director->purgeCachedData(); });

  EXPECT_FALSE(fontStillCached());
  EXPECT_EQ(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("frame"), nullptr);
  // The sprite frame above refers to this texture, so it counts as unused only once the frame
  // cache has been emptied. Purging textures first would leave it in place.
  EXPECT_EQ(textures->textureForKey("unused"), nullptr);
  EXPECT_EQ(textures->textureForKey("held"), held);
  EXPECT_NE(log.find("held"), std::string::npos) << log;
  // The cached path is forgotten, and a name that is not found comes back unchanged.
  EXPECT_EQ(files->fullPathForFilename("gone.png"), "gone.png");
  held->release();
}

}  // namespace

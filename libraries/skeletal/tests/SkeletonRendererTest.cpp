/*
 * Draws the test figure through the real renderer without a window and checks pixels, draw calls,
 * bounds and lifetime. The fixture installs host hooks that make a coloured page texture, then
 * builds the atlas and the rig; the tests put a skeleton node on that rig. Captured frames show
 * where body and arm appear, while direct calls to draw and update test batching and listeners.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "GxTestSupport.h"
#include "TestRigs.h"
#include "base/GxAutoreleasePool.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxQuadBatch.h"
#include "skeletal/Host.h"
#include "spine/SkeletonAnimation.h"
#include "textures/GxTexture2D.h"

namespace {

using spine::SkeletonAnimation;

/// Pages of the test atlas get a 64 × 64 texture: the body region red, the arm region green.
void createPage(skeletal::AtlasPage& page, const std::string&) {
  // Zero in all four channels leaves the rest of the page transparent, so any red or green in a
  // capture comes from the two painted regions.
  std::vector<unsigned char> pixels(64 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Four bytes per pixel, red first and alpha last: index 0 is red, 1 is green and 3 is alpha.
      unsigned char* p = &pixels[static_cast<size_t>(y * 64 + x) * 4];
      if (y < 32 && x < 32) p[0] = p[3] = 255;
      if (y < 16 && x >= 32) p[1] = p[3] = 255;
    }
  }
  auto* texture = new gx::GxTexture2D();
  texture->initWithData(pixels.data(), gx::kGxTexture2DPixelFormat_RGBA8888, 64, 64, gx::GxSize(64, 64));
  page.texture = texture;
}

// Gives back the reference that new made in createPage.
void disposePage(skeletal::AtlasPage& page) { static_cast<gx::GxTexture2D*>(page.texture)->release(); }

class SkeletonRendererTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    gxtest::GxHeadlessTest::SetUp();
    skeletal::HostFunctions host;
    host.createAtlasPageTexture = createPage;
    host.disposeAtlasPageTexture = disposePage;
    skeletal::setHostFunctions(host);
    // Parsing the atlas calls the create hook, so the hooks must be installed before this line.
    atlas = skeletaltest::testAtlas();
    rig = skeletaltest::figureRig(*atlas, R"("lower": {"bones": {"arm": {"rotate": [{"angle": -90}]}}})");
    ASSERT_TRUE(rig);
  }
  // The atlas is destroyed before the hooks are cleared, so that disposePage is still in place
  // when its page is given up.
  void TearDown() override {
    gxtest::GxHeadlessTest::TearDown();
    atlas.reset();
    skeletal::setHostFunctions({});
  }

  std::unique_ptr<skeletal::Atlas> atlas;
  std::unique_ptr<skeletal::Rig> rig;
};

TEST_F(SkeletonRendererTest, DrawsThePoseInOneCallAndFollowsTheAnimation) {
  SkeletonAnimation* figure = SkeletonAnimation::createWithRig(rig.get());
  ASSERT_NE(figure, nullptr);
  figure->setPosition(gx::GxPoint(240, 100));
  gx::GxScene* scene = gx::GxScene::create();
  scene->addChild(figure);
  director->runWithScene(scene);
  // Design units are two pixels; rows of the capture count from the top of 640.
  const auto pixel = [](const gxtest::CapturedImage& image, float x, float y) {
    // A figure point (275, 150) becomes column 550 and row 640 − 300 = 340.
    return image.at(static_cast<int>(x * 2), 640 - static_cast<int>(y * 2));
  };
  gxtest::CapturedImage still = captureFrames(2);
  // The body covers x 224..256, y 120..152; the arm runs right from (250, 150).
  EXPECT_EQ(pixel(still, 240, 136)[0], 255);
  EXPECT_EQ(pixel(still, 275, 150)[1], 255);
  EXPECT_EQ(pixel(still, 200, 136)[0], 0);

  figure->setAnimation(0, "lower", false);
  gxtest::CapturedImage lowered = captureFrames(2);
  EXPECT_EQ(lowered.at(550, 340)[1], 0);        // the arm left the right side...
  // This point lies on the body as well, so green also proves that the arm is drawn over it.
  EXPECT_EQ(pixel(lowered, 250, 125)[1], 255);  // ...and hangs down from the shoulder

  gx::g_numberOfDraws = 0;
  figure->draw();
  // Drawing only queues quads, and the flush sends them, so the counter is read after it. Body and
  // arm share one page and fit one call.
  gx::gxFlushQuadBatch();
  EXPECT_EQ(gx::g_numberOfDraws, 1u);
  // Skeletons of one sheet drawn one after the other share that call.
  gx::g_numberOfDraws = 0;
  figure->draw();
  figure->draw();
  gx::gxFlushQuadBatch();
  EXPECT_EQ(gx::g_numberOfDraws, 1u);
}

// Scale applies before position: −16 × 2 + 100 = 68 for the left edge and 20 × 2 + 10 = 50 for the
// lower one. The size is (42 + 16) × 2 = 116 by (58 − 20) × 2 = 76.
TEST_F(SkeletonRendererTest, BoundingBoxIsThePicturesInTheParentsSpace) {
  SkeletonAnimation* figure = SkeletonAnimation::createWithRig(rig.get());
  figure->setPosition(gx::GxPoint(100, 10));
  figure->setScale(2);
  const gx::GxRect box = figure->boundingBox();
  // Pictures span x −16..42 and y 20..58 in the skeleton's space.
  EXPECT_FLOAT_EQ(box.origin.x, 100 - 32);
  EXPECT_FLOAT_EQ(box.origin.y, 10 + 40);
  EXPECT_FLOAT_EQ(box.size.width, 116);
  EXPECT_FLOAT_EQ(box.size.height, 76);
}

TEST_F(SkeletonRendererTest, MissingAnimationsAreLoggedAndChangeNothing) {
  SkeletonAnimation* figure = SkeletonAnimation::createWithRig(rig.get());
  figure->setAnimation(0, "lower", true);
  // Setting and adding an unknown name each log one line and return null, and the running "lower"
  // stays current.
  const std::string out = gxtest::captureStdout([&] {
    EXPECT_EQ(figure->setAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(figure->addAnimation(0, "dance", true), nullptr);
  });
  EXPECT_EQ(out, "Gx: Spine: Animation not found: dance\nGx: Spine: Animation not found: dance\n");
  EXPECT_EQ(figure->getCurrent()->clip().name(), "lower");
  EXPECT_EQ(SkeletonAnimation::createWithRig(nullptr), nullptr);
  EXPECT_FALSE(figure->setSkin("gold"));
  EXPECT_NE(figure->findBone("arm"), nullptr);
  EXPECT_EQ(figure->findSlot("tail"), nullptr);
}

TEST_F(SkeletonRendererTest, AListenerMayReleaseItsNode) {
  SkeletonAnimation* figure = SkeletonAnimation::createWithRig(rig.get());
  // The steps down to the count of 1 matter: no scheduled update, one reference of the test's own,
  // and the pool popped to drop the one from creation.
  figure->unscheduleUpdate();
  figure->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  ASSERT_EQ(figure->retainCount(), 1u);  // the listener holds the only reference
  bool ended = false;
  // The release frees the node while its own update is still running, so update must cope with
  // losing the last reference inside a listener.
  figure->setAnimation(0, "lower", false)->setEndListener([figure, &ended](int) {
    ended = true;
    figure->release();
  });
  // The clip has its single key at time 0 and does not loop, so one second passes its end. The
  // node may be gone afterwards, which is why the check reads the local flag.
  figure->update(1);
  EXPECT_TRUE(ended);
}

}  // namespace

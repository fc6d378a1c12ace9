/*
 * Runs a Spine skeleton node through its whole life: atlas pages are loaded, skeleton data is
 * built on them, a node is made from the data, and other nodes, hit tests and actions then work on
 * that node. The fixture's helpers write small atlas, skeleton and image files first, because the
 * loaders read them from disk. Drawing order is checked through recorder nodes that write to a
 * shared log while the skeleton node draws. Ownership is checked through retain counts, and failed
 * loads through the text they print.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "../units/SpineTestSupport.h"
#include "GxTestSupport.h"
#include "data/ResourceManager.h"
#include "gxextensions/GxSpineActions.h"
#include "gxextensions/GxSpineAtlas.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxQuadBatch.h"
#include "textures/GxTexture2D.h"

namespace {

using spine::GxSpineSkeletonNode;

/// A node that notes, when drawn, its name and how many draw calls came before it.
class DrawRecorder : public gx::GxNode {
 public:
  // The log is borrowed, not owned, so it has to outlive the last draw of the node. The node is
  // returned autoreleased and lives on only if something retains it.
  static DrawRecorder* create(std::vector<std::string>* log, const std::string& name) {
    auto* node = new DrawRecorder();
    node->m_log = log;
    node->m_name = name;
    node->init();
    return gx::gxAutorelease(node);
  }
  // Drawing anything first draws what waits in the shared batch, as every real draw does.
  void draw() override {
    // The flush has to come before the counter is read. Quads still waiting in the batch have not
    // been counted yet, and reading first would note a number that is one draw too low.
    gx::gxFlushQuadBatch();
    m_log->push_back(m_name + "@" + std::to_string(gx::g_numberOfDraws));
  }

 private:
  std::vector<std::string>* m_log = nullptr;
  std::string m_name;
};

class GxSpineSkeletonNodeTest : public vorraktest::SpineResourceTest {
 protected:
  // A failed load is only an EXPECT here, so the null data goes on into create(), which answers
  // null with null. That is why the tests assert the returned node before they use it.
  GxSpineSkeletonNode* figure() {
    writeFigure("units/figure");
    spine::GxSpineSkeletonData* data = vorrak::ResourceManager::getInstance()->getSkeletonData("units/figure.json");
    EXPECT_NE(data, nullptr);
    return GxSpineSkeletonNode::create(data);
  }
  /// The texture of the first page of an atlas written with that page image name.
  gx::GxTexture2D* pageTexture(const std::string& pageName) {
    // The atlas path is fixed, so a second call in the same test overwrites the first atlas and
    // only the page name differs. The images must be written before the call. Null means either
    // that the atlas failed, which also fails the expectation, or that the atlas exists but its
    // page got no texture.
    write("gfx/hero.atlas", vorraktest::figureAtlas(pageName));
    spine::GxSpineAtlas* atlas = spine::GxSpineAtlas::create("gfx/hero.atlas");
    EXPECT_NE(atlas, nullptr);
    return atlas ? static_cast<gx::GxTexture2D*>(atlas->getAtlas()->pages()[0].texture) : nullptr;
  }
};

TEST_F(GxSpineSkeletonNodeTest, PageTexturesPreferTheCompressedVariant) {
  // The two images differ in width, 2 pixels against 32, so the width alone tells which file was
  // loaded.
  write("gfx/hero.pvr.gz", vorraktest::pvrGzBytes());
  write("gfx/hero.png", vorraktest::solidPng(32, 16, 255, 0, 0));
  // The flag is static and shared by all textures. Lowering it first means that a true value
  // afterwards was set by the load.
  gx::GxTexture2D::setPVRImagesPremultipliedAlpha(false);
  gx::GxTexture2D* texture = pageTexture("hero.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getPixelsWide(), 2u);  // the PVR, not the PNG
  EXPECT_TRUE(gx::GxTexture2D::PVRImagesHavePremultipliedAlpha());
  // Any name with a known image ending tries the compressed files; others go straight to the
  // general loader, which knows no ".bmp".
  EXPECT_EQ(pageTexture("hero.jpeg")->getPixelsWide(), 2u);
  EXPECT_EQ(pageTexture("hero.bmp"), nullptr);
}

TEST_F(GxSpineSkeletonNodeTest, PageTexturesFallBackToTheNamedImage) {
  write("gfx/hero.png", vorraktest::solidPng(32, 16, 255, 0, 0));
  // The compressed file exists but cannot be decoded, so the search has to go on to the PNG,
  // recognised by its width of 32.
  write("gfx/hero.pkm", "not an ETC file");
  gx::GxTexture2D* texture = pageTexture("hero.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getPixelsWide(), 32u);
  EXPECT_FALSE(gx::GxTexture2D::PVRImagesHavePremultipliedAlpha());
  EXPECT_EQ(pageTexture("missing.png"), nullptr);
}

TEST_F(GxSpineSkeletonNodeTest, AttachmentsDrawByZAroundTheSkeleton) {
  GxSpineSkeletonNode* node = figure();
  ASSERT_NE(node, nullptr);
  std::vector<std::string> log;
  // Attachments with a negative z draw before the skeleton, the others here after it, and equal z
  // keeps the order of attaching, whether to a bone or a slot. "front" is attached between the two
  // -1 nodes, so a list in mere attaching order would fail.
  ASSERT_TRUE(node->attachNodeToBone("hand", DrawRecorder::create(&log, "first"), -1));
  ASSERT_TRUE(node->attachNodeToBone("body", DrawRecorder::create(&log, "front"), 2));
  ASSERT_TRUE(node->attachNodeToSlot("hand", DrawRecorder::create(&log, "second"), -1));
  // An unknown bone or slot name is refused with false, and "lost" must not turn up in the log
  // below.
  EXPECT_FALSE(node->attachNodeToBone("tail", DrawRecorder::create(&log, "lost"), 0));
  EXPECT_FALSE(node->attachNodeToSlot("tail", DrawRecorder::create(&log, "lost"), 0));
  EXPECT_EQ(node->getChildrenCount(), 0u);  // holders are drawn by the node, not as children
  // The counter is global, so it is cleared to make the logged numbers count from this draw alone.
  gx::g_numberOfDraws = 0;
  node->draw();
  // Nothing is drawn ahead of the two nodes behind the skeleton, so both note 0. The skeleton's
  // quads wait in the batch until "front" flushes them, which makes its number 1.
  EXPECT_EQ(log, (std::vector<std::string>{"first@0", "second@0", "front@1"}));
}

TEST_F(GxSpineSkeletonNodeTest, HoldersFollowTheBoneAndTakeTheSlotColour) {
  GxSpineSkeletonNode* node = figure();
  ASSERT_NE(node, nullptr);
  gx::GxNode* onBone = gx::GxNode::create();
  gx::GxNode* onSlot = gx::GxNode::create();
  node->attachNodeToBone("hand", onBone, 0);
  node->attachNodeToSlot("hand", onSlot, 0);
  node->setAnimation("attack", false);
  // The attack clip lasts 0.5 seconds, so this step brings the skeleton to the clip's last pose.
  // The holders are looked at only after the update and a draw.
  node->update(0.5f);
  node->draw();
  const gx::GxAffineTransform bone = node->getBoneTransform("hand");
  // The hand at (20, 10), turned a quarter anticlockwise.
  EXPECT_NEAR(bone.tx, 20, 1e-4);
  EXPECT_NEAR(bone.ty, 10, 1e-4);
  // In an affine matrix b is the sine of the angle times the scale, so a quarter turn at scale 1
  // gives 1.
  EXPECT_NEAR(bone.b, 1, 1e-4);
  const gx::GxAffineTransform holder = onBone->getParent()->nodeToParentTransform();
  EXPECT_NEAR(holder.tx, 20, 1e-4);
  EXPECT_NEAR(holder.b, 1, 1e-4);
  // An attached node sits in a holder whose parent is the skeleton node, even though the holder is
  // not counted among that node's children.
  EXPECT_EQ(onBone->getParent()->getParent(), node);
  auto* slotHolder = dynamic_cast<gx::GxNodeRGBA*>(onSlot->getParent());
  ASSERT_NE(slotHolder, nullptr);
  EXPECT_EQ(slotHolder->getColor().r, 255);
  EXPECT_EQ(slotHolder->getColor().g, 0);
  EXPECT_EQ(slotHolder->getOpacity(), 128);
  // An unknown bone gives a transform of zeros, not the identity, whose a would be 1.
  const gx::GxAffineTransform none = node->getBoneTransform("tail");
  EXPECT_EQ(none.a, 0);
  EXPECT_EQ(none.tx, 0);
}

TEST_F(GxSpineSkeletonNodeTest, DetachingRemovesEveryRecordOfTheNode) {
  GxSpineSkeletonNode* node = figure();
  ASSERT_NE(node, nullptr);
  gx::GxNode* twice = gx::GxNode::create();
  gx::GxNode* other = gx::GxNode::create();
  node->attachNodeToBone("hand", twice, 0);
  node->attachNodeToBone("body", twice, 1);
  node->attachNodeToBone("hand", other, 0);
  // One call has to drop both records of the node, on the hand and on the body. A search that
  // stopped at the first match would leave it in the list beside the other one.
  node->detachNode(twice);
  EXPECT_EQ(node->getAttachedNodes(), std::vector<gx::GxNode*>{other});
  node->detachNodesFromBone("hand");
  EXPECT_TRUE(node->getAttachedNodes().empty());
}

TEST_F(GxSpineSkeletonNodeTest, HitTestsUndoPositionAndScaleButNotRotation) {
  GxSpineSkeletonNode* node = figure();
  ASSERT_NE(node, nullptr);
  node->setPosition(gx::GxPoint(100, 50));
  node->setScale(2);
  // The box spans x −10..10 and y 0..20 in the skeleton: 80..120 and 50..90 in the parent.
  EXPECT_TRUE(node->containsPoint(gx::GxPoint(118, 88)));
  EXPECT_FALSE(node->containsPoint(gx::GxPoint(122, 60)));
  node->setRotation(90);
  // The answer stays the same after the turn. If the rotation were undone too, the 19 would land
  // on the x axis, outside −10..10.
  EXPECT_TRUE(node->containsPoint(gx::GxPoint(118, 88)));
  // A scale of 0 cannot be undone by division, so no point counts as inside, not even the node's
  // own position.
  node->setScale(0);
  EXPECT_FALSE(node->containsPoint(gx::GxPoint(100, 50)));
}

TEST_F(GxSpineSkeletonNodeTest, SkeletonsWithoutBoxesContainNoPoint) {
  // A lone root bone has no bounding box, so even the origin where it sits is outside. The
  // resource manager is asked for the name without "gfx/", while the direct create() calls take
  // the full path.
  write("gfx/plain.json", R"({"bones": [{"name": "root"}]})");
  write("gfx/plain.atlas", vorraktest::figureAtlas("plain.png"));
  write("gfx/plain.png", vorraktest::solidPng(32, 16, 0, 255, 0));
  GxSpineSkeletonNode* node =
      GxSpineSkeletonNode::create(vorrak::ResourceManager::getInstance()->getSkeletonData("plain.json"));
  ASSERT_NE(node, nullptr);
  for (float x : {-1.0f, 0.0f, 1.0f}) EXPECT_FALSE(node->containsPoint(gx::GxPoint(x, x)));
  EXPECT_EQ(GxSpineSkeletonNode::create(nullptr), nullptr);
}

TEST_F(GxSpineSkeletonNodeTest, ActionsSetAnimationsOnSkeletonNodesOnly) {
  GxSpineSkeletonNode* node = figure();
  ASSERT_NE(node, nullptr);
  spine::GxSpineActionSetAnimation* set = spine::GxSpineActionSetAnimation::create("idle", true);
  set->startWithTarget(node);
  ASSERT_NE(node->getCurrent(), nullptr);
  EXPECT_EQ(node->getCurrent()->clip().name(), "idle");
  EXPECT_TRUE(node->getCurrent()->loop());
  gx::GxNode* plain = gx::GxNode::create();
  // A target that is no skeleton node is still stored as the target, but no animation is set on
  // it.
  set->startWithTarget(plain);
  EXPECT_EQ(set->getTarget(), plain);

  spine::GxSpineActionSetAnimationAndWait* wait =
      spine::GxSpineActionSetAnimationAndWait::create("attack", node->getSkeletonData());
  // The waiting time is the length of the clip, looked up in the skeleton data when the action is
  // made, before it has a target.
  EXPECT_FLOAT_EQ(wait->getDuration(), 0.5f);
  wait->startWithTarget(node);
  EXPECT_EQ(node->getCurrent()->clip().name(), "attack");
  EXPECT_FALSE(node->getCurrent()->loop());
  gx::GxAction* copy = static_cast<gx::GxAction*>(wait->copy());
  EXPECT_FLOAT_EQ(static_cast<gx::GxFiniteTimeAction*>(copy)->getDuration(), 0.5f);
  // The copy comes back owned by the caller, so it is released by hand.
  copy->release();
}

TEST_F(GxSpineSkeletonNodeTest, SetAndWaitForAMissingAnimationIsBriefAndStillTries) {
  GxSpineSkeletonNode* node = figure();
  ASSERT_NE(node, nullptr);
  node->setAnimation("idle", true);
  spine::GxSpineActionSetAnimationAndWait* wait =
      spine::GxSpineActionSetAnimationAndWait::create("dance", node->getSkeletonData());
  // A clip that is not in the data has no length, so the action gets the smallest useful duration
  // and is over almost at once. Starting it still asks the node for the clip, which prints the
  // message and leaves "idle" playing.
  EXPECT_FLOAT_EQ(wait->getDuration(), FLT_EPSILON);
  const std::string out = gxtest::captureStdout([&] { wait->startWithTarget(node); });
  EXPECT_EQ(out, "Gx: Spine: Animation not found: dance\n");
  EXPECT_EQ(node->getCurrent()->clip().name(), "idle");
}

TEST_F(GxSpineSkeletonNodeTest, SkeletonDataKeepsItsAtlasAndNodesKeepTheirData) {
  writeFigure("figure");
  spine::GxSpineAtlas* atlas = spine::GxSpineAtlas::create("gfx/figure.atlas");
  ASSERT_NE(atlas, nullptr);
  spine::GxSpineSkeletonData* data = spine::GxSpineSkeletonData::create("gfx/figure.json", atlas);
  ASSERT_NE(data, nullptr);
  // One reference comes from create() and the other is held by the skeleton data, so the atlas
  // lives as long as the data does. The node holds its data in the same way.
  EXPECT_EQ(atlas->retainCount(), 2u);
  EXPECT_EQ(data->getEventCount(), 1);
  EXPECT_FLOAT_EQ(data->findAnimation("attack")->duration(), 0.5f);
  EXPECT_EQ(data->findAnimation("dance"), nullptr);
  GxSpineSkeletonNode* node = GxSpineSkeletonNode::create(data);
  EXPECT_EQ(data->retainCount(), 2u);
  EXPECT_EQ(node->getSkeletonData(), data);

  const std::string out = gxtest::captureStdout([&] {
    EXPECT_EQ(spine::GxSpineSkeletonData::create("gfx/missing.json", atlas), nullptr);
    EXPECT_EQ(spine::GxSpineSkeletonData::create("gfx/figure.json", nullptr), nullptr);
  });
  EXPECT_NE(out.find("Gx: Error reading skeleton 'gfx/missing.json': cannot read"), std::string::npos) << out;
  EXPECT_NE(out.find("Gx: Error reading skeleton 'gfx/figure.json': no atlas\n"), std::string::npos) << out;
  // The count has not moved, so the failed load that was given this atlas kept no reference to it.
  EXPECT_EQ(atlas->retainCount(), 2u);
}

}  // namespace

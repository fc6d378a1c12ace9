/*
 * Checks that a sprite batch keeps four views of its content in step: the tree of child sprites,
 * the flat descendants array, each sprite's atlas index and the quads in the texture atlas. Tests
 * edit the tree and then call expectInvariant(), which visits the batch to settle pending work and
 * compares the result with an order worked out independently by drawingOrder(). Other tests look
 * at indices or counts straight after an edit, before a visit, to show that the edit itself
 * updates them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "GxSpriteTestSupport.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "nodes/GxNode.h"
#include "shaders/GxDrawCounter.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "textures/GxTextureAtlas.h"

namespace {

using gx::GxSprite;
using gx::GxSpriteBatchNode;

// Gives each test an empty batch and a white 8 by 8 texture. Sprites made by sprite() share that
// texture, which the batch expects of its children, and carry a tag so that an order can be
// compared as a list of numbers.
class GxSpriteBatchNodeTest : public gxtest::GxSpriteTest {
 protected:
  void SetUp() override {
    GxSpriteTest::SetUp();
    texture = solidTexture(8, 8, {255, 255, 255, 255});
    batch = GxSpriteBatchNode::createWithTexture(texture, 0);
    ASSERT_NE(batch, nullptr);
  }

  GxSprite* sprite(int tag = 0) {
    GxSprite* s = GxSprite::createWithTexture(texture);
    s->setTag(tag);
    return s;
  }

  // Depth-first drawing order: children with negative z before the sprite, the rest after.
  static void drawingOrder(gx::GxNode* node, bool self, std::vector<GxSprite*>& out) {
    // A node without children may return null here, which counts as zero children.
    gx::GxArray* children = node->getChildren();
    const unsigned int n = children ? children->count() : 0;
    unsigned int i = 0;
    // Relies on the children being sorted by z already, since the loop stops at the first z of 0
    // or more. That is why expectInvariant() visits the batch before calling this.
    for (; i < n; ++i) {
      auto* child = static_cast<GxSprite*>(children->objectAtIndex(i));
      if (child->getZOrder() >= 0) break;
      drawingOrder(child, true, out);
    }
    // False for the batch node, which is the root of the walk but has no quad of its own.
    if (self) out.push_back(static_cast<GxSprite*>(node));
    for (; i < n; ++i) drawingOrder(static_cast<GxSprite*>(children->objectAtIndex(i)), true, out);
  }

  // Descendants, atlas indices, atlas quads and drawing order all agree.
  void expectInvariant() {
    batch->visit();  // sorts, renumbers and writes dirty quads
    std::vector<GxSprite*> order;
    drawingOrder(batch, false, order);
    gx::GxArray* descendants = batch->getDescendants();
    // The sizes are asserted rather than expected because the loop below indexes the descendants
    // and quads by the length of order.
    ASSERT_EQ(descendants->count(), order.size());
    ASSERT_EQ(batch->getTextureAtlas()->getTotalQuads(), order.size());
    // Fetched anew on each call, as growing the atlas can move its storage.
    const gx::gxV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    for (unsigned int i = 0; i < order.size(); ++i) {
      SCOPED_TRACE(i);
      auto* d = static_cast<GxSprite*>(descendants->objectAtIndex(i));
      EXPECT_EQ(d, order[i]) << "descendant tag " << d->getTag() << " vs drawn " << order[i]->getTag();
      EXPECT_EQ(d->getAtlasIndex(), i);
      EXPECT_EQ(d->getBatchNode(), batch);
      EXPECT_EQ(d->getTextureAtlas(), batch->getTextureAtlas());
      const gx::gxV3F_C4B_T2F_Quad q = d->getQuad();
      // A bytewise comparison: the sprite's own quad must have been copied to exactly the slot its
      // atlas index names.
      EXPECT_EQ(std::memcmp(&q, &quads[i], sizeof(q)), 0);
    }
  }

  static std::vector<int> tagsOf(gx::GxArray* array) {
    std::vector<int> tags;
    for (unsigned int i = 0; i < array->count(); ++i)
      tags.push_back(static_cast<gx::GxNode*>(array->objectAtIndex(i))->getTag());
    return tags;
  }

  gx::GxTexture2D* texture = nullptr;
  GxSpriteBatchNode* batch = nullptr;
};

// The expected sizes match (capacity + 1) * 4 / 3 in integer arithmetic: 30 * 4 / 3 = 40, then 41
// * 4 / 3 = 54. A requested capacity of 0 starts at 29.
TEST_F(GxSpriteBatchNodeTest, CapacityStartsAt29AndGrowsByAThird) {
  EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
  for (int i = 0; i < 29; ++i) batch->addChild(sprite(i));
  EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
  std::string log = gxtest::captureStdout([&] { batch->addChild(sprite(29)); });
  EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);
  EXPECT_NE(log.find("resizing TextureAtlas capacity from [29] to [40]."), std::string::npos) << log;
  // Eleven more sprites make 41 in total, one more than the atlas of 40 holds, which forces the
  // second growth.
  for (int i = 30; i < 41; ++i) batch->addChild(sprite(i));
  EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 54u);
  expectInvariant();
}

// Added in the order 2, -1, 0 so that insertion order and z order differ.
TEST_F(GxSpriteBatchNodeTest, ZOrderDecidesDrawingOrder) {
  batch->addChild(sprite(2), 2);
  batch->addChild(sprite(-1), -1);
  batch->addChild(sprite(0), 0);
  expectInvariant();
  EXPECT_EQ(tagsOf(batch->getDescendants()), (std::vector<int>{-1, 0, 2}));
}

TEST_F(GxSpriteBatchNodeTest, ParentSitsBetweenItsNegativeAndPositiveChildren) {
  GxSprite* parent = sprite(10);
  batch->addChild(parent);
  parent->addChild(sprite(11), 1);
  parent->addChild(sprite(9), -1);
  expectInvariant();
  EXPECT_EQ(tagsOf(batch->getDescendants()), (std::vector<int>{9, 10, 11}));
  // The child with z -1 takes index 0 although it was added last, which moves its parent to 1.
  EXPECT_EQ(parent->getAtlasIndex(), 1u);
}

TEST_F(GxSpriteBatchNodeTest, RemovingASpriteRemovesItsSubtreeAndShiftsLaterIndices) {
  batch->addChild(sprite(1), 0);
  GxSprite* parent = sprite(2);
  batch->addChild(parent, 1);
  parent->addChild(sprite(3));
  parent->addChild(sprite(4));
  GxSprite* last = sprite(5);
  batch->addChild(last, 2);
  expectInvariant();
  // Drawing order is 1, 2, 3, 4, 5, so the last sprite sits at index 4.
  EXPECT_EQ(last->getAtlasIndex(), 4u);

  batch->removeChild(parent, true);
  EXPECT_EQ(parent->getBatchNode(), nullptr);
  EXPECT_EQ(parent->getAtlasIndex(), gx::kGxSpriteIndexNotInitialized);
  // Three quads went, the parent and its two children, so index 4 becomes 1. This is read before
  // any visit, so the removal itself must renumber.
  EXPECT_EQ(last->getAtlasIndex(), 1u);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
  expectInvariant();
}

TEST_F(GxSpriteBatchNodeTest, OnlySpritesOfItsTextureAreChildren) {
  gx::GxNode* plain = gx::GxNode::create();
  std::string log = gxtest::captureStdout([&] { batch->addChild(plain); });
  EXPECT_NE(log.find("GxSpriteBatchNode only supports GxSprites as children"), std::string::npos);
  EXPECT_EQ(batch->getChildrenCount(), 0u);

  GxSprite* other = GxSprite::createWithTexture(solidTexture(2, 2, {0, 0, 0, 255}));
  log = gxtest::captureStdout([&] { batch->addChild(other); });
  EXPECT_NE(log.find("GxSprite is not using the same texture id"), std::string::npos);
  EXPECT_EQ(batch->getChildrenCount(), 1u);  // reported, added all the same
}

TEST_F(GxSpriteBatchNodeTest, BlendFunctionFollowsPremultipliedAlpha) {
  // Raw pixel textures are not premultiplied.
  EXPECT_EQ(batch->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA));
  EXPECT_EQ(batch->getBlendFunc().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
  // Sets a source factor different from the expected one first. Without it, the check after
  // setTexture() would pass even if the blend function were not recomputed.
  batch->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  batch->setTexture(texture);
  EXPECT_EQ(batch->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA));
}

TEST_F(GxSpriteBatchNodeTest, EmptyBatchIssuesNoDrawCall) {
  gx::g_numberOfDraws = 0;
  batch->visit();
  EXPECT_EQ(gx::g_numberOfDraws, 0u);
  batch->addChild(sprite());
  batch->addChild(sprite());
  batch->visit();
  EXPECT_EQ(gx::g_numberOfDraws, 1u);
}

TEST_F(GxSpriteBatchNodeTest, HidingASpriteCollapsesItsSubtreeInPlace) {
  GxSprite* parent = sprite(1);
  batch->addChild(parent);
  GxSprite* child = sprite(2);
  parent->addChild(child);
  // Moves the child off the origin so that zeros in its quad can only come from being hidden.
  child->setPosition(gx::GxPoint(5, 5));
  batch->visit();
  parent->setVisible(false);
  batch->visit();
  const gx::gxV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
  for (unsigned int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(quads[i].tr.vertices.x, 0);
    EXPECT_EQ(quads[i].bl.vertices.y, 0);
  }
  // Hidden sprites keep their slots, so indices of other sprites need not change when visibility
  // does.
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
}

TEST_F(GxSpriteBatchNodeTest, TransformToBatchComposesParentSprites) {
  GxSprite* parent = sprite(1);
  // With both anchors at zero, the bottom-left corner of each sprite lies at its position, so the
  // child's corner in batch space is (100 + 10, 50 + 20) = (110, 70).
  parent->setAnchorPoint(gx::GxPointZero);
  parent->setPosition(gx::GxPoint(100, 50));
  batch->addChild(parent);
  GxSprite* child = sprite(2);
  child->setAnchorPoint(gx::GxPointZero);
  child->setPosition(gx::GxPoint(10, 20));
  parent->addChild(child);
  batch->visit();
  const gx::gxV3F_C4B_T2F_Quad q = child->getQuad();
  EXPECT_FLOAT_EQ(q.bl.vertices.x, 110);
  EXPECT_FLOAT_EQ(q.bl.vertices.y, 70);
  // Moving the parent marks the child dirty too.
  parent->setPosition(gx::GxPoint(0, 0));
  batch->visit();
  EXPECT_FLOAT_EQ(child->getQuad().bl.vertices.x, 10);
}

TEST_F(GxSpriteBatchNodeTest, RandomEditsKeepDescendantsQuadsAndDrawingOrderInStep) {
  // A fixed seed gives the same sequence of edits on each run, so the step number in a failure can
  // be reproduced.
  std::mt19937 random(7);
  std::vector<GxSprite*> live;
  int nextTag = 0;
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    // Values 0 and 1 add a sprite, 2 reorders, 3 removes a subtree and 4 moves a sprite. With
    // nothing live, adding is the one edit possible.
    const int op = live.empty() ? 0 : static_cast<int>(random() % 5);
    // Ranges from -2 to 2, so children land on both sides of their parent and often share a z.
    const int z = static_cast<int>(random() % 5) - 2;
    if (op <= 1) {
      GxSprite* s = sprite(nextTag++);
      if (live.empty() || random() % 2) {
        batch->addChild(s, z);
      } else {
        live[random() % live.size()]->addChild(s, z);
      }
      live.push_back(s);
    } else if (op == 2) {
      GxSprite* s = live[random() % live.size()];
      s->getParent()->reorderChild(s, z);
    } else if (op == 3) {
      GxSprite* s = live[random() % live.size()];
      std::vector<GxSprite*> gone;
      // The subtree is collected before the removal, because its sprites leave the batch together
      // and may be freed later. Any of them left in live could be picked by a later step.
      drawingOrder(s, true, gone);
      s->removeFromParentAndCleanup(true);
      for (GxSprite* g : gone) live.erase(std::find(live.begin(), live.end(), g));
    } else {
      live[random() % live.size()]->setPosition(gx::GxPoint(static_cast<float>(random() % 100), 3));
    }
    // Checking on every seventh step lets several edits pile up before a visit sorts them, which
    // tests combinations of pending changes.
    if (step % 7 == 0) {
      expectInvariant();
      // An ASSERT inside expectInvariant() returns from that helper only, so the loop has to stop
      // itself at the first broken state.
      if (HasFailure()) return;
    }
  }
  // The last step, 299, is not a multiple of 7, so the final edits still need a check.
  expectInvariant();
}

TEST_F(GxSpriteBatchNodeTest, InsertChildPlacesASubtreeAtAnIndex) {
  batch->addChild(sprite(1));
  batch->addChild(sprite(3));
  // Settles the two existing sprites at indices 0 and 1 before the insertion at 1 pushes the
  // second of them to 2.
  batch->visit();
  GxSprite* inserted = sprite(2);
  batch->insertChild(inserted, 1);
  EXPECT_EQ(tagsOf(batch->getDescendants()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(static_cast<GxSprite*>(batch->getDescendants()->objectAtIndex(2))->getAtlasIndex(), 2u);
  // Quad-level insertion without making the sprite a child.
  batch->removeSpriteFromAtlas(inserted);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
}

TEST_F(GxSpriteBatchNodeTest, RemoveAllChildrenLeavesStandaloneSprites) {
  GxSprite* a = sprite(1);
  batch->addChild(a);
  a->addChild(sprite(2));
  batch->removeAllChildrenWithCleanup(true);
  // The sprite is detached along with its child, so it no longer refers to the batch whose atlas
  // has been emptied.
  EXPECT_EQ(a->getBatchNode(), nullptr);
  EXPECT_EQ(batch->getDescendants()->count(), 0u);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
}

}  // namespace

/*
 * Tests a batch that gathers many slices of one texture into shared vertex and index arrays and
 * draws them together. A slice is either stamped once by addSpriteFrame or owned by a
 * PolygonBatchIndexNode, which rewrites its range when its frame, transform, colour or visibility
 * changes. The cases follow such a change from the node through the arrays to the upload and the
 * draw, and check the limit of 16-bit indices and which batches share a draw call.
 */
#include "framework/core/PolygonBatchNode.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "animation/GxAnimation.h"
#include "base/GxAutoreleasePool.h"
#include "framework/core/PolygonBatchIndexNode.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxQuadBatch.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace {

using zqutil::PolygonBatchIndexNode;
using zqutil::PolygonBatchNode;
using zqutil::PolygonBatchRange;

// Gives each case a running scene and a white 64 × 64 texture, so a texture coordinate is the
// pixel position divided by 64.
class PolygonBatchNodeTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    scene = gx::GxScene::create();
    director->runWithScene(scene);
    std::vector<unsigned char> white(64 * 64 * 4, 255);
    texture = gx::gxAutorelease(new gx::GxTexture2D());
    texture->initWithData(white.data(), gx::kGxTexture2DPixelFormat_RGBA8888, 64, 64, gx::GxSize(64, 64));
  }
  void TearDown() override {
    // The texture, frames and batches are autoreleased; clearing the pool here lets them go before
    // the base fixture is taken down.
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    GxHeadlessTest::TearDown();
  }
  /// A frame with a polygon of n vertices and m indices (all pointing at vertex 0).
  gx::GxSpriteFrame* polygonFrame(size_t n, size_t m) {
    gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, 16, 16));
    // All vertices are alike, because the cases that use these frames look at counts, indices and
    // colours and not at the shape.
    std::vector<gx::GxSpriteFramePolygon::Vertex> vertices(n, {1, 2, 0.5f, 0.5f});
    std::vector<uint16_t> indices(m, 0);
    // The indices run round the vertices: n = 5 and m = 9 give 0 1 2 3 4 0 1 2 3. A written index
    // can so be told from a zeroed spare one.
    for (size_t i = 0; i < m; ++i) indices[i] = static_cast<uint16_t>(i % n);
    frame->setPolygon(vertices, indices);
    return frame;
  }
  // Copies the indices of one slice out of the batch. They count from the start of the batch's
  // vertices, not from the start of the slice.
  std::vector<uint16_t> indicesOf(PolygonBatchNode* batch, const PolygonBatchRange& range) {
    const auto& all = batch->getIndices();
    return std::vector<uint16_t>(all.begin() + range.firstIndex, all.begin() + range.firstIndex + range.indexCount);
  }

  gx::GxScene* scene = nullptr;
  gx::GxTexture2D* texture = nullptr;
};

TEST_F(PolygonBatchNodeTest, RectangleFramesBecomeTwoTriangles) {
  PolygonBatchNode* batch = PolygonBatchNode::create(texture);
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(8, 16, 10, 20), false,
                                                                  gx::GxPoint(1, 2), gx::GxSize(20, 30));
  // The first stamp takes vertices 0 to 3 and indices 0 to 5, so the second has to start at 4 and
  // 6.
  batch->addSpriteFrame(frame, gx::GxPoint(0, 0));
  const PolygonBatchRange second = batch->addSpriteFrame(frame, gx::GxPoint(100, 50));
  EXPECT_EQ(second.firstVertex, 4u);
  EXPECT_EQ(second.firstIndex, 6u);
  // The corners are stored as bottom left, bottom right, top left, top right. The triangles 4 5 6
  // and 5 7 6 share the diagonal from 5 to 6.
  EXPECT_EQ(indicesOf(batch, second), (std::vector<uint16_t>{4, 5, 6, 5, 7, 6}));
  // Bottom left at offset + (untrimmed - rect) / 2 = (1 + 5, 2 + 5), moved by the stamp.
  const auto& v = batch->getVertices();
  EXPECT_FLOAT_EQ(v[4].vertices.x, 106);
  EXPECT_FLOAT_EQ(v[4].vertices.y, 57);
  // The size of the rectangle is added to that corner: 106 + 10 = 116 and 57 + 20 = 77.
  EXPECT_FLOAT_EQ(v[5].vertices.x, 116);  // bottom right
  EXPECT_FLOAT_EQ(v[6].vertices.y, 77);   // top left
  // Texture rows count downwards, so the bottom corners take the larger v: 16 + 20 = 36 at the
  // bottom and 16 at the top.
  EXPECT_FLOAT_EQ(v[4].texCoords.u, 8 / 64.f);
  EXPECT_FLOAT_EQ(v[4].texCoords.v, 36 / 64.f);
  EXPECT_FLOAT_EQ(v[7].texCoords.u, 18 / 64.f);
  EXPECT_FLOAT_EQ(v[7].texCoords.v, 16 / 64.f);

  // Rotated: the rectangle lies on its side in the texture.
  gx::GxSpriteFrame* rotated = gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(8, 16, 10, 20), true,
                                                                    gx::GxPoint(0, 0), gx::GxSize(10, 20));
  const PolygonBatchRange third = batch->addSpriteFrame(rotated, gx::GxPoint(0, 0));
  // Taken after the stamp, since adding vertices may move the array.
  const gx::gxV3F_C4B_T2F* r = &batch->getVertices()[third.firstVertex];
  EXPECT_FLOAT_EQ(r[0].texCoords.u, 8 / 64.f);  // bottom left: (L, T)
  EXPECT_FLOAT_EQ(r[0].texCoords.v, 16 / 64.f);
  // Width and height change places in the texture: 8 + 20 = 28 across and 16 + 10 = 26 down.
  EXPECT_FLOAT_EQ(r[3].texCoords.u, 28 / 64.f);  // top right: (L + H, T + W)
  EXPECT_FLOAT_EQ(r[3].texCoords.v, 26 / 64.f);
}

TEST_F(PolygonBatchNodeTest, AnimationReservesItsLargestFrameAndZeroesSpareIndices) {
  PolygonBatchNode* batch = PolygonBatchNode::create(texture);
  gx::GxAnimation* animation = gx::GxAnimation::create();
  gx::GxSpriteFrame* small = polygonFrame(5, 9);
  gx::GxSpriteFrame* large = polygonFrame(8, 18);
  animation->addSpriteFrame(large);
  animation->addSpriteFrame(small);
  // The node reserves room for the largest frame of the animation, so a later frame fits its range
  // and the slices behind it need not move.
  PolygonBatchIndexNode* node = PolygonBatchIndexNode::create(batch, animation);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getRange().vertexCount, 8u);
  EXPECT_EQ(node->getRange().indexCount, 18u);
  node->setDisplayFrame(small);
  const std::vector<uint16_t> indices = indicesOf(batch, node->getRange());
  for (size_t j = 0; j < 9; ++j) EXPECT_EQ(indices[j], j % 5) << j;
  // The indices left over by the smaller frame form triangles with all corners on one vertex,
  // which cover no pixels. Left as they were, they would still draw parts of the larger frame.
  for (size_t j = 9; j < 18; ++j) EXPECT_EQ(indices[j], 0) << j;

  // Hidden: every index zero, so nothing of it is drawn; shown again: written again.
  node->setVisible(false);
  // Hiding keeps the full range of 18 indices reserved; only their values change.
  EXPECT_EQ(indicesOf(batch, node->getRange()), std::vector<uint16_t>(18, 0));
  node->setVisible(true);
  // Index 4 of the small frame is 4 % 5 = 4, a value that a slice still zeroed could not show.
  EXPECT_EQ(indicesOf(batch, node->getRange())[4], 4);
}

TEST_F(PolygonBatchNodeTest, ColourAndOpacityGoIntoTheSlice) {
  PolygonBatchNode* batch = PolygonBatchNode::create(texture);
  // The first node of an empty batch starts at vertex 0, so vertex 2 is the last corner of its
  // triangle and shows that the colour reaches the whole slice.
  PolygonBatchIndexNode* node = PolygonBatchIndexNode::create(batch, polygonFrame(3, 3));
  node->setColor({200, 100, 50});
  node->setOpacity(128);
  const gx::gxColor4B modified = batch->getVertices()[2].colors;
  // By default opacity scales the colour as well: 200 × 128 / 255 is about 100, and 100 and 50
  // become 50 and 25.
  EXPECT_EQ((std::vector<int>{modified.r, modified.g, modified.b, modified.a}), (std::vector<int>{100, 50, 25, 128}));
  node->setOpacityModifyRGB(false);
  const gx::gxColor4B plain = batch->getVertices()[2].colors;
  EXPECT_EQ((std::vector<int>{plain.r, plain.g, plain.b, plain.a}), (std::vector<int>{200, 100, 50, 128}));
}

TEST_F(PolygonBatchNodeTest, BlendFunctionFollowsTheTexture) {
  PolygonBatchNode* plain = PolygonBatchNode::create(texture);
  EXPECT_EQ(plain->getBlendFunc().src, static_cast<unsigned int>(GL_SRC_ALPHA));
  // Without a texture the batch takes the same blending as for one whose alpha is not
  // premultiplied.
  EXPECT_EQ(PolygonBatchNode::create(nullptr)->getBlendFunc().src, static_cast<unsigned int>(GL_SRC_ALPHA));

  gxtest::TempDir folder;
  std::vector<unsigned char> pixels(4 * 4 * 4, 128);
  png_image image{};
  // libpng's simplified API needs the version set and the other fields zeroed. The zero row stride
  // in the write call stands for tightly packed rows.
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 4;
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, folder.file("p.png").c_str(), 0, pixels.data(), 0, nullptr));
  gx::GxTexture2D* loaded = gx::GxTextureCache::sharedTextureCache()->addImage(folder.file("p.png").c_str());
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(loaded->hasPremultipliedAlpha());
  const gx::gxBlendFunc premultiplied = PolygonBatchNode::create(loaded)->getBlendFunc();
  // The colours of this texture are already scaled by alpha, so the source factor is one;
  // GL_SRC_ALPHA would scale them a second time.
  EXPECT_EQ(premultiplied.src, static_cast<unsigned int>(GL_ONE));
  EXPECT_EQ(premultiplied.dst, static_cast<unsigned int>(GL_ONE_MINUS_SRC_ALPHA));
}

TEST_F(PolygonBatchNodeTest, OnlyTheChangedRangeIsUploaded) {
  PolygonBatchNode* batch = PolygonBatchNode::create(texture);
  scene->addChild(batch);
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, 8, 8));
  std::vector<PolygonBatchIndexNode*> nodes;
  // Big enough to keep its vertices in GL buffers rather than join the shared draw.
  for (int i = 0; i < 300; ++i) {
    PolygonBatchIndexNode* node = PolygonBatchIndexNode::create(batch, frame);
    node->setPosition(gx::GxPoint(static_cast<float>(i), 10));
    batch->addChild(node);
    nodes.push_back(node);
  }
  runFrames(1);
  // The count is taken after the first frame, which has uploaded all the slices, so that only
  // later uploads show.
  const unsigned int uploads = batch->getUploadCount();
  runFrames(2);
  EXPECT_EQ(batch->getUploadCount(), uploads);  // unchanged: only bound
  EXPECT_EQ(batch->getLastUploadBytes(), 0u);

  // The batch draws before its children visit: a node's change goes up with the next frame.
  nodes[40]->setPosition(gx::GxPoint(200, 200));
  // Two frames are needed: the first writes the slice while it visits the node, the second uploads
  // it.
  runFrames(2);
  EXPECT_EQ(batch->getUploadCount(), uploads + 1);
  // Its 4 vertices and 6 indices, not the 300 slices.
  EXPECT_EQ(batch->getLastUploadBytes(), 4 * sizeof(gx::gxV3F_C4B_T2F) + 6 * sizeof(uint16_t));
  // Each node owns 4 vertices, so node 40 starts at vertex 160.
  EXPECT_FLOAT_EQ(batch->getVertices()[160].vertices.x, 200);
}

TEST_F(PolygonBatchNodeTest, ABatchRefusesSlicesPastSixteenBitIndices) {
  PolygonBatchNode* batch = PolygonBatchNode::create(texture);
  // This leaves room for 65536 - 65530 = 6 vertices: the slice of 8 has to be refused and the
  // later one of 6 just fits.
  ASSERT_EQ(batch->allocateVertices(65530), 0u);
  std::string log = gxtest::captureStdout([&] {
    EXPECT_EQ(PolygonBatchIndexNode::create(batch, polygonFrame(8, 6)), nullptr);
  });
  EXPECT_EQ(log, "Gx: PolygonBatchNode: a slice of 8 vertices would pass the 65536 a batch holds; refused\n");
  // A refused slice must leave the batch as it was, with neither vertices nor indices reserved.
  EXPECT_EQ(batch->getVertexCount(), 65530u);
  EXPECT_EQ(batch->getIndexCount(), 0u);
  // What still fits is taken, up to the last vertex the indices reach.
  PolygonBatchIndexNode* last = PolygonBatchIndexNode::create(batch, polygonFrame(6, 6));
  ASSERT_NE(last, nullptr);
  // The sixth vertex is 65530 + 5 = 65535, the largest value a uint16_t holds.
  EXPECT_EQ(indicesOf(batch, last->getRange())[5], 65535);
  // The batch is full now, so a single vertex is one too many. addSpriteFrame returns a range and
  // not a pointer, and reports the refusal by an empty one.
  gxtest::captureStdout([&] { EXPECT_EQ(batch->addSpriteFrame(polygonFrame(1, 3), gx::GxPoint()).vertexCount, 0u); });
}

TEST_F(PolygonBatchNodeTest, NodesWriteInTheBatchSpace) {
  PolygonBatchNode* batch = PolygonBatchNode::create(texture);
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, 8, 8));
  // No parents: untransformed.
  PolygonBatchIndexNode* loose = PolygonBatchIndexNode::create(batch, frame);
  loose->setPosition(gx::GxPoint(50, 50));
  loose->setVisible(true);
  // The position of a node outside the batch is not applied: the corner stays at 0 and not at 50.
  EXPECT_FLOAT_EQ(batch->getVertices()[0].vertices.x, 0);

  // The batch's own offset must not turn up in the vertices below; they are kept in the space of
  // the batch.
  batch->setPosition(gx::GxPoint(30, 0));
  scene->addChild(batch);
  PolygonBatchIndexNode* child = PolygonBatchIndexNode::create(batch, frame);
  child->setPosition(gx::GxPoint(10, 20));
  child->setScale(2);
  batch->addChild(child);
  runFrames(1);
  // Anchor (0, 0): the 8 × 8 frame doubled from (10, 20) in the batch's own space.
  const gx::gxV3F_C4B_T2F* v = &batch->getVertices()[child->getRange().firstVertex];
  EXPECT_FLOAT_EQ(v[0].vertices.x, 10);
  EXPECT_FLOAT_EQ(v[0].vertices.y, 20);
  // Twice the 8 units of the frame are added to the position: 10 + 16 = 26 and 20 + 16 = 36. An
  // added batch offset would give 56.
  EXPECT_FLOAT_EQ(v[3].vertices.x, 26);
  EXPECT_FLOAT_EQ(v[3].vertices.y, 36);
}

TEST_F(PolygonBatchNodeTest, DrawsEverySliceInOneCall) {
  std::vector<unsigned char> red(16 * 16 * 4);
  // Sets the red and the alpha byte of each pixel, which makes it opaque red.
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  auto* redTexture = gx::gxAutorelease(new gx::GxTexture2D());
  redTexture->initWithData(red.data(), gx::kGxTexture2DPixelFormat_RGBA8888, 16, 16, gx::GxSize(16, 16));
  PolygonBatchNode* batch = PolygonBatchNode::create(redTexture);
  scene->addChild(batch);
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(redTexture, gx::GxRect(0, 0, 16, 16));
  batch->addSpriteFrame(frame, gx::GxPoint(10, 10));
  batch->addSpriteFrame(frame, gx::GxPoint(40, 10));
  PolygonBatchIndexNode* hidden = PolygonBatchIndexNode::create(batch, frame);
  hidden->setPosition(gx::GxPoint(70, 10));
  batch->addChild(hidden);
  // The hidden slice still has its place in the arrays, so the capture below can show that it
  // leaves no pixels.
  hidden->setVisible(false);
  runFrames(1);
  const unsigned int before = gx::g_numberOfDraws;
  batch->draw();
  // A small batch only joins the shared draw, which is counted once it is flushed.
  gx::gxFlushQuadBatch();
  EXPECT_EQ(gx::g_numberOfDraws - before, 1u);

  gxtest::TempDir folder;
  // A set path makes the frame write a PNG. It is cleared afterwards so that later frames write
  // none.
  options.capturePath = folder.file("frame.png");
  ASSERT_EQ(runFrames(1), 1);
  options.capturePath.clear();
  gxtest::CapturedImage image;
  ASSERT_TRUE(gxtest::readPng(folder.file("frame.png"), &image));
  // Turns a point into a pixel: two pixels to a point, and rows counted from the top while y
  // counts from the bottom. The point (18, 18) is column 36 of row height - 1 - 36.
  auto red255 = [&](float x, float y) { return image.at(int(x * 2), image.height - 1 - int(y * 2))[0] == 255; };
  // The visible slices cover x from 10 to 26 and from 40 to 56, the hidden one would cover 70 to
  // 86, and 32 lies in the gap.
  EXPECT_TRUE(red255(18, 18));
  EXPECT_TRUE(red255(48, 18));
  EXPECT_FALSE(red255(78, 18));  // the hidden slice
  EXPECT_FALSE(red255(32, 18));
}

TEST_F(PolygonBatchNodeTest, SmallBatchesOfOneTextureShareADrawAndBigOnesDrawAlone) {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, 8, 8));
  // Builds a batch of the given number of stamped slices on the common texture; at 4 vertices
  // each, 300 slices make 1200.
  auto batchOf = [&](int slices) {
    PolygonBatchNode* batch = PolygonBatchNode::create(texture);
    for (int i = 0; i < slices; ++i) batch->addSpriteFrame(frame, gx::GxPoint(static_cast<float>(i), 0));
    scene->addChild(batch);
    return batch;
  };
  PolygonBatchNode* first = batchOf(3);
  PolygonBatchNode* second = batchOf(5);
  PolygonBatchNode* big = batchOf(300);
  runFrames(1);

  unsigned int before = gx::g_numberOfDraws;
  first->draw();
  second->draw();
  gx::gxFlushQuadBatch();
  EXPECT_EQ(gx::g_numberOfDraws - before, 1u);
  // The vertices of a small batch go into the shared draw, so it uploads no buffers of its own.
  EXPECT_EQ(first->getUploadCount(), 0u);

  before = gx::g_numberOfDraws;
  first->draw();
  big->draw();
  gx::gxFlushQuadBatch();
  // The big batch cannot join the small one's draw, so each needs its own.
  EXPECT_EQ(gx::g_numberOfDraws - before, 2u);
  EXPECT_GT(big->getUploadCount(), 0u);
}

}  // namespace

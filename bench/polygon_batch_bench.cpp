// Milliseconds per frame, headless at 1136 × 640:
// - 2,000 animated slices of one polygon batch (one slice changing its frame per frame, then all
//   of them), against the same 2,000 sprites in the engine's sprite batch node, same run;
// - a bitmap label of 200 glyphs of the number font laid out again every frame.
// "uploaded" is the bytes a frame sends to the GL buffers (the batch sends only what changed).
// Each case reads back one frame first and fails unless it lit the pixels it claims.
#include <string>
#include <vector>

#include "GxBenchSupport.h"
#include "framework/core/PolygonBatchIndexNode.h"
#include "framework/core/PolygonBatchNode.h"
#include "nodes/GxScene.h"
#include "solvane/gx/BitmapFont.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

namespace {

constexpr int kSlices = 2000;
constexpr int kFrames = 4;
constexpr int kTexturePixels = 64;

gx::GxTexture2D* makeTexture() {
  std::vector<unsigned char> pixels(kTexturePixels * kTexturePixels * 4);
  for (int i = 0; i < kTexturePixels * kTexturePixels; ++i) {
    pixels[i * 4 + 0] = static_cast<unsigned char>(i * 5);
    pixels[i * 4 + 1] = static_cast<unsigned char>(255 - i);
    pixels[i * 4 + 2] = 160;
    pixels[i * 4 + 3] = 255;
  }
  auto* texture = gx::gxAutorelease(new gx::GxTexture2D());
  texture->initWithData(pixels.data(), gx::kGxTexture2DPixelFormat_RGBA8888, kTexturePixels, kTexturePixels,
                        gx::GxSize(kTexturePixels, kTexturePixels));
  return texture;
}

/// Four 4 × 4 frames side by side: the animation every slice runs through. Small, so the
/// software rasteriser's fill does not hide what the batches cost.
std::vector<gx::GxSpriteFrame*> makeFrames(gx::GxTexture2D* texture) {
  std::vector<gx::GxSpriteFrame*> frames;
  for (int i = 0; i < kFrames; ++i) {
    gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(4.f * i, 0, 4, 4));
    frame->retain();
    frames.push_back(frame);
  }
  return frames;
}

gx::GxPoint spot(int i) {
  return gx::GxPoint(static_cast<float>(10 + (i * 37) % 540), static_cast<float>(10 + (i * 53) % 300));
}

// The window pixels of the slices: 4 × 4 design units each, from their spot up and right.
long slicesCoverage() {
  gxbench::Coverage coverage;
  for (int i = 0; i < kSlices; ++i) {
    const gx::GxPoint at = spot(i);
    coverage.paint(at.x * gxbench::kPixelsPerUnit, at.y * gxbench::kPixelsPerUnit, 4 * gxbench::kPixelsPerUnit,
                   4 * gxbench::kPixelsPerUnit);
  }
  return coverage.lit();
}

/// Runs the frames: each frame changes the display frame of one node (allChanging false) or of
/// every node.
template <typename Node>
void animate(benchmark::State& state, const std::vector<Node*>& nodes, const std::vector<gx::GxSpriteFrame*>& frames,
             bool allChanging) {
  long frame = 0;
  const auto step = [&] {
    ++frame;
    if (allChanging) {
      for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->setDisplayFrame(frames[(frame + i) % kFrames]);
    } else {
      nodes[frame % nodes.size()]->setDisplayFrame(frames[frame % kFrames]);
    }
    gxbench::frame();
  };
  for (int i = 0; i < 3; ++i) step();
  state.counters["quads"] = kSlices;
  if (!gxbench::expectCoverage(state, gxbench::drawCheckedFrame(), slicesCoverage(), 1)) return;
  for (auto _ : state) step();
}

void runPolygonBatch(benchmark::State& state, bool allChanging) {
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  gx::GxTexture2D* texture = makeTexture();
  std::vector<gx::GxSpriteFrame*> frames = makeFrames(texture);
  gx::GxScene* scene = gx::GxScene::create();
  zqutil::PolygonBatchNode* batch = zqutil::PolygonBatchNode::create(texture);
  scene->addChild(batch);
  std::vector<zqutil::PolygonBatchIndexNode*> nodes;
  for (int i = 0; i < kSlices; ++i) {
    zqutil::PolygonBatchIndexNode* node = zqutil::PolygonBatchIndexNode::create(batch, frames[i % kFrames]);
    node->setPosition(spot(i));
    batch->addChild(node);
    nodes.push_back(node);
  }
  engine.run(scene);
  gxbench::frame();
  if (batch->getIndexCount() != kSlices * 6u || batch->getVertices()[4 * 7].vertices.x != spot(7).x) {
    gxbench::fail(state, "the batch does not hold the slices it should");
  } else {
    animate(state, nodes, frames, allChanging);
    state.counters["uploaded"] = static_cast<double>(batch->getLastUploadBytes());
  }
  for (gx::GxSpriteFrame* frame : frames) frame->release();
}

void runSpriteBatch(benchmark::State& state, bool allChanging) {
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  gx::GxTexture2D* texture = makeTexture();
  std::vector<gx::GxSpriteFrame*> frames = makeFrames(texture);
  gx::GxScene* scene = gx::GxScene::create();
  gx::GxSpriteBatchNode* batch = gx::GxSpriteBatchNode::createWithTexture(texture, kSlices);
  scene->addChild(batch);
  std::vector<gx::GxSprite*> sprites;
  for (int i = 0; i < kSlices; ++i) {
    gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(frames[i % kFrames]);
    sprite->setAnchorPoint(gx::GxPoint(0, 0));
    sprite->setPosition(spot(i));
    batch->addChild(sprite);
    sprites.push_back(sprite);
  }
  engine.run(scene);
  gxbench::frame();
  if (batch->getTextureAtlas()->getTotalQuads() != static_cast<unsigned int>(kSlices))
    gxbench::fail(state, "the sprite batch does not hold the sprites it should");
  else
    animate(state, sprites, frames, allChanging);
  for (gx::GxSpriteFrame* frame : frames) frame->release();
}

void BM_PolygonBatchOneChanging(benchmark::State& state) { runPolygonBatch(state, false); }
void BM_SpriteBatchOneChanging(benchmark::State& state) { runSpriteBatch(state, false); }
void BM_PolygonBatchAllChanging(benchmark::State& state) { runPolygonBatch(state, true); }
void BM_SpriteBatchAllChanging(benchmark::State& state) { runSpriteBatch(state, true); }
BENCHMARK(BM_PolygonBatchOneChanging)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpriteBatchOneChanging)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PolygonBatchAllChanging)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpriteBatchAllChanging)->Unit(benchmark::kMillisecond)->UseRealTime();

// At a fifth of their size each glyph still lights a dozen pixels or more.
constexpr long kMinLabelLit = 200 * 12;
constexpr long kMaxLabelLit = long{gxbench::kWidth} * gxbench::kHeight;

// 200 glyphs of the number font, two texts taking turns so every frame lays the label out again.
void BM_BitmapLabelRelayout(benchmark::State& state) {
  // Image textures need the GL configuration the director reads from the view.
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  gx::GxScene* scene = gx::GxScene::create();
  engine.run(scene);
  const std::string sheet = std::string(VORRAK_RESOURCE_DIR) + "/gfx/menu/number_fonts";
  gx::GxTexture2D* texture = gx::GxTextureCache::sharedTextureCache()->addImage((sheet + ".png").c_str());
  solvane::BitmapFont* font = texture ? solvane::BitmapFont::create(sheet, texture) : nullptr;
  if (!font) return state.SkipWithError("no number font in the build's resources");
  font->setGlyphName('%', "percentage");
  font->setLetterSpacing(1);
  std::string texts[2];
  for (int i = 0; i < 200; ++i) {
    texts[0] += static_cast<char>('0' + i % 10);
    texts[1] += i % 10 == 9 ? '%' : static_cast<char>('9' - i % 10);
  }
  solvane::BitmapLabel* label = solvane::BitmapLabel::create(texts[0], font, "gold");
  label->setScale(0.2f);
  scene->addChild(label);
  gxbench::frame();
  if (label->getTextureAtlas()->getTotalQuads() != 200u) return gxbench::fail(state, "the label lost glyphs");
  state.counters["quads"] = 200;
  if (!gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), kMinLabelLit, kMaxLabelLit, 1)) return;
  long frame = 0;
  for (auto _ : state) {
    label->setString(texts[++frame % 2]);
    gxbench::frame();
  }
}
BENCHMARK(BM_BitmapLabelRelayout)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }

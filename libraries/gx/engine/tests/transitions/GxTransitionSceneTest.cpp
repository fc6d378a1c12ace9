/*
 * Runs scene transitions without a window and checks the calls the scenes receive, their state
 * afterwards and the pixels drawn on the way. Two scenes, a red "A" and a blue "B", append their
 * life-cycle calls to one shared log. The fixture starts with red running and an empty log; a test
 * then replaces it with a transition to blue, runs some frames and reads the log, the grids or a
 * captured frame. Frame counts fix the moment looked at: 60 frames make about one second.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "GxCaptureSupport.h"
#include "GxHeadlessTest.h"
#include "GxTestSupport.h"
#include "effects/GxGrid.h"
#include "input/GxTouchDispatcher.h"
#include "actions/GxActionTiledGrid.h"
#include "layers/GxLayerColor.h"
#include "misc_nodes/GxRenderTexture.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "transitions/GxTransitionCrossFade.h"
#include "transitions/GxTransitionFade.h"
#include "transitions/GxTransitionProgress.h"
#include "transitions/GxTransitionsFlip.h"
#include "transitions/GxTransitionsMove.h"
#include "transitions/GxTransitionsTiled.h"

namespace {

using Log = std::vector<std::string>;

// A scene that logs its life-cycle calls.
class RecordingScene : public gx::GxScene {
 public:
  // The log is borrowed and must outlive the scene. The solid colour layer lets a pixel tell which
  // scene is showing.
  static RecordingScene* create(Log* log, const std::string& name, gx::gxColor4B colour) {
    auto* scene = new RecordingScene();
    scene->init();
    scene->m_log = log;
    scene->m_name = name;
    scene->addChild(gx::GxLayerColor::create(colour));
    // Autoreleased, so a caller that needs the scene beyond the current frame has to retain it, as
    // the fixture does.
    return gx::gxAutorelease(scene);
  }
  // In this and the other overrides the base runs first, so an entry is added only once the
  // scene's own work for that call is done.
  void onEnter() override {
    GxScene::onEnter();
    m_log->push_back(m_name + " enter");
  }
  void onEnterTransitionFinish() override {
    GxScene::onEnterTransitionFinish();
    m_log->push_back(m_name + " enterFinish");
  }
  void onExitTransitionStart() override {
    GxScene::onExitTransitionStart();
    m_log->push_back(m_name + " exitStart");
  }
  void onExit() override {
    GxScene::onExit();
    m_log->push_back(m_name + " exit");
  }
  void cleanup() override {
    GxScene::cleanup();
    m_log->push_back(m_name + " cleanup");
  }

 private:
  Log* m_log = nullptr;
  std::string m_name;
};

using Pixel = std::array<int, 3>;

// Keeps both scenes alive for a whole test, so a test can inspect the outgoing scene after the
// director has let go of it.
class GxTransitionSceneTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    red = RecordingScene::create(&log, "A", gx::gxColor4B{255, 0, 0, 255});
    blue = RecordingScene::create(&log, "B", gx::gxColor4B{0, 0, 255, 255});
    // Held by the test: only one of them is on the director's stack at a time.
    red->retain();
    blue->retain();
    director->runWithScene(red);
    runFrames(1);
    // Drops the entries red made when it started, so that a test's log begins with its transition.
    log.clear();
  }
  void TearDown() override {
    // Ends the retains from SetUp. The log is a fixture member and so still exists for calls
    // logged during the base's TearDown.
    red->release();
    blue->release();
    GxHeadlessTest::TearDown();
  }

  // Runs `frames` frames and reads the last one back; rows top first.
  void runAndCapture(int frames, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes running side by side from overwriting each other's
    // captures.
    const std::string path = (dir / ("gx_transition_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
    options.capturePath = path;
    // A fatal assertion in a helper returns from the helper only; the calling test goes on and
    // fails at its own checks.
    ASSERT_EQ(runFrames(frames), frames);
    // Cleared so that later runFrames calls don't capture as well.
    options.capturePath.clear();
    ASSERT_TRUE(gxtest::readPng(path, &frame, false));
    // Kept for a look by eye when asked.
    if (!std::getenv("GX_KEEP_CAPTURES")) std::filesystem::remove(path);
  }
  // Pixel in GL coordinates (origin bottom left) of the 960 × 640 frame.
  Pixel pixel(int x, int y) const {
    // The image has its top row first, so y is flipped: GL row 630 is image row 9. Valid y values
    // are 0 to 639.
    const unsigned char* at = frame.at(x, 639 - y);
    return Pixel{at[0], at[1], at[2]};
  }

  Log log;
  RecordingScene* red = nullptr;
  RecordingScene* blue = nullptr;
  gxtest::CapturedImage frame;
};

TEST_F(GxTransitionSceneTest, EachSceneSeesOneEnterAndOneExitInOrder) {
  auto* fade = gx::GxTransitionFade::create(0.5f, blue);
  ASSERT_NE(fade, nullptr);
  director->replaceScene(fade);
  runFrames(2);
  // Two frames in, the out scene has only been told that its exit starts and the in scene has
  // entered. Both are alive at this point, and touches are held back.
  EXPECT_EQ(log, (Log{"A exitStart", "B enter"}));
  EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());

  // Half a second takes about 30 frames, so 40 more are well past the end.
  runFrames(40);
  EXPECT_EQ(director->getRunningScene(), blue);
  // The out scene exits before the in scene hears that the transition is finished, and is cleaned
  // up last.
  EXPECT_EQ(log, (Log{"A exitStart", "B enter", "A exit", "B enterFinish", "A cleanup"}));
  EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
  // Both scenes are left as the transition found them.
  EXPECT_TRUE(red->isVisible());
  EXPECT_TRUE(blue->isVisible());
  // The layer used for fading must not be left behind on the in scene.
  EXPECT_EQ(blue->getChildByTag(gx::kGxSceneFade), nullptr);
}

TEST_F(GxTransitionSceneTest, EveryFamilyEndsOnTheInSceneWithOneRelay) {
  using Factory = gx::GxTransitionScene* (*)(gx::GxScene*);
  // The lambdas capture nothing, so they convert to plain function pointers. Their written return
  // type makes them fit Factory whatever pointer type a create call returns.
  const std::vector<std::pair<const char*, Factory>> families = {
      {"RotoZoom", [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionRotoZoom::create(0.3f, s); }},
      {"JumpZoom", [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionJumpZoom::create(0.3f, s); }},
      {"MoveInT", [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionMoveInT::create(0.3f, s); }},
      {"SlideInB", [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionSlideInB::create(0.3f, s); }},
      {"ShrinkGrow",
       [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionShrinkGrow::create(0.3f, s); }},
      {"FlipX",
       [](gx::GxScene* s) -> gx::GxTransitionScene* {
         return gx::GxTransitionFlipX::create(0.3f, s, gx::kGxTransitionOrientationRightOver);
       }},
      {"ZoomFlipAngular",
       [](gx::GxScene* s) -> gx::GxTransitionScene* {
         return gx::GxTransitionZoomFlipAngular::create(0.3f, s, gx::kGxTransitionOrientationLeftOver);
       }},
      {"TurnOffTiles",
       [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionTurnOffTiles::create(0.3f, s); }},
      {"SplitRows",
       [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionSplitRows::create(0.3f, s); }},
      {"FadeDown", [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionFadeDown::create(0.3f, s); }},
      {"PageTurnBack",
       [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionPageTurn::create(0.3f, s, true); }},
  };
  gx::GxScene* from = red;
  gx::GxScene* to = blue;
  // The scenes swap roles each round: red to blue first, then blue to red. This way the incoming
  // scene always differs from the running one.
  for (const auto& [name, factory] : families) {
    SCOPED_TRACE(name);
    log.clear();
    director->replaceScene(factory(to));
    // 0.3 seconds is about 18 frames, so 30 leave room for the hand-over.
    runFrames(30);
    EXPECT_EQ(director->getRunningScene(), to);
    // Fatal, because the lines below index into the log. Five entries mean that no call was missed
    // or repeated.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], (from == red ? "A" : "B") + std::string(" exitStart"));
    EXPECT_EQ(log[3], (to == red ? "A" : "B") + std::string(" enterFinish"));
    EXPECT_TRUE(to->isVisible());
    // Zooms, slides and flips may move or scale a scene while they run; the in scene must end with
    // its plain placement.
    EXPECT_EQ(to->getScale(), 1.0f);
    EXPECT_TRUE(to->getPosition().equals(gx::GxPoint(0, 0)));
    // Not every family gives the scene a grid. Where one exists it must be switched off, or the
    // scene would go on being drawn through it.
    if (to->getGrid()) {
      EXPECT_FALSE(to->getGrid()->isActive());
    }
    std::swap(from, to);
  }
}

TEST_F(GxTransitionSceneTest, BuildingChecksTheScenes) {
  const std::string out = gxtest::captureStdout([] { EXPECT_EQ(gx::GxTransitionFade::create(1, nullptr), nullptr); });
  EXPECT_NE(out.find("Argument scene must be non-nil"), std::string::npos);

  // Red is already running, so it would be both the outgoing and the incoming scene. That is
  // reported, but the transition is still built.
  gx::GxTransitionScene* same = nullptr;
  const std::string warned =
      gxtest::captureStdout([&] { same = gx::GxTransitionFade::create(1, static_cast<gx::GxScene*>(red)); });
  EXPECT_NE(same, nullptr);
  EXPECT_NE(warned.find("Incoming scene must be different from the outgoing scene"), std::string::npos);
}

// Nothing is run here: the drawing order is already settled when create returns. For page turns
// the last argument decides it, with true putting the in scene on top.
TEST_F(GxTransitionSceneTest, SceneOrderOfTheFamilies) {
  EXPECT_FALSE(gx::GxTransitionSlideInL::create(1, blue)->isInSceneOnTop());
  EXPECT_TRUE(gx::GxTransitionSlideInR::create(1, blue)->isInSceneOnTop());
  EXPECT_FALSE(gx::GxTransitionSlideInT::create(1, blue)->isInSceneOnTop());
  EXPECT_TRUE(gx::GxTransitionSlideInB::create(1, blue)->isInSceneOnTop());
  EXPECT_FALSE(gx::GxTransitionFadeTR::create(1, blue)->isInSceneOnTop());
  EXPECT_FALSE(gx::GxTransitionTurnOffTiles::create(1, blue)->isInSceneOnTop());
  EXPECT_TRUE(gx::GxTransitionPageTurn::create(1, blue, true)->isInSceneOnTop());
  EXPECT_FALSE(gx::GxTransitionPageTurn::create(1, blue, false)->isInSceneOnTop());
}

TEST_F(GxTransitionSceneTest, TileAndPageGridsFollowTheWindow) {
  director->replaceScene(gx::GxTransitionTurnOffTiles::create(1, blue));
  // Three frames are enough for the effect to start and too few for it to end, so the out scene
  // still has its grid.
  runFrames(3);
  ASSERT_NE(red->getGrid(), nullptr);
  // The frame is 960 by 640, a ratio of 1.5, and 12 rows times 1.5 gives 18 columns of square
  // tiles.
  EXPECT_TRUE(red->getGrid()->getGridSize().equals(gx::GxSize(18, 12)));
  // Lets the first transition finish, so that blue is the running scene when the page turn back to
  // red begins.
  runFrames(60);

  director->replaceScene(gx::GxTransitionPageTurn::create(1, red, false));
  runFrames(3);
  ASSERT_NE(blue->getGrid(), nullptr);
  // The page grid has 16 columns in the same window, so it doesn't follow the square tile rule
  // above.
  EXPECT_TRUE(blue->getGrid()->getGridSize().equals(gx::GxSize(16, 12)));
  runFrames(60);
}

TEST_F(GxTransitionSceneTest, FadeGoesThroughBlack) {
  director->replaceScene(gx::GxTransitionFade::create(1, blue));
  // A quarter in: the red scene under a half-dark layer.
  runAndCapture(16, "fade_quarter");
  Pixel p = pixel(480, 320);
  // Half of 255 is about 128. The layer goes from clear to black in some 30 frames, about 8.5
  // levels a frame, so 24 allows for nearly three frames of drift.
  EXPECT_NEAR(p[0], 128, 24);
  // No blue at all: the in scene must stay hidden until the window is black.
  EXPECT_EQ(p[2], 0);
  // Three quarters in: the blue scene under a layer half cleared.
  runAndCapture(30, "fade_three_quarters");
  // This is frame 46 of about 60, as the counts of successive captures add up.
  p = pixel(480, 320);
  EXPECT_EQ(p[0], 0);
  EXPECT_NEAR(p[2], 128, 24);
  runAndCapture(20, "fade_end");
  EXPECT_EQ(pixel(480, 320), (Pixel{0, 0, 255}));
}

TEST_F(GxTransitionSceneTest, TileFadeUncoversTheInSceneFromTheBottomLeft) {
  director->replaceScene(gx::GxTransitionFadeTR::create(1, blue));
  runAndCapture(32, "fade_tr_half");
  // Halfway the tiles near the origin are gone, those at the far corner still whole.
  EXPECT_EQ(pixel(10, 10), (Pixel{0, 0, 255}));
  // Exact colours are expected, since a tile is either still there or gone at these two points.
  EXPECT_EQ(pixel(950, 630), (Pixel{255, 0, 0}));
  runAndCapture(40, "fade_tr_end");
  EXPECT_EQ(pixel(950, 630), (Pixel{0, 0, 255}));
  EXPECT_EQ(director->getRunningScene(), blue);
}

TEST_F(GxTransitionSceneTest, PageTurnUncoversTheInSceneFromTheCorner) {
  director->replaceScene(gx::GxTransitionPageTurn::create(1, blue, false));
  // 40 of about 60 frames, two thirds of the way, late enough for the lifted corner to have
  // cleared the test point.
  runAndCapture(40, "page_turn");
  // The page lifts at the bottom right first; its far corner is still down.
  EXPECT_EQ(pixel(950, 10), (Pixel{0, 0, 255}));
  EXPECT_EQ(pixel(10, 630), (Pixel{255, 0, 0}));
  runAndCapture(40, "page_turn_end");
  EXPECT_EQ(pixel(480, 320), (Pixel{0, 0, 255}));
}

TEST_F(GxTransitionSceneTest, FlipTurnsTheOutSceneEdgeOn) {
  // The perspective matters: the near half grows past the window's edge and the far half shrinks.
  // A flat projection would narrow both sides alike, and the left edge check would fail.
  director->setProjection(gx::kGxDirectorProjection3D);
  director->replaceScene(gx::GxTransitionFlipX::create(1, blue, gx::kGxTransitionOrientationLeftOver));
  runAndCapture(16, "flip_quarter");
  // A quarter in, the out scene has turned about its centre line: the half turned away leaves
  // the window's right side bare, the half turned towards the eye fills the left.
  EXPECT_EQ(pixel(480, 320), (Pixel{255, 0, 0}));
  EXPECT_EQ(pixel(5, 320), (Pixel{255, 0, 0}));
  // Bare means black, not blue: the in scene isn't shown yet in this first part of the flip.
  EXPECT_EQ(pixel(950, 320), (Pixel{0, 0, 0}));
  runAndCapture(60, "flip_end");
  EXPECT_EQ(pixel(480, 320), (Pixel{0, 0, 255}));
}

using GxTransitionWithoutSceneTest = gxtest::GxHeadlessTest;

// With no running scene there is nothing to leave, so the transition must supply an out scene
// itself, and not reuse the in scene for it.
TEST_F(GxTransitionWithoutSceneTest, NothingRunningGivesAFreshOutScene) {
  gx::GxScene* in = gx::GxScene::create();
  auto* transition = gx::GxTransitionFade::create(0.2f, in);
  ASSERT_NE(transition, nullptr);
  ASSERT_NE(transition->getOutScene(), nullptr);
  EXPECT_NE(transition->getOutScene(), in);
  // Started with runWithScene, as there is no scene to replace. 0.2 seconds is about 12 of the 30
  // frames.
  director->runWithScene(transition);
  runFrames(30);
  EXPECT_EQ(director->getRunningScene(), in);
}

}  // namespace

TEST_F(GxTransitionSceneTest, CrossFadeAndProgressRelayEachCallOnce) {
  using Factory = gx::GxTransitionScene* (*)(gx::GxScene*);
  // The last column is the tag of the helper node that the transition adds to itself while it
  // runs.
  const std::vector<std::tuple<const char*, Factory, int>> rows = {
      {"CrossFade", [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionCrossFade::create(0.5f, s); },
       gx::kGxSceneFade},
      {"ProgressRadialCW",
       [](gx::GxScene* s) -> gx::GxTransitionScene* { return gx::GxTransitionProgressRadialCW::create(0.5f, s); },
       gx::kGxSceneRadial},
  };
  gx::GxScene* to = blue;
  for (const auto& [name, factory, tag] : rows) {
    SCOPED_TRACE(name);
    log.clear();
    gx::GxTransitionScene* transition = factory(to);
    ASSERT_NE(transition, nullptr);
    // The director drops the transition once the in scene takes over; the retain keeps it valid
    // for the child check after the end.
    transition->retain();
    director->replaceScene(transition);
    runFrames(2);
    // In the first round blue comes in, so in is "B" and out is "A"; the second round is the
    // reverse.
    const std::string in = to == red ? "A" : "B";
    const std::string out = to == red ? "B" : "A";
    EXPECT_EQ(log, (Log{out + " exitStart", in + " enter"}));
    EXPECT_NE(transition->getChildByTag(tag), nullptr);
    EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());

    runFrames(40);
    EXPECT_EQ(director->getRunningScene(), to);
    EXPECT_EQ(log, (Log{out + " exitStart", in + " enter", out + " exit", in + " enterFinish", out + " cleanup"}));
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    // The helper node found under this tag mid-way must be gone at the end.
    EXPECT_EQ(transition->getChildByTag(tag), nullptr);
    EXPECT_TRUE(red->isVisible());
    EXPECT_TRUE(blue->isVisible());
    transition->release();
    to = to == red ? static_cast<gx::GxScene*>(blue) : static_cast<gx::GxScene*>(red);
  }
}

TEST_F(GxTransitionSceneTest, ProgressTransitionsPickTheirSceneAndOrder) {
  EXPECT_FALSE(gx::GxTransitionProgressInOut::create(1, blue)->isInSceneOnTop());
  EXPECT_FALSE(gx::GxTransitionProgressHorizontal::create(1, blue)->isInSceneOnTop());
  // The base has no timer of its own: it asserts and still hands over to the in scene.
  std::string said;
  said = gxtest::captureStdout([&] {
    director->replaceScene(gx::GxTransitionProgress::create(1, blue));
    // Only four frames of a one second transition are run, so reaching blue shows that the base
    // hands over at once and doesn't wait out its duration.
    runFrames(4);
  });
  EXPECT_NE(said.find("override me - abstract class"), std::string::npos);
  EXPECT_EQ(director->getRunningScene(), blue);
}

TEST_F(GxTransitionSceneTest, CrossFadeBlendsBothScenesHalfway) {
  director->replaceScene(gx::GxTransitionCrossFade::create(1, blue));
  runAndCapture(31, "cross_fade_half");
  // Out (red) at about half opacity over in (blue), the same everywhere on the window.
  const Pixel centre = pixel(480, 320);
  // A plain mix with red at 115 would leave blue at 140, outside 109 ± 12, so these two values
  // also pin down how the scenes are blended.
  EXPECT_NEAR(centre[0], 115, 12);
  EXPECT_EQ(centre[1], 0);
  EXPECT_NEAR(centre[2], 109, 12);
  // Points near opposite corners must equal the centre, which shows that the blended picture
  // covers the whole window.
  EXPECT_EQ(pixel(5, 5), centre);
  EXPECT_EQ(pixel(955, 635), centre);
  runAndCapture(40, "cross_fade_end");
  EXPECT_EQ(pixel(480, 320), (Pixel{0, 0, 255}));
}

TEST_F(GxTransitionSceneTest, HorizontalProgressWipesTheOutSceneAway) {
  director->replaceScene(gx::GxTransitionProgressHorizontal::create(1, blue));
  runAndCapture(31, "progress_half");
  // The bar shrinks towards its midpoint on the right: the in scene shows on the left.
  EXPECT_EQ(pixel(10, 320), (Pixel{0, 0, 255}));
  EXPECT_EQ(pixel(950, 320), (Pixel{255, 0, 0}));
  runAndCapture(40, "progress_end");
  // This point lies next to the midpoint, where the bar disappears last, so blue here means the
  // wipe is complete.
  EXPECT_EQ(pixel(950, 320), (Pixel{0, 0, 255}));
}

// Nodes that draw without the node's own visit still route through an active grid, so a
// tile effect on them (as the tiled transitions run on scenes) hides them.
TEST_F(GxTransitionSceneTest, GridEffectsReachBatchNodesAndRenderTextures) {
  // Both test nodes are green squares on the red scene. A point is two pixels, so x 100 is read at
  // pixel 200 and x 350 at pixel 700.
  auto* texture = gx::GxRenderTexture::create(200, 200);
  ASSERT_NE(texture, nullptr);
  texture->clear(0, 1, 0, 1);
  texture->setPosition(gx::GxPoint(100, 160));
  red->addChild(texture);

  // Never added to the scene: it only provides the green texture that the batch and its sprite
  // share.
  auto* source = gx::GxRenderTexture::create(200, 200);
  ASSERT_NE(source, nullptr);
  source->clear(0, 1, 0, 1);
  auto* batch = gx::GxSpriteBatchNode::createWithTexture(source->getTexture());
  auto* sprite = gx::GxSprite::createWithTexture(source->getTexture());
  sprite->setPosition(gx::GxPoint(350, 160));
  batch->addChild(sprite);
  red->addChild(batch);

  // Shows that both nodes are drawn at first; otherwise red at the end could just mean that they
  // never appeared.
  runAndCapture(1, "grid_hooks_before");
  EXPECT_EQ(pixel(200, 320), (Pixel{0, 255, 0}));
  EXPECT_EQ(pixel(700, 320), (Pixel{0, 255, 0}));

  texture->runAction(gx::GxFadeOutTRTiles::create(0.1f, gx::GxSize(4, 4)));
  batch->runAction(gx::GxFadeOutTRTiles::create(0.1f, gx::GxSize(4, 4)));
  // The effects last about 6 frames. After 20 all tiles are off and the red scene behind shows
  // through.
  runAndCapture(20, "grid_hooks_after");
  EXPECT_EQ(pixel(200, 320), (Pixel{255, 0, 0}));
  EXPECT_EQ(pixel(700, 320), (Pixel{255, 0, 0}));
  red->removeChild(texture, true);
  red->removeChild(batch, true);
}

/*
 * Plays a cinematic loading scene under the director frame by frame and checks the order of its
 * hand-over. The creator callback makes the following scene first, the cutscene is then built with
 * that scene as its next one, and a transition fades the cutscene in. The fixture retains the
 * following scene, so it can still be compared after the loading scene has given up its share.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GxDirector.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "scenes/IntroScene.h"
#include "scenes/LoadingSceneCinematic.h"
#include "tests/ui/UiTestSupport.h"
#include "transitions/GxTransitionScene.h"

namespace vorrak::test {
namespace loading_scene_cinematic_test {

class LoadingSceneCinematicTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    skipDrawingSteps();
  }
  void TearDown() override {
    stepFor(1.5);  // a transition still running ends first
    director->replaceScene(gx::GxScene::create());
    step();
    if (following) following->release();
    UiTest::TearDown();
  }

  gx::GxScene* following = nullptr;  ///< retained once made
};

TEST_F(LoadingSceneCinematicTest, TheFollowingSceneIsBuiltBeforeTheCutsceneWhichItFadesInto) {
  LoadingSceneCinematic* loading = nullptr;
  int creatorCalls = 0;
  int stepAtCreation = -1;
  bool cutsceneExisted = true;
  // The lambda reads `loading` by reference, and that is null until create() returns. The creator
  // must therefore run in a later step, never inside create().
  loading = LoadingSceneCinematic::create("intro/intro_sequence_standard", [&]() -> gx::GxScene* {
    ++creatorCalls;
    stepAtCreation = loading->getStep();
    cutsceneExisted = loading->getIntroScene() != nullptr;
    following = gx::GxScene::create();
    following->retain();
    return following;
  });
  ASSERT_NE(loading, nullptr);
  director->replaceScene(loading);

  std::vector<int> steps;
  IntroScene* intro = nullptr;
  for (int frame = 0; frame < 6; ++frame) {
    step();
    steps.push_back(loading->getStep());
    // The loading scene hands out the cutscene only until the hand-over and returns null in the
    // end, so the pointer is caught in whichever frame it appears. From then on the transition and
    // the director keep the cutscene alive.
    if (loading->getIntroScene()) intro = loading->getIntroScene();
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 2, 3, 9, 16, 17}));
  EXPECT_EQ(creatorCalls, 1);
  EXPECT_EQ(stepAtCreation, 9);
  EXPECT_FALSE(cutsceneExisted) << "the following scene comes first";
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->getNextScene(), following);
  EXPECT_FALSE(intro->isSkippable());
  EXPECT_EQ(intro->getEntries().size(), 5u) << "the script of gfx/cinegraphs/<name>.csv";
  EXPECT_EQ(loading->getIntroScene(), nullptr) << "its share went with the hand-over";

  auto* transition = dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->getInScene(), intro);
  stepFor(1.5);
  EXPECT_EQ(director->getRunningScene(), intro);
  ASSERT_NE(intro->getSceneNode(), nullptr) << "the cutscene's picture shows";
  EXPECT_EQ(intro->getSceneNode()->getParent(), intro);
}

}  // namespace loading_scene_cinematic_test
}  // namespace vorrak::test

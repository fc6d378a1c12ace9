/*
 * Follows the intro cutscene from script text to the scene that comes after it. The parser tests
 * compare script strings with the entries they yield. The scene tests write a script to a
 * temporary folder, run an IntroScene on it and move its clock by fixed frames, reading entry
 * states, nodes and opacities along the way. They share the cutscene and its following scene
 * through the fixture, so play() has to run before any helper that reads the cutscene. The last
 * test reaches the cutscene through the replay panel instead and follows it to the menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxDirector.h"
#include "GxTempDir.h"
#include "base/GxArray.h"
#include "data/TextureLookup.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "labels/GxLabelTTF.h"
#include "map/EffectOverlay.h"
#include "scenes/IntroScene.h"
#include "scenes/IntroScript.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "shop/LibraryDelegate.h"
#include "skeletal/Animator.h"
#include "skeletal/Clip.h"
#include "skeletal/Rig.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/BackgroundMusicManager.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"
#include "transitions/GxTransitionScene.h"
#include "ui/CutsceneReplayPanel.h"
#include "ui/DailyRewards.h"
#include "ui/UiStack.h"

namespace vorrak::test {
namespace intro_scene_test {

constexpr const char* kIntroTestPicture = "cinegraphs/intro/intro_scene_1.json";
constexpr const char* kIntroTestMusic = "bgm/cinematics/bgm_intro";

TEST(IntroScriptTest, UsedLinesBecomeEntriesInFileOrder) {
  // Of the six lines, the blank one and the one starting with # give no entry. "12abc" counts as
  // 12, so only the leading digits of a time matter.
  const std::vector<IntroScriptLine> lines = parseIntroScript(
      "0;scene;pictures/a.json\r\n"
      "\n"
      "# 100;text;T_COMMENTED\n"
      "12abc;music;bgm/theme\r\n"
      "5000;text;T_PAGE\n"
      "14000;end;\n");
  // The loop below indexes `expected` by the parsed size, so a different count has to stop the
  // test here.
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<std::pair<int, int>> expected = {
      {0, kIntroScene}, {12, kIntroMusic}, {5000, kIntroText}, {14000, kIntroEnd}};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].timeMs, expected[i].first);
    EXPECT_EQ(lines[i].kind, expected[i].second);
  }
  EXPECT_EQ(lines[0].argument, "pictures/a.json") << "the carriage return is gone";
  EXPECT_EQ(lines[1].argument, "bgm/theme");
  // An end entry has no argument, yet its second separator is required: "14000;end;" is an entry
  // while "14000;end" is dropped in the next test.
  EXPECT_EQ(lines[3].argument, "");
}

TEST(IntroScriptTest, IncompleteOrUnknownLinesAreIgnored) {
  // Each string is parsed as a whole script. Text, scene and music need a non-empty argument, and
  // an unknown kind such as "fade" is dropped even when its fields are complete.
  const char* ignored[] = {
      "# 0;text;T_COMMENT",
      "5000;text;",
      "5000;text",
      "5000;scene;",
      "5000;music;",
      "14000;end",
      "5000;fade;T_PAGE",
      "5000",
      ";",
  };
  for (const char* line : ignored) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(parseIntroScript(line).empty());
  }
  // Fields after the third are left alone; a time past the range of int is held to it.
  const std::vector<IntroScriptLine> extra = parseIntroScript("99999999999;text;T_PAGE;more\n");
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(extra[0].timeMs, 2147483647);
  EXPECT_EQ(extra[0].argument, "T_PAGE");
}

/// The cutscene as the game runs it, on the built resources, its script in a temporary folder
/// and its time moved by fixed frames.
class IntroSceneTest : public UiTest {
 protected:
  // The sound engine and its "music" pool are set up before a cutscene is created, since a script
  // may hold a music entry. The following scene is retained because tests still compare against it
  // many frames later.
  void SetUp() override {
    UiTest::SetUp();
    skipDrawingSteps();
    zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
    engine->initialize();
    engine->createPool("music", 2, zqutil::kMusicChannel, 22050, 2);
    following = gx::GxScene::create();
    following->retain();
  }
  // The order matters: an empty scene replaces the cutscene, and one frame lets the director
  // switch to it, before the references are dropped and the sound engine is purged. `intro` is
  // null if play() never ran or creation failed.
  void TearDown() override {
    stepFor(1.5);  // a transition still running ends first
    director->replaceScene(gx::GxScene::create());
    step();
    if (intro) intro->release();
    following->release();
    zqutil::SoundEngine::purgeInstance();
    UiTest::TearDown();
  }
  /// Made from the script and run, as the splash scene does, without a transition.
  void play(const std::string& script, bool skippable) {
    // This overwrites `intro` without releasing it, so a test that plays twice has to release the
    // first cutscene itself. A failed assertion leaves play() only, not the calling test.
    intro = IntroScene::create(folder.write("intro.csv", script), following, skippable);
    ASSERT_NE(intro, nullptr);
    intro->retain();
    director->replaceScene(intro);
    // A frame of zero length makes the director enter the scene while the cutscene's clock stays
    // at 0.
    step(0);
  }
  /// Half-second frames until the cutscene's clock shows `ms`.
  void stepTo(unsigned int ms) {
    while (intro->getElapsedMs() < ms) step(0.5);
    // With half-second frames the clock shows multiples of 500, so `ms` must be one of them and
    // not lie in the past. A target of 2600 would stop at 3000 and fail here.
    ASSERT_EQ(intro->getElapsedMs(), ms);
  }
  // The index is the entry's position among the parsed lines, so ignored lines do not count.
  int state(int index) const { return intro->getEntries()[index].state; }
  /// True while the transition to the following scene runs or has ended.
  bool handedOver() {
    // During a transition the director reports the transition as the running scene, so the
    // following scene has to be looked for inside it as well.
    gx::GxScene* running = director->getRunningScene();
    auto* transition = dynamic_cast<gx::GxTransitionScene*>(running);
    return running == following || (transition && transition->getInScene() == following);
  }

  gxtest::TempDir folder;
  gx::GxScene* following = nullptr;  ///< retained
  IntroScene* intro = nullptr;       ///< retained
};

TEST_F(IntroSceneTest, EntriesArePreparedTwoSecondsAheadAndPagesMakeRoomForEachOther) {
  play(std::string("0;scene;") + kIntroTestPicture + "\n0;music;" + kIntroTestMusic +
           "\n5000;text;T_PAGE_A\n9000;text;T_PAGE_B\n14000;end;\n",
       false);
  // These indices match the order of the script's lines above.
  enum { kPicture, kMusic, kPageA, kPageB, kEnd };
  // Entering starts the picture; the entries due in the first second were prepared at creation.
  EXPECT_EQ(state(kPicture), IntroScene::kStarted);
  EXPECT_EQ(intro->getSceneNode(), intro->getEntries()[kPicture].sceneNode);
  ASSERT_NE(intro->getSceneNode(), nullptr);
  EXPECT_EQ(intro->getSceneNode()->getParent(), intro);
  EXPECT_EQ(state(kMusic), IntroScene::kPrepared);
  EXPECT_EQ(state(kPageA), IntroScene::kParsed);

  step(0.5);  // the frame spent entering does not count
  EXPECT_EQ(intro->getElapsedMs(), 0u);
  EXPECT_EQ(state(kMusic), IntroScene::kPrepared);
  step(0.5);
  EXPECT_EQ(state(kMusic), IntroScene::kStarted) << "with the first counted frame";
  ASSERT_NE(intro->getMusic(), nullptr);
  EXPECT_EQ(intro->getMusic(), intro->getEntries()[kMusic].musicPlayer);

  // Page A is due at 5000 and becomes ready at 3000, so 2500 is the last half-second at which it
  // is still only parsed.
  stepTo(2500);
  EXPECT_EQ(state(kPageA), IntroScene::kParsed);
  stepTo(3000);
  EXPECT_EQ(state(kPageA), IntroScene::kPrepared);
  EXPECT_FALSE(intro->getPageBackground()->isVisible());

  stepTo(4500);
  EXPECT_EQ(state(kPageA), IntroScene::kPrepared);
  stepTo(5000);
  EXPECT_EQ(state(kPageA), IntroScene::kStarted);
  gx::GxLabelTTF* pageA = intro->getEntries()[kPageA].textLabel;
  ASSERT_NE(pageA, nullptr);
  EXPECT_EQ(pageA->getParent(), intro);
  gx::GxSprite* background = intro->getPageBackground();
  EXPECT_TRUE(background->isVisible());
  EXPECT_TRUE(intro->getSparks()->isVisible());
  EXPECT_LT(background->getOpacity(), 255) << "fading in";
  EXPECT_EQ(background->numberOfRunningActions(), 1u);
  EXPECT_EQ(state(kMusic), IntroScene::kFinished);

  // Page B is ready at 6000, which is 3000 ms before its own start at 9000 but 2000 ms before page
  // A finishes at 8000. The lead is thus longer when an earlier page must first make room.
  stepTo(5500);
  EXPECT_EQ(state(kPageB), IntroScene::kParsed);
  stepTo(6000);
  EXPECT_EQ(state(kPageB), IntroScene::kPrepared);
  stepTo(7500);
  EXPECT_EQ(state(kPageA), IntroScene::kStarted);
  stepTo(8000);
  EXPECT_EQ(state(kPageA), IntroScene::kFinished) << "a second before the next page";
  // Between 8000 and 9000 page A has finished and page B still waits for its own time, which
  // leaves a second for the fade.
  stepTo(8500);
  EXPECT_EQ(state(kPageB), IntroScene::kPrepared);
  stepTo(9000);
  EXPECT_EQ(state(kPageB), IntroScene::kStarted);
  EXPECT_TRUE(background->isVisible()) << "the page background stays between pages";
  stepTo(10000);
  EXPECT_EQ(pageA->getParent(), nullptr) << "faded out and gone";

  stepTo(13500);
  EXPECT_FALSE(intro->hasEnded());
  EXPECT_EQ(state(kPageB), IntroScene::kStarted) << "the last page stays until the end";
  stepTo(14000);
  EXPECT_TRUE(intro->hasEnded());
  EXPECT_EQ(intro->getMusic(), nullptr) << "faded out";
  // hasEnded() is already true at 14000, but the director shows the transition only after another
  // frame. The 1.5 s that follow outlast the transition.
  step(0.5);
  EXPECT_TRUE(handedOver());
  stepFor(1.5);
  EXPECT_EQ(director->getRunningScene(), following);
}

TEST_F(IntroSceneTest, AFirstEntryDueLaterIsPreparedWhenItStarts) {
  // 1500 ms lies outside the first second that creation prepares, and the clock is still at 0
  // after play(). The label can therefore exist only because starting the entry prepared it first.
  play("1500;text;T_LATE_PAGE\n1600;end;\n", false);
  EXPECT_EQ(state(0), IntroScene::kStarted) << "entering starts the first entry whatever its time";
  ASSERT_NE(intro->getEntries()[0].textLabel, nullptr);
  EXPECT_EQ(intro->getEntries()[0].textLabel->getParent(), intro);
}

TEST_F(IntroSceneTest, WithoutAnEndLineTheCutsceneStaysUntilSkipped) {
  // The end line lacks its trailing separator, so it is no end.
  play("0;text;T_PAGE\n3000;text;T_LAST_PAGE\n4000;end\n", false);
  // The script yields two entries, so index 1 is the last one and no later entry can trigger its
  // finish.
  stepTo(3000);
  EXPECT_EQ(state(1), IntroScene::kStarted);
  step(0.5);
  EXPECT_EQ(state(1), IntroScene::kFinished) << "the last entry finishes in the next frame";
  stepFor(30);
  EXPECT_FALSE(intro->hasEnded());
  EXPECT_EQ(director->getRunningScene(), intro);
}

TEST_F(IntroSceneTest, ATouchEndsOnlyASkippableCutsceneAndOnlyOnce) {
  for (bool skippable : {false, true}) {
    SCOPED_TRACE(skippable);
    // The first pass leaves its cutscene running. It is taken off the stage and released here,
    // because play() is about to overwrite the pointer.
    if (intro) {
      director->replaceScene(gx::GxScene::create());
      step();
      intro->release();
    }
    // The end is a minute away, so within these few frames only the tap can end the cutscene.
    play("0;text;T_PAGE\n60000;end;\n", skippable);
    step(0.5);
    tap(240, 160);
    step(0.1);
    EXPECT_EQ(intro->hasEnded(), skippable);
    EXPECT_EQ(handedOver(), skippable);
    if (!skippable) continue;
    // The scene object is kept for comparison: a second hand-over would put a different transition
    // in its place.
    gx::GxScene* transition = director->getRunningScene();
    tap(240, 160);  // during the hand-over
    step(0.1);
    EXPECT_EQ(director->getRunningScene(), transition) << "no second hand-over";
    stepFor(1.5);
    EXPECT_EQ(director->getRunningScene(), following);
  }
}

TEST_F(IntroSceneTest, AnEmptyScriptHandsOverAtOnce) {
  play("# nothing to play\n", false);
  // With no entries the cutscene has ended by the time play() returns; the hand-over is visible
  // one frame later.
  EXPECT_TRUE(intro->hasEnded());
  step(0.1);
  EXPECT_TRUE(handedOver());
}

TEST_F(IntroSceneTest, ADialogueBoxDuringASubtitleWaitsForTheSubtitleToFade) {
  // The box's frame comes with the menus' sheet, which the start-up loads.
  const std::string sheet = "gfx/menu/menu_universal_2";
  ASSERT_TRUE(solvane::loadSpriteSheet(sheet, loadTextureByBaseName(sheet, 0), false));
  play("0;text;T_PAGE\n60000;end;\n", false);
  // Events are built by hand in place of an animation's. An Event points to its type and key, so
  // these locals have to outlive the calls that use them.
  skeletal::EventType subtitleType;
  subtitleType.name = "display_subtitle";
  skeletal::EventType dialogueType;
  dialogueType.name = "display_text1";
  skeletal::EventKey subtitleKey;
  subtitleKey.stringValue = "T_SUBTITLE";
  subtitleKey.hasString = true;
  skeletal::EventKey dialogueKey;
  dialogueKey.stringValue = "T_DIALOGUE";
  dialogueKey.hasString = true;

  intro->onSpineEvent(0, skeletal::Event{&subtitleType, &subtitleKey});
  gx::GxNode* subtitle = intro->getSubtitle();
  ASSERT_NE(subtitle, nullptr);
  stepFor(0.5);
  auto* subtitleColour = dynamic_cast<gx::GxRGBAProtocol*>(subtitle);
  ASSERT_NE(subtitleColour, nullptr);
  EXPECT_EQ(subtitleColour->getOpacity(), 255) << "nothing was shown before: it fades in at once";

  // The cutscene lets go of the subtitle once it has faded, yet its opacity and parent are read
  // after that, so the test holds its own reference.
  subtitle->retain();
  intro->onSpineEvent(0, skeletal::Event{&dialogueType, &dialogueKey});
  // The getter is cleared at once, although the old node is still on screen fading out.
  EXPECT_EQ(intro->getSubtitle(), nullptr);
  gx::GxNode* box = intro->getDialogueBox();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(intro->getDialogueText(), nullptr);
  EXPECT_STREQ(intro->getDialogueText()->getString(), "T_DIALOGUE");
  auto* boxColour = dynamic_cast<gx::GxRGBAProtocol*>(box);
  ASSERT_NE(boxColour, nullptr);

  step(0);  // the actions' first frame
  // Times from the dialogue event: at 0.2 s the subtitle is half faded and the box invisible, at
  // 0.4 s both are at 0, at 0.6 s the subtitle is removed and the box partly visible, and at 0.9 s
  // the box is opaque.
  step(0.2);
  EXPECT_GT(subtitleColour->getOpacity(), 0);
  EXPECT_LT(subtitleColour->getOpacity(), 255);
  EXPECT_EQ(boxColour->getOpacity(), 0);
  step(0.2);
  EXPECT_EQ(subtitleColour->getOpacity(), 0) << "faded over 0.4 s";
  EXPECT_EQ(boxColour->getOpacity(), 0) << "the box waits 0.4 s";
  step(0.2);
  EXPECT_GT(boxColour->getOpacity(), 0);
  EXPECT_EQ(subtitle->getParent(), nullptr) << "gone 0.1 s after its fade";
  stepFor(0.3);
  EXPECT_EQ(boxColour->getOpacity(), 255);
  subtitle->release();

  // Unknown events change nothing.
  skeletal::EventType other;
  other.name = "playsound";
  // The key still carries the dialogue text, so only the type's name keeps this event from making
  // a new box.
  intro->onSpineEvent(0, skeletal::Event{&other, &dialogueKey});
  EXPECT_EQ(intro->getDialogueBox(), box);
}

/// The main menu's cutscene panel as the start-up connects it.
class IntroReplayTest : public UiProfileTest {
 protected:
  void TearDown() override {
    stepFor(1.5);
    director->replaceScene(gx::GxScene::create());
    step();
    // The factory is set through a static call and would otherwise stay in place for tests that
    // run later.
    CutsceneReplayPanel::setCinematicSceneFactory(nullptr);
    // The menu the replay makes asks for the daily reward and its music.
    DailyRewards::purgeInstance();
    BackgroundMusicManager::purgeInstance();
    LibraryDelegate::purgeInstance();
    UiProfileTest::TearDown();
  }
};

TEST_F(IntroReplayTest, AReplayIsASkippableCutsceneFollowedByANewMenu) {
  // The factory has to be installed before the tap, which makes the panel start the cutscene
  // through it.
  SplashScene::installCinematicReplay();
  util::UiStack* stack = util::UiStack::create();
  scene->addChild(stack);
  CutsceneReplayPanel* panel = CutsceneReplayPanel::create();
  stack->pushState(panel);
  stepFor(0.4);  // it slides in
  gx::GxNode* first = panel->getEntries()[0].node;
  tap(centreOf(first).x, centreOf(first).y);
  step();
  auto* transition = dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
  ASSERT_NE(transition, nullptr);
  auto* intro = dynamic_cast<IntroScene*>(transition->getInScene());
  ASSERT_NE(intro, nullptr);
  EXPECT_TRUE(intro->isSkippable());
  EXPECT_FALSE(intro->getEntries().empty()) << "the standard intro";
  // The next scene already exists while the cutscene is only coming in, so the menu can be
  // examined without playing the intro.
  gx::GxScene* next = intro->getNextScene();
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(next->getChildrenCount(), 1u);
  auto* menu = dynamic_cast<MainMenuScene*>(next->getChildren()->objectAtIndex(0));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getOrigin(), "");
}

}  // namespace intro_scene_test
}  // namespace vorrak::test

/*
 * Runs the application shell as a game would and checks the order of its steps: startup function,
 * launch, frames, shutdown. The application, the scene and the startup function append words to
 * one log through g_log, and the tests compare the whole sequence. A fixed step and a frame count
 * on the shared GxDirectorCaller make run() end by itself. The language tests at the end use no
 * fixture; they check how a locale name becomes a language and which environment variable decides.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "GxGLTest.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxApplication.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxFrameClock.h"

namespace {

// Points at the running fixture's log. It is global because the startup lambda captures nothing
// and the scene is created inside the launch. The logging code does not test for null, so it may
// run only between SetUp and TearDown.
std::vector<std::string>* g_log = nullptr;

/// A scene that logs each frame that draws it.
class CountingScene : public gx::GxScene {
 public:
  static CountingScene* create() {
    auto* scene = new CountingScene();
    scene->init();
    return gx::gxAutorelease(scene);
  }
  // The entry is written after the base has visited the scene, so one "frame" stands for one
  // completed drawing pass.
  void visit() override {
    GxScene::visit();
    g_log->push_back("frame");
  }
};

/// An application as the game writes one, logging its calls.
class RecordingApplication : public gx::GxApplication {
 public:
  bool applicationDidFinishLaunching() override {
    g_log->push_back("launch");
    // Refusing comes before the director or the view is touched, so a refused launch leaves
    // nothing running.
    if (!agree) return false;
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
    view->setDesignResolutionSize(480, 320, gx::kResolutionShowAll);
    director->setOpenGLView(view);
    director->setAnimationInterval(1.0 / 30);
    director->runWithScene(CountingScene::create());
    return true;
  }
  void applicationDidEnterBackground() override { g_log->push_back("background"); }
  void applicationWillEnterForeground() override { g_log->push_back("foreground"); }
  void purgeApplicationData() override { g_log->push_back("purge"); }
  void setAnimationInterval(double seconds) override {
    // Logs the interval in sixtieths of a second: 1/30 gives 2 and 0.25 gives 15. Adding one half
    // before the cast rounds, so a product just under a whole number is not cut down to the one
    // below.
    g_log->push_back("interval " + std::to_string(static_cast<int>(seconds * 60 + 0.5)));
    // Passing the value on is what makes it reach the frame driver; without this call the interval
    // would be logged and have no effect.
    GxApplication::setAnimationInterval(seconds);
  }

  bool agree = true;
};

// Headless: the shell opens the surface, constructs the application and calls run().
class GxApplicationTest : public gxtest::GxGLTest {
 protected:
  void SetUp() override {
    GxGLTest::SetUp();
    // Set before the startup function is registered, as that function writes to the log.
    g_log = &log;
    gx::GxApplication::setStartupFunc([] { g_log->push_back("startup"); });
    gx::GxFrameDriverOptions options;
    options.fixedStep = true;
    // Without a frame count, run() would go on until the window is closed.
    options.runFrames = 3;
    gx::GxDirectorCaller::sharedDirectorCaller()->setOptions(options);
  }
  void TearDown() override {
    gx::GxApplication::setStartupFunc(nullptr);
    // Asked first because sharedDirector() would otherwise create a director just to end it. A
    // test that goes through run() has none left here; one that drives the director itself still
    // does.
    if (gx::GxDirector::sharedDirectorHasScheduler()) {
      gx::GxDirector::sharedDirector()->end();
      // One more turn of the driver after end(), before the driver itself is destroyed.
      gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
    }
    gx::GxDirectorCaller::destroy();
    gx::GxGLSurface::closeShared();
    // The fixed clock is process-wide and would carry over into later tests.
    gx::gxSetFixedStepClock(false);
    // Cleared after the steps that could still reach logging code, and before the log itself goes
    // away with the fixture.
    g_log = nullptr;
    GxGLTest::TearDown();
  }
  std::vector<std::string> log;
};

TEST_F(GxApplicationTest, RunStartsUpLaunchesDrivesFramesAndEndsInOrder) {
  {
    // The inner block destroys the application early, so the last line can check that the shared
    // pointer is cleared with it.
    RecordingApplication application;
    EXPECT_EQ(gx::GxApplication::sharedApplication(), &application);
    EXPECT_EQ(application.run(), 0);
    // The director's animation goes through the application; then three frames at 30 a second.
    EXPECT_EQ(log, (std::vector<std::string>{"startup", "launch", "interval 2", "interval 2", "frame", "frame",
                                             "frame"}));
    // run() has already shut down the director and the surface by the time it returns.
    EXPECT_FALSE(gx::GxDirector::sharedDirectorHasScheduler());
    EXPECT_EQ(gx::GxGLSurface::sharedSurface(), nullptr);
  }
  EXPECT_EQ(gx::GxApplication::sharedApplication(), nullptr);
}

TEST_F(GxApplicationTest, AClosedWindowEndsTheRunAndTheDirector) {
  RecordingApplication application;
  gx::GxFrameDriverOptions options;
  options.fixedStep = true;  // no frame count: only the close ends the run
  gx::GxDirectorCaller::sharedDirectorCaller()->setOptions(options);
  // Drops events left in SDL's queue, so that the quit event is the one the run sees.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // SDL copies the event into its queue, so the local variable is enough. It is pushed before
  // run() because that call does not return until the loop ends.
  SDL_PushEvent(&quit);
  EXPECT_EQ(application.run(), 0);
  EXPECT_FALSE(gx::GxDirector::sharedDirectorHasScheduler());
  EXPECT_EQ(gx::GxGLSurface::sharedSurface(), nullptr);
}

// A refusal is passed on as exit code 1, and the log stops at "launch" with no interval and no
// frame.
TEST_F(GxApplicationTest, ALaunchThatRefusesRunsNoFrame) {
  RecordingApplication application;
  application.agree = false;
  EXPECT_EQ(application.run(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"startup", "launch"}));
  EXPECT_FALSE(gx::GxDirectorCaller::sharedDirectorCaller()->isFiring());
}

// Works without run(): the application only has to exist before the director sets an interval.
// Pausing slows the driver to 15 sixtieths, a quarter of a second, and resuming brings back the
// earlier interval of 1.
TEST_F(GxApplicationTest, PauseAndIntervalReachTheFrameDriver) {
  RecordingApplication application;
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->startAnimation();
  director->pause();
  EXPECT_EQ(gx::GxDirectorCaller::sharedDirectorCaller()->interval(), 15);
  director->resume();
  EXPECT_EQ(gx::GxDirectorCaller::sharedDirectorCaller()->interval(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"interval 1", "interval 15", "interval 1"}));
  EXPECT_EQ(application.getTargetPlatform(), gx::kTargetIphone);
}

// The language is the part before the first separator, which may be an underscore, a dot, an at
// sign or a dash. It must match as a whole: ptx_XX does not count as Portuguese. Unknown languages
// such as sv, as well as C and POSIX, fall back to English.
TEST(GxApplicationLanguageTest, LocaleNamesGiveTheGamesLanguages) {
  const struct {
    const char* locale;
    gx::GxLanguageType language;
  } rows[] = {
      {"pt_BR.UTF-8", gx::kLanguagePortuguese}, {"sv_SE.UTF-8", gx::kLanguageEnglish},
      {"zh_TW", gx::kLanguageChinese},          {"en_GB.UTF-8", gx::kLanguageEnglish},
      {"fr_CA@euro", gx::kLanguageFrench},      {"it", gx::kLanguageItalian},
      {"de_DE", gx::kLanguageGerman},           {"es_ES.UTF-8", gx::kLanguageSpanish},
      {"nl_BE", gx::kLanguageDutch},            {"ru_RU.KOI8-R", gx::kLanguageRussian},
      {"ko_KR.UTF-8", gx::kLanguageKorean},     {"ja_JP.eucJP", gx::kLanguageJapanese},
      {"hu_HU", gx::kLanguageHungarian},        {"ar_EG.UTF-8", gx::kLanguageArabic},
      {"C", gx::kLanguageEnglish},              {"POSIX", gx::kLanguageEnglish},
      {"", gx::kLanguageEnglish},               {"pt-PT", gx::kLanguagePortuguese},
      {"ptx_XX", gx::kLanguageEnglish},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.locale);
    EXPECT_EQ(gx::gxLanguageForLocale(row.locale), row.language);
  }
  EXPECT_EQ(gx::gxLanguageForLocale(nullptr), gx::kLanguageEnglish);
}

TEST(GxApplicationLanguageTest, LcAllThenLcMessagesThenLangDecide) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved[3];
  // Remembers whether a variable was set at all, so that an unset one is removed again afterwards
  // and not left behind as an empty one.
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    had[i] = value != nullptr;
    // Copied into a string, because the pointer from getenv may become invalid once the
    // environment changes.
    if (value) saved[i] = value;
  }
  const struct {
    const char* all;
    const char* messages;
    const char* lang;
    gx::GxLanguageType language;
  } rows[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", gx::kLanguageGerman},
      {"", "fr_FR.UTF-8", "ja_JP.UTF-8", gx::kLanguageFrench},
      {nullptr, nullptr, "ja_JP.UTF-8", gx::kLanguageJapanese},
      {nullptr, nullptr, nullptr, gx::kLanguageEnglish},
  };
  // Stubs for the calls an application must provide; this test asks for the language and does not
  // run it.
  struct Application : gx::GxApplication {
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void purgeApplicationData() override {}
  } application;
  // One application serves all rows, so the language has to be read from the environment at each
  // call; a remembered result would fail from the second row on.
  for (const auto& row : rows) {
    const char* values[] = {row.all, row.messages, row.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    EXPECT_EQ(application.getCurrentLanguage(), row.language);
  }
  // Restores the environment for the tests that follow. The loop above uses EXPECT and not ASSERT,
  // so a failed row doesn't return before this point.
  for (int i = 0; i < 3; ++i) {
    if (had[i])
      setenv(names[i], saved[i].c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

}  // namespace

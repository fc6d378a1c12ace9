/*
 * Pushes hand-made SDL events onto SDL's queue, lets the frame driver drain them with
 * pumpEvents(), and checks what comes out: touch batches, life cycle calls, back key presses and
 * quit requests. Two further tests run the main loop and check frame counts, clock steps and hook
 * order. The fixture opens a headless surface before it fetches the shared caller, then points the
 * caller's touch sink and life cycle listener at its own members. Those members stay empty until a
 * test pumps.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxKeypadDispatcher.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxFrameClock.h"
#include "platform/linux/GxGLSurface.h"

namespace {

// A copy of one batch, since the sink is handed the batch by reference; xs[i] and ys[i] belong to
// ids[i].
struct RecordedBatch {
  gx::GxTouchPhase phase;
  std::vector<intptr_t> ids;
  std::vector<float> xs, ys;
};

class RecordingLifecycle : public gx::GxLifecycleListener {
 public:
  void applicationWillResignActive() override { events.push_back("resign"); }
  void applicationDidBecomeActive() override { events.push_back("active"); }
  void applicationDidEnterBackground() override { events.push_back("background"); }
  void applicationWillEnterForeground() override { events.push_back("foreground"); }
  void applicationWillTerminate() override { events.push_back("terminate"); }
  std::vector<std::string> events;
};

// Logs key presses in order; onBack is an optional hook that runs after the entry is logged and is
// skipped while empty.
class BackKeys : public gx::GxObject, public gx::GxKeypadDelegate {
 public:
  void keyBackClicked() override {
    events.push_back("back");
    if (onBack) onBack();
  }
  void keyMenuClicked() override { events.push_back("menu"); }
  std::vector<std::string> events;
  std::function<void()> onBack;
};

class GxDirectorCallerTest : public testing::Test {
 protected:
  void SetUp() override {
    gx::GxSurfaceOptions options;
    options.headless = true;
    ASSERT_NE(gx::GxGLSurface::openShared(options), nullptr);
    // SDL's queue is shared by the whole process, so events left by the window set-up or an
    // earlier test would be counted in this one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    caller = gx::GxDirectorCaller::sharedDirectorCaller();
    // The sink holds a pointer to this fixture, so the caller has to be destroyed before the
    // fixture goes; TearDown does that first.
    caller->setTouchSink([this](gx::GxTouchPhase phase, const gx::GxTouchBatch& batch) {
      RecordedBatch r{phase, {}, {}, {}};
      for (int i = 0; i < batch.count; ++i) {
        r.ids.push_back(batch.ids[i]);
        r.xs.push_back(batch.xs[i]);
        r.ys.push_back(batch.ys[i]);
      }
      batches.push_back(r);
    });
    caller->setLifecycleListener(&lifecycle);
  }
  void TearDown() override {
    gx::GxDirectorCaller::destroy();
    // The fixed-step clock is a global setting; without the reset a later test could run on
    // simulated time.
    gx::gxSetFixedStepClock(false);
    gx::GxGLSurface::closeShared();
  }
  // x and y are fractions of the window, as SDL reports fingers, and not pixels. SDL_PushEvent
  // copies the event, so the local one may go out of scope.
  static void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  static void pushKey(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  }
  static void pushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  static void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the member filled in has to match the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  gx::GxDirectorCaller* caller = nullptr;
  std::vector<RecordedBatch> batches;
  RecordingLifecycle lifecycle;
};

TEST_F(GxDirectorCallerTest, FingersBecomeTouchesInDrawablePixels) {
  pushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  pushFinger(SDL_FINGERDOWN, 8, 0.0f, 1.0f);
  pushFinger(SDL_FINGERMOTION, 7, 0.75f, 0.25f);
  pushFinger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  caller->pumpEvents();
  // Neighbouring events of one phase share a batch: both downs go out together, then the move,
  // then the up, so four events make three batches. On the 960 by 640 surface (0.5, 0.25) is pixel
  // (480, 160).
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].phase, gx::kGxTouchPhaseBegan);
  EXPECT_EQ(batches[0].ids, (std::vector<intptr_t>{7, 8}));
  EXPECT_FLOAT_EQ(batches[0].xs[0], 480.0f);
  EXPECT_FLOAT_EQ(batches[0].ys[0], 160.0f);
  EXPECT_FLOAT_EQ(batches[0].ys[1], 640.0f);
  EXPECT_EQ(batches[1].phase, gx::kGxTouchPhaseMoved);
  EXPECT_EQ(batches[2].phase, gx::kGxTouchPhaseEnded);
  EXPECT_FLOAT_EQ(batches[2].ys[0], 320.0f);
}

TEST_F(GxDirectorCallerTest, MoreTouchesThanTheIntakeHoldsGoOutInSeveralEvents) {
  // Ids 100 to 111 go down in one pump. A batch takes ten of them, which leaves 110 and 111 for a
  // second one.
  for (int i = 0; i < 12; ++i) pushFinger(SDL_FINGERDOWN, 100 + i, 0.1f, 0.1f);
  caller->pumpEvents();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].ids.size(), 10u);
  EXPECT_EQ(batches[1].ids, (std::vector<intptr_t>{110, 111}));
}

TEST_F(GxDirectorCallerTest, LeftMouseButtonIsOneTouch) {
  pushMouse(SDL_MOUSEMOTION, 5, 5);  // no button held: no touch
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_MIDDLE);
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  pushMouse(SDL_MOUSEMOTION, 30, 40);
  pushMouse(SDL_MOUSEBUTTONUP, 30, 41);
  caller->pumpEvents();
  // Five events, three batches: the first motion and the middle press leave nothing behind.
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].phase, gx::kGxTouchPhaseBegan);
  EXPECT_EQ(batches[0].ids, (std::vector<intptr_t>{gx::kGxMouseTouchId}));
  EXPECT_FLOAT_EQ(batches[0].xs[0], 10.0f);
  EXPECT_EQ(batches[1].phase, gx::kGxTouchPhaseMoved);
  EXPECT_EQ(batches[2].phase, gx::kGxTouchPhaseEnded);
  EXPECT_FLOAT_EQ(batches[2].ys[0], 41.0f);
}

TEST_F(GxDirectorCallerTest, RightButtonDragIsTwoFingersMovingTogether) {
  const intptr_t a = gx::kGxEmulatedTouchIds[0];
  const intptr_t b = gx::kGxEmulatedTouchIds[1];
  const float spread = gx::kGxEmulatedFingerSpread;
  pushMouse(SDL_MOUSEBUTTONDOWN, 200, 100, SDL_BUTTON_RIGHT);
  pushMouse(SDL_MOUSEBUTTONDOWN, 200, 100);  // the left button waits for the pan to end
  pushMouse(SDL_MOUSEMOTION, 210, 95);
  pushMouse(SDL_MOUSEMOTION, 230, 90);
  pushMouse(SDL_MOUSEBUTTONUP, 230, 90, SDL_BUTTON_RIGHT);
  caller->pumpEvents();
  // The left press adds no batch, and the two moves go out separately although they share a phase.
  ASSERT_EQ(batches.size(), 4u);
  const gx::GxTouchPhase phases[] = {gx::kGxTouchPhaseBegan, gx::kGxTouchPhaseMoved, gx::kGxTouchPhaseMoved,
                                     gx::kGxTouchPhaseEnded};
  // Expected midpoint of the two fingers, batch by batch. With the pointer at x = 200 they stand
  // at 200 - spread and 200 + spread on the same y; the release repeats the last position, (230,
  // 90).
  const float centres[][2] = {{200, 100}, {210, 95}, {230, 90}, {230, 90}};
  for (size_t i = 0; i < batches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(batches[i].phase, phases[i]);
    EXPECT_EQ(batches[i].ids, (std::vector<intptr_t>{a, b}));
    EXPECT_FLOAT_EQ(batches[i].xs[0], centres[i][0] - spread);
    EXPECT_FLOAT_EQ(batches[i].xs[1], centres[i][0] + spread);
    EXPECT_FLOAT_EQ(batches[i].ys[0], centres[i][1]);
    EXPECT_FLOAT_EQ(batches[i].ys[1], centres[i][1]);
  }
}

TEST_F(GxDirectorCallerTest, WheelIsAPinchAboutThePointer) {
  struct Case {
    int notches;
    Uint32 direction;
    float spreadAfter;
  };
  const float spread = gx::kGxEmulatedFingerSpread;
  // One notch multiplies the spread by 1.2 and a notch the other way divides by it. Two notches in
  // one event give 1.2 * 1.2 = 1.44, and a flipped wheel reverses the sign, so +1 there acts as
  // -1.
  const Case cases[] = {{1, SDL_MOUSEWHEEL_NORMAL, spread * 1.2f},
                        {-1, SDL_MOUSEWHEEL_NORMAL, spread / 1.2f},
                        {1, SDL_MOUSEWHEEL_FLIPPED, spread / 1.2f},
                        {2, SDL_MOUSEWHEEL_NORMAL, spread * 1.44f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notches);
    batches.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = c.notches;
    e.wheel.direction = c.direction;
    e.wheel.mouseX = 300;
    e.wheel.mouseY = 150;
    SDL_PushEvent(&e);
    caller->pumpEvents();
    // A single wheel event plays a whole gesture, began, two moves and ended, so no finger stays
    // down.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].phase, gx::kGxTouchPhaseBegan);
    EXPECT_EQ(batches[3].phase, gx::kGxTouchPhaseEnded);
    // The first move repeats the start; the second pinches, centred on the pointer.
    EXPECT_FLOAT_EQ(batches[1].xs[0], 300 - spread);
    EXPECT_NEAR(batches[2].xs[0], 300 - c.spreadAfter, 1e-3);
    EXPECT_NEAR(batches[2].xs[1], 300 + c.spreadAfter, 1e-3);
    EXPECT_FLOAT_EQ(batches[2].ys[0], 150);
  }
  // Not while the left button holds a touch.
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  SDL_PushEvent(&e);
  // Drops the batches of the last case; the press and the wheel pushed above are still in SDL's
  // queue until the next pump.
  batches.clear();
  caller->pumpEvents();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].ids, (std::vector<intptr_t>{gx::kGxMouseTouchId}));
}

TEST_F(GxDirectorCallerTest, WindowEventsMapToTheLifeCycle) {
  pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindow(SDL_WINDOWEVENT_MINIMIZED);
  // Minimized and hidden both mean background. The second finds the application already there, so
  // five events give four calls.
  pushWindow(SDL_WINDOWEVENT_HIDDEN);
  pushWindow(SDL_WINDOWEVENT_RESTORED);
  pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  caller->pumpEvents();
  EXPECT_EQ(lifecycle.events, (std::vector<std::string>{"resign", "background", "foreground", "active"}));
  EXPECT_FALSE(caller->isQuitRequested());
  pushWindow(SDL_WINDOWEVENT_CLOSE);
  caller->pumpEvents();
  EXPECT_EQ(lifecycle.events.back(), "terminate");
  EXPECT_TRUE(caller->isQuitRequested());
}

TEST_F(GxDirectorCallerTest, IntervalCountsRefreshesAndFixedStepAdvancesTheClock) {
  // The interval is kept as a whole number of 1/60 s refreshes: 0.25 * 60 = 15.
  caller->setAnimationInterval(0.25);
  EXPECT_EQ(caller->interval(), 15);
  EXPECT_DOUBLE_EQ(caller->framePeriod(), 0.25);
  caller->setAnimationInterval(1.0 / 60);
  EXPECT_EQ(caller->interval(), 1);

  gx::GxFrameDriverOptions options;
  options.fixedStep = true;
  options.runFrames = 4;
  caller->setOptions(options);
  std::vector<double> stamps;
  caller->setFrameFunc([&] {
    timeval now{};
    gx::gxFrameClockNow(&now);
    stamps.push_back(now.tv_sec + now.tv_usec / 1e6);
  });
  EXPECT_EQ(caller->run(), 4);
  ASSERT_EQ(stamps.size(), 4u);
  // timeval counts whole microseconds, so a step of 1/60 s shows up as 16666 or 16667 of them; the
  // tolerance covers that.
  for (size_t i = 1; i < stamps.size(); ++i) EXPECT_NEAR(stamps[i] - stamps[i - 1], 1.0 / 60, 1e-6);
}

TEST_F(GxDirectorCallerTest, RunStopsOnQuitAndHooksWrapTheFrame) {
  // The input and sound hooks are lambdas without captures, so they reach the local vector through
  // this static pointer.
  static std::vector<std::string>* order;
  std::vector<std::string> seen;
  order = &seen;
  caller->setInputUpdateFunc([] { order->push_back("input"); });
  caller->setSoundEngineUpdateFunc([] { order->push_back("sound"); });
  caller->setFrameFunc([&] {
    seen.push_back("frame");
    // A quit asked for during a frame does not cut it short: the sound hook still runs and run()
    // counts the frame.
    caller->requestQuit();
  });
  gx::GxFrameDriverOptions options;
  options.fixedStep = true;
  caller->setOptions(options);
  caller->startMainLoop();
  EXPECT_EQ(caller->run(), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"input", "frame", "sound"}));
}

TEST_F(GxDirectorCallerTest, EscapeIsTheBackKey) {
  // No director yet: the key goes nowhere and makes none.
  pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  caller->pumpEvents();
  // Asks without creating; sharedDirector() would make the very director whose absence is checked.
  EXPECT_FALSE(gx::GxDirector::sharedDirectorHasScheduler());

  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  gx::GxKeypadDispatcher* keys = director->getKeypadDispatcher();
  BackKeys screen;
  keys->addDelegate(&screen);
  // One row per key event; back tells whether one back entry is expected. A menu entry would fail
  // the comparison as well.
  const struct {
    const char* name;
    Uint32 type;
    SDL_Keycode key;
    Uint8 repeat;
    bool back;
  } cases[] = {{"Escape pressed", SDL_KEYDOWN, SDLK_ESCAPE, 0, true},
               {"Escape released", SDL_KEYUP, SDLK_ESCAPE, 0, false},
               {"Escape held down", SDL_KEYDOWN, SDLK_ESCAPE, 1, false},
               {"another key", SDL_KEYDOWN, SDLK_m, 0, false},
               {"the menu key", SDL_KEYDOWN, SDLK_MENU, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen.events.clear();
    pushKey(c.type, c.key, c.repeat);
    caller->pumpEvents();
    EXPECT_EQ(screen.events, c.back ? std::vector<std::string>{"back"} : std::vector<std::string>{});
  }

  // A press after a touch is handled after it.
  std::vector<std::string> order;
  caller->setTouchSink([&](gx::GxTouchPhase, const gx::GxTouchBatch&) { order.push_back("touch"); });
  screen.onBack = [&] { order.push_back("back"); };
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  caller->pumpEvents();
  // The touch batch still being collected has to go out before the key is dispatched, or the list
  // would read back, touch.
  EXPECT_EQ(order, (std::vector<std::string>{"touch", "back"}));

  gxtest::captureStdout([&] { director->purgeDirector(); });
  // Empties the pools while the stack object screen is still alive, since objects waiting there
  // may refer to it.
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

}  // namespace

/*
 * Turns SDL events into touches, life-cycle calls and typing, and paces the frames that drive the
 * director. run() alternates pumpEvents() with doCaller(), and doCaller() can also be called alone
 * for one more frame. Touches of one phase gather in m_batch and leave as one event when the phase
 * changes, the batch fills, another kind of event needs them delivered first, or pumping ends. The
 * caller may be destroyed from inside its own frame, so deletion waits until neither doCaller()'s
 * main loop nor run() still uses the object.
 */
#include "platform/linux/GxDirectorCaller.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "input/GxKeypadDispatcher.h"
#include "platform/linux/GxAccelerometerSimulation.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxFrameClock.h"
#include "platform/linux/GxGLSurface.h"
#include "platform/linux/GxGameController.h"
#include "text_input/GxTextInputDispatcher.h"

namespace gx {

// The batch holds no phase and does not look for repeated ids; queueTouch() keeps phases apart and
// handles the refusal.
bool GxTouchBatch::add(intptr_t id, float x, float y) {
  if (count >= kGxMaxIntakeTouches) return false;
  ids[count] = id;
  xs[count] = x;
  ys[count] = y;
  ++count;
  return true;
}

namespace {
// Returns a reference to the slot, so that creation and destroy() can both assign to it.
GxDirectorCaller*& sharedCaller() {
  static GxDirectorCaller* caller = nullptr;
  return caller;
}
}  // namespace

// Created on demand, also after destroy(): the new caller then starts with default options and no
// hooks, and is not firing.
GxDirectorCaller* GxDirectorCaller::sharedDirectorCaller() {
  if (!sharedCaller()) sharedCaller() = new GxDirectorCaller();
  return sharedCaller();
}

// The slot is emptied first, so from here on sharedDirectorCaller() makes a new object even while
// the old one is finishing its frame. When deletion has to wait, m_quit makes the old caller's
// run() leave its loop.
void GxDirectorCaller::destroy() {
  GxDirectorCaller* caller = sharedCaller();
  sharedCaller() = nullptr;
  if (!caller) return;
  if (caller->m_inFrame || caller->m_inRun) {
    caller->m_destroyPending = true;
    caller->m_quit = true;
    return;
  }
  delete caller;
}

// After true the object is gone, so a caller must not touch a member again. Within run() the call
// at the end of doCaller() declines because m_inRun is set, and the one at the end of run()
// deletes.
bool GxDirectorCaller::finishPendingDestroy() {
  if (!m_destroyPending || m_inFrame || m_inRun) return false;
  delete this;
  return true;
}

void GxDirectorCaller::startMainLoop() { m_firing = true; }

// Truncation means 0.04 s gives 2.4 and so 2 refreshes, while 0.01 s gives 0, which framePeriod()
// counts as 1.
void GxDirectorCaller::setAnimationInterval(double seconds) {
  m_interval = static_cast<int>(seconds * 60.0);
  m_firing = true;
}

// An interval of zero or less counts as one refresh, so the period is never zero: 0 gives 1/60 s,
// 2 gives 1/30 s.
double GxDirectorCaller::framePeriod() const { return (m_interval > 0 ? m_interval : 1) / 60.0; }

// Also switches the process-wide frame clock, so that gxFrameClockNow() and the pacing in run()
// agree on the mode.
void GxDirectorCaller::setOptions(const GxFrameDriverOptions& options) {
  m_options = options;
  gxSetFixedStepClock(options.fixedStep);
}

// A batch carries a single phase, so a touch of another phase first sends what is waiting; this
// keeps the order in which the touches came.
void GxDirectorCaller::queueTouch(GxTouchPhase phase, intptr_t id, float x, float y) {
  if (m_batch.count > 0 && phase != m_batchPhase) flushTouches();
  m_batchPhase = phase;
  // A full batch goes out as one event and the touch starts the next, so none is lost.
  if (!m_batch.add(id, x, y)) {
    flushTouches();
    m_batchPhase = phase;
    m_batch.add(id, x, y);
  }
}

// Copies the batch and empties the member before handing it over, so touches queued or flushed
// from within the handler do not deliver these again.
void GxDirectorCaller::flushTouches() {
  if (m_batch.count == 0) return;
  GxTouchBatch batch = m_batch;
  m_batch.count = 0;
  if (m_touchSink)
    m_touchSink(m_batchPhase, batch);
  else
    GxEGLView::sharedOpenGLView()->handleTouchBatch(m_batchPhase, batch);
}

// The flush before keeps the pair from joining other touches; the one after keeps two successive
// moves apart, which would otherwise merge into one batch with each id twice.
void GxDirectorCaller::sendEmulatedFingers(GxTouchPhase phase, float x, float y, float spread) {
  flushTouches();
  queueTouch(phase, kGxEmulatedTouchIds[0], x - spread, y);
  queueTouch(phase, kGxEmulatedTouchIds[1], x + spread, y);
  flushTouches();
}

void GxDirectorCaller::pinchAt(float x, float y, float notches, float spread) {
  // The first move only tells the fingers' distance; the second is the pinch.
  sendEmulatedFingers(kGxTouchPhaseBegan, x, y, spread);
  sendEmulatedFingers(kGxTouchPhaseMoved, x, y, spread);
  // With a spread of 40, one notch away gives 48 to either side and two give 57.6; one notch
  // towards the user gives about 33.3.
  const float pinched = spread * std::pow(kGxWheelPinchFactor, notches);
  sendEmulatedFingers(kGxTouchPhaseMoved, x, y, pinched);
  sendEmulatedFingers(kGxTouchPhaseEnded, x, y, pinched);
}

void GxDirectorCaller::pumpEvents() {
  GxGLSurface* surface = GxGLSurface::sharedSurface();
  const float drawableW = surface ? static_cast<float>(surface->getWidth()) : 0.0f;
  const float drawableH = surface ? static_cast<float>(surface->getHeight()) : 0.0f;
  const int windowW = surface ? surface->getWindowWidth() : 0;
  const int windowH = surface ? surface->getWindowHeight() : 0;
  // Mouse positions arrive in window units but touches are in drawable pixels: an 800-wide window
  // with a 1600-wide drawable has scale 2, so x 100 becomes 200. Without a size the scale stays 1,
  // which also avoids a division by zero.
  const float mouseScaleX = windowW > 0 ? drawableW / static_cast<float>(windowW) : 1.0f;
  const float mouseScaleY = windowH > 0 ? drawableH / static_cast<float>(windowH) : 1.0f;

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL makes mouse events out of finger touches as well; these are dropped because the
        // finger cases below already handle the touch.
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        if (event.button.button == SDL_BUTTON_RIGHT) {
          // A right-button drag is a two-finger pan; not while the left button holds a touch.
          const bool down = event.type == SDL_MOUSEBUTTONDOWN;
          // Drops a repeated press and a release whose press was refused. Together with the
          // left-button test below, this keeps m_rightDown and m_mouseDown from being set at once.
          if (down == m_rightDown || (down && m_mouseDown)) break;
          m_rightDown = down;
          sendEmulatedFingers(down ? kGxTouchPhaseBegan : kGxTouchPhaseEnded,
                              static_cast<float>(event.button.x) * mouseScaleX,
                              static_cast<float>(event.button.y) * mouseScaleY, kGxEmulatedFingerSpread * mouseScaleX);
          break;
        }
        if (event.button.button != SDL_BUTTON_LEFT || m_rightDown) break;
        if (event.type == SDL_MOUSEBUTTONDOWN && m_mouseDown) break;
        // A left press made during a right drag was ignored, so its release must not end a touch
        // that never began.
        if (event.type == SDL_MOUSEBUTTONUP && !m_mouseDown) break;
        m_mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        queueTouch(m_mouseDown ? kGxTouchPhaseBegan : kGxTouchPhaseEnded, kGxMouseTouchId,
                   static_cast<float>(event.button.x) * mouseScaleX, static_cast<float>(event.button.y) * mouseScaleY);
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        if (m_rightDown) {
          sendEmulatedFingers(kGxTouchPhaseMoved, static_cast<float>(event.motion.x) * mouseScaleX,
                              static_cast<float>(event.motion.y) * mouseScaleY, kGxEmulatedFingerSpread * mouseScaleX);
        }
        if (!m_mouseDown) break;
        queueTouch(kGxTouchPhaseMoved, kGxMouseTouchId, static_cast<float>(event.motion.x) * mouseScaleX,
                   static_cast<float>(event.motion.y) * mouseScaleY);
        break;
      case SDL_MOUSEWHEEL: {
        // The wheel is a pinch about the pointer; not while a button holds touches.
        if (event.wheel.which == SDL_TOUCH_MOUSEID || m_mouseDown || m_rightDown || event.wheel.y == 0) break;
        // SDL reports a flipped wheel with the opposite sign; negating it restores the sense that
        // pinchAt() expects.
        const float notches =
            static_cast<float>(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        pinchAt(static_cast<float>(event.wheel.mouseX) * mouseScaleX,
                static_cast<float>(event.wheel.mouseY) * mouseScaleY, notches, kGxEmulatedFingerSpread * mouseScaleX);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        GxTouchPhase phase = event.type == SDL_FINGERDOWN ? kGxTouchPhaseBegan
                             : event.type == SDL_FINGERUP ? kGxTouchPhaseEnded
                                                          : kGxTouchPhaseMoved;
        // SDL gives finger positions as fractions of the window, so they scale by the drawable
        // size: 0.5 of 1600 is 800.
        queueTouch(phase, static_cast<intptr_t>(event.tfinger.fingerId), event.tfinger.x * drawableW,
                   event.tfinger.y * drawableH);
        break;
      }
      case SDL_WINDOWEVENT:
        // Touches that came before the window event reach the view before the listener hears of
        // the change.
        flushTouches();
        // Without a listener only the close event goes on, because it must still stop the loop.
        // That is why the close case tests m_lifecycle again and the others need not.
        if (!m_lifecycle && event.window.event != SDL_WINDOWEVENT_CLOSE) break;
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            m_lifecycle->applicationWillResignActive();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_lifecycle->applicationDidBecomeActive();
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // Minimizing and hiding can both be reported for one change; the flag lets the
            // listener hear of the background once and pairs it with one return.
            if (!m_inBackground) {
              m_inBackground = true;
              m_lifecycle->applicationDidEnterBackground();
            }
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (m_inBackground) {
              m_inBackground = false;
              m_lifecycle->applicationWillEnterForeground();
            }
            break;
          case SDL_WINDOWEVENT_CLOSE:
            if (m_lifecycle) m_lifecycle->applicationWillTerminate();
            m_quit = true;
            break;
          default:
            break;
        }
        break;
      case SDL_TEXTINPUT:
        GxTextInputDispatcher::sharedDispatcher()->dispatchInsertText(
            event.text.text, static_cast<int>(std::strlen(event.text.text)));
        break;
      case SDL_KEYDOWN:
        // Escape is the back key; held down, it does not repeat.
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) flushTouches();
        // A true result means the event was used up, so it does not go on to text input.
        if (gxHandleBackKeyEvent(event, GxDirector::sharedDirectorHasScheduler()
                                            ? GxDirector::sharedDirector()->getKeypadDispatcher()
                                            : nullptr))
          break;
        // Typing keys that carry no text: Backspace deletes, Return ends the line.
        if (event.key.keysym.sym == SDLK_BACKSPACE) {
          GxTextInputDispatcher::sharedDispatcher()->dispatchDeleteBackward();
        } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
          GxTextInputDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
        }
        break;
      case SDL_QUIT:
        flushTouches();
        // SDL posts this event after the last window closes; m_quit is then already set, and the
        // listener is not told twice.
        if (!m_quit && m_lifecycle) m_lifecycle->applicationWillTerminate();
        m_quit = true;
        break;
      default:
        gxHandleControllerEvent(
            event, GxDirector::sharedDirectorHasScheduler() ? GxDirector::sharedDirector()->getKeypadDispatcher() : nullptr);
        break;
    }
  }
  // Touches left over go out now, so they reach the view before the frame that follows.
  flushTouches();
}

void GxDirectorCaller::doCaller() {
  GxGLSurface* surface = GxGLSurface::sharedSurface();
  if (surface) surface->makeCurrent();
  // Advances before the main loop, so that this frame already sees its own time.
  if (m_options.fixedStep) gxAdvanceFixedStepClock(framePeriod());
  ++m_framesRun;
  // With captureFrame 0 and runFrames 120, frame 120 is captured; a captureFrame of 30 takes
  // precedence.
  const int captureAt = m_options.captureFrame > 0 ? m_options.captureFrame : m_options.runFrames;
  const bool capturing =
      surface && !m_options.capturePath.empty() && captureAt > 0 && m_framesRun == static_cast<unsigned>(captureAt);
  // Only arms the capture: the surface reads the pixels at its next swapBuffers().
  if (capturing) surface->captureNextSwap(m_options.capturePath);
  if (m_options.skipDrawing && GxDirector::sharedDirectorHasScheduler())
    GxDirector::sharedDirector()->setDrawingSkipped(!capturing);
  if (GxAccelerometerSimulation* accelerometer = GxAccelerometerSimulation::existingAccelerometer())
    accelerometer->processPending();
  if (m_updateInput) m_updateInput();
  // While this is set, destroy() only marks the caller, since the director's purge can end the
  // view from within the main loop.
  m_inFrame = true;
  if (m_frame)
    m_frame();
  else
    GxDirector::sharedDirector()->mainLoop();
  m_inFrame = false;
  if (m_drainMainQueue) m_drainMainQueue();
  if (m_updateSound) m_updateSound();
  // Has to stay last, as it may delete this object.
  finishPendingDestroy();
}

int GxDirectorCaller::run() {
  m_framesRun = 0;
  m_quit = false;
  m_inRun = true;
  if (!m_options.capturePath.empty() && m_options.captureFrame <= 0 && m_options.runFrames <= 0)
    engineLog("gx: frame capture needs a frame number or a frame count; nothing will be captured");
  Uint64 next = SDL_GetPerformanceCounter();
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!m_quit) {
    pumpEvents();
    if (m_quit) break;
    // Events are still pumped while no frames fire; the short sleep keeps the loop from spinning.
    if (!m_firing) {
      SDL_Delay(1);
      continue;
    }
    // Fixed-step runs skip the pacing and go as fast as frames can be computed.
    if (!m_options.fixedStep) {
      Uint64 now = SDL_GetPerformanceCounter();
      if (now < next) {
        // Rounds down so as not to ask for too long a sleep: with 16.7 ms left it asks for 16, and
        // the loop then polls through the remainder, handling events meanwhile.
        SDL_Delay(static_cast<Uint32>(std::floor((next - now) * 1000.0 / ticksPerSecond)));
        continue;
      }
      // Counts from the planned time, not from now, so that small delays do not add up.
      next += static_cast<Uint64>(framePeriod() * ticksPerSecond);
      // After a delay of more than a period the missed frames are dropped instead of fired in a
      // burst. At 60 Hz, a frame due at 100 ms that starts at 150 would plan 116.7, so the plan
      // moves to 150.
      if (next < now) next = now;
    }
    doCaller();
    if (m_options.runFrames > 0 && m_framesRun >= static_cast<unsigned>(m_options.runFrames)) break;
  }
  m_inRun = false;
  // Read before finishPendingDestroy(), which may delete this object.
  const int frames = static_cast<int>(m_framesRun);
  finishPendingDestroy();
  return frames;
}

}  // namespace gx

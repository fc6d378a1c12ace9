/*
 * Merges held keys and stick deflection into one direction per frame. The key handlers only set
 * the velocity and the timer; update reads both and counts the timer down, so it has to run once a
 * frame.
 */
#include "ui/ControllerKeyRepeat.h"

#include "GxDirector.h"
#include "input/GxKeypadDispatcher.h"

namespace vorrak {

namespace {

// Marks a press that the next frame has not seen yet.
constexpr float kJustPressed = 200;
constexpr float kPressSeen = 10;
constexpr float kRepeatPause = 0.3f;

}  // namespace

float ControllerKeyRepeat::readStick(bool vertical) {
  const gx::GxKeypadInputState* state = gx::GxDirector::sharedDirector()->getKeypadDispatcher()->getInputStates();
  return vertical ? state->axis1.y : state->axis1.x;
}

void ControllerKeyRepeat::keyPressed(int key) {
  if (key != kKeyIncrease && key != kKeyDecrease) return;
  m_keyVelocity = key == kKeyIncrease ? 1.0f : -1.0f;
  m_keyTimer = kJustPressed;
}

bool ControllerKeyRepeat::keyReleased(int key) {
  if (key != kKeyIncrease && key != kKeyDecrease) return false;
  m_keyVelocity = 0;
  m_keyTimer = 0;
  return true;
}

float ControllerKeyRepeat::update(float dt, bool focused, float stick) {
  if (!focused) {
    if (m_keyVelocity != 0) {
      m_keyVelocity = 0;
      m_keyTimer = 0;
    }
    return 0;
  }
  float direction = stick;
  // A press beats the stick for one frame: the timer at 200 gives ±1 and drops to 0.3. At 60
  // frames a second it then returns 0 for about 18 frames, after which the held velocity repeats.
  if (m_keyTimer > kPressSeen) {
    direction = m_keyVelocity;
    m_keyTimer = kRepeatPause;
  } else if (stick > -kDeadZone && stick < kDeadZone) {
    if (m_keyTimer > 0) {
      m_keyTimer -= dt;
      return 0;
    }
    direction = m_keyVelocity;
  }
  m_keyTimer -= dt;
  return direction;
}

}  // namespace vorrak

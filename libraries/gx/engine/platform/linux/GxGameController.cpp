/*
 * Turns SDL game-controller and keyboard events into calls on a GxKeypadDispatcher.
 * gxOpenGameControllers has to succeed first: SDL then reports each controller as an added device,
 * and gxHandleControllerEvent opens it so that its buttons and sticks send events. Button presses
 * are dispatched at once, while stick positions are only stored in the dispatcher's input record.
 * Both handlers accept a null dispatcher, and they return true for an event of their kind even
 * when nothing is dispatched.
 */
#include "platform/linux/GxGameController.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "base/GxLog.h"
#include "input/GxKeypadDispatcher.h"

namespace gx {

namespace {

// A Sint16 reaches one step further below zero than above it: -32768 / 32767 is about -1.00003,
// which the clamp brings back to -1.
float axisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

int gxControllerKeyForButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return kGxControllerKeyDecrease;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return kGxControllerKeyIncrease;
    default:
      return -1;
  }
}

bool gxOpenGameControllers() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) return true;
  engineLog("gx: no game controllers (%s)", SDL_GetError());
  return false;
}

bool gxHandleControllerEvent(const SDL_Event& event, GxKeypadDispatcher* dispatcher) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index; in the removal event it is an instance id,
      // hence the lookup there before closing.
      if (!SDL_GameControllerOpen(event.cdevice.which))
        engineLog("gx: cannot open game controller %d: %s", event.cdevice.which, SDL_GetError());
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(event.cdevice.which))
        SDL_GameControllerClose(controller);
      // Puts the sticks back at rest, since an unplugged controller sends no more motion events to
      // undo its last position.
      if (dispatcher) *dispatcher->getInputStates() = GxKeypadInputState{};
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // Handled before the key mapping, which has no key for this button; its release is consumed
      // without a message.
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
        if (dispatcher && event.type == SDL_CONTROLLERBUTTONDOWN) dispatcher->dispatchKeypadMessage(kTypeBackClicked);
        return true;
      }
      const int key = gxControllerKeyForButton(event.cbutton.button);
      if (dispatcher && key >= 0) dispatcher->dispatchControllerKey(key, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (!dispatcher) return true;
      GxKeypadInputState& state = *dispatcher->getInputStates();
      state.id = event.caxis.which;
      const float value = axisValue(event.caxis.value);
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          state.axis1.x = value;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          state.axis1.y = -value;  // SDL counts down as positive
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          state.axis2.x = value;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          state.axis2.y = -value;
          break;
        default:
          break;
      }
      return true;
    }
    default:
      return false;
  }
}

bool gxHandleBackKeyEvent(const SDL_Event& event, GxKeypadDispatcher* dispatcher) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Keycode key = event.key.keysym.sym;
  if (key != SDLK_ESCAPE && key != SDLK_AC_BACK) return false;
  // Held down, the key repeats; only the press counts.
  if (dispatcher && !event.key.repeat) dispatcher->dispatchKeypadMessage(kTypeBackClicked);
  return true;
}

}  // namespace gx
